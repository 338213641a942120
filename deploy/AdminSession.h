#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

namespace pcp063::deploy {

// The rows of one statement.
class Rows {
public:
    explicit Rows(PGresult* result) : m_result(result) {}
    int count() const { return PQntuples(m_result.get()); }
    QString text(int row, int column) const { return QString::fromUtf8(PQgetvalue(m_result.get(), row, column)); }
    bool isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column); }
    bool flag(int row, int column) const { return text(row, column) == u't'; }
    // The first row's first column; empty when there is no row.
    QString value() const { return count() > 0 ? text(0, 0) : QString(); }

private:
    struct Clear {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    std::unique_ptr<PGresult, Clear> m_result;
};

// A session of the ERP's database for the deployment commands: the
// connecting role as it is (no role switched, no company set), the search
// path the catalog alone, statements with text parameters ($1, $2 ...).
// Failures throw DatabaseError.
class AdminSession {
public:
    // `conninfo`: a libpq connection string or "service=NAME"; empty for
    // libpq's own defaults (PG* environment, service file, ~/.pgpass).
    explicit AdminSession(const QString& conninfo);

    Rows query(const char* sql, const QStringList& params = {});
    void execute(const char* sql, const QStringList& params = {}) { query(sql, params); }
    // A script of several statements, as psql runs a file (no parameters).
    void executeScript(const QByteArray& script);

    // An identifier as a statement may name it.
    QString quoted(const QString& identifier) const;
    QString databaseName() const { return QString::fromUtf8(PQdb(m_conn.get())); }
    PGconn* connection() const { return m_conn.get(); }

private:
    struct Finish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    std::unique_ptr<PGconn, Finish> m_conn;
};

// A setting of the session for as long as this lives, then the value it had
// before. Made and gone outside any transaction: the end of one would undo
// a change made inside it.
class SessionSetting {
public:
    SessionSetting(AdminSession& db, const QString& name, const QString& value);
    ~SessionSetting();
    SessionSetting(const SessionSetting&) = delete;
    SessionSetting& operator=(const SessionSetting&) = delete;

private:
    AdminSession& m_db;
    QString m_name;
    QString m_before;
};

} // namespace pcp063::deploy
