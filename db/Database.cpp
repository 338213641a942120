#include "db/Database.h"

#include <vector>

#include "db/ClientFormat.h"
#include "db/Errors.h"
#include "db/Query.h"

namespace pcp063 {

namespace {

// Through the catalog's own set_config, named with its schema: the statement
// that fixes the path must not itself be looked up through the old one.
const char* const kSqlCatalogSearchPath = "SELECT pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', false)";

// A standby is always read-only; a primary's session is when its
// transactions are (the setting's default, or the transaction it is in).
const char* const kSqlCanWrite =
    "SELECT NOT (pg_catalog.pg_is_in_recovery() OR pg_catalog.current_setting('transaction_read_only') = 'on'), "
    "pg_catalog.pg_is_in_recovery()";

std::vector<Database*>& registry()
{
    static std::vector<Database*> databases;
    return databases;
}

QString serverMessage(PGconn* conn)
{
    if (PQstatus(conn) != CONNECTION_OK)
        return QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed();
    return ClientFormat::of(conn)->decode(PQerrorMessage(conn)).trimmed();
}

} // namespace

Database::Database(const QString& databaseName) : m_name(databaseName)
{
    registry().push_back(this);
}

Database::~Database()
{
    closeDataSets();
    std::erase(registry(), this);
}

Database* Database::find(const QString& databaseName)
{
    for (Database* db : registry()) {
        if (db->m_name.compare(databaseName, Qt::CaseInsensitive) == 0)
            return db;
    }
    return nullptr;
}

void Database::setParams(const QStringList& params)
{
    if (isConnected())
        throw DatabaseError(
            QStringLiteral("Não é possível mudar os parâmetros do banco %1 enquanto ele está conectado").arg(m_name));
    m_params = params;
}

QString Database::paramValue(const QString& name) const
{
    for (const QString& line : m_params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::adoptHandle(PGconn* handle)
{
    if (handle == nullptr)
        throw DatabaseError(QStringLiteral("Conexão com o banco inválida: nenhuma foi passada"));
    if (PQstatus(handle) != CONNECTION_OK)
        throw DatabaseError(
            QStringLiteral("Conexão com o banco inválida: ela não está aberta (%1)").arg(serverMessage(handle)));
    close();
    // The session stays as the host set it up; its client encoding is
    // converted at every statement (ClientFormat). Refuse one we cannot read
    // now rather than at the first statement.
    ClientFormat::of(handle);
    m_adopted = handle;
    m_writesKnownFor = nullptr;
}

void Database::detachHandle()
{
    closeDataSets();
    m_adopted = nullptr;
    m_writesKnownFor = nullptr;
}

QString Database::connectionString() const
{
    // "SERVER NAME" is a service name of pg_service.conf or a full connection
    // string; anything not given (user, password, host) comes from libpq's own
    // sources: the environment, the service file and ~/.pgpass.
    const QString server = paramValue(QStringLiteral("SERVER NAME")).trimmed();
    if (server.isEmpty())
        return QString();
    if (server.contains(u'=') || server.startsWith(QStringLiteral("postgres")))
        return server;
    return QStringLiteral("service=") + server;
}

void Database::open()
{
    if (isConnected())
        return;
    const QByteArray conninfo = connectionString().toUtf8();
    const QByteArray user = paramValue(QStringLiteral("USER NAME")).trimmed().toUtf8();
    // Empty values fall back to libpq's defaults; the password is never a parameter here.
    const char* keys[] = {"dbname", "user", "client_encoding", "application_name", nullptr};
    const char* values[] = {conninfo.constData(), user.constData(), "UTF8", "pcp063", nullptr};
    // expand_dbname lets "dbname" carry the whole connection string.
    std::unique_ptr<PGconn, ConnCloser> conn(PQconnectdbParams(keys, values, 1));
    if (!conn)
        throw DatabaseError(QStringLiteral("Memória insuficiente ao conectar o banco %1").arg(m_name));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("Não foi possível conectar o banco %1: %2").arg(m_name, serverMessage(conn.get())));
    m_owned = std::move(conn);
    try {
        // Every statement of the module names its tables and routines with
        // their schemas, so its own session needs no schema on its path; and
        // a schema there that others may create in (public, in a database
        // made before PostgreSQL 15) would let a member's operator whose
        // argument types match exactly, such as =(varchar, varchar), win
        // over the catalog's in the module's statements and in the ERP's
        // functions they call, and run as whoever runs the map. Fixed before
        // the first statement, the after-connect step's included. An adopted
        // session is the host's and keeps the path the host gave it.
        useCatalogSearchPath(m_owned.get());
        if (afterConnect)
            afterConnect(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Database::closeDataSets()
{
    // Closing a query unregisters it, so work on a copy.
    const std::set<Query*> open = m_openQueries;
    for (Query* query : open)
        query->close();
}

void Database::close()
{
    closeDataSets();
    m_adopted = nullptr;
    m_owned.reset();
    m_writesKnownFor = nullptr;
}

bool Database::isConnected() const
{
    return m_adopted != nullptr || m_owned != nullptr;
}

PGconn* Database::connection()
{
    if (m_adopted)
        return m_adopted;
    open();
    return m_owned.get();
}

bool Database::canWrite()
{
    learnSessionKind();
    return m_canWrite;
}

bool Database::inRecovery()
{
    learnSessionKind();
    return m_inRecovery;
}

void Database::learnSessionKind()
{
    PGconn* conn = connection();
    if (conn == m_writesKnownFor)
        return;
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, kSqlCanWrite), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1 || PQnfields(result.get()) != 2) {
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        throw DatabaseError(serverMessage(conn), QString::fromLatin1(state ? state : ""));
    }
    m_canWrite = PQgetvalue(result.get(), 0, 0)[0] == 't';
    m_inRecovery = PQgetvalue(result.get(), 0, 1)[0] == 't';
    m_writesKnownFor = conn;
}

bool sessionCanWrite(const QString& databaseName)
{
    Database* db = Database::find(databaseName);
    return db == nullptr || db->canWrite();
}

void useCatalogSearchPath(PGconn* conn)
{
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, kSqlCatalogSearchPath), &PQclear);
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK)
        return;
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    throw DatabaseError(serverMessage(conn), QString::fromLatin1(state ? state : ""));
}

} // namespace pcp063
