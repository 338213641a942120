#pragma once

#include <memory>

#include "db/Query.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063::test {

// A map-like report over a query with the columns DATA (group), SEQUENCIA,
// CIDADE (memo), SEXO, PESO: page header with title and captions, a group
// per day with its sums, details whose town wraps, summary totals and the
// footer with user, issue time and page number.
struct SampleReport {
    explicit SampleReport(const QString& sql, QPageLayout::Orientation orientation = QPageLayout::Portrait);

    Query query;
    std::unique_ptr<report::QueryDataSource> data;
    report::Report report{QStringLiteral("ppSample")};
};

// Rows for it: `days` days of `perDay` lots each, with long town names now
// and then.
QString sampleRowsSql(int days, int perDay);

} // namespace pcp063::test
