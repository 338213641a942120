#pragma once

#include <vector>

#include <QAbstractTableModel>

namespace pcp063 {

class Query;

// The rows of an open query as a read-only table for a grid: the chosen
// fields, each under its title, as display texts.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    QueryTableModel(Query& query, std::vector<Column> columns, QObject* parent = nullptr);

    QString fieldAt(int column) const { return m_columns.at(static_cast<std::size_t>(column)).field; }
    // Call after the query was opened again.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Query& m_query;
    std::vector<Column> m_columns;
};

} // namespace pcp063
