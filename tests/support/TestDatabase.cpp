/*
 * Gives the tests a libpq connection and small helpers to run SQL and read its first column as
 * text. The helpers share one exec, which owns the result and turns a failed statement into an
 * exception.
 */
#include "tests/support/TestDatabase.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace pcp063::test {

Connection connectTestDatabase(const char* conninfo)
{
    Connection conn(PQconnectdb(conninfo));
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller still receives the
    // unconnected handle.
    if (PQstatus(conn.get()) != CONNECTION_OK)
        ADD_FAILURE() << "cannot reach the test database: " << PQerrorMessage(conn.get());
    return conn;
}

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};

std::unique_ptr<PGresult, ResultDeleter> exec(PGconn* conn, const QString& sql)
{
    std::unique_ptr<PGresult, ResultDeleter> result(PQexec(conn, sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
    return result;
}

} // namespace

void run(PGconn* conn, const QString& sql)
{
    exec(conn, sql);
}

QString scalar(PGconn* conn, const QString& sql)
{
    auto result = exec(conn, sql);
    // Both cases give a null QString, while an empty text value gives one that is empty but not
    // null.
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return QString();
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

QStringList column(PGconn* conn, const QString& sql)
{
    auto result = exec(conn, sql);
    QStringList values;
    // The list keeps one entry per row; a NULL becomes an empty string.
    for (int i = 0; i < PQntuples(result.get()); ++i)
        values.append(QString::fromUtf8(PQgetvalue(result.get(), i, 0)));
    return values;
}

QString sourceDir()
{
    return QStringLiteral(PCP063_SOURCE_DIR);
}

} // namespace pcp063::test
