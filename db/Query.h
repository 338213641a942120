#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/ValueText.h"

#include <libpq-fe.h>

#include "db/ClientFormat.h"
#include "db/Transaction.h"

namespace pcp063 {

class Database;

// Hears of every statement the database ran for a query: its text as sent
// ($n for parameters) and each parameter's type (0: left to the server). The
// statement-coverage check of the deployment contract listens here.
using StatementObserver = std::function<void(const QString& text, const std::vector<Oid>& parameterTypes)>;
// Returns the observer it replaces.
StatementObserver setStatementObserver(StatementObserver observer);

// One typed parameter value of a query.
class Param {
public:
    enum class Type { Unassigned, Null, Float, Integer, Text, DateTime };

    explicit Param(const QString& name = {}) : m_name(name) {}

    QString name() const { return m_name; }
    Type type() const { return m_type; }
    bool isAssigned() const { return m_type != Type::Unassigned; }

    void setFloat(double value);
    void setInteger(qint64 value);
    void setText(const QString& value);
    void setDateTime(const QDateTime& value);
    void setNull();
    // Typed from the variant: floating-point, integer, text, date-time or null.
    void setValue(const QVariant& value);
    QVariant value() const;

private:
    friend class Query;
    QString m_name;
    Type m_type = Type::Unassigned;
    QVariant m_value;
};

// What a column holds, as exports tell numbers, dates and text apart.
enum class FieldKind { Float, Integer32, SmallInt, LargeInt, DateTime, Boolean, Bytes, Text };
// The kind of value a column of that type holds: flags and bytes are texts.
ValueKind valueKindOf(FieldKind kind);

// One column of the current row.
class Field {
public:
    // The format is the session's when the result came back; it outlives
    // the field (the query holds it with the result).
    Field(const PGresult* result, int row, int column, const ClientFormat& format)
        : m_result(result), m_row(row), m_column(column), m_format(&format)
    {
    }

    QString name() const;
    bool isNull() const;
    QString asString() const;     // raw text; empty for null
    double asFloat() const;       // 0 for null
    qint64 asInteger() const;     // 0 for null
    QDateTime asDateTime() const; // invalid for null
    QByteArray asBytes() const;   // binary columns, decoded
    QVariant asVariant() const;   // typed by the column; null QVariant for null
    // The text a user sees: numbers with "," for decimals, dates "dd/mm/yyyy".
    QString displayText() const;

private:
    const char* raw() const;
    Oid type() const;

    const PGresult* m_result;
    int m_row;
    int m_column;
    const ClientFormat* m_format;
};

// A statement on a named database. Its text is a list of lines with ":name"
// parameters; it either returns rows (open) or not (execSql).
class Query {
public:
    explicit Query(const QString& databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);

    QStringList sql() const { return m_sql; }
    QString sqlText() const { return m_sql.join(u'\n'); }
    // Replacing the text closes the query, drops its parsed form and keeps the
    // values of the parameters whose names are still in it.
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);
    void addSql(const QString& line);

    QStringList paramNames() const;
    bool hasParam(const QString& name) const;
    Param& param(const QString& name); // throws when the text has no such parameter

    // Runs right before each opening, after the query is closed.
    std::function<void(Query&)> beforeOpen;

    void open();
    void close();
    void execSql();
    bool isOpen() const { return m_result != nullptr; }

    // Rows fetched `rows` at a time through a cursor (0, the default: the
    // whole result at once). The cursor lives in a transaction of its own
    // when the session has none open (ended when the query closes), else in
    // the session's. recordCount() then counts the rows fetched so far.
    void setFetchBatch(int rows) { m_fetchBatch = rows; }

    // Opens the statement with the server's JIT compiler off: map statements
    // cross its cost threshold and then spend more time compiling than
    // running. The setting lives only for the statement (a transaction of
    // its own, or a savepoint inside the session's), so the session's own
    // settings stay as they were.
    void setWithoutJit(bool withoutJit) { m_withoutJit = withoutJit; }
    bool canFetchMore() const { return m_cursorOpen && !m_allFetched; }
    // Fetches the next batch; the number of rows it brought.
    int fetchMore();
    void fetchAll();

    int recordCount() const;
    int fieldCount() const;
    QStringList fieldNames() const;
    // The names as the statement writes them: the server folds an unquoted
    // alias ("AS QUANTIDADE") to lower case, the statement's own spelling
    // is what a user reads in a column heading.
    QStringList displayNames() const;
    bool hasField(const QString& name) const;
    FieldKind fieldKind(int column) const;
    // Characters a column's values take at most, as far as its type tells
    // (a varchar's length, a date's text); for sizing grid and sheet columns.
    int fieldDisplayWidth(int column) const;

    // The caller's marks on a field, kept by name while the text stays: a
    // tag (what kind of cell an export writes) and a display format.
    void setFieldTag(const QString& name, int tag);
    int fieldTag(const QString& name) const;
    void setFieldDisplayFormat(const QString& name, const QString& format);
    QString fieldDisplayFormat(const QString& name) const;
    void first();
    void next();
    // Puts the cursor on row `row` (0-based); past the last row is the end.
    void moveTo(int row);
    bool eof() const;
    int recNo() const { return m_row; }
    Field field(const QString& name) const; // current row; throws when missing
    Field field(int column) const;

private:
    using Result = OwnedResult;

    void parse();
    Result run(bool wantRows, std::shared_ptr<const ClientFormat>& format, const QByteArray& prefix = {},
               bool guardTransaction = true);
    Result runCommand(const QByteArray& command, bool wantRows);
    // Runs `statement` again when a hot standby cancelled it for a
    // recovery conflict; a second such cancel is named as one.
    Result againAfterRecoveryConflict(const std::function<Result()>& statement);
    void openWithCursor();
    Result fetchBatch();
    // Runs `statement` under the savepoint `name`: released when it
    // succeeds, rolled back when it throws.
    Result underSavepoint(const QByteArray& name, const std::function<Result()>& statement);
    void closeCursor() noexcept;
    const PGresult* resultOf(int row, int& local) const;
    Database& database() const;

    QString m_databaseName;
    QStringList m_sql;
    bool m_parsed = false;
    QString m_serverText;
    std::vector<Param> m_params;
    Result m_result;
    std::shared_ptr<const ClientFormat> m_format; // of the session, when m_result came back
    QStringList m_fieldNames;                     // of m_result, decoded
    QHash<QString, int> m_fieldTags;              // upper-cased name to tag
    QHash<QString, QString> m_fieldFormats;       // upper-cased name to display format
    Database* m_openOn = nullptr;
    int m_row = 0;

    int m_fetchBatch = 0;
    bool m_withoutJit = false;
    Result runWithoutJit(std::shared_ptr<const ClientFormat>& format);
    QByteArray m_cursorName;
    bool m_cursorOpen = false;
    std::optional<Transaction> m_ownTransaction; // the cursor's, begun on an idle session
    bool m_allFetched = true;
    int m_rows = 0;
    std::vector<Result> m_more;   // batches after the first (m_result)
    std::vector<int> m_moreStart; // first row of each of them
};

} // namespace pcp063
