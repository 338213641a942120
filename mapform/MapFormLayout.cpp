/*
 * Builds the form's widgets, stores each one the form uses in the form's own member, and arranges
 * them in nested layouts. Small helpers make one kind of widget or row each, the functions for the
 * sections combine them, and layOutMapForm puts the sections into the body from top to bottom.
 * Sections return layouts that belong to nobody until the caller adds them to another layout,
 * which then takes them over. layOutMapForm has to run before setMapFormTabOrder, which reads the
 * members it fills.
 */
#include "mapform/MapFormLayout.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/NumEdit.h"
#include "db/ValueText.h"
#include "mapform/MapFormTexts.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"

namespace pcp063 {

namespace {

// Every field, box and label of the form is one line high, as on the
// ERP's other screens: the form's rows fit its fixed height that way.
constexpr int kField = 22;

QLabel* addCaption(QWidget* parent, const QString& text)
{
    // The parent owns the label, as with the widgets of the other helpers here; the pointer
    // returned is for placing and changing it, not for deleting.
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(kField);
    return label;
}

// The navy bold label beside a code field that names what the code names.
// It takes what its row leaves: a long name is cut at the row's end, and
// never widens the form.
QLabel* addNameLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedHeight(kField);
    // The Ignored policy does double duty: it keeps the text's length out of the row's width, and
    // row recognises it as the sign to give the widget the free space.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // QLabel draws its text in the WindowText colour, so changing that one role colours the name
    // and leaves the background alone.
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

TNumEdit* addNumField(QWidget* parent, const QString& name, int width, double initial)
{
    auto* field = new TNumEdit(parent);
    field->setObjectName(name);
    // The fields hold codes, not quantities, so they take no decimals and show no separator: 12345
    // stays 12345.
    field->setDecimals(0);
    field->setShowSeparator(false);
    field->setAlignment(Qt::AlignRight);
    field->setFixedSize(width, kField);
    field->setValue(initial);
    return field;
}

// A small flat button beside its field, outside the Tab and Enter order:
// one key press moves from one code field to the next.
QToolButton* addSearchButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("Pesquisar"));
    button->setFixedSize(kField, kField);
    return button;
}

// A button that opens a report or a task of its own, with what it does in
// its tool tip.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    // Four pixels more than a field, 26 in all, leave room for the button's border. A caller that
    // wants another height sets it afterwards, as addRecordButtons does.
    button->setFixedHeight(kField + 4);
    return button;
}

QCheckBox* addCheck(QWidget* parent, const QString& name, const QString& text, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // Nothing is connected to the box yet, so giving it its starting state sets off no handler.
    box->setChecked(checked);
    box->setFixedHeight(kField);
    return box;
}

QPlainTextEdit* addMemo(QWidget* parent, const QString& name, const QSize& size)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFixedSize(size);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of typing a tab character, so the memo fits into the
    // order that setMapFormTabOrder sets.
    memo->setTabChangesFocus(true);
    return memo;
}

QComboBox* addCombo(QWidget* parent, const QString& name)
{
    // The list starts empty; of the form's combos only cbTipoProd gets its items while the form is
    // laid out.
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setFixedHeight(kField);
    return combo;
}

// Puts widgets side by side, 2 pixels apart. The layout has no parent, so the caller must add it
// to another layout. The size policy is read here, which means a widget needs its final policy
// before it is passed in. For a code row with a 70 pixel field and a 22 pixel button, the two and
// their gaps take 96 pixels and the name label gets the rest.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(2);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored ? 1 : 0);
    return layout;
}

// A frame without a caption of its own whose check box sits on its top
// edge, as the ERP's screens draw it: the box stands over the frame's
// line, its top kEdgeAbove pixels above the frame and its text kEdgeIndent
// pixels in from the frame's left, filling its background so that the line
// stops at it. What the frame holds begins below the box.
constexpr int kEdgeAbove = 9;
constexpr int kEdgeIndent = 8;

// What addEdgeFrame hands back. The frame and the box are both children of the parent widget,
// contents belongs to the frame, and place has no owner until the caller adds it to a layout.
struct EdgeFrame {
    QGroupBox* frame;
    QCheckBox* check;
    QGridLayout* place;    // the frame and its box, for the parent's layout
    QVBoxLayout* contents; // the frame's own
};

EdgeFrame addEdgeFrame(QWidget* parent, const QString& name, const QString& checkName, const QString& checkText)
{
    EdgeFrame edge;
    edge.frame = new QGroupBox(parent);
    edge.frame->setObjectName(name);
    // The box is a child of the parent and not of the frame, so disabling the frame would disable
    // the options in it but leave the box free to be ticked again.
    edge.check = addCheck(parent, checkName, checkText, false);
    edge.check->setAutoFillBackground(true);
    edge.place = new QGridLayout;
    edge.place->setContentsMargins(0, 0, 0, 0);
    edge.place->setSpacing(0);
    // Row 0 is the strip above the frame and column 0 the indent beside the box. The frame lies in
    // row 1 across all three columns, while the box starts in row 0 of column 1 and reaches into
    // row 1, which makes the two overlap.
    edge.place->setRowMinimumHeight(0, kEdgeAbove);
    edge.place->setColumnMinimumWidth(0, kEdgeIndent);
    // Column 2 takes the spare width, so the box keeps the width of its text and covers no more of
    // the frame's line than that.
    edge.place->setColumnStretch(2, 1);
    edge.place->addWidget(edge.frame, 1, 0, 1, 3);
    edge.place->addWidget(edge.check, 0, 1, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    // The box and the frame are overlapping siblings; the box must be on top to hide the line
    // behind it and to receive its clicks.
    edge.check->raise();
    edge.contents = new QVBoxLayout(edge.frame);
    // The box is 22 pixels high and starts 9 above the frame, so it reaches 13 into it. The
    // style's own top margin counts towards that: with a margin of 3 the layout adds 10, and with
    // 13 or more it adds nothing, where max keeps the value from going negative.
    edge.contents->setContentsMargins(8, std::max(0, kField - kEdgeAbove - edge.frame->contentsMargins().top()), 8, 2);
    edge.contents->setSpacing(0);
    return edge;
}

// The rows of a map's frame: a caption column, then three columns of
// options of equal share, so that a frame's options stand in columns.
QGridLayout* optionGrid()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Column 0 keeps a stretch of 0 and so stays as wide as its captions need, while the three
    // option columns share what is left.
    for (int column = 1; column <= 3; ++column)
        grid->setColumnStretch(column, 1);
    return grid;
}

// The caption before a column of options, at its column's right end.
QLabel* addColumnCaption(QWidget* parent, const QString& text)
{
    QLabel* label = addCaption(parent, text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Two boxes of one choice side by side (open and closed documents, a map's
// two variants), left in their cell.
QHBoxLayout* choiceRow(QCheckBox* first, QCheckBox* second)
{
    // row sets a gap of 2 pixels, too tight between two check boxes, so it is widened here. The
    // stretch at the end takes the spare width and keeps the boxes at the left.
    QHBoxLayout* choice = row({first, second});
    choice->setSpacing(12);
    choice->addStretch(1);
    return choice;
}

// A map's "Imprimir: " row in the last two columns of its grid: which of
// its two variants to print.
void addVariantsRow(QGridLayout* grid, int gridRow, QWidget* parent, QCheckBox* first, QCheckBox* second)
{
    // Columns 0 and 1 of the same grid row stay free for the map's own options: the sales map has
    // its destination there, the reception map its document state.
    grid->addWidget(addColumnCaption(parent, QStringLiteral("Imprimir: ")), gridRow, 2);
    grid->addLayout(choiceRow(first, second), gridRow, 3);
}

QFormLayout* fieldColumn()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    // Top alignment keeps a caption level with the first line of a tall field such as the
    // production memo. layOutMapForm changes it for the filters, whose rows are one line high.
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lets the combo and the rows with a name label use the full column, while fields of a fixed
    // size keep theirs.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

void addCompanyAndPeriod(TF_RMapa_SIGSIF_PCP063& form, QWidget* b, QFormLayout* filters)
{
    // Fills the filters that apply to the form as a whole: company, period, SIF category and SIF
    // group. The caller owns the form layout and adds it to the body.
    QLabel* company = addCaption(b, QStringLiteral("Empresa"));
    form.dbLookEmpresa = addCombo(b, QStringLiteral("dbLookEmpresa"));
    filters->addRow(company, form.dbLookEmpresa);

    QLabel* period = addCaption(b, QStringLiteral("Período"));
    auto dateEdit = [b](const QString& name) {
        auto* edit = new QDateEdit(b);
        edit->setObjectName(name);
        // The format comes from the application's settings, so dates look the same here as
        // elsewhere. No date is set, so until a caller gives one the edit shows Qt's default, 1
        // January 2000.
        edit->setDisplayFormat(formatSettings().shortDateFormat);
        edit->setCalendarPopup(true);
        edit->setFixedSize(110, kField);
        return edit;
    };
    form.cxDataInicial = dateEdit(QStringLiteral("cxDataInicial"));
    QLabel* to = addCaption(b, QStringLiteral("à"));
    form.cxDataFinal = dateEdit(QStringLiteral("cxDataFinal"));
    QHBoxLayout* dates = row({form.cxDataInicial, to, form.cxDataFinal});
    // Without this stretch the row's spare width would be spread around the two dates; with it
    // they stay together at the left.
    dates->addStretch(1);
    filters->addRow(period, dates);

    QLabel* category = addCaption(b, QStringLiteral("Categoria SIF"));
    // The code starts at 0 and its label with a kAll text, the same pairing that the exit handler
    // writes when the field goes back to 0.
    form.NumCategoria = addNumField(b, QStringLiteral("NumCategoria"), 70, 0);
    form.b_Categoria = addSearchButton(b, QStringLiteral("b_Categoria"));
    form.lbCategoria = addNameLabel(b, QStringLiteral("lbCategoria"), kAllFSpaced);
    filters->addRow(category, row({form.NumCategoria, form.b_Categoria, form.lbCategoria}));
    QLabel* group = addCaption(b, QStringLiteral("Grupo SIF"));
    form.NumSIF = addNumField(b, QStringLiteral("NumSIF"), 70, 0);
    form.b_GrupoSif = addSearchButton(b, QStringLiteral("b_GrupoSif"));
    form.lbGrupoSIF = addNameLabel(b, QStringLiteral("lbGrupoSIF"), kAllMSpaced);
    filters->addRow(group, row({form.NumSIF, form.b_GrupoSif, form.lbGrupoSIF}));
}

QGridLayout* addVerification(TF_RMapa_SIGSIF_PCP063& form, QWidget* b)
{
    // The product verification has no search buttons and no name labels, so its two code fields go
    // straight into the form layout without a row of their own.
    const EdgeFrame verificationEdge = addEdgeFrame(b, QStringLiteral("gbVerificaProdutos"),
                                                    QStringLiteral("ckProdutos"), QStringLiteral("Verificar Produtos"));
    form.ckProdutos = verificationEdge.check;
    QGroupBox* verification = verificationEdge.frame;
    QFormLayout* fields = fieldColumn();
    fields->setContentsMargins(2, 0, 0, 0);
    QLabel* category = addCaption(verification, QStringLiteral("Categoria SIF"));
    form.NumCategoriaProd = addNumField(verification, QStringLiteral("NumCategoriaProd"), 80, 99999);
    fields->addRow(category, form.NumCategoriaProd);
    QLabel* group = addCaption(verification, QStringLiteral("Grupo SIF"));
    form.NumSIFProd = addNumField(verification, QStringLiteral("NumSIFProd"), 80, 0);
    fields->addRow(group, form.NumSIFProd);
    form.ckSifBr = addCheck(verification, QStringLiteral("ckSifBr"), QStringLiteral("SIF em Branco"), false);
    // A single widget added this way spans the caption and the field column.
    fields->addRow(form.ckSifBr);
    verificationEdge.contents->addLayout(fields);
    return verificationEdge.place;
}

QGridLayout* addSlaughter(TF_RMapa_SIGSIF_PCP063& form, QWidget* b)
{
    const EdgeFrame slaughterEdge = addEdgeFrame(b, QStringLiteral("gbMapaAbate"), QStringLiteral("ckMapaAbate"),
                                                 QStringLiteral("Imprimir Mapa de Abate"));
    form.ckMapaAbate = slaughterEdge.check;
    QGroupBox* slaughter = slaughterEdge.frame;
    QGridLayout* grid = optionGrid();
    grid->addWidget(addCaption(slaughter, QStringLiteral("Linha de Produção")), 0, 0);
    form.DBLookLinha = addCombo(slaughter, QStringLiteral("DBLookLinha"));
    // The combo covers two option columns, because line names need more room than a check box; the
    // third is left for the sort option.
    grid->addWidget(form.DBLookLinha, 0, 1, 1, 2);
    form.ckOrdMunicipio =
        addCheck(slaughter, QStringLiteral("ckOrdMunicipio"), QStringLiteral("Ordenar Por Município"), false);
    grid->addWidget(form.ckOrdMunicipio, 0, 3);
    slaughterEdge.contents->addLayout(grid);
    return slaughterEdge.place;
}

QGridLayout* addReception(TF_RMapa_SIGSIF_PCP063& form, QWidget* b)
{
    // Three grid rows: two with the six document types, then one that holds the document state at
    // the left and the map's variants at the right. The map's own box starts unticked, as
    // addEdgeFrame makes it.
    const EdgeFrame receptionEdge =
        addEdgeFrame(b, QStringLiteral("gbMapaRecebimento"), QStringLiteral("CkMapaRecebimento"),
                     QStringLiteral("Imprimir Mapa de Recebimento e Matéria-Prima"));
    form.CkMapaRecebimento = receptionEdge.check;
    QGroupBox* reception = receptionEdge.frame;
    QGridLayout* grid = optionGrid();
    QWidget* r = reception;
    grid->addWidget(addCaption(r, QStringLiteral("Tipo: ")), 0, 0);
    // The six types start ticked, so the user narrows the map by unticking.
    form.chkRetEst = addCheck(r, QStringLiteral("chkRetEst"), QStringLiteral("Retorno Estoque"), true);
    form.chkComp = addCheck(r, QStringLiteral("chkComp"), QStringLiteral("Compra de Produtos"), true);
    form.chkRetArm = addCheck(r, QStringLiteral("chkRetArm"), QStringLiteral("Retorno de Armazenagem"), true);
    form.chkTransP = addCheck(r, QStringLiteral("chkTransP"), QStringLiteral("Transferência Produto"), true);
    form.chkTransTri = addCheck(r, QStringLiteral("chkTransTri"), QStringLiteral("Transferência Triangular"), true);
    form.chkProdRast = addCheck(r, QStringLiteral("chkProdRast"), QStringLiteral("Produto Rastreado"), true);
    grid->addWidget(form.chkRetEst, 0, 1);
    grid->addWidget(form.chkComp, 0, 2);
    grid->addWidget(form.chkRetArm, 0, 3);
    grid->addWidget(form.chkTransP, 1, 1);
    grid->addWidget(form.chkTransTri, 1, 2);
    grid->addWidget(form.chkProdRast, 1, 3);
    grid->addWidget(addCaption(r, QStringLiteral("Situação: ")), 2, 0);
    form.chkAbertos = addCheck(r, QStringLiteral("chkAbertos"), QStringLiteral("Abertos"), false);
    form.ChkEncerrados = addCheck(r, QStringLiteral("ChkEncerrados"), QStringLiteral("Encerrados"), true);
    grid->addLayout(choiceRow(form.chkAbertos, form.ChkEncerrados), 2, 1);
    // Exactly one variant starts ticked, and it is the one MapChoice ticks by itself when the
    // reception map is chosen without any.
    form.ckInterMapRec = addCheck(r, QStringLiteral("ckInterMapRec"), QStringLiteral("Interestadual"), false);
    form.ckImpMapRec = addCheck(r, QStringLiteral("ckImpMapRec"), QStringLiteral("Importações"), true);
    addVariantsRow(grid, 2, r, form.ckInterMapRec, form.ckImpMapRec);
    receptionEdge.contents->addLayout(grid);
    return receptionEdge.place;
}

QGridLayout* addSales(TF_RMapa_SIGSIF_PCP063& form, QWidget* b)
{
    const EdgeFrame salesEdge = addEdgeFrame(b, QStringLiteral("gbMapaVendas"), QStringLiteral("ckMapaVendas"),
                                             QStringLiteral("Imprimir Mapa de Vendas"));
    form.ckMapaVendas = salesEdge.check;
    QGroupBox* sales = salesEdge.frame;
    QGridLayout* grid = optionGrid();
    grid->addWidget(addCaption(sales, QStringLiteral("Destino")), 0, 0);
    // A plain text field and not a number field, because the same box takes a country code or a
    // state's letters. Which of them it is depends on the variant boxes below, which edDestinoExit
    // reads.
    form.edDestino = new QLineEdit(sales);
    form.edDestino->setObjectName(QStringLiteral("edDestino"));
    form.edDestino->setFixedSize(70, kField);
    form.edDestino->setToolTip(
        QStringLiteral("Venda Internacional - Código do País\nVenda Interestadual - Sigla do Estado"));
    form.b_Destino = addSearchButton(sales, QStringLiteral("b_Destino"));
    form.lbDestino = addNameLabel(sales, QStringLiteral("lbDestino"), kAllMSpaced);
    // Field, button and label share one grid column. The name label gives way first, so a long
    // country name is cut and does not push the variants aside.
    grid->addLayout(row({form.edDestino, form.b_Destino, form.lbDestino}), 0, 1);
    form.ckEstadualMapaVendas =
        addCheck(sales, QStringLiteral("ckEstadualMapaVendas"), QStringLiteral("Interestadual"), false);
    // Starts as the ticked variant, so a destination typed into the untouched form is looked up as
    // a country.
    form.ckInternacionalMapaVendas =
        addCheck(sales, QStringLiteral("ckInternacionalMapaVendas"), QStringLiteral("Internacional"), true);
    addVariantsRow(grid, 0, sales, form.ckEstadualMapaVendas, form.ckInternacionalMapaVendas);
    salesEdge.contents->addLayout(grid);
    return salesEdge.place;
}

// Builds the largest frame in two columns: at the left the line memo and the code fields that
// narrow the map, at the right the kind of production and the lists of what to leave out.
QGridLayout* addProduction(TF_RMapa_SIGSIF_PCP063& form, QWidget* b)
{
    const EdgeFrame productionEdge = addEdgeFrame(b, QStringLiteral("gbMapaProducao"), QStringLiteral("ckMapaProducao"),
                                                  QStringLiteral("Imprimir Mapa de Produção   "));
    form.ckMapaProducao = productionEdge.check;
    QGroupBox* production = productionEdge.frame;
    QWidget* p = production;

    QFormLayout* fields = fieldColumn();
    QLabel* lines = addCaption(p, QStringLiteral("Linha Produção: "));
    form.memoLinhaProd = addMemo(p, QStringLiteral("memoLinhaProd"), QSize(120, 36));
    form.b_LinhaProducao = addSearchButton(p, QStringLiteral("b_LinhaProducao"));
    form.lbLinhaProducao = addNameLabel(p, QStringLiteral("lbLinhaProducao"), kAllFSpaced);
    QHBoxLayout* linesRow = row({form.memoLinhaProd, form.b_LinhaProducao, form.lbLinhaProducao});
    // The memo is 36 pixels high and its neighbours 22, so they are aligned to its top and not
    // centred. This works only after row has added them, since setAlignment looks the widget up in
    // the layout.
    linesRow->setAlignment(form.b_LinhaProducao, Qt::AlignTop);
    linesRow->setAlignment(form.lbLinhaProducao, Qt::AlignTop);
    fields->addRow(lines, linesRow);
    // One code field with its search button and name label. The first three members are references
    // to the form's own pointers, so assigning through a CodeRow fills the form. The text in all
    // is also held by reference and must outlive the table, which the kAll constants do.
    struct CodeRow {
        TNumEdit*& field;
        QToolButton*& button;
        QLabel*& label;
        const char* fieldName;
        const char* buttonName;
        const char* labelName;
        const char* caption;
        const QString& all;
    };
    // The order of this table is the order of the rows on screen. A new code field needs an entry
    // here and a place in setMapFormTabOrder.
    const CodeRow rows[] = {
        {form.NumLote, form.b_Lote, form.lbLote, "NumLote", "b_Lote", "lbLote", "Lote: ", kAllMSpaced},
        {form.NumFamilia, form.b_Familia, form.lbFamilia, "NumFamilia", "b_Familia", "lbFamilia",
         "Família: ", kAllFSpaced},
        {form.NumFamiliaREND, form.b_familiaRend, form.lbFamiliaRend, "NumFamiliaREND", "b_familiaRend",
         "lbFamiliaRend", "Família Rendimento: ", kAllFSpaced},
        {form.NumGrupo, form.b_Grupo, form.lbGrupo, "NumGrupo", "b_Grupo", "lbGrupo", "Grupo: ", kAllMSpaced},
        {form.NumLinha, form.b_Linha, form.lbLinha, "NumLinha", "b_Linha", "lbLinha", "Linha: ", kAllFSpaced},
        {form.NumOrdem, form.b_Ordem, form.lbOrdem, "NumOrdem", "b_Ordem", "lbOrdem", "Ordem Produção: ", kAllFSpaced},
    };
    for (const CodeRow& code : rows) {
        // Captions contain accented letters and are read as UTF-8; the object names are plain
        // ASCII, for which Latin-1 is enough.
        QLabel* caption = addCaption(p, QString::fromUtf8(code.caption));
        // The entry is const, but that does not extend to what its references point to, so the
        // form's members can still be assigned here.
        code.field = addNumField(p, QString::fromLatin1(code.fieldName), 90, 0);
        code.button = addSearchButton(p, QString::fromLatin1(code.buttonName));
        code.label = addNameLabel(p, QString::fromLatin1(code.labelName), code.all);
        fields->addRow(caption, row({code.field, code.button, code.label}));
    }
    form.ckvisualizaSobras =
        addCheck(p, QStringLiteral("ckvisualizaSobras"), QStringLiteral("Visualizar Sobras"), false);
    fields->addRow(form.ckvisualizaSobras);

    QLabel* kindCaption = addCaption(p, QStringLiteral("Produção \n(Mucosa/Envoltório, etc..): "));
    // The caption has a line break, so the one-line height set by addCaption is replaced by 34
    // pixels for two lines.
    kindCaption->setFixedHeight(34);
    form.cbTipoProd = addCombo(p, QStringLiteral("cbTipoProd"));
    // As the combo is editable, its text can be something other than the two items. Automática is
    // the first item added and so the one shown at the start.
    form.cbTipoProd->setEditable(true);
    form.cbTipoProd->addItems({QStringLiteral("Automática"), QStringLiteral("Manual")});
    form.cbTipoProd->setFixedWidth(105);
    QHBoxLayout* kind = row({kindCaption, form.cbTipoProd});
    // Position 1 lies between the caption and the combo, so the spare width pushes the combo to
    // the right edge.
    kind->insertStretch(1, 1);

    auto* excluded = new QGroupBox(QStringLiteral("Não Listar:"), p);
    excluded->setObjectName(QStringLiteral("gbNaoListar"));
    auto* lists = new QGridLayout(excluded);
    lists->setContentsMargins(8, 8, 8, 8);
    lists->setHorizontalSpacing(4);
    lists->setVerticalSpacing(10);
    // Adds one caption, memo and search button as a row of the exclusion box. The memo and the
    // button come in as references to the form's pointers, which are filled here.
    const auto addList = [&](int line, const QString& caption, QPlainTextEdit*& memo, const QString& memoName,
                             QToolButton*& button, const QString& buttonName) {
        lists->addWidget(addCaption(excluded, caption), line, 0, Qt::AlignTop);
        memo = addMemo(excluded, memoName, QSize(116, 60));
        lists->addWidget(memo, line, 1);
        button = addSearchButton(excluded, buttonName);
        lists->addWidget(button, line, 2, Qt::AlignTop);
    };
    addList(0, QStringLiteral("Linha Produção: "), form.MemoLinhaProdNao, QStringLiteral("MemoLinhaProdNao"),
            form.b_LinhaProducaoNao, QStringLiteral("b_LinhaProducaoNao"));
    addList(1, QStringLiteral("Grupo SIF:"), form.MemoGrupoSIFNao, QStringLiteral("MemoGrupoSIFNao"),
            form.b_grupoSifNao, QStringLiteral("b_grupoSifNao"));
    // Spare width goes to the captions, so both memos and their buttons stay lined up at the
    // right.
    lists->setColumnStretch(0, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addLayout(kind);
    right->addWidget(excluded);
    // The left column is taller, so the stretch takes the difference and the two boxes on the
    // right are not pulled apart.
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    // Only the left column stretches: the long names beside the codes gain from extra width, the
    // lists on the right do not.
    columns->addLayout(fields, 1);
    columns->addLayout(right);
    productionEdge.contents->addLayout(columns);
    return productionEdge.place;
}

void addChecksRow(TF_RMapa_SIGSIF_PCP063& form, QWidget* b, QBoxLayout* column)
{
    // The stock map has no options of its own, so its box stands in a plain row and not on the
    // edge of a frame.
    form.ckMapaEstoque =
        addCheck(b, QStringLiteral("ckMapaEstoque"), QStringLiteral("Imprimir Mapa de Estoque"), false);
    form.B_ConciliacaoEstoque =
        addButton(b, QStringLiteral("B_ConciliacaoEstoque"), QStringLiteral("Conciliação do Estoque..."),
                  QStringLiteral("Produção, recebimentos e vendas por categoria e grupo SIF, e o que o Mapa de Estoque "
                                 "zerou onde as vendas passaram do produzido e recebido"));
    form.B_ContaCobertura = addButton(
        b, QStringLiteral("B_ContaCobertura"), QStringLiteral("Conta de Cobertura..."),
        QStringLiteral("Para os mapas marcados: o peso de origem do período, o que o mapa mostra e o motivo de "
                       "cada quilo fora dele"));
    form.B_ConferenciaDias =
        addButton(b, QStringLiteral("B_ConferenciaDias"), QStringLiteral("Conferência de Dias..."),
                  QStringLiteral("Para os mapas marcados: cada linha e cada total de todos os dias do período "
                                 "conferidos com os documentos, listados os dos dias escolhidos ou sorteados"));
    auto* checks = new QHBoxLayout;
    // The left margin equals kEdgeIndent, which lines this box up with the boxes on the frames
    // above.
    checks->setContentsMargins(8, 0, 0, 0);
    checks->setSpacing(6);
    checks->addWidget(form.ckMapaEstoque);
    // Keeps the map's box at the left and moves the three report buttons together to the right
    // edge.
    checks->addStretch(1);
    for (QWidget* button : {form.B_ConciliacaoEstoque, form.B_ContaCobertura, form.B_ConferenciaDias})
        checks->addWidget(button);
    column->addLayout(checks);
}

// Beside the tool bar's buttons: what goes out of the plant, and whether
// it still holds.
void addRecordButtons(TF_RMapa_SIGSIF_PCP063& form)
{
    // The tool bar must already exist, because these buttons become its children and go to the end
    // of its layout.
    QWidget* toolBar = form.ToolBar1;
    form.B_RegistrarEnvio = addButton(
        toolBar, QStringLiteral("B_RegistrarEnvio"), QStringLiteral("Registrar Envio..."),
        QStringLiteral("Guarda os mapas marcados do período como enviados ao SIGSIF: cada linha impressa, os filtros, "
                       "o usuário e a hora"));
    form.B_CompararEnvio = addButton(
        toolBar, QStringLiteral("B_CompararEnvio"), QStringLiteral("Comparar com o Enviado..."),
        QStringLiteral("Roda de novo os mapas registrados do período, com os filtros do envio, e lista as linhas "
                       "novas, retiradas e alteradas"));
    QHBoxLayout& buttons = toolBarLayout(*toolBar);
    for (QPushButton* button : {form.B_RegistrarEnvio, form.B_CompararEnvio}) {
        // Replaces the height of 26 that addButton has set with 28. Each button also gets a gap of
        // 6 pixels before it, and a wider one of 12 closes the group.
        button->setFixedHeight(kField + 6);
        buttons.addSpacing(6);
        buttons.addWidget(button);
    }
    buttons.addSpacing(12);
}

} // namespace

// Builds the whole form once. The body must not have a layout yet, since Qt refuses a second one
// on the same widget, and another call would also replace the pointers stored in the form.
void layOutMapForm(TF_RMapa_SIGSIF_PCP063& form)
{
    QWidget* b = form.body();
    auto* column = new QVBoxLayout(b);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    QFormLayout* filters = fieldColumn();
    filters->setContentsMargins(4, 6, 0, 0);
    // These rows are one line high apart from their layouts' margins, so centred captions stand
    // level with their fields, unlike the top alignment that fieldColumn gives.
    filters->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    addCompanyAndPeriod(form, b, filters);
    // The filters take the extra width and the verification box keeps its natural one at the
    // right.
    top->addLayout(filters, 1);
    top->addLayout(addVerification(form, b));
    column->addLayout(top);

    // A braced list is evaluated from left to right, so the frames are built and added in the
    // order written here, which is their order on screen.
    for (QGridLayout* frame : {addSlaughter(form, b), addReception(form, b), addSales(form, b), addProduction(form, b)})
        column->addLayout(frame);
    addChecksRow(form, b, column);
    // Takes the height left over, so the rows stay packed at the top.
    column->addStretch(1);
    addRecordButtons(form);
}

void setMapFormTabOrder(TF_RMapa_SIGSIF_PCP063& form)
{
    // The order departs from the screen in two places: cbTipoProd comes after the two exclusion
    // memos it stands above, and the product verification, drawn at the top right, comes last. The
    // search buttons are left out because they take no focus.
    const std::vector<QWidget*> order = {form.dbLookEmpresa,
                                         form.cxDataInicial,
                                         form.cxDataFinal,
                                         form.NumCategoria,
                                         form.NumSIF,
                                         form.ckMapaAbate,
                                         form.DBLookLinha,
                                         form.ckOrdMunicipio,
                                         form.CkMapaRecebimento,
                                         form.chkRetEst,
                                         form.chkComp,
                                         form.chkRetArm,
                                         form.chkTransP,
                                         form.chkTransTri,
                                         form.chkProdRast,
                                         form.chkAbertos,
                                         form.ChkEncerrados,
                                         form.ckInterMapRec,
                                         form.ckImpMapRec,
                                         form.ckMapaVendas,
                                         form.edDestino,
                                         form.ckEstadualMapaVendas,
                                         form.ckInternacionalMapaVendas,
                                         form.ckMapaProducao,
                                         form.memoLinhaProd,
                                         form.NumLote,
                                         form.NumFamilia,
                                         form.NumFamiliaREND,
                                         form.NumGrupo,
                                         form.NumLinha,
                                         form.NumOrdem,
                                         form.ckvisualizaSobras,
                                         form.MemoLinhaProdNao,
                                         form.MemoGrupoSIFNao,
                                         form.cbTipoProd,
                                         form.ckMapaEstoque,
                                         form.ckProdutos,
                                         form.NumCategoriaProd,
                                         form.NumSIFProd,
                                         form.ckSifBr};
    // Each call places one widget directly after the one before it, so the pairs must run from
    // front to back. Starting at 1 gives every widget a predecessor: the 40 entries make 39 links.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace pcp063
