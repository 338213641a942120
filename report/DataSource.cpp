/*
 * Gives reports a cursor over rows, taken either from an open query or from a table held in
 * memory. The reader moves to a row and then asks for fields by name, case ignored. The query
 * variant looks a name up once and keeps its column number for the rows that follow.
 */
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
    // The cache is not cleared here, so the query must keep its column order while this object is
    // in use.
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

TableDataSource::TableDataSource(QStringList columns) : m_columns(std::move(columns)) {}

void TableDataSource::clear()
{
    m_rows.clear();
    m_row = 0;
}

void TableDataSource::append(QVariantList row)
{
    // A short row is filled up with null values and a long one cut, so value() can index every
    // column.
    row.resize(m_columns.size());
    m_rows.push_back(std::move(row));
}

int TableDataSource::recordCount()
{
    return static_cast<int>(m_rows.size());
}

void TableDataSource::moveTo(int row)
{
    // No range check here: value() answers null for a row outside the table.
    m_row = row;
}

QVariant TableDataSource::value(const QString& field)
{
    if (m_row < 0 || m_row >= recordCount())
        return QVariant();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return m_rows[static_cast<std::size_t>(m_row)][i];
    return QVariant();
}

bool TableDataSource::hasField(const QString& field)
{
    return m_columns.contains(field, Qt::CaseInsensitive);
}

} // namespace pcp063::report
