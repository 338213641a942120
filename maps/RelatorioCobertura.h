#pragma once

#include <vector>

#include "maps/Cobertura.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

class MapStep;
struct MapFilters;
class Query;

// The coverage accounts of several maps as one report in the maps' page
// frame: per map, its source, shown and left-out kilograms (and heads), then
// each reason with its rows (document, date, product, weight) and its sum.
// The rows the user's own filters left out are counted, not listed.
class RelatorioCobertura {
public:
    RelatorioCobertura();

    // Drops the accounts taken so far and sets the captions from `filters`.
    void start(const MapFilters& filters);
    // Adds one map's account with its rows (as `coverageAccount` left them)
    // under the map's title.
    void add(const QString& title, const CoverageAccount& account, Query& rows);
    // start(), then the account of each of `steps` that has one. False when
    // none has.
    bool prepare(const std::vector<MapStep*>& steps, const MapFilters& filters);

    const std::vector<CoverageAccount>& accounts() const { return m_accounts; }
    QString emptyMessage() const;

    report::Report ppCoberturaMapas{QStringLiteral("ppCoberturaMapas")};

private:
    void buildLayout();

    PageFrameLayout m_frame;
    report::TableDataSource m_rows;
    std::vector<CoverageAccount> m_accounts;
    double m_codigoEmpresa = 0;
};

} // namespace pcp063
