/*
 * Feeds a Qt view straight from an open query and keeps no copy of the rows: a cell is read when
 * the view asks for it. Reading moves the query's own cursor, so data() puts it back before it
 * returns. The row count also comes from the query, so views must hear through reload() that it
 * was opened again.
 */
#include "forms/QueryTableModel.h"

#include "db/Query.h"

namespace pcp063 {

QueryTableModel::QueryTableModel(Query& query, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns))
{
}

void QueryTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children. A closed query
    // counts as no rows.
    return parent.isValid() || !m_query.isOpen() ? 0 : m_query.recordCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_query.isOpen())
        return {};
    const Column& column = m_columns[static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    if (role != Qt::DisplayRole)
        return {};
    // Whoever else walks this query shares its cursor, so a repaint in between must not leave it
    // on another record.
    const int saved = m_query.recNo();
    m_query.moveTo(index.row());
    const QString text = m_query.field(column.field).displayText();
    m_query.moveTo(saved);
    return text;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[static_cast<std::size_t>(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace pcp063
