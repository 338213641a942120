/*
 * Lists accounting inconsistencies in a grid and prints the same rows as a report. One query,
 * Q_Inconsistencia, feeds both: the grid through m_model, the report through Q_Relatorio. The
 * constructor builds the widgets, then the report layout, then sets the company and period texts
 * and calls refresh, which runs the query for the first time. Printing hands those two texts to
 * the page header just before the report runs, through the beforePrint callback.
 */
#include "accounting/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/U_TAVRO.h"
#include "db/ValueText.h"
#include "forms/QueryTableModel.h"
#include "report/DisplayFormat.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

// Starts null, and the constructor does not set it: the code that creates the window has to assign
// it.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// The description is selected twice on purpose: i.* brings the whole descricao_erro, which the
// report prints, while descricao is its first 250 characters for the grid. Dropping either one
// empties a column on the screen or on paper.
const QStringList kSqlInconsistencia = {
    QStringLiteral("SELECT i.*, substr(i.descricao_erro, 1, 250) AS descricao"),
    QStringLiteral("  FROM tavro_fis.inconsistencia_contabilizacao i"),
    QStringLiteral(" ORDER BY data, especie"),
};

// For the grid's numeric columns; the report bands set their own alignment.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// Runs the query before it returns, so creating the window needs a working database connection,
// and an error in opening the query comes out of the constructor.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    addToolBarDivider(*ToolBar1, QStringLiteral("ToolButton1"), 8);
    B_Imprime = addToolBarButton(*ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    // Qt does not support exceptions that leave a slot, so the click goes through guarded instead
    // of calling the method directly.
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guarded([this] { B_ImprimeClick(); }); });

    // The SQL must be in place before refresh opens the query at the end of the constructor.
    Q_Inconsistencia.setSql(kSqlInconsistencia);
    // The names on the left are the query's result columns, so a renamed column in
    // kSqlInconsistencia has to be renamed here too. DESCRICAO is the shortened alias, not
    // DESCRICAO_ERRO.
    m_model = new QueryTableModel(Q_Inconsistencia,
                                  {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), kRight},
                                   {QStringLiteral("DATA"), QStringLiteral("Data")},
                                   {QStringLiteral("CHAVE"), QStringLiteral("Chave"), kRight},
                                   {QStringLiteral("ESPECIE"), QStringLiteral("Espécie")},
                                   {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")},
                                   {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}},
                                  this);
    cxGrid1DBTableView1 = new QTableView(body());
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(m_model);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->setWordWrap(false); // one line a row; the report prints the whole text
    lbTotal = new QLabel(body());
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    // The stretch of 1 gives the grid the spare height when the window grows; the total keeps its
    // own height.
    layout->addWidget(cxGrid1DBTableView1, 1);
    layout->addWidget(lbTotal);
    resize(820, 460);

    buildReport();
    // The lambda captures this, which holds because Relatorio is a member of the window and goes
    // away with it.
    Relatorio.beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };

    // FormCreate: the company and period of the report are today's.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString today = dayText(DataServidor().date());
    // The period is a single day here, such as "03/11/2026 a 03/11/2026". Both texts are public
    // and read at print time, so a caller can replace them after construction and the next print
    // shows the new ones.
    sPeriodoContabil = today + QStringLiteral(" a ") + today;
    refresh();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

// The order matters: the query is closed so that opening it fetches fresh rows, the model reloads
// from the open query, and then the columns are sized to the new contents and the count is taken.
void TF_ProcessarContabilizacaoInconsistencia::refresh()
{
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
    m_model->reload();
    cxGrid1DBTableView1->resizeColumnsToContents();
    // The word and the number come out of the one format text, so the label needs no joining of
    // strings.
    lbTotal->setText(formatFloat(QStringLiteral("Total:,0"), Q_Inconsistencia.recordCount()));
}

// Lays out the bands once, from the constructor; coordinates run from the left of the printable
// area and the top of each band. The bands hold field names and placeholders, not data, so this
// can run before the query is open.
void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    using namespace report;
    // The margins come before the width is read, since printableRect depends on them and each
    // right-aligned item and full-width line is placed from that width.
    Relatorio.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    Relatorio.dataPipeline = &Q_Relatorio;
    const double width = Relatorio.printableRect().width();

    Band& header = Relatorio.pageHeader;
    header.height = 38.1;
    auto& title = header.add<Label>(QStringLiteral("ppTitulo"), QRectF(width - 120, 4, 120, 7),
                                    QStringLiteral("Relação Inconsistências Contabilização"));
    title.font.pointSize = 12;
    title.font.bold = true;
    title.alignment = Qt::AlignRight;
    header.add<Line>(QStringLiteral("ppLine1"), QRectF(0, 13, width, 1));
    header.add<Label>(QStringLiteral("ppLabelEmpresa"), QRectF(0, 16, 20, 4), QStringLiteral("Empresa:")).font.bold =
        true;
    // The dash is a placeholder: RelatorioBeforePrint finds this label and the period's by name
    // and replaces their captions.
    header.add<Label>(QStringLiteral("pplbEmpresa"), QRectF(21, 16, 150, 4), QStringLiteral("-"));
    header.add<Label>(QStringLiteral("ppLabelPeriodo"), QRectF(0, 22, 20, 4), QStringLiteral("Período:")).font.bold =
        true;
    header.add<Label>(QStringLiteral("pplbPeriodo"), QRectF(21, 22, 150, 4), QStringLiteral("-"));
    header.add<Line>(QStringLiteral("ppLine2"), QRectF(0, 30, width, 1));
    // The date column holds a date and a time.
    const std::tuple<const char*, double, double, Qt::Alignment> titles[] = {
        {"Empresa", 0, 16, Qt::AlignRight},   {"Data", 18, 28, Qt::AlignLeft},
        {"Chave", 47, 18, Qt::AlignRight},    {"Espécie", 67, 15, Qt::AlignLeft},
        {"Documento", 83, 26, Qt::AlignLeft}, {"Descrição", 110, 80, Qt::AlignLeft}};
    // Numbers the heading names from ppTitulo1 to ppTitulo6, which keeps them apart from the
    // title's plain ppTitulo.
    int n = 0;
    for (const auto& [text, x, w, align] : titles) {
        auto& label =
            header.add<Label>(QStringLiteral("ppTitulo%1").arg(++n), QRectF(x, 32, w, 4), QString::fromUtf8(text));
        label.font.bold = true;
        label.alignment = align;
    }
    header.add<Line>(QStringLiteral("ppLine3"), QRectF(0, 37, width, 1));

    Band& detail = Relatorio.detail;
    detail.height = 4.5;
    // Positions and widths repeat those of the headings above, so a column moved in one table must
    // be moved in the other. DATA, for example, takes 18 to 46 and CHAVE starts at 47.
    const std::tuple<const char*, double, double, Qt::Alignment> fields[] = {{"CODIGO_EMPRESA", 0, 16, Qt::AlignRight},
                                                                             {"DATA", 18, 28, Qt::AlignLeft},
                                                                             {"CHAVE", 47, 18, Qt::AlignRight},
                                                                             {"ESPECIE", 67, 15, Qt::AlignLeft},
                                                                             {"DOCUMENTO", 83, 26, Qt::AlignLeft}};
    for (const auto& [field, x, w, align] : fields) {
        auto& text = detail.add<DataText>(QStringLiteral("ppDB") + QString::fromLatin1(field), QRectF(x, 0, w, 4),
                                          QString::fromLatin1(field));
        text.alignment = align;
    }
    // Prints the whole error text, not the grid's 250 characters, and takes the width left after
    // 110, so it follows the page width where the other columns are fixed.
    detail.add<DataMemo>(QStringLiteral("ppDBDESCRICAO_ERRO"), QRectF(110, 0, width - 110, 4),
                         QStringLiteral("DESCRICAO_ERRO"));

    Band& footer = Relatorio.pageFooter;
    footer.height = 6;
    footer.add<Label>(QStringLiteral("ppRodape"), QRectF(0, 0, 90, 4),
                      QStringLiteral("Tavro - Sistemas Corporativos - RB"));
    footer.add<Line>(QStringLiteral("ppLine4"), QRectF(0, 4.5, width, 1));
    footer.add<Label>(QStringLiteral("ppLabelEmissao"), QRectF(0, 5, 15, 4), QStringLiteral("Emissão:")).font.bold =
        true;
    footer.add<SystemField>(QStringLiteral("ppEmissao"), QRectF(16, 5, 40, 4), SystemField::Kind::PrintDateTime);
    auto& pageLabel =
        footer.add<Label>(QStringLiteral("ppLabelPag"), QRectF(width - 25, 5, 12, 4), QStringLiteral("Pag.:"));
    pageLabel.alignment = Qt::AlignRight;
    auto& page = footer.add<SystemField>(QStringLiteral("ppPagina"), QRectF(width - 12, 5, 12, 4),
                                         SystemField::Kind::PageNumber);
    page.alignment = Qt::AlignRight;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Set on each click, so a device chosen for an earlier run does not carry over to this one.
    Relatorio.deviceType = QStringLiteral("Printer");
    Relatorio.print();
}

// Runs from Relatorio.beforePrint, so the header shows the texts as they stand at that print. The
// two names must match those given in buildReport, because the result of find is used without a
// null check.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio.find<report::Label>(QStringLiteral("pplbEmpresa"))->setCaption(sEmpresaContabil);
    Relatorio.find<report::Label>(QStringLiteral("pplbPeriodo"))->setCaption(sPeriodoContabil);
}

} // namespace pcp063
