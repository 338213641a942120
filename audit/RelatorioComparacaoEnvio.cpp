/*
 * Turns a finished comparison of sent maps with today's into a printable report. The constructor
 * builds the layout once; fill() then sets the header captions and rewrites the row table the
 * report reads, so it has to run before printing. The two text functions, comparisonVerdict() and
 * recordLine(), depend only on their arguments and supply the header's verdict and the line that
 * opens each map's group.
 */
#include "audit/RelatorioComparacaoEnvio.h"

#include "audit/ComparacaoEnvio.h"
#include "audit/DiasPlanta.h"
#include "audit/PrazoEnvio.h"
#include "audit/RelatorioConferenciaDias.h"
#include "db/ValueText.h"
#include "maps/MapFilters.h"

namespace pcp063 {

using namespace report;

namespace {

// buildLayout() creates the labels under these names and fill() finds them again by name, so both
// have to use the same constants.
const QString kVerdictCaption = QStringLiteral("pplResultadoComparacao");
const QString kDueDateCaption = QStringLiteral("pplPrazoEnvioComparacao");

// Added and removed rows get a fixed heading; only a changed row goes on to list its values, each
// as sent and as it is now.
QString changeHeading(const RowChange& change)
{
    switch (change.kind) {
    case RowChange::Kind::Added:
        return QStringLiteral("LINHA NOVA: não estava no mapa enviado");
    case RowChange::Kind::Removed:
        return QStringLiteral("LINHA RETIRADA: estava no mapa enviado e não está mais");
    case RowChange::Kind::Changed:
        break;
    }
    QStringList values;
    // The three texts go into one arg() call, which replaces all the places at once: a value that
    // itself contains "%2" is printed as it is, not taken for a place to fill.
    for (const ChangedValue& value : change.values)
        values << QStringLiteral("%1 %2 enviado, %3 hoje")
                      .arg(value.column, value.sent.isEmpty() ? QStringLiteral("(vazio)") : value.sent,
                           value.now.isEmpty() ? QStringLiteral("(vazio)") : value.now);
    return QStringLiteral("ALTERADA: ") + values.join(QStringLiteral("; "));
}

} // namespace

// The order of the tests matters: problems in the records come first, since a result drawn from
// records that do not agree would mislead, and an empty result is told apart from one without
// changes.
QString comparisonVerdict(const ComparacaoEnvio& comparison)
{
    if (!comparison.problems().isEmpty())
        return QStringLiteral("ATENÇÃO: os registros de envio não conferem: ") + comparison.problems().join(QStringLiteral("; "));
    if (comparison.results().empty())
        return QStringLiteral("Nenhum mapa do período foi registrado como enviado.");
    QStringList changed;
    // A map can count as changed without any row change, and is then named by its title alone.
    // With three changed rows in map A and none listed for B, the verdict reads "2 mapas mudaram
    // desde o envio: A (3 linhas), B".
    for (const MapComparison& map : comparison.results())
        if (map.changed())
            changed << (map.changes.empty() ? map.title
                                            : QStringLiteral("%1 (%2 %3)")
                                                  .arg(map.title)
                                                  .arg(map.changes.size())
                                                  .arg(map.changes.size() == 1 ? QStringLiteral("linha")
                                                                               : QStringLiteral("linhas")));
    if (changed.isEmpty())
        return QStringLiteral("Resultado: os mapas de hoje são os mapas enviados.");
    return QStringLiteral("ATENÇÃO: %1 desde o envio: %2")
        .arg(changed.size() == 1 ? QStringLiteral("1 mapa mudou") : QStringLiteral("%1 mapas mudaram").arg(changed.size()),
             changed.join(QStringLiteral(", ")));
}

// Builds one sentence from the record alone; the ERP user, PDF digest, lateness and note are added
// only when they have something to say, the ERP user only when it differs from the login.
QString recordLine(const SentRecord& record)
{
    QString line = QStringLiteral("Enviado em %1 por %2").arg(sentWhen(record), record.login);
    if (!record.erpUser.isEmpty() && record.erpUser != record.login)
        line += QStringLiteral(" (usuário ERP %1)").arg(record.erpUser);
    // The first 16 of the digest's 64 hex digits keep the line short; fill() prints the rows'
    // digest in full beside it.
    line += QStringLiteral(", %1 %2, SHA-256 %3")
                .arg(record.rowCount)
                .arg(record.rowCount == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"), record.rowsDigest.left(16));
    if (!record.pdfDigest.isEmpty())
        line += QStringLiteral(", PDF SHA-256 %1").arg(record.pdfDigest.left(16));
    // Both the lateness and the date come from the record, so a later change to the plant's
    // calendar does not alter them.
    if (record.late)
        line += QStringLiteral("; registrado após o prazo de %1").arg(dayText(record.dueDate));
    if (!record.note.isEmpty())
        line += QStringLiteral("; obs.: ") + record.note;
    return line;
}

// The frame's names have to be set before buildLayout(), which creates the header from them.
RelatorioComparacaoEnvio::RelatorioComparacaoEnvio() : m_rows(rowDocumentColumns())
{
    m_frame.title = QStringLiteral("Comparação com os Mapas Enviados");
    m_frame.logoName = QStringLiteral("ImageLogoComparacao");
    m_frame.sifLabelName = QStringLiteral("ppLabelSIFComparacao");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioComparacao");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaComparacao");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoComparacao");
    ppComparacaoEnvio.dataPipeline = &m_rows;
    ppComparacaoEnvio.allowPrintToFile = true;
    ppComparacaoEnvio.printerDocumentName = m_frame.title;
    // Runs at print time and reads the company code then, so it sees the one set by the last
    // fill(). It holds this object's address, which must stay valid as long as the report can
    // print.
    ppComparacaoEnvio.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    buildLayout();
}

// Can be called again for another comparison: the rows are cleared first and the captions
// overwritten, while the layout stays.
void RelatorioComparacaoEnvio::fill(const ComparacaoEnvio& comparison, const MapFilters& filters)
{
    m_rows.clear();
    m_codigoEmpresa = filters.codigoEmpresa;
    setCaption(ppComparacaoEnvio, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppComparacaoEnvio, m_frame.periodCaptionName, periodCaption(filters));
    setCaption(ppComparacaoEnvio, kVerdictCaption, comparisonVerdict(comparison));
    // Worked out from the calendar as it is now, so it can differ from the due date a record
    // carries.
    setCaption(ppComparacaoEnvio, kDueDateCaption,
               dueDateLine(filters.dataFinal, plantCalendar(filters.codigoEmpresa)));
    // Runs on through all the maps without restarting, so a number identifies one entry in the
    // whole report.
    int rowNumber = 0;
    for (const MapComparison& map : comparison.results()) {
        const QString group = map.title;
        m_rows.append({group, ++rowNumber, recordLine(map.record),
                       QStringLiteral("Registro nº %1 (SHA-256 das linhas %2)").arg(map.record.number).arg(map.record.rowsDigest)});
        // The same note text is headed differently when the map could not be compared, so that it
        // is not read as a mere remark.
        if (!map.note.isEmpty())
            m_rows.append({group, ++rowNumber, map.note,
                           map.compared ? QStringLiteral("Nota") : QStringLiteral("NÃO COMPARADO")});
        // Without the test on compared, a map that was never compared would be reported as equal
        // to the one sent.
        if (map.changes.empty() && map.compared)
            m_rows.append({group, ++rowNumber,
                           QStringLiteral("%1 %2 hoje, iguais às enviadas.")
                               .arg(map.rowsNow)
                               .arg(map.rowsNow == 1 ? QStringLiteral("linha") : QStringLiteral("linhas")),
                           QStringLiteral("Sem mudança")});
        for (const RowChange& change : map.changes) {
            // Numbered once per change, not per document: a change with three documents gives
            // three rows that share this head and its number.
            const QVariantList head{group, ++rowNumber, change.labels, changeHeading(change)};
            // A change without documents still needs a row of its own, or it would vanish from the
            // report; for a removed row the last cell says why there are none.
            if (change.documents.empty())
                m_rows.append(head + QVariantList{QString(), change.kind == RowChange::Kind::Removed
                                                                 ? QStringLiteral("(nenhum documento a forma hoje)")
                                                                 : QString()});
            for (const CheckedDocument& document : change.documents)
                m_rows.append(head + documentRow(document, false));
        }
    }
}

void RelatorioComparacaoEnvio::buildLayout()
{
    Report& r = ppComparacaoEnvio;
    const double width = r.printableRect().width();
    Band& header = r.pageHeader;
    // The shared frame takes the upper part of the header and returns where the free space below
    // it starts; everything after is placed from there.
    double top = buildPageFrame(r, m_frame);
    auto& verdict = header.add<Label>(kVerdictCaption, QRectF(0, top, width, 4), QString());
    verdict.font.bold = true;
    header.add<Label>(kDueDateCaption, QRectF(0, top + 4.5, width, 3.5), QString());
    // Clears both labels: the second starts at 4.5 and is 3.5 high, so it ends at 8, half a unit
    // above the line.
    top += 8.5;
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    header.height = top + 1;
    addRowDocumentBands(r);
}

} // namespace pcp063
