#pragma once

#include <QString>

namespace pcp063 {

// Copies the workbook at `from` to `to` (both paths a zip archive may be
// opened by), each number of its sheets rewritten as the shortest decimal
// that reads back as the same double: the xlsx writer prints 16 significant
// digits, which turns 85.865 into "85.86499999999999". Throws Error when
// either file cannot be read or written whole.
void copyWithShortestNumbers(const QString& from, const QString& to);

} // namespace pcp063
