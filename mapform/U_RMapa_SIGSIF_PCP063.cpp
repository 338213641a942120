#include "mapform/U_RMapa_SIGSIF_PCP063.h"

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "audit/ComparacaoEnvio.h"
#include "audit/ConferenciaDias.h"
#include "audit/DiasConferenciaDialog.h"
#include "audit/DiasPlanta.h"
#include "audit/MapasEnviados.h"
#include "audit/PrazoEnvio.h"
#include "audit/RelatorioComparacaoEnvio.h"
#include "audit/RelatorioConferenciaDias.h"
#include "audit/RelatorioRevisaoMes.h"
#include "audit/RevisaoMes.h"
#include "controls/NumEdit.h"
#include "db/Errors.h"
#include "db/U_TAVRO.h"
#include "db/ValueText.h"
#include "driver/MapRun.h"
#include "mapform/ScreenOutput.h"
#include "maps/MapLookups.h"
#include "maps/MapSteps.h"
#include "maps/ReconciliacaoEstoque.h"
#include "maps/RelatorioCobertura.h"
#include "report/Report.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/C_PesquisaMultiplaSelecao5.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

const QString kAllF = QStringLiteral("<Todas>");
const QString kAllM = QStringLiteral("<Todos>");
const QString kAllFSpaced = QStringLiteral("< Todas >");
const QString kAllMSpaced = QStringLiteral("< Todos >");

// The legacy search's condition on a name column: the column folded as the
// dialog folds the typed word, so case and accents never keep a name hidden.
QString legacyWordCondition(const QString& column)
{
    return QStringLiteral(" WHERE ") + searchFoldedSql(column) + QStringLiteral(" like :wordsearch");
}

constexpr int kRow = 26;    // distance between two rows of fields
constexpr int kField = 22;  // height of a field
constexpr int kCaptionWidth = 110;

QLabel* addCaption(QWidget* parent, const QString& text, int x, int y, int width = kCaptionWidth)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, kField);
    return label;
}

// The navy bold label beside a code field that names what the code names.
QLabel* addNameLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, width, kField);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

TNumEdit* addNumField(QWidget* parent, const QString& name, int x, int y, int width, double initial)
{
    auto* field = new TNumEdit(parent);
    field->setObjectName(name);
    field->setDecimals(0);
    field->setShowSeparator(false);
    field->setAlignment(Qt::AlignRight);
    field->setGeometry(x, y, width, kField);
    field->setValue(initial);
    return field;
}

// A small flat button beside its field, outside the Tab and Enter order:
// one key press moves from one code field to the next.
QToolButton* addSearchButton(QWidget* parent, const QString& name, int x, int y)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("Pesquisar"));
    button->setGeometry(x, y, kField, kField);
    return button;
}

// A button that opens a report or a task of its own, with what it does in
// its tool tip.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, const QString& toolTip,
                       const QRect& rect)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setGeometry(rect);
    return button;
}

QCheckBox* addCheck(QWidget* parent, const QString& name, const QString& text, int x, int y, bool checked,
                    int width = 170)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    box->setGeometry(x, y, width, kField);
    return box;
}

// A frame without a caption of its own whose check box sits on its top edge.
QGroupBox* addFrame(QWidget* parent, const QString& name, const QRect& rect)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    frame->setGeometry(rect);
    return frame;
}

QCheckBox* addEdgeCheck(QWidget* parent, QGroupBox* frame, const QString& name, const QString& text, int width)
{
    QCheckBox* box = addCheck(parent, name, text, frame->x() + 8, frame->y() - 9, false, width);
    box->setAutoFillBackground(true);
    box->raise();
    return box;
}

QPlainTextEdit* addMemo(QWidget* parent, const QString& name, const QRect& rect)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setGeometry(rect);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

void enable(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void untick(std::initializer_list<QCheckBox*> boxes)
{
    for (QCheckBox* box : boxes)
        box->setChecked(false);
}

// A found name: a non-blank text.
bool found(const QVariant& name)
{
    return !name.isNull() && !name.toString().trimmed().isEmpty();
}

// A memo's lines as typed; the map skips the blank ones.
QStringList memoLines(const QPlainTextEdit* memo)
{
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
    for (const auto& step : m_steps)
        step->warn = [this](const QString& text) { warning(text); };

    Q_Empresa.setSqlText(QString::fromUtf8(kEmpresaSql));
    Q_Linha.setSqlText(QString::fromUtf8(kLinhaSql));

    buildControls();
    setTabOrder();
    connectHandlers();
    connectSearchButtons();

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
    guardButton(B_Exportar, [this](QObject* sender) { EventoVisualizaFilho(sender); });
}

TF_RMapa_SIGSIF_PCP063::~TF_RMapa_SIGSIF_PCP063() = default;

void TF_RMapa_SIGSIF_PCP063::buildControls()
{
    QWidget* b = body();

    addCaption(b, QStringLiteral("Empresa"), 10, 10);
    dbLookEmpresa = new QComboBox(b);
    dbLookEmpresa->setObjectName(QStringLiteral("dbLookEmpresa"));
    dbLookEmpresa->setGeometry(100, 10, 380, kField);

    addCaption(b, QStringLiteral("Período"), 10, 10 + kRow);
    auto dateEdit = [&](const QString& name, int x) {
        auto* edit = new QDateEdit(b);
        edit->setObjectName(name);
        edit->setDisplayFormat(formatSettings().shortDateFormat);
        edit->setCalendarPopup(true);
        edit->setGeometry(x, 10 + kRow, 110, kField);
        return edit;
    };
    cxDataInicial = dateEdit(QStringLiteral("cxDataInicial"), 100);
    addCaption(b, QStringLiteral("à"), 214, 10 + kRow, 12);
    cxDataFinal = dateEdit(QStringLiteral("cxDataFinal"), 228);

    const int categoryY = 10 + 2 * kRow;
    addCaption(b, QStringLiteral("Categoria SIF"), 10, categoryY);
    NumCategoria = addNumField(b, QStringLiteral("NumCategoria"), 100, categoryY, 70, 0);
    b_Categoria = addSearchButton(b, QStringLiteral("b_Categoria"), 172, categoryY);
    lbCategoria = addNameLabel(b, QStringLiteral("lbCategoria"), kAllFSpaced, 198, categoryY, 270);
    const int sifY = 10 + 3 * kRow;
    addCaption(b, QStringLiteral("Grupo SIF"), 10, sifY);
    NumSIF = addNumField(b, QStringLiteral("NumSIF"), 100, sifY, 70, 0);
    b_GrupoSif = addSearchButton(b, QStringLiteral("b_GrupoSif"), 172, sifY);
    lbGrupoSIF = addNameLabel(b, QStringLiteral("lbGrupoSIF"), kAllMSpaced, 198, sifY, 270);

    // Product verification, to the right.
    QGroupBox* verification = addFrame(b, QStringLiteral("gbVerificaProdutos"), QRect(500, 14, 220, 100));
    ckProdutos = addEdgeCheck(b, verification, QStringLiteral("ckProdutos"), QStringLiteral("Verificar Produtos"), 130);
    addCaption(verification, QStringLiteral("Categoria SIF"), 10, 12, 90);
    NumCategoriaProd = addNumField(verification, QStringLiteral("NumCategoriaProd"), 100, 12, 80, 99999);
    addCaption(verification, QStringLiteral("Grupo SIF"), 10, 12 + kRow, 90);
    NumSIFProd = addNumField(verification, QStringLiteral("NumSIFProd"), 100, 12 + kRow, 80, 0);
    ckSifBr = addCheck(verification, QStringLiteral("ckSifBr"), QStringLiteral("SIF em Branco"), 10, 12 + 2 * kRow,
                       false);

    // Slaughter map.
    QGroupBox* slaughter = addFrame(b, QStringLiteral("gbMapaAbate"), QRect(6, 120, 719, 44));
    ckMapaAbate = addEdgeCheck(b, slaughter, QStringLiteral("ckMapaAbate"), QStringLiteral("Imprimir Mapa de Abate"), 175);
    addCaption(slaughter, QStringLiteral("Linha de Produção"), 10, 14);
    DBLookLinha = new QComboBox(slaughter);
    DBLookLinha->setObjectName(QStringLiteral("DBLookLinha"));
    DBLookLinha->setGeometry(124, 14, 340, kField);
    ckOrdMunicipio = addCheck(slaughter, QStringLiteral("ckOrdMunicipio"), QStringLiteral("Ordenar Por Município"),
                              490, 14, false, 200);

    // Reception maps.
    QGroupBox* reception = addFrame(b, QStringLiteral("gbMapaRecebimento"), QRect(6, 176, 719, 88));
    CkMapaRecebimento = addEdgeCheck(b, reception, QStringLiteral("CkMapaRecebimento"),
                                     QStringLiteral("Imprimir Mapa de Recebimento e Matéria-Prima"), 320);
    addCaption(reception, QStringLiteral("Tipo: "), 10, 14, 60);
    chkRetEst = addCheck(reception, QStringLiteral("chkRetEst"), QStringLiteral("Retorno Estoque"), 80, 14, true);
    chkComp = addCheck(reception, QStringLiteral("chkComp"), QStringLiteral("Compra de Produtos"), 270, 14, true);
    chkRetArm = addCheck(reception, QStringLiteral("chkRetArm"), QStringLiteral("Retorno de Armazenagem"), 460, 14,
                         true, 200);
    chkTransP = addCheck(reception, QStringLiteral("chkTransP"), QStringLiteral("Transferência Produto"), 80, 38, true);
    chkTransTri = addCheck(reception, QStringLiteral("chkTransTri"), QStringLiteral("Transferência Triangular"), 270,
                           38, true, 185);
    chkProdRast = addCheck(reception, QStringLiteral("chkProdRast"), QStringLiteral("Produto Rastreado"), 460, 38, true);
    addCaption(reception, QStringLiteral("Situação: "), 10, 62, 70);
    chkAbertos = addCheck(reception, QStringLiteral("chkAbertos"), QStringLiteral("Abertos"), 80, 62, false, 90);
    ChkEncerrados = addCheck(reception, QStringLiteral("ChkEncerrados"), QStringLiteral("Encerrados"), 170, 62, true, 95);
    addCaption(reception, QStringLiteral("Imprimir: "), 380, 62, 70);
    ckInterMapRec = addCheck(reception, QStringLiteral("ckInterMapRec"), QStringLiteral("Interestadual"), 460, 62,
                             false, 110);
    ckImpMapRec = addCheck(reception, QStringLiteral("ckImpMapRec"), QStringLiteral("Importações"), 580, 62, true, 110);

    // Sales maps.
    QGroupBox* sales = addFrame(b, QStringLiteral("gbMapaVendas"), QRect(6, 276, 719, 44));
    ckMapaVendas = addEdgeCheck(b, sales, QStringLiteral("ckMapaVendas"), QStringLiteral("Imprimir Mapa de Vendas"), 180);
    addCaption(sales, QStringLiteral("Destino"), 10, 14, 60);
    edDestino = new QLineEdit(sales);
    edDestino->setObjectName(QStringLiteral("edDestino"));
    edDestino->setGeometry(80, 14, 70, kField);
    edDestino->setToolTip(QStringLiteral("Venda Internacional - Código do País\nVenda Interestadual - Sigla do Estado"));
    b_Destino = addSearchButton(sales, QStringLiteral("b_Destino"), 152, 14);
    lbDestino = addNameLabel(sales, QStringLiteral("lbDestino"), kAllMSpaced, 178, 14, 200);
    addCaption(sales, QStringLiteral("Imprimir: "), 380, 14, 70);
    ckEstadualMapaVendas = addCheck(sales, QStringLiteral("ckEstadualMapaVendas"), QStringLiteral("Interestadual"), 460,
                                    14, false, 110);
    ckInternacionalMapaVendas = addCheck(sales, QStringLiteral("ckInternacionalMapaVendas"),
                                         QStringLiteral("Internacional"), 580, 14, true, 110);

    // Production map.
    QGroupBox* production = addFrame(b, QStringLiteral("gbMapaProducao"), QRect(6, 332, 719, 222));
    ckMapaProducao = addEdgeCheck(b, production, QStringLiteral("ckMapaProducao"),
                                  QStringLiteral("Imprimir Mapa de Produção   "), 190);
    QWidget* p = production;
    constexpr int kProductionRow = 24;
    constexpr int kProductionCaption = 130;
    addCaption(p, QStringLiteral("Linha Produção: "), 10, 12, kProductionCaption);
    memoLinhaProd = addMemo(p, QStringLiteral("memoLinhaProd"), QRect(140, 12, 120, 36));
    b_LinhaProducao = addSearchButton(p, QStringLiteral("b_LinhaProducao"), 262, 12);
    lbLinhaProducao = addNameLabel(p, QStringLiteral("lbLinhaProducao"), kAllFSpaced, 288, 12, 100);
    struct CodeRow {
        TNumEdit*& field;
        QToolButton*& button;
        QLabel*& label;
        const char* fieldName;
        const char* buttonName;
        const char* labelName;
        const char* caption;
        const char* all;
    };
    const CodeRow rows[] = {
        {NumLote, b_Lote, lbLote, "NumLote", "b_Lote", "lbLote", "Lote: ", "< Todos >"},
        {NumFamilia, b_Familia, lbFamilia, "NumFamilia", "b_Familia", "lbFamilia", "Família: ", "< Todas >"},
        {NumFamiliaREND, b_familiaRend, lbFamiliaRend, "NumFamiliaREND", "b_familiaRend", "lbFamiliaRend",
         "Família Rendimento: ", "< Todas >"},
        {NumGrupo, b_Grupo, lbGrupo, "NumGrupo", "b_Grupo", "lbGrupo", "Grupo: ", "< Todos >"},
        {NumLinha, b_Linha, lbLinha, "NumLinha", "b_Linha", "lbLinha", "Linha: ", "< Todas >"},
        {NumOrdem, b_Ordem, lbOrdem, "NumOrdem", "b_Ordem", "lbOrdem", "Ordem Produção: ", "< Todas >"},
    };
    int y = 52;
    for (const CodeRow& row : rows) {
        addCaption(p, QString::fromUtf8(row.caption), 10, y, kProductionCaption);
        row.field = addNumField(p, QString::fromLatin1(row.fieldName), 140, y, 90, 0);
        row.button = addSearchButton(p, QString::fromLatin1(row.buttonName), 232, y);
        row.label = addNameLabel(p, QString::fromLatin1(row.labelName), QString::fromUtf8(row.all), 258, y, 175);
        y += kProductionRow;
    }
    ckvisualizaSobras = addCheck(p, QStringLiteral("ckvisualizaSobras"), QStringLiteral("Visualizar Sobras"), 10, y,
                                 false);
    auto* kindCaption = addCaption(p, QStringLiteral("Produção \n(Mucosa/Envoltório, etc..): "), 440, 8, 165);
    kindCaption->setFixedHeight(34);
    cbTipoProd = new QComboBox(p);
    cbTipoProd->setObjectName(QStringLiteral("cbTipoProd"));
    cbTipoProd->setEditable(true);
    cbTipoProd->addItems({QStringLiteral("Automática"), QStringLiteral("Manual")});
    cbTipoProd->setGeometry(605, 14, 105, kField);
    QGroupBox* excluded = addFrame(p, QStringLiteral("gbNaoListar"), QRect(440, 52, 272, 164));
    excluded->setTitle(QStringLiteral("Não Listar:"));
    addCaption(excluded, QStringLiteral("Linha Produção: "), 8, 24);
    MemoLinhaProdNao = addMemo(excluded, QStringLiteral("MemoLinhaProdNao"), QRect(118, 24, 116, 60));
    b_LinhaProducaoNao = addSearchButton(excluded, QStringLiteral("b_LinhaProducaoNao"), 238, 24);
    addCaption(excluded, QStringLiteral("Grupo SIF:"), 8, 94);
    MemoGrupoSIFNao = addMemo(excluded, QStringLiteral("MemoGrupoSIFNao"), QRect(118, 94, 116, 60));
    b_grupoSifNao = addSearchButton(excluded, QStringLiteral("b_grupoSifNao"), 238, 94);

    ckMapaEstoque = addCheck(b, QStringLiteral("ckMapaEstoque"), QStringLiteral("Imprimir Mapa de Estoque"), 14, 560,
                             false, 200);
    B_ConciliacaoEstoque = addButton(
        b, QStringLiteral("B_ConciliacaoEstoque"), QStringLiteral("Conciliação do Estoque..."),
        QStringLiteral("Produção, recebimentos e vendas por categoria e grupo SIF, e o que o Mapa de Estoque "
                       "zerou onde as vendas passaram do produzido e recebido"),
        QRect(230, 557, 190, kField + 4));
    B_ContaCobertura = addButton(
        b, QStringLiteral("B_ContaCobertura"), QStringLiteral("Conta de Cobertura..."),
        QStringLiteral("Para os mapas marcados: o peso de origem do período, o que o mapa mostra e o motivo de "
                       "cada quilo fora dele"),
        QRect(430, 557, 140, kField + 4));
    B_ConferenciaDias = addButton(
        b, QStringLiteral("B_ConferenciaDias"), QStringLiteral("Conferência de Dias..."),
        QStringLiteral("Para os mapas marcados, em dias escolhidos ou sorteados: cada linha do mapa com os "
                       "documentos que a formam, e se conferem"),
        QRect(576, 557, 140, kField + 4));
    // Beside the toolbar: what goes out of the plant, and whether it still
    // holds.
    B_RegistrarEnvio = addButton(
        this, QStringLiteral("B_RegistrarEnvio"), QStringLiteral("Registrar Envio..."),
        QStringLiteral("Guarda os mapas marcados do período como enviados ao SIGSIF: cada linha impressa, os filtros, "
                       "o usuário e a hora"),
        QRect(380, 12, 150, kField + 6));
    B_CompararEnvio = addButton(
        this, QStringLiteral("B_CompararEnvio"), QStringLiteral("Comparar com o Enviado..."),
        QStringLiteral("Roda de novo os mapas registrados do período, com os filtros do envio, e lista as linhas "
                       "novas, retiradas e alteradas"),
        QRect(536, 12, 180, kField + 6));

    // Every option waits for its map to be chosen.
    ckMapaAbateClick();
    CkMapaRecebimentoClick();
    ckMapaVendasClick();
    ckMapaProducaoClick();
}

void TF_RMapa_SIGSIF_PCP063::setTabOrder()
{
    const std::vector<QWidget*> order = {
        dbLookEmpresa, cxDataInicial, cxDataFinal, NumCategoria, NumSIF, ckMapaAbate, DBLookLinha, ckOrdMunicipio,
        CkMapaRecebimento, chkRetEst, chkComp, chkRetArm, chkTransP, chkTransTri, chkProdRast, chkAbertos,
        ChkEncerrados, ckInterMapRec, ckImpMapRec, ckMapaVendas, edDestino, ckEstadualMapaVendas,
        ckInternacionalMapaVendas, ckMapaProducao, memoLinhaProd, NumLote, NumFamilia, NumFamiliaREND, NumGrupo,
        NumLinha, NumOrdem, ckvisualizaSobras, MemoLinhaProdNao, MemoGrupoSIFNao, cbTipoProd, ckMapaEstoque,
        ckProdutos, NumCategoriaProd, NumSIFProd, ckSifBr};
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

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
    // A state changed by code raises the handler just as a click does, and
    // only when the state really changes: the rules below cascade on that.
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
    for (QPlainTextEdit* memo : {memoLinhaProd, MemoLinhaProdNao, MemoGrupoSIFNao})
        watchFocus(memo, [this] { memoLinhaProdEnter(); }, [this] { memoLinhaProdExit(); });

    // Choosing a company in the combo moves Q_Empresa to its row.
    connect(dbLookEmpresa, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Q_Empresa.isOpen() && index >= 0)
            Q_Empresa.moveTo(index);
    });
    connect(DBLookLinha, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Q_Linha.isOpen() && index >= 0)
            Q_Linha.moveTo(index);
    });
    connect(edDestino, &QLineEdit::textEdited, this, [this](const QString& text) {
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
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TF_RMapa_SIGSIF_PCP063::eventFilter(QObject* watched, QEvent* event)
{
    // F3 in a memo searches for that memo's own list.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        const std::pair<QObject*, QToolButton*> memos[] = {
            {memoLinhaProd, b_LinhaProducao}, {MemoLinhaProdNao, b_LinhaProducaoNao}, {MemoGrupoSIFNao, b_grupoSifNao}};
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
    for (FocusWatch& watch : m_focusWatches) {
        if (watched != watch.control && !watch.control->isAncestorOf(static_cast<QWidget*>(watched)))
            continue;
        if (event->type() == QEvent::FocusIn && !watch.inside) {
            watch.inside = true;
            if (watch.onEnter)
                guarded(watch.onEnter);
        } else if (event->type() == QEvent::FocusOut && watch.inside) {
            QWidget* next = QApplication::focusWidget();
            if (next && (next == watch.control || watch.control->isAncestorOf(next)))
                return false;
            watch.inside = false;
            if (watch.onExit && !guarded(watch.onExit))
                noteExitFailure();
        }
        return false;
    }
    return false;
}

void TF_RMapa_SIGSIF_PCP063::enterField(QWidget* field)
{
    const ExitWatch watch;
    field->setFocus(Qt::OtherFocusReason);
    if (watch.failed())
        throw Abort(); // leaving the previous field was refused: the click ends
}

void TF_RMapa_SIGSIF_PCP063::focusBack(QWidget* control)
{
    noteExitFailure();
    focusTo(control);
}

void TF_RMapa_SIGSIF_PCP063::focusTo(QWidget* control)
{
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

// ---------------------------------------------------------------- show and exits

void TF_RMapa_SIGSIF_PCP063::FormShow()
{
    TF_Print_Form5::FormShow();
    Q_Empresa.close();
    Q_Empresa.open();
    Q_Empresa.first();
    {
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
    openLinhas();
}

void TF_RMapa_SIGSIF_PCP063::openLinhas()
{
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
    openLinhas();
}

void TF_RMapa_SIGSIF_PCP063::cxDataFinalExit()
{
    if (cxDataInicial->date() > cxDataFinal->date()) {
        error(QStringLiteral("Data Final menor que a Data Inicial! "));
        focusTo(cxDataInicial);
    }
}

void TF_RMapa_SIGSIF_PCP063::NumCategoriaExit()
{
    if (NumCategoria->value() == 0) {
        lbCategoria->setText(kAllM);
        return;
    }
    const QVariant name = nomeCategoriaSif(NumCategoria->value());
    if (!name.isNull()) {
        lbCategoria->setText(name.toString());
        return;
    }
    titleBox(QStringLiteral("Categoria SIF não encontrada!"));
    lbCategoria->setText(kAllFSpaced);
    focusBack(NumCategoria);
}

void TF_RMapa_SIGSIF_PCP063::NumSIFExit()
{
    if (NumSIF->value() == 0) {
        lbGrupoSIF->setText(kAllM);
        return;
    }
    const QVariant name = nomeGrupoSif(NumSIF->value());
    if (!name.isNull()) {
        lbGrupoSIF->setText(name.toString());
        return;
    }
    titleBox(QStringLiteral("O Grupo SIF não foi encontrado!"));
    lbGrupoSIF->setText(kAllMSpaced);
    focusBack(NumSIF);
}

void TF_RMapa_SIGSIF_PCP063::NumLoteExit()
{
    if (NumLote->value() == 0) {
        lbLote->setText(kAllM);
        return;
    }
    const double company = Q_Empresa.isOpen() && !Q_Empresa.eof()
                               ? Q_Empresa.field(QStringLiteral("codigo_empresa")).asFloat()
                               : 0;
    const QVariant name = nomeLote(company, NumLote->value());
    if (found(name))
        lbLote->setText(name.toString());
    else
        focusBack(NumLote);
}

void TF_RMapa_SIGSIF_PCP063::NumFamiliaExit()
{
    if (NumFamilia->value() == 0) {
        lbFamilia->setText(kAllF);
        NumGrupo->setValue(0);
        lbGrupo->setText(kAllM);
        return;
    }
    const QVariant name = nomeFamilia(NumFamilia->value());
    if (!found(name)) {
        focusBack(NumFamilia);
        return;
    }
    lbFamilia->setText(name.toString());
    enable({NumGrupo, b_Grupo}, true);
    focusTo(NumFamiliaREND);
}

void TF_RMapa_SIGSIF_PCP063::NumFamiliaRENDExit()
{
    if (NumFamiliaREND->value() == 0) {
        lbFamiliaRend->setText(kAllF);
        return;
    }
    const QVariant name = nomeFamiliaRendimento(NumFamiliaREND->value());
    if (found(name))
        lbFamiliaRend->setText(name.toString());
    else
        focusBack(NumFamiliaREND);
}

void TF_RMapa_SIGSIF_PCP063::NumGrupoExit()
{
    if (NumGrupo->value() != 0 && NumFamilia->value() == 0) {
        warning(QStringLiteral("É necessário informar a família! "));
        focusTo(NumFamilia);
        throw Abort();
    }
    if (NumGrupo->value() == 0) {
        lbGrupo->setText(kAllM);
        return;
    }
    const QVariant name = nomeGrupo(NumFamilia->value(), NumGrupo->value());
    if (found(name))
        lbGrupo->setText(name.toString());
    else
        focusBack(NumGrupo);
}

void TF_RMapa_SIGSIF_PCP063::NumLinhaExit()
{
    const QString text = NumLinha->text().trimmed();
    if (text.isEmpty()) {
        NumLinha->setValue(0);
        lbLinha->setText(kAllF);
        return;
    }
    if (text == QStringLiteral("0")) {
        lbLinha->setText(kAllF);
        return;
    }
    const QVariant sequencial = BuscaValor(QStringLiteral("TAVRO_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                           QStringLiteral("CODIGO_LINHA"), QString(), text);
    if (found(sequencial)) {
        lbLinha->setText(BuscaValor(QStringLiteral("TAVRO_VEN.LINHA"), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("SEQUENCIAL_LINHA"), QString(), sequencial)
                             .toString());
        return;
    }
    lbLinha->setText(kAllFSpaced);
    focusBack(NumLinha);
}

void TF_RMapa_SIGSIF_PCP063::NumOrdemExit()
{
    if (NumOrdem->value() == 0) {
        lbOrdem->setText(kAllF);
        return;
    }
    const QVariant name = nomeOrdemPcp(NumOrdem->value());
    if (found(name))
        lbOrdem->setText(name.toString());
    else
        focusBack(NumOrdem);
}

// The verification's own category is what this field checks.
void TF_RMapa_SIGSIF_PCP063::NumCategoriaProdExit()
{
    if (NumCategoriaProd->value() == 0 || !nomeCategoriaSif(NumCategoriaProd->value()).isNull())
        return;
    titleBox(QStringLiteral("Categoria SIF não encontrada!"));
    focusBack(NumCategoriaProd);
}

void TF_RMapa_SIGSIF_PCP063::edDestinoExit()
{
    const QString text = edDestino->text();
    if (text.isEmpty()) {
        lbDestino->setText(kAllMSpaced);
        return;
    }
    if (ckEstadualMapaVendas->isChecked() && ckInternacionalMapaVendas->isChecked()) {
        titleBox(QStringLiteral("Para Selecionar o Destino, Escolha Imprimir Interestadual ou Internacional!"));
        return;
    }
    const bool international = ckInternacionalMapaVendas->isChecked();
    const QVariant name = international ? nomePais(text) : nomeEstado(text);
    if (!name.isNull()) {
        lbDestino->setText(name.toString());
        return;
    }
    titleBox(international ? QStringLiteral("País não encontrado!") : QStringLiteral("Estado não encontrado!"));
    lbDestino->setText(kAllMSpaced);
    focusBack(edDestino);
}

void TF_RMapa_SIGSIF_PCP063::memoLinhaProdEnter()
{
    KeyPreview = false;
}

void TF_RMapa_SIGSIF_PCP063::memoLinhaProdExit()
{
    KeyPreview = true;
    lbLinhaProducao->setText(memoLinhaProd->toPlainText().trimmed().isEmpty() ? kAllM : QString());
}

// ---------------------------------------------------------------- map choice rules

void TF_RMapa_SIGSIF_PCP063::ckMapaAbateClick()
{
    const bool on = ckMapaAbate->isChecked();
    enable({DBLookLinha, ckOrdMunicipio}, on);
    if (on && !ckMapaEstoque->isChecked())
        untick({CkMapaRecebimento, ckMapaVendas, ckMapaProducao, ckProdutos});
}

void TF_RMapa_SIGSIF_PCP063::CkMapaRecebimentoClick()
{
    const bool on = CkMapaRecebimento->isChecked();
    enable({chkRetEst, chkComp, chkRetArm, chkTransP, chkTransTri, chkProdRast, chkAbertos, ChkEncerrados,
                ckInterMapRec, ckImpMapRec},
               on);
    if (!on)
        return;
    if (!ckInterMapRec->isChecked() && !ckImpMapRec->isChecked())
        ckImpMapRec->setChecked(true);
    if (!ckMapaEstoque->isChecked())
        untick({ckMapaAbate, ckMapaVendas, ckMapaProducao, ckProdutos});
}

void TF_RMapa_SIGSIF_PCP063::ckMapaVendasClick()
{
    const bool on = ckMapaVendas->isChecked();
    enable({edDestino, b_Destino, ckEstadualMapaVendas, ckInternacionalMapaVendas}, on);
    if (!on)
        return;
    if (!ckEstadualMapaVendas->isChecked() && !ckInternacionalMapaVendas->isChecked())
        ckInternacionalMapaVendas->setChecked(true);
    if (!ckMapaEstoque->isChecked())
        untick({ckMapaAbate, CkMapaRecebimento, ckMapaProducao, ckProdutos});
}

void TF_RMapa_SIGSIF_PCP063::ckMapaProducaoClick()
{
    const bool on = ckMapaProducao->isChecked();
    enable({memoLinhaProd, NumLote, NumFamilia, NumFamiliaREND, NumGrupo, NumLinha, NumOrdem, b_LinhaProducao,
                b_Lote, b_Familia, b_familiaRend, b_Grupo, b_Linha, b_Ordem, MemoLinhaProdNao, MemoGrupoSIFNao,
                b_LinhaProducaoNao, b_grupoSifNao, ckvisualizaSobras},
               on);
    if (on && !ckMapaEstoque->isChecked())
        untick({ckMapaAbate, CkMapaRecebimento, ckMapaVendas, ckProdutos});
}

void TF_RMapa_SIGSIF_PCP063::ckMapaEstoqueClick()
{
    const bool on = ckMapaEstoque->isChecked();
    for (QCheckBox* box : {CkMapaRecebimento, ckInterMapRec, ckImpMapRec, ckMapaVendas, ckEstadualMapaVendas,
                           ckInternacionalMapaVendas, ckMapaProducao})
        box->setChecked(on);
    ckProdutos->setChecked(false);
}

void TF_RMapa_SIGSIF_PCP063::ckProdutosClick()
{
    if (ckProdutos->isChecked())
        untick({CkMapaRecebimento, ckMapaVendas, ckMapaProducao, ckMapaEstoque, ckMapaAbate});
}

void TF_RMapa_SIGSIF_PCP063::ckInterMapRecClick()
{
    if (ckInterMapRec->isChecked() && ckImpMapRec->isChecked() && !ckMapaEstoque->isChecked())
        ckImpMapRec->setChecked(false);
}

void TF_RMapa_SIGSIF_PCP063::ckImpMapRecClick()
{
    if (ckImpMapRec->isChecked() && ckInterMapRec->isChecked() && !ckMapaEstoque->isChecked())
        ckInterMapRec->setChecked(false);
}

void TF_RMapa_SIGSIF_PCP063::ckEstadualMapaVendasClick()
{
    edDestino->clear();
    lbDestino->setText(kAllMSpaced);
    if (ckEstadualMapaVendas->isChecked() && ckInternacionalMapaVendas->isChecked() && !ckMapaEstoque->isChecked())
        ckInternacionalMapaVendas->setChecked(false);
}

void TF_RMapa_SIGSIF_PCP063::ckInternacionalMapaVendasClick()
{
    edDestino->clear();
    lbDestino->setText(kAllMSpaced);
    if (ckInternacionalMapaVendas->isChecked() && ckEstadualMapaVendas->isChecked() && !ckMapaEstoque->isChecked())
        ckEstadualMapaVendas->setChecked(false);
}

void TF_RMapa_SIGSIF_PCP063::ckOrdMunicipioClick()
{
    for (const auto& step : m_steps)
        step->followTownOrder(ckOrdMunicipio->isChecked());
}

// ---------------------------------------------------------------- search buttons

namespace {

const char* const kLinhasProducaoSql = "SELECT lp.id_linha_producao, lp.descricao\n"
                                       "  FROM tavro_pcp.linha_producao lp\n"
                                       "  JOIN tavro_pcp.usuario_linha_producao ul ON ul.id_linha_producao = lp.id_linha_producao\n"
                                       " WHERE lp.codigo_empresa = %1\n"
                                       "   AND tavro.permissao_empresa(lp.codigo_empresa) = 1\n"
                                       "   AND ul.usuario = TRIM(session_user)\n"
                                       " ORDER BY lp.descricao";

} // namespace

void TF_RMapa_SIGSIF_PCP063::connectSearchButtons()
{
    const std::pair<QToolButton*, void (TF_RMapa_SIGSIF_PCP063::*)()> buttons[] = {
        {b_Categoria, &TF_RMapa_SIGSIF_PCP063::b_CategoriaClick},
        {b_GrupoSif, &TF_RMapa_SIGSIF_PCP063::b_GrupoSifClick},
        {b_Destino, &TF_RMapa_SIGSIF_PCP063::b_DestinoClick},
        {b_Lote, &TF_RMapa_SIGSIF_PCP063::b_LoteClick},
        {b_Familia, &TF_RMapa_SIGSIF_PCP063::b_FamiliaClick},
        {b_familiaRend, &TF_RMapa_SIGSIF_PCP063::b_familiaRendClick},
        {b_Grupo, &TF_RMapa_SIGSIF_PCP063::b_GrupoClick},
        {b_Linha, &TF_RMapa_SIGSIF_PCP063::b_LinhaClick},
        {b_Ordem, &TF_RMapa_SIGSIF_PCP063::b_OrdemClick},
        {b_LinhaProducao, &TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoClick},
        {b_LinhaProducaoNao, &TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoNaoClick},
        {b_grupoSifNao, &TF_RMapa_SIGSIF_PCP063::b_grupoSifNaoClick},
    };
    for (const auto& [button, handler] : buttons) {
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setText(QString());
        connect(button, &QToolButton::clicked, this, [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
    }
    // F3 in a code field presses its search button (the yield family's only
    // while that button is enabled).
    const std::pair<TNumEdit*, QToolButton*> keys[] = {
        {NumLote, b_Lote}, {NumFamilia, b_Familia}, {NumFamiliaREND, b_familiaRend},
        {NumGrupo, b_Grupo}, {NumLinha, b_Linha},   {NumOrdem, b_Ordem},
    };
    // The hint names F3 where it works: these fields and the three memos.
    for (QToolButton* button : {b_LinhaProducao, b_LinhaProducaoNao, b_grupoSifNao})
        button->setToolTip(QStringLiteral("Pesquisar (F3)"));
    for (const auto& [field, button] : keys) {
        button->setToolTip(QStringLiteral("Pesquisar (F3)"));
        field->OnKeyDown = [button = button](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_F3)
                return;
            key = 0;
            if (button->isEnabled())
                button->click();
        };
    }
}

double TF_RMapa_SIGSIF_PCP063::companyCode() const
{
    return Q_Empresa.isOpen() && !Q_Empresa.eof() ? Q_Empresa.field(QStringLiteral("codigo_empresa")).asFloat() : 0;
}

QVariant TF_RMapa_SIGSIF_PCP063::searchLegacy(const QStringList& lines)
{
    F_PesquisaGlobal->Query.close();
    F_PesquisaGlobal->Query.setSql(lines);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

QVariant TF_RMapa_SIGSIF_PCP063::searchGlobal(const QString& sql)
{
    return F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
}

bool TF_RMapa_SIGSIF_PCP063::appendChoices(QPlainTextEdit* memo, const QString& sql)
{
    enterField(memo);
    auto dialog = std::make_unique<TF_PesquisaMultiplaSelecao5>();
    const std::optional<QStringList> chosen = dialog->Open(sql, 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    if (!chosen)
        return false;
    for (const QString& code : *chosen)
        memo->appendPlainText(code);
    return true;
}

void TF_RMapa_SIGSIF_PCP063::b_CategoriaClick()
{
    enterField(NumCategoria);
    const QVariant chosen = searchLegacy({QStringLiteral("SELECT Descricao AS \"Descrição\", ID_CATEGORIA_SIF AS \"Código\""),
                                          QStringLiteral("  FROM TAVRO_VEN.V_CATEGORIA_SIF"),
                                          legacyWordCondition(QStringLiteral("descricao"))});
    if (chosen.isNull())
        return;
    NumCategoria->setValue(chosen.toDouble());
    NumCategoriaExit();
}

void TF_RMapa_SIGSIF_PCP063::b_GrupoSifClick()
{
    enterField(NumSIF);
    const QVariant chosen = searchLegacy({QStringLiteral("SELECT Descricao AS \"Descrição\", CODIGO_INSPECAO AS \"Código\""),
                                          QStringLiteral("  FROM TAVRO_PEC.INSPECAO_FEDERAL"),
                                          legacyWordCondition(QStringLiteral("descricao"))});
    if (chosen.isNull())
        return;
    NumSIF->setValue(chosen.toDouble());
    NumSIFExit();
}

void TF_RMapa_SIGSIF_PCP063::b_DestinoClick()
{
    enterField(edDestino);
    const bool state = ckEstadualMapaVendas->isChecked();
    if (state == ckInternacionalMapaVendas->isChecked()) {
        titleBox(QStringLiteral("Para Pesquisar o Destino, Escolha Imprimir Interestadual ou Internacional!"));
        return;
    }
    const QVariant chosen =
        state ? searchLegacy({QStringLiteral("SELECT NOME AS \"Descrição\", UF AS \"UF\""),
                              QStringLiteral("  FROM tavro_mat.estado"), legacyWordCondition(QStringLiteral("NOME"))})
              : searchLegacy({QStringLiteral("SELECT Descricao AS \"Descrição\", id_pais AS \"Código\""),
                              QStringLiteral("  FROM tavro_fis.pais"),
                              legacyWordCondition(QStringLiteral("descricao"))});
    if (chosen.isNull())
        return;
    edDestino->setText(state ? chosen.toString() : QString::number(chosen.toDouble(), 'f', 0));
    edDestinoExit();
}

void TF_RMapa_SIGSIF_PCP063::b_LoteClick()
{
    enterField(NumLote);
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT numero_lote AS \"Lote\", descricao AS \"Descrição\" FROM tavro_pcp.parametro_lote"));
    if (chosen.isNull())
        return;
    NumLote->setValue(chosen.toDouble());
    NumLoteExit();
}

void TF_RMapa_SIGSIF_PCP063::b_FamiliaClick()
{
    enterField(NumFamilia);
    const QVariant chosen = searchGlobal(QStringLiteral(
        "SELECT codigo_familia AS \"Código\", nome AS \"Nome\" FROM TAVRO_MAT.FAMILIA ORDER BY nome"));
    if (chosen.isNull())
        return;
    NumFamilia->setValue(chosen.toDouble());
    NumFamiliaExit();
}

void TF_RMapa_SIGSIF_PCP063::b_familiaRendClick()
{
    enterField(NumFamiliaREND);
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral(
        "SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Nome\", ATIVO FROM TAVRO_PCP.FAMILIA");
    const std::optional<QStringList> chosen = F_PesquisaGlobal5Report->Open();
    if (!chosen || chosen->isEmpty())
        return;
    NumFamiliaREND->setValue(chosen->first().toDouble());
    NumFamiliaRENDExit();
}

void TF_RMapa_SIGSIF_PCP063::b_GrupoClick()
{
    enterField(NumGrupo);
    if (NumFamilia->value() == 0) {
        warning(QStringLiteral("É necessário informar a família! "));
        focusTo(NumFamilia);
        throw Abort();
    }
    // The family is a number of the field, never text the user typed into SQL.
    const QString family = shortestNumber(NumFamilia->value());
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT DISTINCT codigo_grupo AS \"Código\", Nome AS \"Nome\" FROM TAVRO_MAT.Grupo "
                       "WHERE codigo_familia = CASE WHEN %1 = 0 THEN codigo_familia ELSE %1 END ORDER BY nome")
            .arg(family));
    if (chosen.isNull())
        return;
    NumGrupo->setValue(chosen.toDouble());
    NumGrupoExit();
}

void TF_RMapa_SIGSIF_PCP063::b_LinhaClick()
{
    enterField(NumLinha);
    const QVariant chosen = searchGlobal(QStringLiteral(
        "SELECT codigo_linha AS \"Código\", descricao AS \"Descrição\" FROM tavro_ven.linha ORDER BY descricao"));
    if (chosen.isNull())
        return;
    NumLinha->setText(chosen.toString());
    NumLinhaExit();
}

void TF_RMapa_SIGSIF_PCP063::b_OrdemClick()
{
    enterField(NumOrdem);
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT ID_TABELA_PCP AS \"Número\", DESCRICAO AS \"Descrição\" FROM TAVRO_PCP.TABELA_PCP"));
    if (chosen.isNull())
        return;
    NumOrdem->setValue(chosen.toDouble());
    NumOrdemExit();
}

void TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoClick()
{
    const bool chosen =
        appendChoices(memoLinhaProd, QString::fromLatin1(kLinhasProducaoSql).arg(shortestNumber(companyCode())));
    lbLinhaProducao->setText(chosen ? QString() : kAllM);
}

void TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoNaoClick()
{
    appendChoices(MemoLinhaProdNao, QString::fromLatin1(kLinhasProducaoSql).arg(shortestNumber(companyCode())));
}

void TF_RMapa_SIGSIF_PCP063::b_grupoSifNaoClick()
{
    appendChoices(MemoGrupoSIFNao, QStringLiteral("SELECT CODIGO_INSPECAO AS \"Código\", Descricao AS \"Descrição\"\n"
                                                  "  FROM TAVRO_PEC.INSPECAO_FEDERAL ORDER BY CODIGO_INSPECAO"));
}

// ---------------------------------------------------------------- the maps and reports the buttons produce

MapFilters TF_RMapa_SIGSIF_PCP063::filters() const
{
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
        error(QStringLiteral("Data Final menor que a Data Inicial! "));
        focusTo(cxDataInicial);
        return false;
    }
    return true;
}

bool TF_RMapa_SIGSIF_PCP063::isSelected(const MapStep& step) const
{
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
    std::vector<MapStep*> chosen;
    for (const auto& step : m_steps)
        if (isSelected(*step) && !(step->feedsStockMap() && stockMap))
            chosen.push_back(step.get());
    MapRun run(m_steps);
    std::optional<WaitCursor> busy;
    run.preparing = [&busy](MapStep&) { busy.emplace(); };
    run.prepared = [&busy](MapStep&, qint64) { busy.reset(); };
    ScreenOutput output(this, mode, [this](const QString& text) { warning(text); });
    run.run(chosen, filters(), &output);
}

// The stock reconciliation in the preview, from the stock map's sources
// with the form's filters; the stock map itself need not be chosen.
void TF_RMapa_SIGSIF_PCP063::B_ConciliacaoEstoqueClick()
{
    if (!hasCompany())
        return;
    MapStep* const stock = nettingMap(m_steps);
    if (!stock)
        return;
    if (!m_reconciliacao)
        m_reconciliacao = std::make_unique<ReconciliacaoEstoque>(stock->inputs());
    {
        const WaitCursor wait;
        m_reconciliacao->prepare(filters());
    }
    if (m_reconciliacao->Q_Reconciliacao.recordCount() == 0) {
        warning(m_reconciliacao->emptyMessage());
        return;
    }
    showInPreview(this, m_reconciliacao->ppConciliacaoEstoque);
}

// The coverage accounts of the chosen maps in the preview, with the form's
// filters, before the maps themselves are printed.
void TF_RMapa_SIGSIF_PCP063::B_ContaCoberturaClick()
{
    if (!hasCompany())
        return;
    std::vector<MapStep*> chosen;
    for (const auto& step : m_steps)
        if (isSelected(*step))
            chosen.push_back(step.get());
    if (!m_cobertura)
        m_cobertura = std::make_unique<RelatorioCobertura>();
    bool any = false;
    {
        const WaitCursor wait;
        any = m_cobertura->prepare(chosen, filters());
    }
    if (!any) {
        warning(m_cobertura->emptyMessage());
        return;
    }
    showInPreview(this, m_cobertura->ppCoberturaMapas);
}

std::vector<MapStep*> TF_RMapa_SIGSIF_PCP063::auditSteps(QStringList& chosen)
{
    if (m_auditSteps.empty()) {
        m_auditSteps = makeMapSteps();
        // A map's warning once per check or review, not once per day.
        for (const auto& step : m_auditSteps)
            step->warn = [this](const QString& text) {
                if (!m_auditWarnings.contains(text)) {
                    m_auditWarnings << text;
                    if (!m_holdAuditWarnings)
                        warning(text);
                }
            };
    }
    m_auditWarnings.clear();
    std::vector<MapStep*> steps;
    for (const auto& step : m_auditSteps) {
        steps.push_back(step.get());
        if (checksDays(*step) && isSelected(*step))
            chosen << step->name();
    }
    return steps;
}

// The sampled-day check of the chosen maps in the preview, on the days the
// user picks or draws in the day dialog. The form stays closed to clicks
// while it runs, and a window tells how far it is and lets it be cancelled.
void TF_RMapa_SIGSIF_PCP063::B_ConferenciaDiasClick()
{
    if (!hasCompany() || !hasPeriod())
        return;
    QStringList chosen;
    const std::vector<MapStep*> steps = auditSteps(chosen);
    if (chosen.isEmpty()) {
        warning(QStringLiteral("Conferência de Dias - Nenhum dos mapas escolhidos tem conferência de dias!"));
        return;
    }
    const MapFilters chosenFilters = filters();
    // The calendar shows the plant's days: its days off, and the Saturdays
    // worked by the documents of the maps chosen, with the form's filters.
    CalendarDays calendarDays;
    calendarDays.plantDays = readPlantDays(chosenFilters.codigoEmpresa);
    calendarDays.withDocuments = [&steps, &chosen, &chosenFilters](const QDate& from, const QDate& to) {
        MapFilters month = chosenFilters;
        month.dataInicial = from;
        month.dataFinal = to;
        return daysWithDocuments(steps, chosen, month);
    };
    DiasConferenciaDialog dialog(chosenFilters.dataInicial, chosenFilters.dataFinal, std::move(calendarDays), this);
    if (dialogs().execModal(dialog) != QDialog::Accepted)
        return;
    const DayChoice choice = dialog.choice();
    if (!m_conferencia)
        m_conferencia = std::make_unique<RelatorioConferenciaDias>();
    ConferenciaDias check;
    // A map's warnings wait until the form is open to clicks again: a
    // message box of the closed form would be closed too.
    m_holdAuditWarnings = true;
    try {
        const WorkInProgress work(this, QStringLiteral("Conferência de Dias"));
        check.progress = [&work](const QString& step, int done, int total) { work.step(step, done, total); };
        check.run(steps, chosen, chosenFilters, choice);
    } catch (const DayChoiceError& e) {
        m_holdAuditWarnings = false;
        warning(e.message());
        return;
    } catch (...) {
        m_holdAuditWarnings = false;
        throw;
    }
    m_holdAuditWarnings = false;
    for (const QString& text : m_auditWarnings)
        warning(text);
    m_conferencia->fill(check, chosenFilters, dialog.seed());
    showInPreview(this, m_conferencia->ppConferenciaDias);
}

// The chosen maps of the period recorded as sent, each with every printed
// row. The maps run first (their warnings shown once they have), then the
// user confirms the company, the period and the maps, then all are
// recorded or none.
void TF_RMapa_SIGSIF_PCP063::B_RegistrarEnvioClick()
{
    if (!hasCompany() || !hasPeriod())
        return;
    // A record is never changed: a period still running would be declared
    // before its last documents exist.
    if (const QDate last = filters().dataFinal; last >= QDate::currentDate()) {
        warning(QStringLiteral("Registrar Envio - O período termina em %1: um período é registrado como enviado depois "
                               "de terminado.")
                    .arg(dayText(last)));
        return;
    }
    QStringList ignored;
    const std::vector<MapStep*> steps = auditSteps(ignored);
    std::vector<MapStep*> chosen;
    QStringList titles;
    for (MapStep* step : steps)
        if (isSelected(*step)) {
            chosen.push_back(step);
            titles << QStringLiteral("  • %1 (%2 linhas)").arg(step->report().printerDocumentName);
        }
    if (chosen.empty()) {
        warning(QStringLiteral("Registrar Envio - Nenhum mapa escolhido!"));
        return;
    }
    const MapFilters chosenFilters = filters();
    m_holdAuditWarnings = true;
    try {
        const WorkInProgress work(this, QStringLiteral("Registrar Envio"));
        MapRun run(steps);
        run.starting = [&work](MapStep& step, int done, int total) {
            work.step(step.report().printerDocumentName, done, total);
        };
        run.run(chosen, chosenFilters);
    } catch (...) {
        m_holdAuditWarnings = false;
        throw;
    }
    m_holdAuditWarnings = false;
    for (const QString& text : m_auditWarnings)
        warning(text);
    for (std::size_t i = 0; i < chosen.size(); ++i)
        titles[static_cast<qsizetype>(i)] = titles[static_cast<qsizetype>(i)].arg(chosen[i]->exportDataSet().recordCount());
    const QString period = QStringLiteral("%1 a %2").arg(dayText(chosenFilters.dataInicial),
                                                          dayText(chosenFilters.dataFinal));
    const QString question =
        QStringLiteral("Registrar como enviados ao SIGSIF os mapas de %1, período de %2?\n\n%3\n\nO registro guarda "
                       "cada linha destes mapas, com os filtros de agora, e não pode ser alterado; um novo registro "
                       "fica ao lado deste.")
            .arg(chosenFilters.razaoSocial, period, titles.join(u'\n'));
    if (dialogs().message(MessageKind::Confirmation, windowTitle(), question, Yes | No) != Yes)
        return;
    const std::vector<SendingFacts> facts(chosen.size(), SendingFacts{});
    QStringList recorded;
    bool late = false, sealed = true;
    for (const SentRecord& record : recordSentMaps(chosen, chosenFilters, facts)) {
        recorded << QStringLiteral("%1: registro nº %2, %3 linhas").arg(record.title).arg(record.number).arg(record.rowCount);
        late = late || record.late;
        sealed = sealed && record.sealedAt.isValid();
    }
    QString text = QStringLiteral("Envio registrado:\n") + recorded.join(u'\n') + QStringLiteral("\n\n") +
                   dueDateLine(chosenFilters.dataFinal, plantCalendar(chosenFilters.codigoEmpresa));
    if (late)
        text += QStringLiteral("\nRegistrado após o prazo: o registro diz isso.");
    if (!sealed)
        text += QStringLiteral("\nO registro será selado quando a transação em curso terminar e outro registro for feito.");
    titleBox(text);
}

// The recorded maps of the period, run again with their recorded filters,
// against their latest records, in the preview.
void TF_RMapa_SIGSIF_PCP063::B_CompararEnvioClick()
{
    if (!hasCompany() || !hasPeriod())
        return;
    QStringList ignored;
    const std::vector<MapStep*> steps = auditSteps(ignored);
    const MapFilters chosenFilters = filters();
    ComparacaoEnvio comparison;
    m_holdAuditWarnings = true;
    try {
        const WorkInProgress work(this, QStringLiteral("Comparar com o Enviado"));
        comparison.progress = [&work](const QString& step, int done, int total) { work.step(step, done, total); };
        comparison.run(steps, chosenFilters.codigoEmpresa, chosenFilters.dataInicial, chosenFilters.dataFinal);
    } catch (...) {
        m_holdAuditWarnings = false;
        throw;
    }
    m_holdAuditWarnings = false;
    for (const QString& text : m_auditWarnings)
        warning(text);
    if (comparison.results().empty()) {
        warning(QStringLiteral("Comparar com o Enviado - Nenhum mapa do período foi registrado como enviado!"));
        return;
    }
    if (!m_comparacao)
        m_comparacao = std::make_unique<RelatorioComparacaoEnvio>();
    m_comparacao->fill(comparison, chosenFilters);
    showInPreview(this, m_comparacao->ppComparacaoEnvio);
}

// The month's review of the chosen maps in the preview.
void TF_RMapa_SIGSIF_PCP063::b_graficoClick()
{
    if (!hasCompany() || !hasPeriod())
        return;
    QStringList chosen;
    const std::vector<MapStep*> steps = auditSteps(chosen);
    if (chosen.isEmpty()) {
        warning(QStringLiteral("Revisão do Mês - Nenhum dos mapas escolhidos tem gráfico!"));
        return;
    }
    if (const QString problem = reviewPeriodProblem(filters().dataInicial, filters().dataFinal); !problem.isEmpty()) {
        warning(problem);
        return;
    }
    if (!m_revisao)
        m_revisao = std::make_unique<RelatorioRevisaoMes>();
    {
        const WaitCursor wait;
        RevisaoMes review;
        review.run(steps, chosen, filters());
        m_revisao->fill(review, filters());
    }
    showInPreview(this, m_revisao->ppRevisaoMes);
}

} // namespace pcp063
