#include "report/DataSource.h"

#include "db/Query.h"

namespace pcp063::report {

int QueryDataSource::recordCount()
{
    return m_query.recordCount();
}

void QueryDataSource::moveTo(int row)
{
    m_query.moveTo(row);
}

QVariant QueryDataSource::value(const QString& field)
{
    if (m_query.eof())
        return QVariant();
    return m_query.field(field).asVariant();
}

} // namespace pcp063::report
