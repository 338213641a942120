/*
 * Gathers the coverage accounts of several maps into one printable report. prepare() empties the
 * old state through start(), asks coverageAccount() for each step's account and rows, and passes
 * them to add(), which flattens them into the table m_rows. The report reads that table as its
 * pipeline and breaks its two groups on MAPA and MOTIVO, so rows must be appended map by map and,
 * within a map, reason by reason. The layout is built once in the constructor; later runs replace
 * only the rows, accounts, captions and company code.
 */
#include "maps/RelatorioCobertura.h"

#include "db/Query.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "report/DisplayFormat.h"

namespace pcp063 {

using namespace report;

namespace {



// "Origem: … Kg   No mapa: … Kg   Fora do mapa: … Kg", with heads where the
// map counts them and anything the reasons do not explain.
QString summary(const CoverageAccount& account)
{
    // The difference is taken from the two totals, not from the reasons, so it holds even when the
    // reasons do not add up to it: 1500 at source and 1200 shown give 300.
    QString text = QStringLiteral("Origem: %1    No mapa: %2    Diferença: %3")
                       .arg(kilogramsText(account.source), kilogramsText(account.shown),
                            kilogramsText(account.source - account.shown));
    if (account.countsHeads)
        text += QStringLiteral("    Cabeças: origem %1, no mapa %2").arg(countText(account.sourceHeads), countText(account.shownHeads));
    if (account.unexplained() != 0 || account.unexplainedHeads() != 0)
        text += QStringLiteral("    NÃO EXPLICADO: %1").arg(kilogramsText(account.unexplained()));
    return text;
}

QString reasonSummary(const CoverageReason& reason, bool countsHeads)
{
    // Only a count of exactly 1 takes the singular "linha"; 0 rows, like 2, read "linhas".
    QString text = QStringLiteral("%1: %2 %3, %4").arg(reason.motivo).arg(reason.rows)
                       .arg(reason.rows == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"), kilogramsText(reason.grams));
    if (countsHeads)
        text += QStringLiteral(", %1 cabeças").arg(countText(reason.heads));
    // A reason that is a rule of the map gets that note even if it also bears the filter's name,
    // because the rule is tested first.
    if (reason.rule)
        text += QStringLiteral(" (regra do próprio mapa)");
    else if (reason.motivo == kFilterReason)
        text += QStringLiteral(" (filtros escolhidos; linhas não listadas)");
    return text;
}

// The order is a contract with add(), which fills rows by position: four values for the group
// headers, then five for the detail line. A column moved here must move there too.
const QStringList kColumns = {QStringLiteral("MAPA"),      QStringLiteral("RESUMO"),  QStringLiteral("MOTIVO"),
                              QStringLiteral("RESUMO_MOTIVO"), QStringLiteral("DOCUMENTO"), QStringLiteral("DATA"),
                              QStringLiteral("PRODUTO"),   QStringLiteral("QUANTIDADE"), QStringLiteral("CABECAS")};

} // namespace

RelatorioCobertura::RelatorioCobertura() : m_rows(kColumns)
{
    m_frame.title = QStringLiteral("Conta de Cobertura dos Mapas");
    m_frame.logoName = QStringLiteral("ImageLogoCobertura");
    m_frame.sifLabelName = QStringLiteral("ppLabelSIFCobertura");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioCobertura");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaCobertura");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoCobertura");
    // The report keeps a pointer to this object's own table, and the callback below captures
    // `this`, so both would still refer to the original if the object were copied.
    ppCoberturaMapas.dataPipeline = &m_rows;
    ppCoberturaMapas.allowPrintToFile = true;
    ppCoberturaMapas.printerDocumentName = m_frame.title;
    ppCoberturaMapas.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    // Must follow the m_frame assignments, since the page frame is built from those names and
    // texts.
    buildLayout();
}

QString RelatorioCobertura::emptyMessage() const
{
    return QStringLiteral("Conta de Cobertura - Nenhum dos mapas escolhidos tem conta de cobertura!");
}

// The captions are looked up by the names the constructor put in m_frame. The company code is only
// stored here; the beforePrint callback reads it when printing starts.
void RelatorioCobertura::start(const MapFilters& filters)
{
    m_rows.clear();
    m_accounts.clear();
    setCaption(ppCoberturaMapas, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppCoberturaMapas, m_frame.periodCaptionName, periodCaption(filters));
    m_codigoEmpresa = filters.codigoEmpresa;
}

void RelatorioCobertura::add(const QString& title, const CoverageAccount& account, Query& rows)
{
    m_accounts.push_back(account);
    const QString resumo = summary(account);
    // A map with nothing left out still gets one row, with a blank reason, so that its title and
    // summary have a row to print from.
    if (account.reasons.empty()) {
        m_rows.append({title, resumo, QString(), QStringLiteral("Todo o peso de origem está no mapa.")});
        return;
    }
    // Heads are read only if the account counts them and the query really has the column;
    // otherwise the cell stays an empty variant.
    const bool hasHeads = account.countsHeads && rows.hasField(QStringLiteral("CABECAS"));
    for (const CoverageReason& reason : account.reasons) {
        // The reason's group breaks with the map too, however the reasons are named.
        const QVariantList head{title, resumo, title + u'/' + reason.motivo, reasonSummary(reason, account.countsHeads)};
        // The filter's rows collapse into one row holding the reason's total, so the footer still
        // sums correctly: 12500 grams become 12.5 kg. An adjustment under the same name goes
        // through the listing below instead.
        if (reason.motivo == kFilterReason && !reason.adjustment) {
            m_rows.append(head + QVariantList{QString(), QVariant(), QVariant(), reason.grams / 1000.0,
                                              account.countsHeads ? QVariant(reason.heads) : QVariant()});
            continue;
        }
        // The query is rewound for each reason, so its rows may come in any order; the cost is one
        // full pass per reason.
        for (rows.first(); !rows.eof(); rows.next()) {
            const Field motivo = rows.field(QStringLiteral("MOTIVO"));
            // A null MOTIVO belongs to no reason. In the slaughter map's account it marks a lot
            // that is on the map.
            if (motivo.isNull() || motivo.asString() != reason.motivo)
                continue;
            m_rows.append(head + QVariantList{rows.field(QStringLiteral("DOCUMENTO")).asVariant(),
                                              rows.field(QStringLiteral("DATA")).asVariant(),
                                              rows.field(QStringLiteral("PRODUTO")).asVariant(),
                                              grams(rows.field(QStringLiteral("QUANTIDADE"))) / 1000.0,
                                              hasHeads ? rows.field(QStringLiteral("CABECAS")).asVariant() : QVariant()});
        }
    }
}

// The result depends on accounts taken, not on rows listed: a map whose account has no reasons
// still makes it true.
bool RelatorioCobertura::prepare(const std::vector<MapStep*>& steps, const MapFilters& filters)
{
    start(filters);
    for (MapStep* step : steps) {
        Query rows;
        CoverageAccount account;
        // The query lives only for this turn of the loop, so add() must copy what the report needs
        // into m_rows before it returns.
        if (coverageAccount(*step, filters, rows, account))
            add(step->report().printerDocumentName, account, rows);
    }
    return !m_accounts.empty();
}

void RelatorioCobertura::buildLayout()
{
    Report& r = ppCoberturaMapas;
    const double width = r.printableRect().width();
    Band& header = r.pageHeader;
    const double top = buildPageFrame(r, m_frame);
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    header.height = top + 1;

    // Per map: its title on a grey bar and its account in one line.
    Group& map = r.addGroup(QStringLiteral("ppGroupMapa"), QStringLiteral("MAPA"));
    addGroupTitleBar(map.header, QStringLiteral("ppShapeMapa"), QStringLiteral("ppDBTextMapa"), QStringLiteral("MAPA"),
                     width);
    // The memo ends at 7 + 3.5 = 10.5, just inside the header's height of 11.
    map.header.add<DataMemo>(QStringLiteral("ppDBMemoResumo"), QRectF(1, 7, width - 2, 3.5), QStringLiteral("RESUMO"));
    map.header.height = 11;

    // Per reason: what it is and how much, the column headings, its rows and
    // its sum.
    Group& reason = r.addGroup(QStringLiteral("ppGroupMotivo"), QStringLiteral("MOTIVO"));
    auto& line = reason.header.add<DataMemo>(QStringLiteral("ppDBMemoResumoMotivo"), QRectF(4, 1, width - 4, 3.5),
                                             QStringLiteral("RESUMO_MOTIVO"));
    line.font.bold = true;
    // Each column starts 2 after the end of the one before, as 8 + 50 = 58 and then 60. The
    // headings and the detail fields share this list, which keeps them aligned.
    const std::vector<MapColumn> columns = {
        {"Documento", "DOCUMENTO", 8, 50, Qt::AlignLeft},
        {"Data", "DATA", 60, 30, Qt::AlignLeft},
        {"Produto", "PRODUTO", 92, 24, Qt::AlignRight},
        {"Peso (Kg)", "QUANTIDADE", 118, 30, Qt::AlignRight},
        {"Cabeças", "CABECAS", 150, 20, Qt::AlignRight},
    };
    reason.header.height = addColumnHeadings(reason.header, 5, width, columns, QStringLiteral("ppLineMotivo"));
    r.detail.height = 3.8;
    addDetailFields(r.detail, columns, QString(), QStringLiteral("QUANTIDADE"));
    // Finds the field by the name addDetailFields() gave it, so this has to come after that call
    // and follow any renaming of the column.
    r.find<DataText>(QStringLiteral("ppDBTextCABECAS"))->displayFormat = kCountFormat;
    // Picked by position: a column inserted before the weight would put the rule and the sum under
    // the wrong one.
    const MapColumn& weight = columns[3];
    reason.footer.add<Line>(QStringLiteral("ppLineSomaMotivo"), QRectF(weight.left, 0.5, weight.width, 1));
    auto& sum = reason.footer.add<SumField>(QStringLiteral("ppDBCalcMotivo"), QRectF(weight.left, 1, weight.width, 3.5),
                                            QStringLiteral("QUANTIDADE"));
    sum.alignment = Qt::AlignRight;
    sum.font.bold = true;
    sum.displayFormat = kWeightFormat;
    // Restarts the sum with each reason; without a group it would run on through the whole report.
    sum.resetGroup = reason.name;
    reason.footer.height = 6;
}

} // namespace pcp063
