#pragma once

#include <QString>

namespace pcp063 {

class Query;
namespace report {
class TableDataSource;
}

// Every CSV file of the module: ";" between fields, UTF-8, one header line
// of column names, text quoted when it holds ";", quotes or line breaks,
// dates as ISO 8601 ("2026-11-01", or with the time when it is not
// midnight), numbers with "." as decimal point. Throws Error when the file
// cannot be written.

// Every row of `query`, its numbers exactly as the database returns them.
void writeQueryCsv(Query& query, const QString& path);

// Rows the program built: its numbers to the gram, three decimals at most.
void writeTableCsv(report::TableDataSource& table, const QString& path);

} // namespace pcp063
