/*
 * Drives the form that produces the SIGSIF map reports. The constructor lays out the controls,
 * sets their first enabled states and then ties events to handlers; FormShow opens the company
 * query and fills the two combos. Exit, search and audit handlers hand over to helper objects,
 * while the rules between the map boxes come from MapChoice. A view, print or export click passes
 * validate, copies the controls into a MapFilters and gives the ticked steps to a MapRun with a
 * ScreenOutput. A combo's index is also its query's row.
 */
#include "mapform/U_RMapa_SIGSIF_PCP063.h"

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "controls/NumEdit.h"
#include "db/Errors.h"
#include "driver/MapRun.h"
#include "mapform/MapAuditButtons.h"
#include "mapform/MapFieldExits.h"
#include "mapform/MapFormLayout.h"
#include "mapform/MapFormTexts.h"
#include "mapform/MapSearchButtons.h"
#include "mapform/ScreenOutput.h"
#include "maps/MapLookups.h"
#include "maps/MapSteps.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

// A memo's lines as typed; the map skips the blank ones.
QStringList memoLines(const QPlainTextEdit* memo)
{
    // Blank lines are kept: "1", an empty line and "3" give three entries, and an empty memo gives
    // one empty entry, not an empty list.
    return memo->toPlainText().split(u'\n');
}

} // namespace

TF_RMapa_SIGSIF_PCP063::TF_RMapa_SIGSIF_PCP063(QWidget* parent) : TF_RMapa_SIGSIF_PCP063(makeMapSteps(), parent)
{
}

TF_RMapa_SIGSIF_PCP063::TF_RMapa_SIGSIF_PCP063(std::vector<std::unique_ptr<MapStep>> steps, QWidget* parent)
    : TF_Print_Form5(parent), m_steps(std::move(steps))
{
    setObjectName(QStringLiteral("F_RMapa_SIGSIF_PCP063"));
    setWindowTitle(QStringLiteral("PCP063 - Relatório Mapa SIGSIF"));
    resize(731, 634);
    // The steps call back into the form for warnings. The form owns them through m_steps, so the
    // captured this is valid for as long as the form keeps them.
    for (const auto& step : m_steps)
        step->warn = [this](const QString& text) { warning(text); };

    // Only the texts are set here. The queries are opened from FormShow on, which is why later
    // code asks isOpen before it reads a row.
    Q_Empresa.setSqlText(QString::fromUtf8(kEmpresaSql));
    Q_Linha.setSqlText(QString::fromUtf8(kLinhaSql));

    // The controls are created here, so code that touches one has to come after this call.
    layOutMapForm(*this);
    // Every option waits for its map to be chosen.
    ckMapaAbateClick();
    CkMapaRecebimentoClick();
    ckMapaVendasClick();
    ckMapaProducaoClick();
    setMapFormTabOrder(*this);
    // The form's handlers use m_exits, m_audit and m_search without a null test, so the three must
    // be made before the constructor ends and events arrive.
    m_exits = std::make_unique<MapFieldExits>(*this);
    m_audit = std::make_unique<MapAuditButtons>(*this);
    connectHandlers();
    m_search = std::make_unique<MapSearchButtons>(*this);

    // Every button that produces a report checks the field being left first
    // and refuses a second press, as view and print do.
    guardButton(B_ConciliacaoEstoque, [this](QObject*) { B_ConciliacaoEstoqueClick(); });
    guardButton(B_ContaCobertura, [this](QObject*) { B_ContaCoberturaClick(); });
    guardButton(B_ConferenciaDias, [this](QObject*) { B_ConferenciaDiasClick(); });
    guardButton(B_RegistrarEnvio, [this](QObject*) { B_RegistrarEnvioClick(); });
    guardButton(B_CompararEnvio, [this](QObject*) { B_CompararEnvioClick(); });
    b_grafico->setToolTip(QStringLiteral("Revisão do Mês: o gráfico diário de cada mapa marcado e o que examinar "
                                         "antes de enviá-lo"));
    b_grafico->show();
    guardButton(b_grafico, [this](QObject*) { b_graficoClick(); });
    // Users want a map's rows in a spreadsheet: the export button runs the
    // driver too.
    B_Exportar->show();
    // B_VisualizaClick compares its Sender with B_Exportar to choose the export mode, so the
    // sender has to be passed on here.
    guardButton(B_Exportar, [this](QObject* sender) { EventoVisualizaFilho(sender); });
}

// Defined here, where the helper classes are complete types, as a unique_ptr needs to delete what
// it holds.
TF_RMapa_SIGSIF_PCP063::~TF_RMapa_SIGSIF_PCP063() = default;

void TF_RMapa_SIGSIF_PCP063::connectHandlers()
{
    const std::pair<QCheckBox*, void (TF_RMapa_SIGSIF_PCP063::*)()> clicks[] = {
        {ckMapaAbate, &TF_RMapa_SIGSIF_PCP063::ckMapaAbateClick},
        {CkMapaRecebimento, &TF_RMapa_SIGSIF_PCP063::CkMapaRecebimentoClick},
        {ckMapaVendas, &TF_RMapa_SIGSIF_PCP063::ckMapaVendasClick},
        {ckMapaProducao, &TF_RMapa_SIGSIF_PCP063::ckMapaProducaoClick},
        {ckMapaEstoque, &TF_RMapa_SIGSIF_PCP063::ckMapaEstoqueClick},
        {ckProdutos, &TF_RMapa_SIGSIF_PCP063::ckProdutosClick},
        {ckInterMapRec, &TF_RMapa_SIGSIF_PCP063::ckInterMapRecClick},
        {ckImpMapRec, &TF_RMapa_SIGSIF_PCP063::ckImpMapRecClick},
        {ckEstadualMapaVendas, &TF_RMapa_SIGSIF_PCP063::ckEstadualMapaVendasClick},
        {ckInternacionalMapaVendas, &TF_RMapa_SIGSIF_PCP063::ckInternacionalMapaVendasClick},
        {ckOrdMunicipio, &TF_RMapa_SIGSIF_PCP063::ckOrdMunicipioClick},
    };
    // A click raises the box's handler; what it sets off in the other boxes
    // the map choice rules work out, and the form puts their states back
    // without raising the handlers again.
    for (const auto& [box, handler] : clicks)
        connect(box, &QCheckBox::toggled, this, [this, handler = handler] { guarded([&] { (this->*handler)(); }); });

    const std::pair<TNumEdit*, void (TF_RMapa_SIGSIF_PCP063::*)()> exits[] = {
        {NumCategoria, &TF_RMapa_SIGSIF_PCP063::NumCategoriaExit},
        {NumSIF, &TF_RMapa_SIGSIF_PCP063::NumSIFExit},
        {NumLote, &TF_RMapa_SIGSIF_PCP063::NumLoteExit},
        {NumFamilia, &TF_RMapa_SIGSIF_PCP063::NumFamiliaExit},
        {NumFamiliaREND, &TF_RMapa_SIGSIF_PCP063::NumFamiliaRENDExit},
        {NumGrupo, &TF_RMapa_SIGSIF_PCP063::NumGrupoExit},
        {NumLinha, &TF_RMapa_SIGSIF_PCP063::NumLinhaExit},
        {NumOrdem, &TF_RMapa_SIGSIF_PCP063::NumOrdemExit},
        {NumCategoriaProd, &TF_RMapa_SIGSIF_PCP063::NumCategoriaProdExit},
    };
    for (const auto& [field, handler] : exits)
        field->OnExit = [this, handler = handler] { (this->*handler)(); };

    watchFocus(dbLookEmpresa, nullptr, [this] { dbLookEmpresaExit(); });
    watchFocus(cxDataFinal, nullptr, [this] { cxDataFinalExit(); });
    watchFocus(edDestino, nullptr, [this] { edDestinoExit(); });
    // The three memos share one pair of handlers; watching them also installs the filter through
    // which eventFilter sees F3 in a memo.
    for (QPlainTextEdit* memo : {memoLinhaProd, MemoLinhaProdNao, MemoGrupoSIFNao})
        watchFocus(memo, [this] { memoLinhaProdEnter(); }, [this] { memoLinhaProdExit(); });

    // Choosing a company in the combo moves Q_Empresa to its row.
    connect(dbLookEmpresa, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Q_Empresa.isOpen() && index >= 0)
            Q_Empresa.moveTo(index);
    });
    // The index is used as the row number, which holds because openLinhas adds the items in row
    // order. Index -1, nothing chosen, leaves the query where it stands.
    connect(DBLookLinha, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Q_Linha.isOpen() && index >= 0)
            Q_Linha.moveTo(index);
    });
    connect(edDestino, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText does not raise textEdited, so the rewrite does not call this lambda again. It
        // does move the cursor to the end, hence the saved position: typing c between the letters
        // of AB gives ACB with the cursor at 2, not at 3.
        if (text != text.toUpper()) {
            const int cursor = edDestino->cursorPosition();
            edDestino->setText(text.toUpper());
            edDestino->setCursorPosition(cursor);
        }
    });
}

// ---------------------------------------------------------------- focus

void TF_RMapa_SIGSIF_PCP063::watchFocus(QWidget* control, std::function<void()> onEnter, std::function<void()> onExit)
{
    m_focusWatches.push_back({control, std::move(onEnter), std::move(onExit)});
    control->installEventFilter(this);
    // The children are watched too because a compound control, such as a date edit with its line
    // edit, can hand the focus to an inner widget. Only children that exist at this moment get the
    // filter, so a control has to be complete when it is passed here.
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TF_RMapa_SIGSIF_PCP063::eventFilter(QObject* watched, QEvent* event)
{
    // F3 in a memo searches for that memo's own list.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        const std::pair<QObject*, QToolButton*> memos[] = {
            {memoLinhaProd, b_LinhaProducao}, {MemoLinhaProdNao, b_LinhaProducaoNao}, {MemoGrupoSIFNao, b_grupoSifNao}};
        // A match uses up the key even while its button is disabled; F3 elsewhere goes on to the
        // base class.
        for (const auto& [memo, button] : memos) {
            if (watched == memo) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
        }
    }
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return TF_Print_Form5::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Losing the focus to another window or to a pop-up (a combo's list, a
    // calendar) is no move between the form's controls, nor is getting it
    // back.
    if (event->type() == QEvent::FocusOut &&
        (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
        return false;
    // inside remembers whether the control as a whole has the focus, so onEnter and onExit run
    // once per visit and not at moves between a control's own parts. The first watch that matches
    // ends the search.
    for (FocusWatch& watch : m_focusWatches) {
        if (watched != watch.control && !watch.control->isAncestorOf(static_cast<QWidget*>(watched)))
            continue;
        if (event->type() == QEvent::FocusIn && !watch.inside) {
            watch.inside = true;
            if (watch.onEnter)
                guarded(watch.onEnter);
        } else if (event->type() == QEvent::FocusOut && watch.inside) {
            // Qt has already recorded the new focus widget when it sends FocusOut, so this is
            // where the focus is going. If it is the control itself or one of its parts, the visit
            // goes on and onExit waits.
            QWidget* next = QApplication::focusWidget();
            if (next && (next == watch.control || watch.control->isAncestorOf(next)))
                return false;
            // Cleared before onExit runs, so a dialog opened by the handler, or a focus move it
            // causes, does not start the same exit twice.
            watch.inside = false;
            // guarded turns an exception of the handler into false; noting it lets an enterField
            // in progress give up.
            if (watch.onExit && !guarded(watch.onExit))
                noteExitFailure();
        }
        return false;
    }
    return false;
}

void TF_RMapa_SIGSIF_PCP063::enterField(QWidget* field)
{
    // The watch has to exist before setFocus, because setFocus sends FocusOut at once and the
    // previous field's exit handler runs inside that call. Made afterwards, it would miss the
    // failure and the search dialog would open over a refused value.
    const ExitWatch watch;
    field->setFocus(Qt::OtherFocusReason);
    if (watch.failed())
        throw Abort(); // leaving the previous field was refused: the click ends
}

void TF_RMapa_SIGSIF_PCP063::focusBack(QWidget* control)
{
    // The note is what makes enterField throw when this runs inside its setFocus; moving the focus
    // alone would let the click go on.
    noteExitFailure();
    focusTo(control);
}

void TF_RMapa_SIGSIF_PCP063::focusTo(QWidget* control)
{
    // A delay of 0 puts the move after the event being handled, so a focus change in progress
    // cannot override it. control is also the timer's context object: if it is destroyed first,
    // the move is dropped.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

bool TF_RMapa_SIGSIF_PCP063::previewKey(QKeyEvent& event)
{
    return KeyPreview && TF_Print_Form5::previewKey(event);
}

void TF_RMapa_SIGSIF_PCP063::titleBox(const QString& text)
{
    dialogs().message(MessageKind::Information, windowTitle(), text, Ok);
}

void TF_RMapa_SIGSIF_PCP063::error(const QString& text)
{
    dialogs().message(MessageKind::Error, windowTitle(), text, Ok);
}

void TF_RMapa_SIGSIF_PCP063::warning(const QString& text)
{
    dialogs().message(MessageKind::Warning, windowTitle(), text, Ok);
}

// ---------------------------------------------------------------- show

void TF_RMapa_SIGSIF_PCP063::FormShow()
{
    TF_Print_Form5::FormShow();
    Q_Empresa.close();
    Q_Empresa.open();
    Q_Empresa.first();
    {
        // Filling a combo changes its index, and the connected lambda would then move Q_Empresa in
        // the middle of the loop that walks it. With the signals blocked, the query and the combo
        // are set to the first row by hand below.
        const QSignalBlocker block(dbLookEmpresa);
        dbLookEmpresa->clear();
        for (int row = 0; row < Q_Empresa.recordCount(); ++row) {
            Q_Empresa.moveTo(row);
            dbLookEmpresa->addItem(Q_Empresa.field(QStringLiteral("razao_social")).asString(),
                                   Q_Empresa.field(QStringLiteral("codigo_empresa")).asFloat());
        }
        Q_Empresa.first();
        dbLookEmpresa->setCurrentIndex(Q_Empresa.recordCount() > 0 ? 0 : -1);
    }
    cxDataInicial->setDate(QDate::currentDate());
    cxDataFinal->setDate(QDate::currentDate());
    // Last, because the lines are read for the company row Q_Empresa now stands on.
    openLinhas();
}

void TF_RMapa_SIGSIF_PCP063::openLinhas()
{
    // The company is a parameter, so the query is closed, given the value and opened again; 0 is
    // passed when there is no company row.
    Q_Linha.close();
    const bool hasCompany = Q_Empresa.isOpen() && !Q_Empresa.eof();
    Q_Linha.param(QStringLiteral("codigo_empresa"))
        .setFloat(hasCompany ? Q_Empresa.field(QStringLiteral("codigo_empresa")).asFloat() : 0);
    Q_Linha.open();
    const QSignalBlocker block(DBLookLinha);
    DBLookLinha->clear();
    for (int row = 0; row < Q_Linha.recordCount(); ++row) {
        Q_Linha.moveTo(row);
        DBLookLinha->addItem(Q_Linha.field(QStringLiteral("descricao")).asString(),
                             Q_Linha.field(QStringLiteral("id_linha_producao")).asFloat());
    }
    Q_Linha.first();
    DBLookLinha->setCurrentIndex(0);
}

void TF_RMapa_SIGSIF_PCP063::dbLookEmpresaExit()
{
    // The lines are reloaded on leaving the company combo, not at each change in it, so stepping
    // through the companies runs no line query. Until then DBLookLinha still lists the lines of
    // the former company.
    openLinhas();
}

// Gives 0 when there is no company row, the same value that means all companies to a map, so a
// caller that must tell the two apart asks hasCompany.
double TF_RMapa_SIGSIF_PCP063::companyCode() const
{
    return Q_Empresa.isOpen() && !Q_Empresa.eof() ? Q_Empresa.field(QStringLiteral("codigo_empresa")).asFloat() : 0;
}

// ---------------------------------------------------------------- the jobs' handlers

void TF_RMapa_SIGSIF_PCP063::cxDataFinalExit() { m_exits->cxDataFinalExit(); }
// These handlers stay members of the form because its tables and focus watches bind to them, and
// the search helper calls them after a choice.
void TF_RMapa_SIGSIF_PCP063::edDestinoExit() { m_exits->edDestinoExit(); }
void TF_RMapa_SIGSIF_PCP063::NumCategoriaExit() { m_exits->NumCategoriaExit(); }
void TF_RMapa_SIGSIF_PCP063::NumSIFExit() { m_exits->NumSIFExit(); }
void TF_RMapa_SIGSIF_PCP063::NumLoteExit() { m_exits->NumLoteExit(); }
void TF_RMapa_SIGSIF_PCP063::NumFamiliaExit() { m_exits->NumFamiliaExit(); }
void TF_RMapa_SIGSIF_PCP063::NumFamiliaRENDExit() { m_exits->NumFamiliaRENDExit(); }
void TF_RMapa_SIGSIF_PCP063::NumGrupoExit() { m_exits->NumGrupoExit(); }
void TF_RMapa_SIGSIF_PCP063::NumLinhaExit() { m_exits->NumLinhaExit(); }
void TF_RMapa_SIGSIF_PCP063::NumOrdemExit() { m_exits->NumOrdemExit(); }
void TF_RMapa_SIGSIF_PCP063::NumCategoriaProdExit() { m_exits->NumCategoriaProdExit(); }
void TF_RMapa_SIGSIF_PCP063::memoLinhaProdEnter() { m_exits->memoLinhaProdEnter(); }
void TF_RMapa_SIGSIF_PCP063::memoLinhaProdExit() { m_exits->memoLinhaProdExit(); }

void TF_RMapa_SIGSIF_PCP063::b_CategoriaClick() { m_search->b_CategoriaClick(); }
void TF_RMapa_SIGSIF_PCP063::b_GrupoSifClick() { m_search->b_GrupoSifClick(); }
void TF_RMapa_SIGSIF_PCP063::b_DestinoClick() { m_search->b_DestinoClick(); }
void TF_RMapa_SIGSIF_PCP063::b_LoteClick() { m_search->b_LoteClick(); }
void TF_RMapa_SIGSIF_PCP063::b_FamiliaClick() { m_search->b_FamiliaClick(); }
void TF_RMapa_SIGSIF_PCP063::b_familiaRendClick() { m_search->b_familiaRendClick(); }
void TF_RMapa_SIGSIF_PCP063::b_GrupoClick() { m_search->b_GrupoClick(); }
void TF_RMapa_SIGSIF_PCP063::b_LinhaClick() { m_search->b_LinhaClick(); }
void TF_RMapa_SIGSIF_PCP063::b_OrdemClick() { m_search->b_OrdemClick(); }
void TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoClick() { m_search->b_LinhaProducaoClick(); }
void TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoNaoClick() { m_search->b_LinhaProducaoNaoClick(); }
void TF_RMapa_SIGSIF_PCP063::b_grupoSifNaoClick() { m_search->b_grupoSifNaoClick(); }

void TF_RMapa_SIGSIF_PCP063::B_ConciliacaoEstoqueClick() { m_audit->B_ConciliacaoEstoqueClick(); }
void TF_RMapa_SIGSIF_PCP063::B_ContaCoberturaClick() { m_audit->B_ContaCoberturaClick(); }
void TF_RMapa_SIGSIF_PCP063::B_ConferenciaDiasClick() { m_audit->B_ConferenciaDiasClick(); }
void TF_RMapa_SIGSIF_PCP063::B_RegistrarEnvioClick() { m_audit->B_RegistrarEnvioClick(); }
void TF_RMapa_SIGSIF_PCP063::B_CompararEnvioClick() { m_audit->B_CompararEnvioClick(); }
void TF_RMapa_SIGSIF_PCP063::b_graficoClick() { m_audit->b_graficoClick(); }

std::vector<MapStep*> TF_RMapa_SIGSIF_PCP063::auditSteps(QStringList& chosen)
{
    return m_audit->auditSteps(chosen);
}

const RelatorioCobertura* TF_RMapa_SIGSIF_PCP063::coverageReport() const
{
    return m_audit->coverageReport();
}

// ---------------------------------------------------------------- map choice

void TF_RMapa_SIGSIF_PCP063::ckMapaAbateClick() { followMapChoice(MapBox::Abate); }
void TF_RMapa_SIGSIF_PCP063::CkMapaRecebimentoClick() { followMapChoice(MapBox::Recebimento); }
void TF_RMapa_SIGSIF_PCP063::ckMapaVendasClick() { followMapChoice(MapBox::Vendas); }
void TF_RMapa_SIGSIF_PCP063::ckMapaProducaoClick() { followMapChoice(MapBox::Producao); }
void TF_RMapa_SIGSIF_PCP063::ckMapaEstoqueClick() { followMapChoice(MapBox::Estoque); }
void TF_RMapa_SIGSIF_PCP063::ckProdutosClick() { followMapChoice(MapBox::Produtos); }
void TF_RMapa_SIGSIF_PCP063::ckInterMapRecClick() { followMapChoice(MapBox::RecebimentoInterestadual); }
void TF_RMapa_SIGSIF_PCP063::ckImpMapRecClick() { followMapChoice(MapBox::RecebimentoImportacoes); }
void TF_RMapa_SIGSIF_PCP063::ckEstadualMapaVendasClick() { followMapChoice(MapBox::VendasInterestadual); }
void TF_RMapa_SIGSIF_PCP063::ckInternacionalMapaVendasClick() { followMapChoice(MapBox::VendasInternacional); }

// The position is the enum's number: followMapChoice turns index i into static_cast<MapBox>(i). A
// box in the wrong place would take another box's state, with no compile error to show it.
std::array<QCheckBox*, kMapBoxCount> TF_RMapa_SIGSIF_PCP063::mapBoxes() const
{
    // In the order of MapBox.
    return {ckMapaAbate,   CkMapaRecebimento,         ckInterMapRec,  ckImpMapRec,   ckMapaVendas,
            ckEstadualMapaVendas, ckInternacionalMapaVendas, ckMapaProducao, ckMapaEstoque, ckProdutos};
}

// The Recebimento and Vendas lists hold boxes that are map boxes themselves, so unticking the
// parent map also disables them; whether they are unticked as well is decided by MapChoice.
std::vector<QWidget*> TF_RMapa_SIGSIF_PCP063::mapOptions(MapBox map) const
{
    switch (map) {
    case MapBox::Abate:
        return {DBLookLinha, ckOrdMunicipio};
    case MapBox::Recebimento:
        return {chkRetEst,  chkComp,       chkRetArm,     chkTransP,  chkTransTri,
                chkProdRast, chkAbertos,   ChkEncerrados, ckInterMapRec, ckImpMapRec};
    case MapBox::Vendas:
        return {edDestino, b_Destino, ckEstadualMapaVendas, ckInternacionalMapaVendas};
    case MapBox::Producao:
        return {memoLinhaProd,  NumLote,          NumFamilia,      NumFamiliaREND, NumGrupo,
                NumLinha,       NumOrdem,         b_LinhaProducao, b_Lote,         b_Familia,
                b_familiaRend,  b_Grupo,          b_Linha,         b_Ordem,        MemoLinhaProdNao,
                MemoGrupoSIFNao, b_LinhaProducaoNao, b_grupoSifNao, ckvisualizaSobras};
    default:
        return {};
    }
}

void TF_RMapa_SIGSIF_PCP063::followMapChoice(MapBox changed)
{
    const std::array<QCheckBox*, kMapBoxCount> boxes = mapBoxes();
    std::array<bool, kMapBoxCount> ticked{};
    for (std::size_t i = 0; i < kMapBoxCount; ++i)
        ticked[i] = boxes[i]->isChecked();
    MapChoice choice(ticked);
    choice.follow(changed);
    // The rules have followed every change already: the boxes take their
    // states without raising their handlers again.
    for (std::size_t i = 0; i < kMapBoxCount; ++i) {
        const QSignalBlocker quiet(boxes[i]);
        boxes[i]->setChecked(choice.ticked(static_cast<MapBox>(i)));
    }
    for (MapBox box : choice.followed()) {
        if (MapChoice::hasOptions(box))
            for (QWidget* option : mapOptions(box))
                option->setEnabled(choice.ticked(box));
        if (MapChoice::choosesDestination(box)) {
            // A destination typed for one kind of sale, such as a state's letters, means nothing
            // for another, so it is cleared together with its label.
            edDestino->clear();
            lbDestino->setText(kAllMSpaced);
        }
    }
}

void TF_RMapa_SIGSIF_PCP063::ckOrdMunicipioClick()
{
    for (const auto& step : m_steps)
        step->followTownOrder(ckOrdMunicipio->isChecked());
}

// ---------------------------------------------------------------- the maps the buttons produce

MapFilters TF_RMapa_SIGSIF_PCP063::filters() const
{
    // A copy of the controls at the time of the call. Without a company or line row the matching
    // fields keep the defaults of MapFilters; B_VisualizaClick does not get this far without a
    // company, as validate refuses it.
    MapFilters f;
    if (Q_Empresa.isOpen() && !Q_Empresa.eof()) {
        f.codigoEmpresa = Q_Empresa.field(QStringLiteral("codigo_empresa")).asFloat();
        f.razaoSocial = Q_Empresa.field(QStringLiteral("razao_social")).asString();
    }
    f.dataInicial = cxDataInicial->date();
    f.dataFinal = cxDataFinal->date();
    f.numCategoria = NumCategoria->value();
    f.lbCategoria = lbCategoria->text();
    f.numSIF = NumSIF->value();
    f.lbGrupoSIF = lbGrupoSIF->text();
    if (Q_Linha.isOpen() && !Q_Linha.eof()) {
        // Read from the query's row, not from DBLookLinha, so the two have to be kept in step.
        f.idLinhaProducao = Q_Linha.field(QStringLiteral("id_linha_producao")).asFloat();
        f.linhaProducao = Q_Linha.field(QStringLiteral("descricao")).asString();
    }
    f.ordMunicipio = ckOrdMunicipio->isChecked();
    f.chkRetEst = chkRetEst->isChecked();
    f.chkComp = chkComp->isChecked();
    f.chkRetArm = chkRetArm->isChecked();
    f.chkTransP = chkTransP->isChecked();
    f.chkTransTri = chkTransTri->isChecked();
    f.chkProdRast = chkProdRast->isChecked();
    f.chkAbertos = chkAbertos->isChecked();
    f.chkEncerrados = ChkEncerrados->isChecked();
    f.destino = edDestino->text();
    f.lbDestino = lbDestino->text();
    f.linhasProducao = memoLines(memoLinhaProd);
    f.linhasProducaoNao = memoLines(MemoLinhaProdNao);
    f.gruposSIFNao = memoLines(MemoGrupoSIFNao);
    f.tipoProducao = cbTipoProd->currentText();
    f.numLote = NumLote->value();
    f.numFamilia = NumFamilia->value();
    f.numFamiliaRend = NumFamiliaREND->value();
    f.numGrupo = NumGrupo->value();
    f.numLinha = NumLinha->text().trimmed();
    f.numOrdem = NumOrdem->value();
    f.lbLote = lbLote->text();
    f.lbFamilia = lbFamilia->text();
    f.lbFamiliaRend = lbFamiliaRend->text();
    f.lbGrupo = lbGrupo->text();
    f.lbOrdem = lbOrdem->text();
    f.visualizaSobras = ckvisualizaSobras->isChecked();
    f.numCategoriaProd = NumCategoriaProd->value();
    f.numSIFProd = NumSIFProd->value();
    f.sifEmBranco = ckSifBr->isChecked();
    return f;
}

bool TF_RMapa_SIGSIF_PCP063::validate()
{
    if (cxDataInicial->text() == QStringLiteral(" ") || cxDataFinal->text() == QStringLiteral(" ")) {
        error(QStringLiteral("Data Inicial ou Data Final Inválida!"));
        cxDataInicial->setFocus();
        return false;
    }
    const bool anyMap = CkMapaRecebimento->isChecked() || ckMapaAbate->isChecked() || ckMapaProducao->isChecked() ||
                        ckMapaVendas->isChecked() || ckMapaEstoque->isChecked() || ckProdutos->isChecked();
    if (!anyMap) {
        error(QStringLiteral("Favor Selecionar um Mapa, para geração do relatório!"));
        return false;
    }
    if (CkMapaRecebimento->isChecked() && !ckInterMapRec->isChecked() && !ckImpMapRec->isChecked()) {
        error(QStringLiteral("Favor Selecionar o Relatório, Interestadual ou Importações!"));
        cxDataInicial->setFocus();
        return false;
    }
    if (ckMapaEstoque->isChecked()) {
        // The stock map draws on the receipts, production and sales maps, so the boxes listed here
        // must all be ticked. The loop does not stop at the first gap: with ckMapaProducao and
        // ckImpMapRec unticked the user gets two warnings, in table order, before the refusal.
        const std::pair<QCheckBox*, const char*> required[] = {
            {CkMapaRecebimento, "É Necessário Selecionar o Mapa de Recebimentos! "},
            {ckMapaVendas, "É Necessário Selecionar o Mapa de Vendas! "},
            {ckMapaProducao, "É Necessário Selecionar o Mapa de Produção! "},
            {ckInterMapRec, "É Necessário Selecionar Recebimentos Interestadual! "},
            {ckImpMapRec, "É Necessário Selecionar Recebimentos Importações! "},
            {ckEstadualMapaVendas, "É Necessário Selecionar Vendas Interestadual! "},
            {ckInternacionalMapaVendas, "É Necessário Selecionar Vendas Internacional! "},
        };
        bool missing = false;
        for (const auto& [box, text] : required) {
            if (!box->isChecked()) {
                warning(QString::fromUtf8(text));
                missing = true;
            }
        }
        if (missing)
            return false;
    }
    return hasCompany();
}

bool TF_RMapa_SIGSIF_PCP063::hasCompany()
{
    // Without a company the user may see, a map would read every company's
    // rows (0 means all): refuse instead.
    if (!Q_Empresa.isOpen() || Q_Empresa.eof()) {
        error(QStringLiteral("Nenhuma empresa disponível para o usuário!"));
        return false;
    }
    return true;
}

bool TF_RMapa_SIGSIF_PCP063::hasPeriod()
{
    // The maps of an inverted period are merely empty; a check or review of
    // it has no day to show.
    if (cxDataInicial->date() > cxDataFinal->date()) {
        // A start equal to the end passes, as a period of one day.
        error(QStringLiteral("Data Final menor que a Data Inicial! "));
        focusTo(cxDataInicial);
        return false;
    }
    return true;
}

bool TF_RMapa_SIGSIF_PCP063::isSelected(const MapStep& step) const
{
    // A step needs the boxes it names ticked, all of them, and a name that finds no box counts as
    // not ticked. Renaming a box's objectName therefore leaves its step out without an error. A
    // step that names no box is selected.
    for (const QString& name : step.selectedBy()) {
        const auto* box = findChild<QCheckBox*>(name);
        if (!box || !box->isChecked())
            return false;
    }
    return true;
}

void TF_RMapa_SIGSIF_PCP063::B_ImprimeClick(QObject* Sender)
{
    B_VisualizaClick(Sender);
}

void TF_RMapa_SIGSIF_PCP063::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    if (!validate())
        throw Abort();
    using Mode = ScreenOutput::Mode;
    const Mode mode = Sender == B_Imprime ? Mode::Print : Sender == B_Exportar ? Mode::Export : Mode::View;
    // With the stock map ticked, the maps it reads run for it and are not
    // shown on their own.
    const bool stockMap = ckMapaEstoque->isChecked();
    // With the stock map ticked, a selected step that feeds it is left out of chosen. The pointers
    // are borrowed; m_steps keeps owning the steps during the run.
    std::vector<MapStep*> chosen;
    for (const auto& step : m_steps)
        if (isSelected(*step) && !(step->feedsStockMap() && stockMap))
            chosen.push_back(step.get());
    // The run gets the full list of steps and not just the chosen ones, so it can reach the maps
    // that feed the stock map too.
    MapRun run(m_steps);
    // The wait cursor lives from preparing to prepared. Should a step throw between the two,
    // leaving this method destroys busy, and the cursor object with it.
    std::optional<WaitCursor> busy;
    run.preparing = [&busy](MapStep&) { busy.emplace(); };
    run.prepared = [&busy](MapStep&, qint64) { busy.reset(); };
    ScreenOutput output(this, mode, [this](const QString& text) { warning(text); });
    run.run(chosen, filters(), &output);
}

} // namespace pcp063
