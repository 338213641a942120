#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QColor>

namespace pcp063 {

class Query;

// The rows of a search dialog's query, every field a column under its own
// name. Optionally a first column of tick boxes whose state lives here,
// never in the database, and rows painted by an active flag.
class SearchGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchGridModel(Query& query, QObject* parent = nullptr);

    // Call after the query was opened again: takes its fields and rows, and
    // the ticks from the field `tickField` (0 or 1) when one is named.
    void reload(const QString& tickField = {});

    // Rows whose `activeField` text is not "1" are painted red; empty: none.
    void setActiveField(const QString& activeField);

    bool hasTicks() const { return m_tickColumn >= 0; }
    bool ticked(int row) const { return m_ticks.at(static_cast<std::size_t>(row)) != 0; }
    void setTicked(int row, bool ticked);
    int fieldColumn(const QString& field) const; // -1 when missing

    // Rows come from the query a batch at a time, as the grid needs them.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void fetchAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Query& m_query;
    QStringList m_fields;
    int m_rows = 0;
    QString m_tickField;
    void readTicks(int from);
    int m_tickColumn = -1;
    std::vector<char> m_ticks;
    int m_activeColumn = -1;
    QString m_activeField;
};

} // namespace pcp063
