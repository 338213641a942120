/*
 * Prints the review of a period as one report, a group for each daily series with its chart and
 * findings, and words the lines that sum the review up. The constructor binds the table and builds
 * the bands once; fill then replaces captions and rows from a review that has already run.
 * Findings come as one list for all maps, so fill goes through it again for each series and
 * belongsTo decides where each one is listed. The text functions outside the class take only the
 * review or a finding, so they can be called without a report.
 */
#include "audit/RelatorioRevisaoMes.h"

#include "audit/PrazoEnvio.h"
#include "audit/RevisaoMes.h"
#include "db/ValueText.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "report/Chart.h"

namespace pcp063 {

using namespace report;

namespace {

const QString kVerdictCaption = QStringLiteral("pplResultadoRevisao");
const QString kDueDateCaption = QStringLiteral("pplPrazoEnvio");
const QString kRulesCaption = QStringLiteral("pplRegrasRevisao");

// The order of the values in fill: the first three are the head repeated on each row of a series,
// the other four belong to the finding.
const QStringList kColumns = {QStringLiteral("CHAVE"), QStringLiteral("TITULO"), QStringLiteral("GRAFICO"),
                              QStringLiteral("DATA"),  QStringLiteral("TIPO"),   QStringLiteral("DESCRICAO"),
                              QStringLiteral("VALOR")};

// Whether `finding` is listed under `series`: its own daily figure, or the
// map's weight when it is about the map as a whole.
bool belongsTo(const ReviewFinding& finding, const DailySeries& series)
{
    if (finding.map != series.map)
        return false;
    // A finding that names a measure goes under that series alone. One without it, such as
    // kilograms left off the map, goes under the series whose measure does not begin with
    // "Cabeças", so a map with both weight and heads lists it once.
    if (!finding.measure.isEmpty())
        return finding.measure == series.measure;
    return !series.measure.startsWith(QStringLiteral("Cabeças"));
}

ChartData chartOf(const DailySeries& series)
{
    ChartData chart;
    chart.caption = series.measure + QStringLiteral(" por dia");
    // One label per value, the day of the month in two digits. Labels, values and flags share the
    // index, position 0 being the first day of the period.
    for (std::size_t i = 0; i < series.values.size(); ++i)
        chart.labels << series.day(i).toString(QStringLiteral("dd"));
    chart.values = series.values;
    chart.flagged = series.flagged;
    return chart;
}

} // namespace

QString findingFigure(const ReviewFinding& finding)
{
    // The unit decides the decimals: 1234.5 in kg gives "1.234,500 kg", while other units are
    // rounded to a whole count, as in "3 linhas".
    return quantityText(finding.figure, finding.unit) + u' ' + finding.unit;
}

QStringList listedDocuments(const ReviewFinding& finding)
{
    // A month's open orders of a large plant are hundreds: the first ones
    // name the kind, the count says the rest.
    constexpr int kListed = 30;
    if (finding.documents.size() <= kListed)
        return finding.documents;
    // With 31 documents the first 30 are followed by "e mais um documento", with 45 by "e mais 15
    // documentos", so a shortened list has at most 31 entries.
    const qsizetype more = finding.documents.size() - kListed;
    return finding.documents.mid(0, kListed)
           << (more == 1 ? QStringLiteral("e mais um documento") : QStringLiteral("e mais %1 documentos").arg(more));
}

QString reviewRulesLine(const RevisaoMes& review)
{
    QString line = QStringLiteral("Regras aplicadas: ") + review.rulesRun().join(QStringLiteral(", "));
    // Replaces the whole line, which would otherwise end after the colon when no switchable rule
    // ran.
    if (review.rulesRun().isEmpty())
        line = QStringLiteral("Regras aplicadas: só o calendário e os níveis");
    QStringList off;
    for (const PlantDay& rule : review.calendar().rulesOff())
        off << QStringLiteral("%1 (%2)").arg(rule.ruleOff, rule.description);
    if (!off.isEmpty())
        line += QStringLiteral("; desligadas pela planta: ") + off.join(QStringLiteral(", "));
    return line + u'.';
}

QString reviewVerdict(const RevisaoMes& review)
{
    // Counts only findings that are not informative, so the line can say "nenhum achado" while
    // informative ones are still listed below.
    const int count = review.flaggedCount();
    // A map too irregular for levels whose documents kept their rules may
    // go; one judged neither way the plant must look at itself.
    const QStringList notAtAll = review.notJudgedAtAll();
    QStringList byDocuments = review.notJudged();
    // notJudged() also holds the names in notJudgedAtAll(), written in the same form, so removing
    // them leaves the series whose levels were not judged but whose documents were. If the two
    // functions wrote names differently, nothing would be removed.
    for (const QString& name : notAtAll)
        byDocuments.removeAll(name);
    const QString unjudged = QStringLiteral("não avaliados, por poucos dias ou movimento irregular: ") +
                             notAtAll.join(QStringLiteral(", ")) + u'.';
    const QString judgedByDocuments = QStringLiteral("níveis não avaliados, julgados pelas regras dos documentos: ") +
                                      byDocuments.join(QStringLiteral(", "));
    // The only case in which the line says the maps may go: nothing flagged and no series left
    // without any judgement. Levels judged by document rules alone do not prevent it, but are
    // named in brackets.
    if (count == 0 && notAtAll.isEmpty())
        return byDocuments.isEmpty()
                   ? QStringLiteral("Resultado: nenhum achado; os mapas podem seguir.")
                   : QStringLiteral("Resultado: nenhum achado; os mapas podem seguir (") + judgedByDocuments + QStringLiteral(").");
    // A count of zero gets here only when some series was not judged at all, so the wording limits
    // itself to the maps that were.
    QString verdict = count == 0 ? QStringLiteral("Resultado: nenhum achado nos mapas avaliados")
                                 : QStringLiteral("ATENÇÃO: %1 %2 a examinar antes do envio dos mapas")
                                       .arg(count)
                                       .arg(count == 1 ? QStringLiteral("achado") : QStringLiteral("achados"));
    if (!notAtAll.isEmpty())
        verdict += QStringLiteral("; ") + unjudged;
    if (!byDocuments.isEmpty())
        verdict += QStringLiteral("; ") + judgedByDocuments + u'.';
    return verdict;
}

RelatorioRevisaoMes::RelatorioRevisaoMes() : m_rows(kColumns)
{
    m_frame.title = QStringLiteral("Revisão do Mês");
    m_frame.logoName = QStringLiteral("ImageLogoRevisao");
    m_frame.sifLabelName = QStringLiteral("ppLabelSIFRevisao");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioRevisao");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaRevisao");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoRevisao");
    // The report holds this pointer, and the callback below captures this, so the object must not
    // be copied or moved once built.
    ppRevisaoMes.dataPipeline = &m_rows;
    ppRevisaoMes.allowPrintToFile = true;
    ppRevisaoMes.printerDocumentName = m_frame.title;
    ppRevisaoMes.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    // Needs the title and names set above, which the page frame is built from.
    buildLayout();
}

void RelatorioRevisaoMes::fill(const RevisaoMes& review, const MapFilters& filters)
{
    m_rows.clear();
    // Read later by the beforePrint callback, so it has to be set before printing.
    m_codigoEmpresa = filters.codigoEmpresa;
    setCaption(ppRevisaoMes, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppRevisaoMes, m_frame.periodCaptionName, periodCaption(filters));
    setCaption(ppRevisaoMes, kVerdictCaption, reviewVerdict(review));
    setCaption(ppRevisaoMes, kDueDateCaption, dueDateLine(filters.dataFinal, review.calendar()));
    setCaption(ppRevisaoMes, kRulesCaption, reviewRulesLine(review));
    int key = 0;
    for (const DailySeries& series : review.series()) {
        // CHAVE is a running number, so two series with equal titles would still get separate
        // groups. The chart travels in each row's head, where the group header can read it from
        // whichever row it stands on.
        const QVariantList head{++key, series.title + QStringLiteral(" — ") + series.measure,
                                QVariant::fromValue(chartOf(series))};
        bool any = false;
        if (!series.notJudged.isEmpty()) {
            any = true;
            QString why = series.notJudged;
            // The reason is written to follow other text and starts in lower case; here it stands
            // alone. Indexing the first letter relies on the test for an empty reason above.
            why[0] = why[0].toUpper();
            m_rows.append(head + QVariantList{QString(), QStringLiteral("Não avaliado"), why});
        }
        // Keeps the order of the review's own list, and counts each match in any so that the
        // closing line below is left out.
        for (const ReviewFinding& finding : review.findings()) {
            if (!belongsTo(finding, series))
                continue;
            any = true;
            m_rows.append(head + QVariantList{dayText(finding.day),
                                              findingKindName(finding.kind), finding.text, findingFigure(finding)});
            // Each document is a row of its own under its finding, indented by four spaces, with
            // date, kind and figure left blank.
            for (const QString& document : listedDocuments(finding))
                m_rows.append(head + QVariantList{QString(), QString(), QStringLiteral("    ") + document});
        }
        // A series without any row would have no group, and its chart would not print. One that
        // was not judged already has its row, so it never reads "Nenhum achado."
        if (!any)
            m_rows.append(head + QVariantList{QString(), QString(), QStringLiteral("Nenhum achado.")});
    }
}

void RelatorioRevisaoMes::buildLayout()
{
    Report& r = ppRevisaoMes;
    const double width = r.printableRect().width();
    Band& header = r.pageHeader;
    double top = buildPageFrame(r, m_frame);
    auto& verdict = header.add<Label>(kVerdictCaption, QRectF(0, top, width, 4), QString());
    verdict.font.bold = true;
    top += 4.5;
    header.add<Label>(kDueDateCaption, QRectF(0, top, width, 4), QString());
    top += 4.5;
    header.add<Label>(kRulesCaption, QRectF(0, top, width, 4), QString());
    top += 4.5;
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    // Three captions 4.5 apart put the rule at 13.5 under the frame and end the header at 14.5. A
    // further caption needs its own step of 4.5 before the line.
    header.height = top + 1;

    // Per map and daily figure: a grey bar, the chart, the findings' headings.
    Group& series = r.addGroup(QStringLiteral("ppGroupSerie"), QStringLiteral("CHAVE"));
    addGroupTitleBar(series.header, QStringLiteral("ppShapeSerie"), QStringLiteral("ppDBTextSerie"),
                     QStringLiteral("TITULO"), width);
    // The chart covers 8 to 56, between the title bar and the column headings at 58. A change in
    // its height must move the headings as well.
    auto& chart = series.header.add<DataChart>(QStringLiteral("ppGraficoSerie"), QRectF(0, 8, width, 48),
                                               QStringLiteral("GRAFICO"));
    chart.font.pointSize = 6;
    // Left edge and width, with a gap of 2 between columns: 2 + 20 = 22 before 24, 70 + 92 = 162
    // before 164, ending at 190.
    const std::vector<MapColumn> columns = {
        {"Data", "DATA", 2, 20, Qt::AlignLeft},
        {"Achado", "TIPO", 24, 44, Qt::AlignLeft},
        {"Descrição", "DESCRICAO", 70, 92, Qt::AlignLeft},
        {"Valor", "VALOR", 164, 26, Qt::AlignRight},
    };
    series.header.height = addColumnHeadings(series.header, 58, width, columns, QStringLiteral("ppLineSerie"));
    r.detail.height = 3.8;
    // No quantity column is named, because VALOR arrives from findingFigure as finished text with
    // its unit.
    addDetailFields(r.detail, columns, QStringLiteral("DESCRICAO"), QString());
    series.footer.height = 3;
}

} // namespace pcp063
