#pragma once

#include <memory>

#include <QByteArray>

#include <libpq-fe.h>

namespace pcp063 {

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using OwnedResult = std::unique_ptr<PGresult, ResultFree>;

// Runs a statement without parameters on `conn` (a transaction command, a
// cursor's FETCH) under the wait in force, and returns its result; throws
// DatabaseError with the server's message unless it ended with `expected`.
OwnedResult sessionCommand(PGconn* conn, const QByteArray& command, ExecStatusType expected = PGRES_COMMAND_OK);

// A unit of work on a session that is undone unless committed.
//
// On an idle session it is a transaction of its own, begun by `begin`. On a
// session already inside one (the host's, or a cursor's) the work belongs to
// that transaction: under `savepoint`, when one is named, so that undoing it
// leaves the rest of the transaction usable; otherwise it simply joins, and
// only whoever began the transaction can end it.
class Transaction {
public:
    explicit Transaction(PGconn* conn, const char* begin = "BEGIN", const char* savepoint = nullptr);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True when it began a transaction of its own.
    bool own() const { return m_kind == Kind::Own; }

    // Keeps the work: COMMIT of its own transaction (true, committed now), or
    // the savepoint released (false: it commits with the enclosing one).
    // Throws DatabaseError when the server did not commit, after the work
    // was undone.
    bool commit();

    // Undoes the work now; never throws (the session may be gone).
    void rollback() noexcept;

    // Leaves the work as it stands, touching nothing: for a session that
    // was closed under it.
    void abandon() noexcept { m_ended = true; }

    PGconn* connection() const { return m_conn; }

private:
    enum class Kind { Own, Savepoint, Joined };
    PGconn* m_conn;
    Kind m_kind;
    QByteArray m_savepoint;
    bool m_ended = false;
};

} // namespace pcp063
