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
// Their coverage accounts: the same text up to the supplement, then every
// source row with the reason it is off the map, or none.
const QString& coberturaProdAutoSql();
const QString& coberturaProdManualSql();

} // namespace pcp063
