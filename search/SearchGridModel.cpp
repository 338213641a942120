/*
 * Presents an open query as a flat Qt table, reading cells on demand by moving the query's own
 * cursor and putting it back afterwards. reload takes over the field names, row count and column
 * positions that the other methods rely on, so it must run after each opening. Later batches come
 * through fetchMore, which extends the row count and the ticks together. Ticks start from a query
 * field, but setData and setTicked then change them in memory only.
 */
#include "search/SearchGridModel.h"

#include "db/Query.h"

namespace pcp063 {

// Only a reference is kept, so the query must outlive the model.
SearchGridModel::SearchGridModel(Query& query, QObject* parent) : QAbstractTableModel(parent), m_query(query)
{
}

void SearchGridModel::reload(const QString& tickField)
{
    beginResetModel();
    m_fields = m_query.isOpen() ? m_query.fieldNames() : QStringList();
    m_rows = m_query.isOpen() ? m_query.recordCount() : 0;
    m_tickField = tickField;
    m_tickColumn = tickField.isEmpty() ? -1 : fieldColumn(tickField);
    m_activeColumn = m_activeField.isEmpty() ? -1 : fieldColumn(m_activeField);
    // Emptied first because the resize in readTicks keeps old values, and ticks of the former
    // result would survive.
    m_ticks.clear();
    readTicks(0);
    endResetModel();
}

// The ticks of rows from `from` on, as their SEL field preselects them.
void SearchGridModel::readTicks(int from)
{
    // Growing keeps the ticks of rows already loaded and gives new rows 0: from 100 to 150 rows,
    // entries 0 to 99 stay as they are.
    m_ticks.resize(static_cast<std::size_t>(m_rows), 0);
    if (m_tickColumn < 0)
        return;
    const int saved = m_query.recNo();
    for (int row = from; row < m_rows; ++row) {
        m_query.moveTo(row);
        m_ticks[static_cast<std::size_t>(row)] = m_query.field(m_tickColumn).asFloat() == 1 ? 1 : 0;
    }
    m_query.moveTo(saved);
}

bool SearchGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query.isOpen() && m_query.canFetchMore();
}

void SearchGridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    m_query.fetchMore();
    const int rows = m_query.recordCount();
    // A fetch that brings no row must not announce an insertion, whose last row would precede its
    // first.
    if (rows <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    const int from = m_rows;
    m_rows = rows;
    readTicks(from);
    endInsertRows();
}

// Goes through fetchMore so that views are told of each batch.
void SearchGridModel::fetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

void SearchGridModel::setActiveField(const QString& activeField)
{
    m_activeField = activeField;
    m_activeColumn = activeField.isEmpty() ? -1 : fieldColumn(activeField);
}

void SearchGridModel::setTicked(int row, bool ticked)
{
    // at() throws std::out_of_range for a row not loaded yet.
    m_ticks.at(static_cast<std::size_t>(row)) = ticked ? 1 : 0;
    const QModelIndex cell = index(row, m_tickColumn);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

// Ignores case; of two fields with the same name the first wins.
int SearchGridModel::fieldColumn(const QString& field) const
{
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int SearchGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_query.isOpen() ? 0 : m_rows;
}

int SearchGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant SearchGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_query.isOpen() || index.row() >= rowCount())
        return {};
    if (index.column() == m_tickColumn) {
        if (role == Qt::CheckStateRole)
            return ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
        // Other roles get nothing, so the field's 0 or 1 does not show as text beside the box.
        return {};
    }
    // Compares the displayed text, so a value shown as "1,0" is painted red, whereas the ticks
    // compare numbers.
    if (role == Qt::ForegroundRole && m_activeColumn >= 0) {
        const int saved = m_query.recNo();
        m_query.moveTo(index.row());
        const bool active = m_query.field(m_activeColumn).displayText() == QStringLiteral("1");
        m_query.moveTo(saved);
        return active ? QColor(Qt::black) : QColor(Qt::red);
    }
    if (role != Qt::DisplayRole)
        return {};
    const int saved = m_query.recNo();
    m_query.moveTo(index.row());
    const QString text = m_query.field(index.column()).displayText();
    m_query.moveTo(saved);
    return text;
}

bool SearchGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != m_tickColumn || role != Qt::CheckStateRole)
        return false;
    // A partially checked state counts as unticked.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags SearchGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_tickColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant SearchGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return section == m_tickColumn ? QString() : m_fields[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace pcp063
