/*
 * Finds which tables, columns and routines a SQL statement uses by letting PostgreSQL resolve it.
 * objectsUsedBy answers session commands and schema-qualified CALLs directly. Any other statement
 * becomes the body of a temporary function inside a transaction, with parameter types taken from a
 * prepared copy. The dependencies the server records for that function are read from pg_depend,
 * and the transaction is then rolled back. Call it outside a transaction, because the closing
 * ROLLBACK would end the caller's.
 */
#include "tests/support/StatementDependencies.h"

#include <memory>
#include <stdexcept>

#include <QRegularExpression>

#include "tests/support/TestDatabase.h"

namespace pcp063::test {

namespace {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

Result exec(PGconn* conn, const QByteArray& sql)
{
    Result result(PQexec(conn, sql.constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    // A null result from PQexec also lands here, since libpq reports its status as a fatal error.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(conn));
    return result;
}

// The parameters' types as the server infers them for this statement.
QStringList parameterTypes(PGconn* conn, const QByteArray& statement, const std::vector<Oid>& types)
{
    // Types given as 0 are left for the server to infer. CREATE FUNCTION needs a concrete type for
    // each parameter, so they are read back from the prepared statement and turned into names by
    // format_type.
    Result prepared(PQprepare(conn, "pcp063_dependencias", statement.constData(), static_cast<int>(types.size()),
                              types.data()));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(conn));
    Result described(PQdescribePrepared(conn, "pcp063_dependencias"));
    QStringList names;
    for (int i = 0; i < PQnparams(described.get()); ++i)
        names << scalar(conn, QStringLiteral("SELECT format_type(%1, NULL)").arg(PQparamtype(described.get(), i)));
    // Frees the fixed name, so that the next call on this connection can prepare under it again.
    exec(conn, "DEALLOCATE pcp063_dependencias");
    return names;
}

} // namespace

QString UsedObject::text() const
{
    switch (kind) {
    case Kind::Relation:
        return schema + u'.' + name;
    case Kind::Column:
        return schema + u'.' + name + u'.' + detail;
    case Kind::Routine:
        break;
    }
    return schema + u'.' + name + u'(' + detail + u')';
}

std::set<UsedObject> objectsUsedBy(PGconn* conn, const QString& text, const std::vector<Oid>& types)
{
    static const QRegularExpression command(
        QStringLiteral("^\\s*(SET|RESET|SHOW|BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE|DISCARD)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression call(QStringLiteral("^\\s*CALL\\s+([A-Za-z_][\\w$]*)\\.([A-Za-z_][\\w$]*)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    std::set<UsedObject> used;
    if (command.match(text).hasMatch())
        return used;
    // A procedure call cannot be a function's body; its procedure is what it uses.
    if (const auto m = call.match(text); m.hasMatch()) {
        // The pattern accepts unquoted names only, which the server folds to lower case. The
        // captures cannot contain a quote, so they go into the query as they are. Of several
        // overloads the one with the lowest oid is taken.
        const QString schema = m.captured(1).toLower(), name = m.captured(2).toLower();
        const QString arguments = scalar(
            conn, QStringLiteral("SELECT oidvectortypes(p.proargtypes) FROM pg_proc p"
                                 " JOIN pg_namespace n ON n.oid = p.pronamespace"
                                 " WHERE n.nspname = '%1' AND p.proname = '%2' ORDER BY p.oid LIMIT 1")
                      .arg(schema, name));
        used.insert({UsedObject::Kind::Routine, schema, name, arguments});
        return used;
    }

    QString body = text.trimmed();
    // The function template adds its own semicolon: "SELECT 1;;" becomes "SELECT 1".
    while (body.endsWith(u';'))
        body.chop(1);
    exec(conn, "BEGIN");
    try {
        const QStringList arguments = parameterTypes(conn, body.toUtf8(), types);
        // A BEGIN ATOMIC body is parsed when the function is created, which is what makes the
        // server record its dependencies; a body given as a string would leave none. Both
        // placeholders are filled by one arg call, so a '%1' inside the statement survives.
        exec(conn, QStringLiteral("CREATE FUNCTION pg_temp.pcp063_usa(%1) RETURNS void LANGUAGE sql BEGIN ATOMIC\n%2;\nEND")
                       .arg(arguments.join(u','), body)
                       .toUtf8());
        // One row comes back per column used, or one with an empty column when the dependency is
        // on the whole relation. pg_my_temp_schema() keeps out a function of the same name in
        // another session.
        const Result relations = exec(conn, R"(
            SELECT n.nspname, c.relname, COALESCE(a.attname, '')
              FROM pg_depend d
              JOIN pg_class c ON c.oid = d.refobjid
              JOIN pg_namespace n ON n.oid = c.relnamespace
              LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = d.refobjsubid AND d.refobjsubid > 0
             WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_class'::regclass
               AND d.objid = (SELECT p.oid FROM pg_proc p WHERE p.proname = 'pcp063_usa'
                                AND p.pronamespace = pg_my_temp_schema()))");
        for (int r = 0; r < PQntuples(relations.get()); ++r) {
            const QString schema = QString::fromUtf8(PQgetvalue(relations.get(), r, 0));
            const QString name = QString::fromUtf8(PQgetvalue(relations.get(), r, 1));
            const QString column = QString::fromUtf8(PQgetvalue(relations.get(), r, 2));
            // Repeats collapse in the set: two columns of one table give three entries, the table
            // and each column.
            used.insert({UsedObject::Kind::Relation, schema, name, QString()});
            if (!column.isEmpty())
                used.insert({UsedObject::Kind::Column, schema, name, column});
        }
        const Result routines = exec(conn, R"(
            SELECT n.nspname, p.proname, oidvectortypes(p.proargtypes)
              FROM pg_depend d
              JOIN pg_proc p ON p.oid = d.refobjid
              JOIN pg_namespace n ON n.oid = p.pronamespace
             WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_proc'::regclass
               AND d.objid = (SELECT p.oid FROM pg_proc p WHERE p.proname = 'pcp063_usa'
                                AND p.pronamespace = pg_my_temp_schema()))");
        for (int r = 0; r < PQntuples(routines.get()); ++r)
            used.insert({UsedObject::Kind::Routine, QString::fromUtf8(PQgetvalue(routines.get(), r, 0)),
                         QString::fromUtf8(PQgetvalue(routines.get(), r, 1)),
                         QString::fromUtf8(PQgetvalue(routines.get(), r, 2))});
    } catch (...) {
        // Not through exec, whose own exception would replace the one being rethrown.
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
    exec(conn, "ROLLBACK");
    return used;
}

} // namespace pcp063::test
