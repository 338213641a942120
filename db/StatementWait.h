#pragma once

#include <chrono>

#include <libpq-fe.h>

namespace pcp063 {

// What the module does while a statement runs on the server: the database
// layer shows nothing itself; the module installs a wait that shows
// progress and lets the user cancel.
class StatementWait {
public:
    virtual ~StatementWait() = default;
    // Asked about every tenth of a second while the statement runs; false
    // asks the server to cancel it.
    virtual bool keepWaiting(std::chrono::milliseconds elapsed) = 0;
    // The statement ended, however.
    virtual void finished() = 0;
};

// The wait in force (not owned); nullptr: statements simply block.
void setStatementWait(StatementWait* wait);
StatementWait* statementWait();

// Runs one statement on `conn` and returns its result (PQexecParams'
// contract), consulting the wait in force while the server works. When the
// wait cancels, the server is asked to cancel the statement, the connection
// is drained so that it stays usable, and Abort is thrown.
PGresult* execWithWait(PGconn* conn, const char* statement, int count, const Oid* types, const char* const* values);

} // namespace pcp063
