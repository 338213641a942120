#pragma once

#include <map>

#include <QString>

namespace pcp063::report {
class Band;
class Report;
} // namespace pcp063::report

namespace pcp063::test {

// The sums `band` prints in `report` (generated), by the field each sums,
// the last time the band is placed: the summary's totals, a group footer's
// last group.
std::map<QString, double> printedSums(const report::Report& report, const report::Band& band);

} // namespace pcp063::test
