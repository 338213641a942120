#include "deploy/AdminSession.h"

#include <vector>

#include "db/Database.h"
#include "db/Errors.h"

namespace pcp063::deploy {

namespace {

const char* const kCurrentSetting = "SELECT pg_catalog.current_setting($1)";
const char* const kSetSetting = "SELECT pg_catalog.set_config($1, $2, false)";

QString serverMessage(PGconn* conn, PGresult* result)
{
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
}

Rows checked(PGconn* conn, PGresult* result)
{
    Rows rows(result);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        throw DatabaseError(serverMessage(conn, result), QString::fromLatin1(state ? state : ""));
    }
    return rows;
}

} // namespace

AdminSession::AdminSession(const QString& conninfo)
{
    const QByteArray dbname = conninfo.toUtf8();
    const char* keys[] = {"dbname", "client_encoding", "application_name", nullptr};
    const char* values[] = {dbname.constData(), "UTF8", "pcp063", nullptr};
    m_conn.reset(PQconnectdbParams(keys, values, 1));
    if (!m_conn || PQstatus(m_conn.get()) != CONNECTION_OK)
        throw DatabaseError(m_conn ? serverMessage(m_conn.get(), nullptr) : QStringLiteral("memória insuficiente"));
    // Notices (an object that already exists, a cascade) are not the user's concern here.
    PQsetNoticeProcessor(m_conn.get(), [](void*, const char*) {}, nullptr);
    // The deployment runs as the ERP's owner or a superuser, and calls
    // built-ins by their bare names: only the catalog may answer to them, not
    // a function of the same name a user made in a schema of the path.
    useCatalogSearchPath(m_conn.get());
}

Rows AdminSession::query(const char* sql, const QStringList& params)
{
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const QString& p : params)
        texts.push_back(p.toUtf8());
    for (const QByteArray& t : texts)
        values.push_back(t.constData());
    return checked(m_conn.get(), PQexecParams(m_conn.get(), sql, static_cast<int>(values.size()), nullptr,
                                              values.data(), nullptr, nullptr, 0));
}

void AdminSession::executeScript(const QByteArray& script)
{
    checked(m_conn.get(), PQexec(m_conn.get(), script.constData()));
}

SessionSetting::SessionSetting(AdminSession& db, const QString& name, const QString& value)
    : m_db(db), m_name(name), m_before(db.query(kCurrentSetting, {name}).value())
{
    m_db.execute(kSetSetting, {name, value});
}

SessionSetting::~SessionSetting()
{
    // Never throws: it runs while a failure unwinds, on a session that may be gone.
    const QByteArray name = m_name.toUtf8(), before = m_before.toUtf8();
    const char* values[] = {name.constData(), before.constData()};
    PQclear(PQexecParams(m_db.connection(), kSetSetting, 2, nullptr, values, nullptr, nullptr, 0));
}

QString AdminSession::quoted(const QString& identifier) const
{
    const QByteArray raw = identifier.toUtf8();
    char* escaped = PQescapeIdentifier(m_conn.get(), raw.constData(), static_cast<size_t>(raw.size()));
    if (!escaped)
        throw DatabaseError(serverMessage(m_conn.get(), nullptr));
    const QString result = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return result;
}

} // namespace pcp063::deploy
