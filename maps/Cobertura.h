#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "db/Query.h"

namespace pcp063 {

class MapStep;
struct MapFilters;

// Kilograms kept as whole grams, so that sums of the ERP's three-decimal
// weights add up exactly.
using Grams = long long;

// Why some of a map's source kilograms are not on the map. An adjustment
// is not a source row but something the map's own rules add (a lot printed
// once per municipality, a day's net cut at zero): the map shows that much
// more, so its kilograms are negative.
struct CoverageReason {
    QString motivo;
    Grams grams = 0;
    long long heads = 0;
    int rows = 0;
    bool adjustment = false;
    // Left out by a rule of the map itself (an adjustment, or a source row
    // the map leaves out on purpose), not for missing or wrong data.
    bool rule = false;
};

// One map's coverage account for a period: the kilograms of its source
// rows, the kilograms the map shows and the difference by reason. The
// account ties when `unexplained()` is 0.
struct CoverageAccount {
    QString map;
    Grams source = 0;
    Grams shown = 0;
    // Heads, for a map that counts them (slaughter).
    bool countsHeads = false;
    long long sourceHeads = 0;
    long long shownHeads = 0;
    std::vector<CoverageReason> reasons; // in the order they first occur
    Grams unexplained() const;
    long long unexplainedHeads() const;
    // Kilograms left out for a reason other than the user's own filters or
    // the map's own rules.
    Grams leftOutByFault() const;
};

// The reason of the rows the user's filters left out; not a fault.
extern const QString kFilterReason;

// Opens `step`'s coverage rows with `filters` into `rows` and sums them up,
// with the map's totals that come with them. Rows: MOTIVO, DOCUMENTO, DATA,
// PRODUTO, QUANTIDADE; CABECAS where the map counts heads; AJUSTE 1 on an
// adjustment; REGRA 1 on a row the map leaves out by its own rule. False,
// and nothing read, when the map has no account.
bool coverageAccount(MapStep& step, const MapFilters& filters, Query& rows, CoverageAccount& account);

// The statement of a map's coverage account, built from the map's own
// text: `prefix` (the map's statement up to its final SELECT: the source
// rows with their reasons and whatever the map derives from them), the
// map's final SELECT as the CTE `mapa`, the account's own CTEs and its rows'
// SELECT (MOTIVO, DOCUMENTO, DATA, PRODUTO, QUANTIDADE, …). Every row
// carries the map's totals as it prints them, TOTAL_MAPA (of `weightColumn`)
// and, with `headsColumn`, TOTAL_CABECAS, over the rows its totals count
// (`countedRows`, a condition on the map's columns; empty: every row): the
// account and the figure it is checked against come from one run of one
// text.
QString coverageStatement(const QString& prefix, const QString& mapSelect, const QString& coverageCtes,
                          const QString& coverageSelect, const QString& weightColumn,
                          const QString& headsColumn = QString(), const QString& countedRows = QString());

// Opens `rows` on a map's coverage statement `sql` with the parameters
// `bind` sets (and any hook it installs), outside the server's JIT as the
// maps run.
void openCoverageRows(Query& rows, const QString& sql, const std::function<void(Query&)>& bind);

// A weight field as whole grams.
Grams grams(const Field& field);

} // namespace pcp063
