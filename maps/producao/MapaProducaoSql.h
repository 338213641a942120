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

// The same statement reading the value lists from three bound arrays,
// :VALORES_1 to :VALORES_3 (numbers, an array literal each), in place of the
// session's scratch table TAVRO.CLAUSULA_IN: the form of a session that
// cannot write (a hot standby), where the table is out of reach. A value
// is in a list, or not, exactly as it is in the table's rows of that key.
QString withBoundValueLists(const QString& statement);

} // namespace pcp063
