#include "deploy/DatabaseCheck.h"

#include <algorithm>
#include <map>

#include <QRegularExpression>

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "deploy/AdminSession.h"
#include "deploy/ErpContract.h"
#include "deploy/MapStatements.h"
#include "deploy/ModuleInstall.h"
#include "deploy/TrustedRecords.h"

namespace pcp063::deploy {

namespace {

// Every object is found in the catalog by its names, never through
// to_regclass and the like: those look the name up with the login's own
// rights and fail on a schema the login may not use, while the catalog
// tells the ERP's role's rights to any login.

const char* const kLogin = R"SQL(
SELECT current_user::text,
       CAST(current_setting('server_version_num') AS integer),
       EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1))SQL";

// Whether the login may become the role: `$2` is the membership it needs.
// From PostgreSQL 16 a membership may be granted without SET, which MEMBER
// does not tell; before 16 every member may SET ROLE, and SET is unknown.
const char* const kMayBecome = R"SQL(
SELECT pg_has_role(current_user, r.oid, 'MEMBER'), pg_has_role(current_user, r.oid, $2)
  FROM pg_roles r
 WHERE r.rolname = $1)SQL";

// The left join from a one-row subquery gives a row even when the schema is absent, so the caller
// can read both flags without counting rows. The `IS NOT NULL AND` turns the null that
// has_schema_privilege gives for a null oid into false.
const char* const kSchema = R"SQL(
SELECT n.oid IS NOT NULL,
       n.oid IS NOT NULL AND has_schema_privilege($2, n.oid, 'USAGE')
  FROM (SELECT CAST($1 AS text) AS nome) x
  LEFT JOIN pg_namespace n ON n.nspname = x.nome)SQL";

// The first of the schemas `$1` that exists and the login may not use.
const char* const kUnreadableSchema = R"SQL(
SELECT n.nspname::text
  FROM pg_namespace n
 WHERE n.nspname = ANY (CAST($1 AS text[]))
   AND NOT has_schema_privilege(current_user, n.oid, 'USAGE')
 ORDER BY 1
 LIMIT 1)SQL";

// No row means missing, and so does a name that belongs to a sequence or an index, since relkind
// admits tables, views, materialized views, partitioned and foreign tables. INSERT and DELETE are
// asked in two calls because a list such as 'INSERT, DELETE' in one call is true when either right
// is held.
const char* const kRelation = R"SQL(
SELECT CAST(c.oid AS text),
       has_table_privilege($3, c.oid, 'SELECT'),
       has_table_privilege($3, c.oid, 'INSERT') AND has_table_privilege($3, c.oid, 'DELETE')
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind IN ('r', 'v', 'm', 'p', 'f'))SQL";

// A relation of any kind (the module's own include a sequence).
const char* const kRelationExists = R"SQL(
SELECT EXISTS (SELECT 1
                 FROM pg_class c
                 JOIN pg_namespace n ON n.oid = c.relnamespace
                WHERE n.nspname = $1 AND c.relname = $2))SQL";

// Looks the column up by the relation's oid, which kRelation returned. System columns have an
// attnum below 1, and a dropped column keeps its row in pg_attribute, so both are left out. The
// privilege is true for a right on the column itself or on the whole table.
const char* const kColumn = R"SQL(
SELECT t.typcategory::text, t.typname::text, has_column_privilege($3, a.attrelid, a.attnum, 'SELECT')
  FROM pg_attribute a
  JOIN pg_type t ON t.oid = a.atttypid
 WHERE a.attrelid = CAST($1 AS oid) AND a.attname = $2 AND a.attnum > 0 AND NOT a.attisdropped)SQL";

// The argument types have to match in full, so another overload of the same name counts as
// missing. oidvectortypes separates types with a comma and a blank, as in `numeric, text`, and
// `$3` must be written the same way. A procedure has no result text, hence the COALESCE.
const char* const kRoutine = R"SQL(
SELECT p.prokind::text, has_function_privilege($4, p.oid, 'EXECUTE'), COALESCE(pg_get_function_result(p.oid), '')
  FROM pg_proc p
  JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname = $1 AND p.proname = $2 AND oidvectortypes(p.proargtypes) = $3)SQL";

const char* const kDatabaseSettings = R"SQL(
SELECT current_setting('server_version_num'), current_setting('server_version'),
       pg_encoding_to_char(d.encoding), d.datlocprovider::text, COALESCE(d.daticulocale, ''), d.datcollate,
       current_setting('jit')
  FROM pg_database d
 WHERE d.datname = current_database())SQL";

// The search path the login's sessions start with (the server's, the
// database's or the login's own setting), whatever this session set since.
const char* const kStartingSearchPath = "SELECT reset_val FROM pg_settings WHERE name = 'search_path'";

// Who but the schema's owner may create in it: PUBLIC; the role `$2`, by a
// grant to it or to a role it belongs to; the login, unless as the owner
// (or a member of the owner's role) or a superuser, whose right it is.
const char* const kSchemaCreators = R"SQL(
SELECT EXISTS (SELECT 1 FROM aclexplode(COALESCE(n.nspacl, acldefault('n', n.nspowner))) a
                WHERE a.grantee = 0 AND a.privilege_type = 'CREATE'),
       COALESCE(has_schema_privilege(r.oid, n.oid, 'CREATE'), false),
       has_schema_privilege(l.oid, n.oid, 'CREATE') AND NOT pg_has_role(l.oid, n.nspowner, 'USAGE')
           AND NOT l.rolsuper
  FROM pg_namespace n
  JOIN pg_roles l ON l.rolname = current_user
  LEFT JOIN pg_roles r ON r.rolname = $2
 WHERE n.nspname = $1)SQL";

// The maps' statements are planned in a transaction of their own, as the
// role; the transaction is always rolled back.
const char* const kSetLocalRole = "SET LOCAL ROLE %1";
const char* const kExplain = "EXPLAIN ";

// The name the check's Query session is registered under.
const QString kCheckSession = QStringLiteral("pcp063_verificacao_banco");

const char* const kInRecovery = "SELECT pg_is_in_recovery()";

unsigned everything()
{
    return mapFeatures() | kFormulario | kSessao | kErros;
}

// Compares by PostgreSQL's type category, so an integer and a numeric column both hold a Number,
// and a timestamp column holds a Date as well as a date column does. bytea shares its category
// with unrelated types, so it is recognised by name, in the test after the switch.
bool holds(ValueClass value, const QString& category, const QString& type)
{
    switch (value) {
    case ValueClass::Number:
        return category == u'N';
    case ValueClass::Text:
        return category == u'S';
    case ValueClass::Date:
        return category == u'D';
    case ValueClass::Bytes:
        break;
    }
    return type == QStringLiteral("bytea");
}

// A Missing line is the one kind that makes fit() false and adds its features to broken(), so it
// is for trouble that hits the members of the role, not for what the login alone cannot see.
CheckLine missing(const QString& kind, const QString& object, const QString& needs, const QString& found,
                  unsigned breaks)
{
    return {kind, object, needs, CheckLine::State::Missing, found, breaks};
}

CheckLine ok(const QString& kind, const QString& object, const QString& needs,
             const QString& found = QStringLiteral("ok"))
{
    return {kind, object, needs, CheckLine::State::Ok, found, 0};
}

CheckLine warning(const QString& kind, const QString& object, const QString& needs, const QString& found,
                  unsigned affects = 0)
{
    return {kind, object, needs, CheckLine::State::Warning, found, affects};
}

QString noRightToRead(const QString& schema)
{
    return QStringLiteral("sem direito de ler o esquema %1").arg(schema);
}

// "schema.name" and "schema.name(arguments)", as the module's lists write them.
struct QualifiedName {
    QString schema;
    QString name;
    QString arguments;
};

QualifiedName splitQualified(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([^.(]+)\\.([^(]+)(?:\\((.*)\\))?$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        throw Error(QStringLiteral("não é um nome qualificado: %1").arg(text));
    return {m.captured(1), m.captured(2), m.captured(3)};
}

// The first of `schemas` the login may not use; empty when it may use
// them all (or they do not exist).
QString unreadableSchema(AdminSession& db, const QStringList& schemas)
{
    // Builds an array literal such as `{tavro,tavro_fis}`. The names are not quoted inside it, so
    // they have to be plain names without commas, braces, quotes or backslashes.
    return db.query(kUnreadableSchema, {u'{' + schemas.join(u',') + u'}'}).value();
}

struct Membership {
    bool roleExists = false;
    bool maySet = false;
    QString why; // why the login may not set the role
};

Membership membership(AdminSession& db, const QString& login, const QString& role, bool roleExists, int serverVersion)
{
    Membership m;
    m.roleExists = roleExists;
    if (!m.roleExists) {
        m.why = QStringLiteral("%1 não existe").arg(role);
        return m;
    }
    const QString needed = serverVersion >= 160000 ? QStringLiteral("SET") : QStringLiteral("MEMBER");
    const Rows r = db.query(kMayBecome, {role, needed});
    m.maySet = r.flag(0, 1);
    if (m.maySet)
        return m;
    m.why = r.flag(0, 0) ? QStringLiteral("%1 é membro de %2 sem o direito de assumi-lo").arg(login, role)
                         : QStringLiteral("%1 não é membro de %2").arg(login, role);
    return m;
}

void checkRelations(AdminSession& db, const QString& role, std::vector<CheckLine>& lines)
{
    for (const ContractRelation& relation : erpContract().relations) {
        const bool scratch = relation.access == Access::Scratch;
        const QString kind = scratch ? QStringLiteral("tabela de trabalho") : QStringLiteral("tabela");
        const QString needs = scratch ? QStringLiteral("select, insert, delete") : QStringLiteral("select");
        const Rows found = db.query(kRelation, {relation.schema, relation.name, role});
        if (found.count() == 0) {
            lines.push_back(
                missing(kind, relation.qualifiedName(), needs,
                        scratch ? QStringLiteral("ausente: rode pcp063 --install-database") : QStringLiteral("ausente"),
                        relation.features));
            continue;
        }
        // Rights on the columns the statements read serve as well as the table's.
        std::vector<CheckLine> columnLines;
        bool columnsReadable = true;
        for (const ContractColumn& column : relation.columns) {
            const QString object = relation.qualifiedName() + u'.' + column.name;
            const QString columnNeeds = valueClassName(column.value);
            const Rows c = db.query(kColumn, {found.text(0, 0), column.name, role});
            if (c.count() == 0)
                columnLines.push_back(
                    missing(QStringLiteral("coluna"), object, columnNeeds, QStringLiteral("ausente"), column.features));
            else if (!holds(column.value, c.text(0, 0), c.text(0, 1)))
                columnLines.push_back(missing(QStringLiteral("coluna"), object, columnNeeds,
                                              QStringLiteral("tipo errado: %1").arg(c.text(0, 1)), column.features));
            else
                columnLines.push_back(ok(QStringLiteral("coluna"), object, columnNeeds));
            columnsReadable = columnsReadable && (c.count() == 0 || c.flag(0, 2));
        }
        const bool usable = (found.flag(0, 1) || (!scratch && columnsReadable)) && (!scratch || found.flag(0, 2));
        lines.push_back(usable ? ok(kind, relation.qualifiedName(), needs)
                               : missing(kind, relation.qualifiedName(), needs,
                                         QStringLiteral("sem acesso para %1").arg(role), relation.features));
        lines.insert(lines.end(), columnLines.begin(), columnLines.end());
    }
}

void checkRoutines(AdminSession& db, const QString& role, std::vector<CheckLine>& lines)
{
    for (const ContractRoutine& routine : erpContract().routines) {
        const QString kind = routine.procedure ? QStringLiteral("procedimento") : QStringLiteral("função");
        const Rows found = db.query(kRoutine, {routine.schema, routine.name, routine.arguments, role});
        const QString needs = QStringLiteral("execute");
        if (found.count() == 0)
            lines.push_back(missing(kind, routine.signature(), needs, QStringLiteral("ausente"), routine.features));
        else if ((found.text(0, 0) == u'p') != routine.procedure)
            lines.push_back(missing(kind, routine.signature(), needs,
                                    routine.procedure ? QStringLiteral("uma função, não um procedimento")
                                                      : QStringLiteral("não é uma função"),
                                    routine.features));
        else if (!routine.procedure && found.text(0, 2) != routine.result)
            lines.push_back(missing(kind, routine.signature(), needs,
                                    QStringLiteral("retorna %1, não %2").arg(found.text(0, 2), routine.result),
                                    routine.features));
        else if (!found.flag(0, 1))
            lines.push_back(missing(kind, routine.signature(), needs, QStringLiteral("sem acesso para %1").arg(role),
                                    routine.features));
        else
            lines.push_back(ok(kind, routine.signature(), needs));
    }
}

// The module's own objects: its version, and the objects behind the
// scratch tables (which every scratch table's user needs). The version is
// in the module's records, which only the login's own rights read (the ERP's
// role may read them: a member's check tells it). Records whose owner or
// kind the module does not trust are a failure, and are not read.
void checkModule(AdminSession& db, const QString& role, int latestVersion, std::vector<CheckLine>& lines)
{
    const QString needs = QStringLiteral("versão %1").arg(latestVersion);
    const QString install = QStringLiteral(": rode pcp063 --install-database");
    if (const QString untrusted = untrustedRecords(db); !untrusted.isEmpty()) {
        lines.push_back(missing(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs, untrusted, everything()));
        return;
    }
    QStringList schemas = {QStringLiteral("pcp063")};
    for (const QString& name : moduleRelations() + moduleRoutines())
        schemas << splitQualified(name).schema;
    schemas.removeDuplicates();
    const QString unreadable = unreadableSchema(db, schemas);
    InstalledModule state;
    bool known = false;
    if (!unreadable.isEmpty()) {
        lines.push_back(warning(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("impossível saber: ") + noRightToRead(unreadable)));
    } else {
        try {
            state = installedModule(db);
            known = true;
        } catch (const DatabaseError& e) {
            lines.push_back(warning(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                                    QStringLiteral("não foi possível ler os seus registros: %1").arg(e.message())));
        }
    }
    if (known) {
        if (!state.foreign.isEmpty())
            lines.push_back(missing(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                                    QStringLiteral("%1 existem e não são do módulo").arg(state.foreign.join(u',')),
                                    everything()));
        else if (state.version == 0)
            lines.push_back(missing(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                                    QStringLiteral("não instalado") + install, everything()));
        else if (state.unrecorded)
            lines.push_back(
                warning(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                        QStringLiteral("objetos do pacote %1, sem registro").arg(state.packageVersion) + install));
        else if (state.version < latestVersion)
            lines.push_back(warning(
                QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                QStringLiteral("versão %1 (pacote %2)").arg(state.version).arg(state.packageVersion) + install));
        else if (state.version > latestVersion)
            lines.push_back(warning(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                                    QStringLiteral("versão %1 (pacote %2), mais nova que esta ferramenta")
                                        .arg(state.version)
                                        .arg(state.packageVersion)));
        else
            lines.push_back(ok(QStringLiteral("módulo"), QStringLiteral("pcp063"), needs,
                               QStringLiteral("versão %1 (pacote %2)").arg(state.version).arg(state.packageVersion)));
        if (state.version == 0)
            return;
    }
    for (const QString& name : moduleRelations()) {
        const QualifiedName q = splitQualified(name);
        if (db.query(kRelationExists, {q.schema, q.name}).flag(0, 0))
            lines.push_back(ok(QStringLiteral("módulo"), name, QStringLiteral("presente")));
        else
            lines.push_back(missing(QStringLiteral("módulo"), name, QStringLiteral("presente"),
                                    QStringLiteral("ausente") + install, everything()));
    }
    for (const QString& signature : moduleRoutines()) {
        const QualifiedName q = splitQualified(signature);
        const Rows found = db.query(kRoutine, {q.schema, q.name, q.arguments, role});
        if (found.count() == 0)
            lines.push_back(missing(QStringLiteral("módulo"), signature, QStringLiteral("execute"),
                                    QStringLiteral("ausente") + install, everything()));
        else if (!found.flag(0, 1))
            lines.push_back(missing(QStringLiteral("módulo"), signature, QStringLiteral("execute"),
                                    QStringLiteral("sem acesso para %1").arg(role), everything()));
        else
            lines.push_back(ok(QStringLiteral("módulo"), signature, QStringLiteral("execute")));
    }
}

void checkIndexes(AdminSession& db, std::vector<CheckLine>& lines)
{
    for (const RecommendedIndex& index : erpContract().indexes) {
        const QString object = index.qualifiedTable() + u'(' + index.columns.join(u',') + u')';
        // The index that serves it is found through its table's name, which
        // the login's own rights must reach.
        const QString unreadable = unreadableSchema(db, {index.schema});
        if (!unreadable.isEmpty()) {
            lines.push_back(warning(QStringLiteral("índice"), object, QStringLiteral("recomendado"),
                                    QStringLiteral("impossível saber: ") + noRightToRead(unreadable)));
            continue;
        }
        const ExistingIndex existing = existingIndex(db, index);
        if (existing.valid)
            lines.push_back(ok(QStringLiteral("índice"), object, QStringLiteral("recomendado"),
                               QStringLiteral("ok: %1").arg(existing.name)));
        else
            lines.push_back(warning(QStringLiteral("índice"), object, QStringLiteral("recomendado"),
                                    existing.name.isEmpty() ? QStringLiteral("ausente: os mapas rodam mais devagar")
                                                            : QStringLiteral("inválido: %1").arg(existing.name),
                                    index.features));
    }
}

void checkSettings(AdminSession& db, std::vector<CheckLine>& lines)
{
    const Rows s = db.query(kDatabaseSettings);
    const QString version = s.text(0, 1);
    if (s.text(0, 0).toInt() >= 150000)
        lines.push_back(ok(QStringLiteral("configuração"), QStringLiteral("server_version"), QStringLiteral("15 ou posterior"),
                           QStringLiteral("ok: %1").arg(version)));
    else
        lines.push_back(warning(QStringLiteral("configuração"), QStringLiteral("server_version"),
                                QStringLiteral("15 ou posterior"),
                                QStringLiteral("%1: versão em que o módulo não é testado").arg(version)));
    const QString encoding = s.text(0, 2);
    if (encoding == QStringLiteral("UTF8"))
        lines.push_back(ok(QStringLiteral("configuração"), QStringLiteral("encoding"), QStringLiteral("UTF8"),
                           QStringLiteral("ok: UTF8")));
    else
        lines.push_back(warning(QStringLiteral("configuração"), QStringLiteral("encoding"), QStringLiteral("UTF8"),
                                QStringLiteral("%1: textos que ela não comporta são recusados").arg(encoding)));
    const QString collation = s.text(0, 3) == u'i' ? s.text(0, 4) : s.text(0, 5);
    const bool brazilian =
        collation.startsWith(QStringLiteral("pt-BR")) || collation.startsWith(QStringLiteral("pt_BR"));
    if (brazilian)
        lines.push_back(ok(QStringLiteral("configuração"), QStringLiteral("collation"), QStringLiteral("pt-BR"),
                           QStringLiteral("ok: %1").arg(collation)));
    else
        lines.push_back(warning(QStringLiteral("configuração"), QStringLiteral("collation"), QStringLiteral("pt-BR"),
                                QStringLiteral("%1: os nomes não se ordenam como em português").arg(collation)));
    lines.push_back(ok(QStringLiteral("configuração"), QStringLiteral("jit"), QStringLiteral("qualquer"),
                       QStringLiteral("ok: %1 (os comandos dos mapas rodam sem ele)").arg(s.text(0, 6))));
}

// A name as a statement to paste would write it: bare when it may be.
QString sqlName(AdminSession& db, const QString& name)
{
    static const QRegularExpression bare(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return bare.match(name).hasMatch() ? name : db.quoted(name);
}

// The schemas a search path names, in its order, as the server reads it:
// names separated by commas, a quoted one as written, any other in lower
// case; "$user" stands for each of `users`. The session's own temporary
// schema is nobody else's and is left out.
QStringList schemasOnPath(const QString& searchPath, const QStringList& users)
{
    static const QRegularExpression item(QStringLiteral("\\s*(?:\"((?:[^\"]|\"\")*)\"|([^,\\s]+))\\s*(?:,|$)"));
    QStringList schemas;
    for (auto it = item.globalMatch(searchPath); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.hasCaptured(1) ? m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                              : m.captured(2).toLower();
        if (name == QStringLiteral("$user"))
            schemas << users;
        else if (!name.isEmpty() && name != QStringLiteral("pg_temp"))
            schemas << name;
    }
    schemas.removeDuplicates();
    return schemas;
}

// Every schema on the search path the ERP's sessions start with (public
// always: it is every session's unless set otherwise) that others than its
// owner may create in. PostgreSQL prefers an operator or function whose
// argument types match exactly to one that needs a cast, wherever its
// schema stands on the path, even after pg_catalog: a member's
// =(varchar, varchar) there runs in every statement that compares two such
// values, as whoever runs it, and a member's =(varchar, name) answers for
// the ERP's company rights. The module's own session looks in the catalog
// alone, but the ERP's sessions and the ERP's functions without a path of
// their own do not.
void checkSearchPath(AdminSession& db, const QString& login, const QString& role, std::vector<CheckLine>& lines)
{
    const QString needs = QStringLiteral("create: só o dono");
    const QStringList schemas =
        schemasOnPath(QStringLiteral("public, ") + db.query(kStartingSearchPath).value(), {login, role});
    for (const QString& schema : schemas) {
        const Rows creators = db.query(kSchemaCreators, {schema, role});
        if (creators.count() == 0)
            continue;
        // The widest of those who may: revoking it from them is the first step.
        const QString who = creators.flag(0, 0)   ? QStringLiteral("PUBLIC")
                            : creators.flag(0, 1) ? role
                            : creators.flag(0, 2) ? login
                                                  : QString();
        if (who.isEmpty()) {
            lines.push_back(ok(QStringLiteral("esquema"), schema, needs));
            continue;
        }
        lines.push_back(warning(
            QStringLiteral("esquema"), schema, needs,
            QStringLiteral("aberto a CREATE para %1 no search_path: uma função ou um operador criado ali pode tomar o "
                           "lugar do catálogo nas sessões dos outros (CVE-2018-1058); REVOKE CREATE ON SCHEMA %2 FROM "
                           "%3, e dê às funções do ERP que o módulo chama (tavro.permissao_empresa acima de todas) "
                           "um search_path fixo")
                .arg(who, sqlName(db, schema), who == QStringLiteral("PUBLIC") ? who : sqlName(db, who))));
    }
}

// How planning one statement as the role ended.
struct Outcome {
    // Fails means that the server refused the statement; NotTried that its values could not be
    // bound, so the server never saw it.
    enum class Kind { Ok, Fails, NotTried } kind = Kind::Ok;
    QString message;
};

// Plans one statement on the session registered under kCheckSession, so that session must already
// hold the connection, with the transaction open and the role set. The two steps are caught apart
// because they mean different things: a failed bind says nothing of the database, a failed open()
// does.
Outcome plan(const MapStatement& statement)
{
    Query query(kCheckSession);
    query.setSqlText(QString::fromLatin1(kExplain) + statement.sql);
    try {
        statement.bind(query);
    } catch (const Error& e) {
        return {Outcome::Kind::NotTried, e.message()};
    }
    try {
        // Each statement under a savepoint of the database layer's own, so
        // one that fails leaves the transaction usable for the next.
        query.open();
    } catch (const DatabaseError& e) {
        return {Outcome::Kind::Fails, e.message()};
    }
    return {};
}

// A line per map: its statements planned as the role, with the values a
// plain run binds. Planning opens each relation and function the executor
// would (EXPLAIN without ANALYZE starts the executor and runs nothing), with
// the rights it would check: the role's own, and through a view those of
// the view's owner.
void checkMaps(AdminSession& db, const QString& role, const QString& notRun, std::vector<CheckLine>& lines)
{
    const QString needs = QStringLiteral("planeja como %1").arg(role);
    const std::vector<MapStatements> maps = mapStatements();
    const auto notRunLines = [&](const QString& why) {
        for (const MapStatements& map : maps)
            lines.push_back(warning(QStringLiteral("mapa"), map.map, needs, QStringLiteral("não rodado: ") + why));
    };
    if (!notRun.isEmpty()) {
        notRunLines(notRun);
        return;
    }
    const Transaction neverCommitted(db.connection());
    try {
        db.execute(QString::fromLatin1(kSetLocalRole).arg(db.quoted(role)).toUtf8().constData());
    } catch (const DatabaseError& e) {
        notRunLines(e.message());
        return;
    }
    Database session(kCheckSession);
    session.adoptHandle(db.connection());
    // A session that cannot write runs the maps' read-only statements: the
    // check plans those, and says why.
    const bool writes = session.canWrite();
    if (!writes)
        lines.push_back(ok(QStringLiteral("configuração"), QStringLiteral("sessão"), QStringLiteral("qualquer"),
                           db.query(kInRecovery).flag(0, 0)
                               ? QStringLiteral("ok: réplica em recuperação (hot standby): planejados os comandos "
                                                "que só leem")
                               : QStringLiteral("ok: somente leitura: planejados os comandos que só leem")));
    const SessionKind kind = writes ? SessionKind::Writing : SessionKind::ReadOnly;
    // The stock map plans its sources' statements again: each text once.
    std::map<QString, Outcome> planned;
    for (const MapStatements& map : maps) {
        // The statements by what the server said of them, in their order.
        std::vector<std::pair<QString, QStringList>> failures, untried;
        const auto note = [](std::vector<std::pair<QString, QStringList>>& said, const Outcome& outcome,
                             const QString& label) {
            auto same =
                std::find_if(said.begin(), said.end(), [&](const auto& s) { return s.first == outcome.message; });
            if (same == said.end())
                said.push_back({outcome.message, {label}});
            else
                same->second << label;
        };
        for (const MapStatement& statement : map.statements) {
            if (statement.runsIn != SessionKind::Any && statement.runsIn != kind)
                continue;
            auto it = planned.find(statement.sql);
            if (it == planned.end())
                it = planned.emplace(statement.sql, plan(statement)).first;
            if (it->second.kind == Outcome::Kind::Fails)
                note(failures, it->second, statement.label);
            else if (it->second.kind == Outcome::Kind::NotTried)
                note(untried, it->second, statement.label);
        }
        const auto told = [](const std::vector<std::pair<QString, QStringList>>& said) {
            QStringList parts;
            for (const auto& [message, labels] : said)
                parts << (labels.size() == 1 ? QStringLiteral("%1 (%2)").arg(message, labels.front())
                                             : QStringLiteral("%1 (%2 e mais %3)")
                                                   .arg(message, labels.front())
                                                   .arg(labels.size() - 1));
            return parts.join(QStringLiteral("; "));
        };
        if (!failures.empty())
            lines.push_back(missing(QStringLiteral("mapa"), map.map, needs, QStringLiteral("falha: ") + told(failures),
                                    map.feature));
        else if (!untried.empty())
            lines.push_back(
                warning(QStringLiteral("mapa"), map.map, needs, QStringLiteral("não tentado: ") + told(untried)));
        else
            lines.push_back(ok(QStringLiteral("mapa"), map.map, needs));
    }
    session.detachHandle();
}

} // namespace

bool CheckReport::fit() const
{
    return std::none_of(lines.begin(), lines.end(),
                        [](const CheckLine& line) { return line.state == CheckLine::State::Missing; });
}

// Joins the features of the Missing lines. A Missing line may carry none, so 0 here does not prove
// the database fit; fit() answers that.
unsigned CheckReport::broken() const
{
    unsigned features = 0;
    for (const CheckLine& line : lines)
        if (line.state == CheckLine::State::Missing)
            features |= line.breaks;
    return features;
}

bool CheckReport::loginMaySetRole() const
{
    return std::none_of(lines.begin(), lines.end(),
                        [](const CheckLine& line) { return line.state == CheckLine::State::Refused; });
}

QString CheckReport::table() const
{
    const auto state = [](const CheckLine& line) {
        return line.state == CheckLine::State::Warning ? QStringLiteral("AVISO ") + line.found : line.found;
    };
    const auto affects = [](const CheckLine& line) {
        if (line.breaks == 0)
            return QString();
        const QString features = featureSummary(line.breaks).join(u',');
        switch (line.state) {
        case CheckLine::State::Missing:
            return QStringLiteral("quebra ") + features;
        case CheckLine::State::Refused:
            return QStringLiteral("quebra %1 para este login").arg(features);
        case CheckLine::State::Ok:
        case CheckLine::State::Warning:
            break;
        }
        return QStringLiteral("retarda ") + features;
    };
    const QString headings[] = {QStringLiteral("TIPO"), QStringLiteral("OBJETO"), QStringLiteral("REQUER"),
                                QStringLiteral("ESTADO"), QStringLiteral("EFEITO")};
    qsizetype kindWidth = headings[0].size(), objectWidth = headings[1].size(), needsWidth = headings[2].size(),
              stateWidth = headings[3].size();
    for (const CheckLine& line : lines) {
        kindWidth = std::max(kindWidth, line.kind.size());
        objectWidth = std::max(objectWidth, line.object.size());
        needsWidth = std::max(needsWidth, line.needs.size());
        stateWidth = std::max(stateWidth, state(line).size());
    }
    const auto row = [&](const QString& a, const QString& b, const QString& c, const QString& d, const QString& e) {
        return QStringLiteral("%1  %2  %3  %4  %5")
                   .arg(a, -static_cast<int>(kindWidth))
                   .arg(b, -static_cast<int>(objectWidth))
                   .arg(c, -static_cast<int>(needsWidth))
                   .arg(d, -static_cast<int>(stateWidth))
                   .arg(e)
                   .trimmed() +
               u'\n';
    };
    QString out = row(headings[0], headings[1], headings[2], headings[3], headings[4]);
    for (const CheckLine& line : lines)
        out += row(line.kind, line.object, line.needs, state(line), affects(line));
    return out;
}

CheckReport checkDatabase(AdminSession& db, int latestVersion)
{
    CheckReport report;
    const ErpContract& contract = erpContract();
    const Rows who = db.query(kLogin, {contract.role});
    report.login = who.text(0, 0);
    const int serverVersion = who.text(0, 1).toInt();
    const Membership member = membership(db, report.login, contract.role, who.flag(0, 2), serverVersion);
    // The module's statements run under the ERP's role (its own connection
    // enables it; an ERP user is a member); without it, as the login itself.
    report.role = member.roleExists ? contract.role : report.login;

    // The login's own line: whether it may run the maps, which the rest of
    // the table does not decide.
    const QString setsRole = QStringLiteral("pode assumir %1").arg(contract.role);
    report.lines.push_back(member.maySet ? ok(QStringLiteral("login"), report.login, setsRole)
                                         : CheckLine{QStringLiteral("login"), report.login, setsRole,
                                                     CheckLine::State::Refused, member.why, everything()});
    if (member.roleExists)
        report.lines.push_back(ok(QStringLiteral("papel"), contract.role, QStringLiteral("existe")));
    else
        report.lines.push_back(missing(QStringLiteral("papel"), contract.role, QStringLiteral("existe"),
                                       QStringLiteral("ausente"), everything()));

    for (const QString& schema : contract.schemas) {
        const Rows found = db.query(kSchema, {schema, report.role});
        const unsigned features = contract.schemaFeatures(schema);
        if (!found.flag(0, 0))
            report.lines.push_back(missing(QStringLiteral("esquema"), schema, QStringLiteral("usage"),
                                           QStringLiteral("ausente"), features));
        else if (!found.flag(0, 1))
            report.lines.push_back(missing(QStringLiteral("esquema"), schema, QStringLiteral("usage"),
                                           QStringLiteral("sem acesso para %1").arg(report.role), features));
        else
            report.lines.push_back(ok(QStringLiteral("esquema"), schema, QStringLiteral("usage")));
    }
    checkRelations(db, report.role, report.lines);
    checkRoutines(db, report.role, report.lines);
    checkModule(db, report.role, latestVersion, report.lines);
    checkIndexes(db, report.lines);
    checkSettings(db, report.lines);
    checkSearchPath(db, report.login, contract.role, report.lines);
    checkMaps(db, report.role, member.maySet ? QString() : member.why, report.lines);
    return report;
}

} // namespace pcp063::deploy
