#pragma once

#include <QString>

namespace pcp063 {

// A number written with a display format of the module's reports, after the
// rules of the classic FormatFloat: up to three sections "positive;negative;
// zero", the placeholders "0" (a digit always) and "#" (a digit if needed),
// "." for the decimal point, "," anywhere for thousands grouping, text in
// quotes and any other character copied as it stands. The output uses the
// module's separators: "," for decimals and "." for thousands. A value is
// rounded half away from zero at the format's last decimal, from its
// shortest decimal form (so 2.0005 with three decimals gives "2,001"); a
// value that rounds to zero takes the zero section, or the positive one.
// An empty format gives the shortest decimal form.
QString formatFloat(const QString& format, double value);

// The number `format` prints for `value` as a plain decimal ("-1234.5": a
// point before the decimals, no grouping, no trailing zeros): what a file
// or a spreadsheet cell holds of a printed value. An empty format gives the
// shortest decimal form.
QString printedDecimal(const QString& format, double value);

} // namespace pcp063
