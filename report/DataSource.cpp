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

int QueryDataSource::columnOf(const QString& field)
{
    const QString key = field.toUpper();
    auto known = m_columns.constFind(key);
    if (known != m_columns.constEnd())
        return *known;
    const QStringList names = m_query.fieldNames();
    int column = -1;
    for (int i = 0; i < names.size() && column < 0; ++i) {
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    }
    if (column < 0)
        m_query.field(field); // throws the layer's "not found" error
    m_columns.insert(key, column);
    return column;
}

bool QueryDataSource::hasField(const QString& field)
{
    return m_query.hasField(field);
}

QVariant QueryDataSource::value(const QString& field)
{
    if (m_query.eof())
        return QVariant();
    return m_query.field(columnOf(field)).asVariant();
}

} // namespace pcp063::report
