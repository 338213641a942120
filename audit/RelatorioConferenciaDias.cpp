/*
 * Turns a finished day check into a printed report by flattening it into one table of nine
 * columns, which the report's two groups and its detail band lay out again. The constructor wires
 * table, page frame and bands together once; after that each fill clears the table, sets the
 * header captions and appends rows in printing order, so the order of the appends is the order on
 * paper. The small text functions choose the wording of a row, a total or a document, and the
 * verdict is summed from the findings of each map. Rows carry their heading values again on every
 * document, and a running number keeps neighbouring rows apart.
 */
#include "audit/RelatorioConferenciaDias.h"

#include "audit/ConferenciaDias.h"
#include "db/ValueText.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "report/DisplayFormat.h"

namespace pcp063 {

using namespace report;

namespace {

// buildLayout creates the two labels under these names and fill sets their text by the same names,
// so both must use these constants.
const QString kDayCaption = QStringLiteral("pplDiasConferencia");
const QString kVerdictCaption = QStringLiteral("pplResultadoConferencia");

// "Confere", the rule that explains the row, or what does not tie.
QString tie(const CheckedRow& row)
{
    // The missing sides are tested before ties(), so a row found on one side only is told as
    // missing and not as a list of differing columns.
    if (row.printed.isEmpty())
        return QStringLiteral("NÃO CONFERE: documentos de %1 sem linha no mapa").arg(kilogramsText(row.figure));
    if (row.recounted.isEmpty())
        return QStringLiteral("NÃO CONFERE: linha do mapa sem documentos que a formem");
    if (!row.ties())
        return QStringLiteral("NÃO CONFERE: ") + rowDifferences(row);
    if (row.rules.isEmpty())
        return QStringLiteral("Confere: %1").arg(kilogramsText(row.figure));
    // Both texts go into one arg call, which replaces in a single pass: a "%2" inside a rule's own
    // text would stay as it is.
    return QStringLiteral("Confere pela regra do mapa (%1): %2").arg(row.rules.join(QStringLiteral("; ")), kilogramsText(row.figure));
}

// The row as printed, and as the documents make it where the two differ:
// two lines of the report's own, each value in them one text.
QVariant rowText(const CheckedRow& row)
{
    if (row.printed.isEmpty())
        return QStringLiteral("Documentos: ") + row.recounted;
    // By here the row was printed. Without a recount, or when it ties, the printed text is enough;
    // only a real difference gives the list of two texts.
    if (row.recounted.isEmpty() || row.ties())
        return row.printed;
    return QStringList{QStringLiteral("Mapa: ") + row.printed, QStringLiteral("Documentos: ") + row.recounted};
}

QString situation(const CheckedDocument& document)
{
    // A rule wins over onMap(): a document that has both shows the rule, since that is what
    // explains the row's figure.
    if (!document.regra.isEmpty())
        return QStringLiteral("Regra do mapa: ") + document.regra;
    if (document.onMap())
        return QStringLiteral("No mapa");
    return QStringLiteral("Fora do mapa: ") + document.motivo;
}

QString totalName(const CheckedTotal& total)
{
    // An empty group marks the grand total: column "Peso (Kg)" gives "TOTAL de Peso (Kg)", and
    // with group "Bovinos" it gives "Subtotal de Peso (Kg) de Bovinos".
    return total.group.isEmpty() ? QStringLiteral("TOTAL de %1").arg(total.column)
                                 : QStringLiteral("Subtotal de %1 de %2").arg(total.column, total.group);
}

QString orEmpty(const QString& value)
{
    // Without the placeholder a blank value would leave a hole in the sentence, as in "Peso (Kg)
    // no mapa, 12,000 nos documentos".
    return value.isEmpty() ? QStringLiteral("(vazio)") : value;
}

} // namespace

QString rowDifferences(const CheckedRow& row)
{
    QStringList differences;
    for (const ValueDifference& difference : row.differences)
        differences << QStringLiteral("%1 %2 no mapa, %3 nos documentos")
                           .arg(difference.column, orEmpty(difference.onMap), orEmpty(difference.recounted));
    const QString text = differences.join(QStringLiteral("; "));
    // The day is prefixed only when the row has a valid one. A weight of 10,000 against 12,000
    // reads "em 05/11/2026, Peso (Kg) 10,000 no mapa, 12,000 nos documentos".
    return row.day.isValid() ? QStringLiteral("em %1, %2").arg(dayText(row.day), text) : text;
}

QString totalTie(const CheckedTotal& total)
{
    // The tie is tested first, then each empty side, so the last line is reached only with a value
    // on both sides to put next to each other.
    if (total.ties())
        return QStringLiteral("Confere: %1 %2").arg(totalName(total), total.onMap);
    if (total.onMap.isEmpty())
        return QStringLiteral("NÃO CONFERE: %1 %2 nos documentos, sem linha no mapa").arg(totalName(total), total.recounted);
    if (total.recounted.isEmpty())
        return QStringLiteral("NÃO CONFERE: %1 %2 no mapa, sem documentos que o formem").arg(totalName(total), total.onMap);
    return QStringLiteral("NÃO CONFERE: %1 %2 no mapa, %3 nos documentos").arg(totalName(total), total.onMap, total.recounted);
}

QVariantList documentRow(const CheckedDocument& document, bool countsHeads)
{
    // A valid day goes in front of the detail, and the " · " is added only when there is a detail
    // to separate: "05/11/2026 · NF 12", or the day alone.
    QString detail = document.detalhe;
    if (document.dia.isValid())
        detail = dayText(document.dia) + (detail.isEmpty() ? QString() : QStringLiteral(" · ")) + detail;
    // Five values in the order DOCUMENTO to CABECAS; the caller puts the first four in front.
    // Grams become kilograms here, 1500 giving 1.5. Heads stay an empty QVariant, not a zero, when
    // the map counts none or a rule accounts for the document.
    return {document.documento, detail, situation(document), document.grams / 1000.0,
            countsHeads && document.regra.isEmpty() ? QVariant(document.heads) : QVariant()};
}

namespace {

// Rows are appended by position, so this order binds fill, documentRow and whoever builds a table
// from rowDocumentColumns. A new column in the middle shifts the values in all of them.
const QStringList kColumns = {QStringLiteral("GRUPO"),   QStringLiteral("CHAVE_LINHA"), QStringLiteral("LINHA"),     QStringLiteral("RESULTADO"),
                              QStringLiteral("DOCUMENTO"), QStringLiteral("DETALHE"), QStringLiteral("SITUACAO"),
                              QStringLiteral("QUANTIDADE"), QStringLiteral("CABECAS")};

} // namespace

QString dayCheckFindings(int rows, int totals)
{
    QStringList parts;
    if (rows > 0)
        parts << (rows == 1 ? QStringLiteral("1 linha") : QStringLiteral("%1 linhas").arg(countText(rows)));
    if (totals > 0)
        parts << (totals == 1 ? QStringLiteral("1 total") : QStringLiteral("%1 totais").arg(countText(totals)));
    // The verb is singular only when both counts add up to one: 0 and 1 give "1 total não
    // confere", 1 and 1 give "1 linha e 1 total não conferem". Two zeros would leave the verb
    // without a subject, which dayCheckVerdict avoids by answering that case itself.
    return parts.join(QStringLiteral(" e ")) + (rows + totals == 1 ? QStringLiteral(" não confere")
                                                                   : QStringLiteral(" não conferem"));
}

QString dayCheckVerdict(const ConferenciaDias& check)
{
    int rows = 0;
    int totals = 0;
    QStringList where;
    for (const CheckedMap& map : check.results()) {
        rows += map.rowFindings();
        totals += map.totalFindings();
        // Only maps with findings are named, each with its own counts. Two maps with 2 and 1 rows
        // give "3 linhas não conferem" followed by "(2 linhas não conferem)" and "(1 linha não
        // confere)" after their titles.
        if (map.findings() > 0)
            where << QStringLiteral("%1 (%2)").arg(map.title, dayCheckFindings(map.rowFindings(), map.totalFindings()));
    }
    if (rows + totals == 0)
        return QStringLiteral("Resultado: todas as linhas e todos os totais de todos os dias do período conferem com os "
                              "documentos.");
    return QStringLiteral("ATENÇÃO: %1 — %2").arg(dayCheckFindings(rows, totals), where.join(QStringLiteral(", ")));
}

namespace {

// The days as runs: "01/11/2026 a 05/11/2026, 09/11/2026".
QString dayRuns(const QList<QDate>& days)
{
    QStringList runs;
    // The days must come in ascending order, since a run grows only while the next day is exactly
    // one later. Days 1, 2, 3, 5 and 6 give "01 a 03" for the first three (last - i is 2), then 5
    // and 6 as two separate entries, because two days are not written as a range. Continuing from
    // last + 1 always moves forward.
    for (qsizetype i = 0; i < days.size();) {
        qsizetype last = i;
        while (last + 1 < days.size() && days[last].daysTo(days[last + 1]) == 1)
            ++last;
        runs << (last - i >= 2 ? dayText(days[i]) + QStringLiteral(" a ") + dayText(days[last]) : dayText(days[i]));
        if (last - i == 1)
            runs << dayText(days[last]);
        i = last + 1;
    }
    return runs.join(QStringLiteral(", "));
}

} // namespace

QString dayCheckDays(const ConferenciaDias& check, qint64 seed)
{
    const QString days = dayRuns(check.days());
    QString text = QStringLiteral("Dias listados: ") + (days.isEmpty() ? QStringLiteral("nenhum") : days);
    // The draw is told only for a seed of zero or more, with the number of days it chose from.
    if (seed >= 0)
        text += QStringLiteral(" (sorteados entre os %1 dias com documentos dos mapas, semente %2)")
                    .arg(check.daysWithDocuments().size())
                    .arg(seed);
    return text;
}

const QStringList& rowDocumentColumns()
{
    return kColumns;
}

// The report keeps a pointer to m_rows and a callback that captures this, so an object of this
// class must stay where it was built: a copy or a move would leave both pointing at the old one.
RelatorioConferenciaDias::RelatorioConferenciaDias() : m_rows(kColumns)
{
    m_frame.title = QStringLiteral("Conferência de Dias");
    m_frame.logoName = QStringLiteral("ImageLogoConferencia");
    m_frame.sifLabelName = QStringLiteral("ppLabelSIFConferencia");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioConferencia");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaConferencia");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoConferencia");
    ppConferenciaDias.dataPipeline = &m_rows;
    ppConferenciaDias.allowPrintToFile = true;
    ppConferenciaDias.printerDocumentName = m_frame.title;
    // The frame is filled when printing begins, not in fill, so it reads the company code that the
    // latest fill left in m_codigoEmpresa.
    ppConferenciaDias.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    // Last, because buildLayout reads the title and label names just set in m_frame.
    buildLayout();
}

void RelatorioConferenciaDias::fill(const ConferenciaDias& check, const MapFilters& filters, qint64 seed)
{
    // Without this a second fill would print its rows after those of the first.
    m_rows.clear();
    m_codigoEmpresa = filters.codigoEmpresa;
    setCaption(ppConferenciaDias, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppConferenciaDias, m_frame.periodCaptionName, periodCaption(filters));
    setCaption(ppConferenciaDias, kDayCaption, dayCheckDays(check, seed));
    setCaption(ppConferenciaDias, kVerdictCaption, dayCheckVerdict(check));

    // The value of CHAVE_LINHA. It runs on over all maps and is never reset, so two neighbouring
    // rows with the same text still form two groups.
    int rowNumber = 0;
    const QString period = QStringLiteral("período de %1 a %2").arg(dayText(filters.dataInicial), dayText(filters.dataFinal));
    for (const CheckedMap& map : check.results()) {
        // A map of daily rows gets one bar per day. Other maps get one bar for the whole period
        // and ignore the date, which is why an invalid one may be passed for them.
        const auto groupOf = [&](const QDate& date) {
            return map.perDay ? dayText(date) + QStringLiteral(" — ") + map.title : map.title + QStringLiteral(" — ") + period;
        };
        QString lastGroup;
        // A daily map without rows still gets a heading for each checked day, so that an empty day
        // shows as checked instead of vanishing from the report.
        if (map.perDay && map.rows.empty())
            for (const QDate& date : check.days())
                m_rows.append({groupOf(date), ++rowNumber, QStringLiteral("Nenhuma linha no mapa e nenhum documento no dia."),
                               QStringLiteral("Confere")});
        if (!map.perDay && map.rows.empty())
            m_rows.append({groupOf(QDate()), ++rowNumber, QStringLiteral("Nenhuma linha no mapa e nenhum documento no período."),
                           QStringLiteral("Confere")});
        for (const CheckedRow& row : map.rows) {
            lastGroup = groupOf(row.day);
            // The number is raised once per printed row and the head is then repeated on each of
            // its documents, which keeps them together under one heading.
            const QVariantList head{lastGroup, ++rowNumber, rowText(row), tie(row)};
            // A row needs at least one table row to print. The text tells three cases apart: a
            // daily row whose documents lie on a day not listed, a row with no documents to show
            // at all, and a period row with none on the listed days.
            if (row.documents.empty())
                m_rows.append(head + QVariantList{QString(), map.perDay && !check.days().contains(row.day) && row.documentCount > 0
                                                                 ? QStringLiteral("(%1 num dia não listado)")
                                                                       .arg(countedText(row.documentCount,
                                                                                        QStringLiteral("documento"),
                                                                                        QStringLiteral("documentos")))
                                                             : map.perDay || check.days().isEmpty()
                                                                 ? QStringLiteral("(nenhum documento)")
                                                                 : QStringLiteral("(nenhum documento nos dias listados)")});
            for (const CheckedDocument& document : row.documents)
                m_rows.append(head + documentRow(document, map.countsHeads));
            // Twelve documents with five listed give "e mais 7 documentos". The cast keeps the
            // subtraction signed, so a count below the listed number turns negative and fails the
            // test instead of wrapping round. Daily maps and netted ones get no such line.
            const long long others = row.documentCount - static_cast<long long>(row.documents.size());
            if (!map.perDay && others > 0 && !map.netted)
                m_rows.append(head + QVariantList{QString(), QStringLiteral("e mais %1 %2 em outros dias do período")
                                                                 .arg(others)
                                                                 .arg(others == 1 ? QStringLiteral("documento")
                                                                                  : QStringLiteral("documentos"))});
        }
        // Only a map without rows leaves this empty. value(0) gives an invalid date when no days
        // are listed, and a period map does not use it.
        if (lastGroup.isEmpty())
            lastGroup = groupOf(check.days().value(0));
        // The totals and subtotals it prints, those that do not tie first.
        const QString totals = map.title + QStringLiteral(" — totais e subtotais do ") + period;
        // Two passes over the same totals put those that fail first and keep the given order
        // within each half.
        for (const bool tying : {false, true})
            for (const CheckedTotal& total : map.totals)
                if (total.ties() == tying)
                    m_rows.append(QVariantList{totals, ++rowNumber, totalName(total), totalTie(total)});
        // Raised once before the loop, not inside it, so that the documents left out share one
        // heading. On a daily map they stand under their own day's title, after the totals.
        ++rowNumber;
        for (const CheckedDocument& document : map.leftOut)
            m_rows.append(QVariantList{map.perDay ? groupOf(document.dia) : lastGroup, rowNumber,
                                       QStringLiteral("Documentos dos dias listados fora do mapa"), QString()} +
                          documentRow(document, map.countsHeads));
        ++rowNumber;
        const QString disagreements = map.title + QStringLiteral(" — registros que divergem entre si no ") + period;
        // These rows stop at SITUACAO: a disagreement between records has no weight or heads of
        // its own.
        for (const Disagreement& disagreement : map.disagreements)
            m_rows.append(QVariantList{disagreements, rowNumber,
                                       QStringLiteral("Registros da planta que divergem entre si (a corrigir nos "
                                                      "dados da planta, não no mapa)"),
                                       QString(), disagreement.documento,
                                       dayText(disagreement.dia) + QStringLiteral(" · ") + disagreement.texto,
                                       QStringLiteral("Corrigir na planta")});
    }
}

void RelatorioConferenciaDias::buildLayout()
{
    Report& r = ppConferenciaDias;
    const double width = r.printableRect().width();
    Band& header = r.pageHeader;
    double top = buildPageFrame(r, m_frame);
    header.add<Label>(kDayCaption, QRectF(0, top, width, 3.5), QString());
    auto& verdict = header.add<Label>(kVerdictCaption, QRectF(0, top + 4, width, 4), QString());
    verdict.font.bold = true;
    top += 8.5;
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    // Below the frame come the days at 0, the verdict at 4 and the rule at 8.5, so the header ends
    // 9.5 under it. A taller caption must move what follows.
    header.height = top + 1;
    addRowDocumentBands(r);
}

// Expects a report whose table has the columns of rowDocumentColumns. The bar's group is added
// first and the row's group second, inside it.
void addRowDocumentBands(Report& r)
{
    const double width = r.printableRect().width();
    // Per day and map: a grey bar.
    Group& map = r.addGroup(QStringLiteral("ppGroupDiaMapa"), QStringLiteral("GRUPO"));
    addGroupTitleBar(map.header, QStringLiteral("ppShapeDiaMapa"), QStringLiteral("ppDBTextDiaMapa"),
                     QStringLiteral("GRUPO"), width);
    // Left edge and width: each column must end before the next begins, as 6 + 30 = 36 before 38
    // and 157 + 22 = 179 before 180. The last ends at 190.
    const std::vector<MapColumn> columns = {
        {"Documento", "DOCUMENTO", 6, 30, Qt::AlignLeft},
        {"Detalhe", "DETALHE", 38, 78, Qt::AlignLeft},
        {"Situação", "SITUACAO", 118, 38, Qt::AlignLeft},
        {"Peso (Kg)", "QUANTIDADE", 157, 22, Qt::AlignRight},
        {"Cab.", "CABECAS", 180, 10, Qt::AlignRight},
    };
    map.header.height = addColumnHeadings(map.header, 7, width, columns, QStringLiteral("ppLineDiaMapa"));

    // Per row of the map: its tie, the row as printed (a memo that grows
    // with the rows that share its key), then its documents.
    Group& row = r.addGroup(QStringLiteral("ppGroupLinha"), QStringLiteral("CHAVE_LINHA"));
    auto& result = row.header.add<DataText>(QStringLiteral("ppDBTextResultado"), QRectF(2, 1, width - 2, 3.5),
                                            QStringLiteral("RESULTADO"));
    result.font.bold = true;
    row.header.add<DataMemo>(QStringLiteral("ppDBMemoLinha"), QRectF(2, 4.8, width - 2, 3.5), QStringLiteral("LINHA"));
    row.header.height = 8.5;
    r.detail.height = 3.8;
    addDetailFields(r.detail, columns, QStringLiteral("DETALHE"), QStringLiteral("QUANTIDADE"));
    // Finds the field by the name addDetailFields gave it, so it must follow that call; the result
    // is used unchecked, and CABECAS has to stay among the columns.
    r.find<DataText>(QStringLiteral("ppDBTextCABECAS"))->displayFormat = kCountFormat;
    row.footer.height = 2;
}

} // namespace pcp063
