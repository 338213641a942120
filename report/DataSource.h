#pragma once

#include <vector>

#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>

namespace pcp063 {
class Query;
}

namespace pcp063::report {

// The rows a report reads: a cursor that can be put on any row.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int recordCount() = 0;
    virtual void moveTo(int row) = 0;
    // The current row's field, typed (double, qint64, QDateTime, QString,
    // or QStringList for lines a report composed) or a null variant.
    virtual QVariant value(const QString& field) = 0;
    // True when rows have that field (name matched without regard to case).
    virtual bool hasField(const QString& field) = 0;
};

// A report's data pipeline over an open query of the database layer.
class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(Query& query) : m_query(query) {}
    int recordCount() override;
    void moveTo(int row) override;
    QVariant value(const QString& field) override;
    bool hasField(const QString& field) override;
    Query& query() { return m_query; }

private:
    int columnOf(const QString& field);
    Query& m_query;
    QHash<QString, int> m_columns; // field name, upper-cased, to column
};

// A report's data pipeline over rows the program built itself, for a
// report that sums up what several statements returned.
class TableDataSource : public DataSource {
public:
    explicit TableDataSource(QStringList columns);
    void clear();
    // One row, a value per column in the columns' order.
    void append(QVariantList row);
    const QStringList& columns() const { return m_columns; }
    int recordCount() override;
    void moveTo(int row) override;
    QVariant value(const QString& field) override;
    bool hasField(const QString& field) override;

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_row = 0;
};

} // namespace pcp063::report
