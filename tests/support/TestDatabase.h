#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include "tests/support/QtPrinters.h"

namespace pcp063::test {

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Connection = std::unique_ptr<PGconn, ConnCloser>;

// A session of the test database (the PG* environment that the test command
// sets), as a host would open it. Fails the calling test when it cannot.
Connection connectTestDatabase(const char* conninfo = "");

// Runs SQL on a raw session; throws std::runtime_error with the server's text.
void run(PGconn* conn, const QString& sql);
// First column of the first row as text (empty for no row or null).
QString scalar(PGconn* conn, const QString& sql);
// Every row's first column.
QStringList column(PGconn* conn, const QString& sql);

// The source folder, for files the tests read (erp/*.sql).
QString sourceDir();

} // namespace pcp063::test
