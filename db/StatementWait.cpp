#include "db/StatementWait.h"

#include <poll.h>

#include "db/Errors.h"

namespace pcp063 {

namespace {

StatementWait* g_wait = nullptr;
bool g_running = false; // a statement is in flight (the wait lets events through)

constexpr std::chrono::milliseconds kTick(100);

void askServerToCancel(PGconn* conn)
{
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel)
        return;
    char error[256];
    PQcancel(cancel, error, sizeof error);
    PQfreeCancel(cancel);
}

} // namespace

void setStatementWait(StatementWait* wait)
{
    g_wait = wait;
}

StatementWait* statementWait()
{
    return g_wait;
}

PGresult* execWithWait(PGconn* conn, const char* statement, int count, const Oid* types, const char* const* values)
{
    // The wait lets the window's events through: something they start must
    // not send a second statement into the middle of this one.
    if (g_running)
        throw DatabaseError(QStringLiteral("Outro comando ainda está rodando; aguarde o fim dele"));
    StatementWait* wait = g_wait;
    if (!wait)
        return PQexecParams(conn, statement, count, types, values, nullptr, nullptr, 0);
    if (!PQsendQueryParams(conn, statement, count, types, values, nullptr, nullptr, 0))
        return nullptr; // the caller reads PQerrorMessage
    g_running = true;
    const auto start = std::chrono::steady_clock::now();
    bool cancelled = false;
    try {
        while (PQconsumeInput(conn) && PQisBusy(conn)) {
            pollfd socket{PQsocket(conn), POLLIN, 0};
            poll(&socket, 1, static_cast<int>(kTick.count()));
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            if (!cancelled && !wait->keepWaiting(elapsed)) {
                askServerToCancel(conn);
                cancelled = true;
            }
        }
    } catch (...) {
        askServerToCancel(conn);
        cancelled = true;
    }
    // Every result of the statement is read, so that the connection is
    // free for the next one.
    PGresult* last = nullptr;
    while (PGresult* result = PQgetResult(conn)) {
        PQclear(last);
        last = result;
    }
    g_running = false;
    wait->finished();
    if (cancelled) {
        PQclear(last);
        throw Abort();
    }
    return last;
}

} // namespace pcp063
