/*
 * Runs commands on a libpq connection and wraps work in a scope that is undone unless committed.
 * The constructor reads the connection's transaction status once and picks the kind; commit and
 * rollback then follow that kind. Both go through sessionCommand, which turns an unexpected status
 * into a DatabaseError, and m_ended makes whichever comes second do nothing, including the
 * destructor's rollback.
 */
#include "db/Transaction.h"

#include "db/ClientFormat.h"
#include "db/Errors.h"
#include "db/PrintableText.h"
#include "db/StatementWait.h"

namespace pcp063 {

OwnedResult sessionCommand(PGconn* conn, const QByteArray& command, ExecStatusType expected)
{
    OwnedResult result(execWithWait(conn, command.constData(), 0, nullptr, nullptr));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == expected)
        return result;
    const ClientFormat& format = *ClientFormat::of(conn);
    QString message =
        result ? printableText(format.decode(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY))) : QString();
    // Without a result, or without a primary message in it, the text comes from the connection
    // itself.
    if (message.isEmpty())
        message = printableLines(format.decode(PQerrorMessage(conn)).trimmed());
    const QString state = result ? QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) : QString();
    throw DatabaseError(message, state);
}

Transaction::Transaction(PGconn* conn, const char* begin, const char* savepoint)
    : m_conn(conn), m_savepoint(savepoint)
{
    if (PQtransactionStatus(conn) == PQTRANS_IDLE) {
        m_kind = Kind::Own;
        sessionCommand(conn, begin);
    } else if (savepoint) {
        m_kind = Kind::Savepoint;
        sessionCommand(conn, "SAVEPOINT " + m_savepoint);
    } else {
        m_kind = Kind::Joined;
    }
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (m_ended)
        return false;
    switch (m_kind) {
    case Kind::Own: {
        // A failed transaction answers COMMIT with a rollback, not an error.
        const bool failed = PQtransactionStatus(m_conn) != PQTRANS_INTRANS;
        // Set before the command is sent, so that a throw here does not make the destructor send
        // another ROLLBACK.
        m_ended = true;
        const OwnedResult result = sessionCommand(m_conn, failed ? "ROLLBACK" : "COMMIT");
        if (failed || qstrcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
            throw DatabaseError(QStringLiteral("A transação falhou e foi desfeita"));
        return true;
    }
    case Kind::Savepoint:
        // Here the flag is set only after success: if the release throws, the destructor still
        // rolls back to the savepoint.
        sessionCommand(m_conn, "RELEASE SAVEPOINT " + m_savepoint);
        m_ended = true;
        return false;
    case Kind::Joined:
        m_ended = true;
        return false;
    }
    return false;
}

void Transaction::rollback() noexcept
{
    if (m_ended)
        return;
    m_ended = true;
    try {
        if (m_kind == Kind::Own && PQstatus(m_conn) == CONNECTION_OK) {
            sessionCommand(m_conn, "ROLLBACK");
        } else if (m_kind == Kind::Savepoint && PQstatus(m_conn) == CONNECTION_OK) {
            sessionCommand(m_conn, "ROLLBACK TO SAVEPOINT " + m_savepoint);
            // ROLLBACK TO undoes the work but keeps the savepoint defined; the release removes it
            // from the enclosing transaction.
            sessionCommand(m_conn, "RELEASE SAVEPOINT " + m_savepoint);
        }
    } catch (...) {
        // The session is broken or gone: there is nothing left to undo.
    }
}

} // namespace pcp063
