#pragma once

#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

class ConferenciaDias;
struct CheckedDocument;
struct CheckedRow;
struct CheckedTotal;
struct MapFilters;

// The day check as one report in the maps' page frame: the days checked
// (and the seed they were drawn with) and the result at the top of every
// page; then per map (per day and map for a map of daily rows) each printed
// row of the period, its tie and the documents of the checked days under
// it, its totals and subtotals and their ties, the documents of those days
// that stay off the map, and the documents that disagree with each other.
class RelatorioConferenciaDias {
public:
    RelatorioConferenciaDias();

    // `seed`: the draw's seed, or negative when the days were picked.
    void fill(const ConferenciaDias& check, const MapFilters& filters, qint64 seed);

    // The report's rows, for a file of them.
    report::TableDataSource& rows() { return m_rows; }

    report::Report ppConferenciaDias{QStringLiteral("ppConferenciaDias")};

private:
    void buildLayout();

    PageFrameLayout m_frame;
    report::TableDataSource m_rows;
    double m_codigoEmpresa = 0;
};

// The columns of a report of map rows with their documents under each:
// GRUPO (a grey bar per group), CHAVE_LINHA, LINHA and RESULTADO (a row's
// heading), DOCUMENTO, DETALHE, SITUACAO, QUANTIDADE and CABECAS (one
// document). addRowDocumentBands adds the groups and the detail band under
// a page header; documentRow gives a document's last five values.
const QStringList& rowDocumentColumns();
void addRowDocumentBands(report::Report& report);
QVariantList documentRow(const CheckedDocument& document, bool countsHeads);

// The result line at the top of the report and of the tool's output: it
// says that every row and every total of every day ties only when each did.
QString dayCheckVerdict(const ConferenciaDias& check);
// "2 linhas e 1 total não conferem".
QString dayCheckFindings(int rows, int totals);
// What differs in a row that does not tie: each column with both values,
// and the day of a map of daily rows.
QString rowDifferences(const CheckedRow& row);
// A total's tie: "Confere: TOTAL de Peso (Kg) 1.234,500", or both values.
QString totalTie(const CheckedTotal& total);
// The days checked, and how they were drawn.
QString dayCheckDays(const ConferenciaDias& check, qint64 seed);

} // namespace pcp063
