#pragma once

#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

class ConferenciaDias;
struct MapFilters;

// The sampled-day check as one report in the maps' page frame: the days
// checked (and the seed they were drawn with) and the result at the top of
// every page; then per day and map each printed row with the documents
// under it and its tie, and the day's documents that stay off the map.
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

// The result line at the top of the report and of the tool's output.
QString dayCheckVerdict(const ConferenciaDias& check);

} // namespace pcp063
