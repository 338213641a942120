#pragma once

#include <QString>

namespace pcp063 {

class Query;
namespace report {
class TableDataSource;
}

// Writes every row of `query` as CSV: ";" between fields, UTF-8, one header
// line of column names, numbers with "." as decimal point (exactly as the
// database returns them), dates as ISO 8601 ("2026-11-01", or with the time
// when it is not midnight), text quoted when it holds ";", quotes or line
// breaks. Throws Error when the file cannot be written.
void writeQueryCsv(Query& query, const QString& path);

// The same for rows the program built: numbers with three decimals at most.
void writeTableCsv(report::TableDataSource& table, const QString& path);

} // namespace pcp063
