#pragma once

#include <QString>

namespace pcp063 {

// The production map's two template statements (Q_MapaProdAuto and
// Q_MapaProdManual): weighed production per SIF category and group, plus the
// production never weighed, for pairs without weighed production, from the
// stock ledger (automatic) or from closed PCP orders (manual). The texts
// differ only in those supplementary rows; their optional filters are blocks
// that the map switches on and off.
const QString& mapaProdAutoSql();
const QString& mapaProdManualSql();

} // namespace pcp063
