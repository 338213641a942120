#include "deploy/ModuleInstall.h"

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "db/Errors.h"
#include "db/Transaction.h"
#include "deploy/AdminSession.h"
#include "deploy/ErpContract.h"
#include "deploy/ModuleVersion.h"
#include "deploy/ObjectsInUse.h"
#include "deploy/TrustedRecords.h"

namespace pcp063::deploy {

namespace {

// The records of what the module installed: the scripts applied and the
// indexes it built, each index with the definition it was built with.
// Readable by the ERP's role, so that any user's check can tell the version.
const char* const kCreateRecords = R"SQL(
CREATE SCHEMA IF NOT EXISTS pcp063;
CREATE TABLE IF NOT EXISTS pcp063.migracao (
    numero         integer PRIMARY KEY,
    nome           text NOT NULL,
    versao_pacote  text NOT NULL,
    aplicada_em    timestamptz NOT NULL DEFAULT now(),
    aplicada_por   text NOT NULL DEFAULT current_user
);
CREATE TABLE IF NOT EXISTS pcp063.indice (
    esquema  text NOT NULL,
    nome     text NOT NULL,
    tabela   text NOT NULL,
    PRIMARY KEY (esquema, nome)
);
ALTER TABLE pcp063.indice ADD COLUMN IF NOT EXISTS definicao text;
REVOKE ALL ON SCHEMA pcp063 FROM PUBLIC;
GRANT USAGE ON SCHEMA pcp063 TO tavro_user;
GRANT SELECT ON pcp063.migracao, pcp063.indice TO tavro_user;
)SQL";


// The time and the login come from the table's defaults. The number is the primary key, so
// recording a script twice fails and takes the whole install transaction with it.
const char* const kRecordMigration = R"SQL(
INSERT INTO pcp063.migracao (numero, nome, versao_pacote) VALUES (CAST($1 AS integer), $2, $3))SQL";

const char* const kRelationExists = "SELECT to_regclass($1) IS NOT NULL";
const char* const kRelationOid = "SELECT COALESCE(CAST(CAST(to_regclass($1) AS oid) AS text), '0')";
const char* const kRoutineExists = "SELECT to_regprocedure($1) IS NOT NULL";
const char* const kSchemaExists = "SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = $1)";
const char* const kRoleExists = "SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1)";

// What the schema pcp063 holds besides the module's records, for a removal
// that has to keep it.
const char* const kSchemaContents = R"SQL(
SELECT string_agg(c.relname, ', ' ORDER BY c.relname)
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = 'pcp063' AND c.relkind IN ('r', 'v', 'm', 'S', 'f', 'p'))SQL";

// The records of maps sent that a removal kept: a schema pcp063 holding
// the table pcp063.envio of the schema's owner and nothing else but the
// table's own sequence and indexes. Whether the schema is the installing
// login's, and whose it is: a schema of that name that another login made
// is never taken for it.
const char* const kKeptSentRecords = R"SQL(
SELECT n.nspowner = (SELECT oid FROM pg_roles WHERE rolname = current_user), pg_get_userbyid(n.nspowner)
  FROM pg_namespace n
 WHERE n.nspname = 'pcp063'
   AND EXISTS (SELECT 1 FROM pg_class c
                WHERE c.relnamespace = n.oid AND c.relname = 'envio' AND c.relkind = 'r'
                  AND c.relowner = n.nspowner)
   AND NOT EXISTS (SELECT 1 FROM pg_class c
                    WHERE c.relnamespace = n.oid
                      AND NOT (c.relname IN ('envio', 'envio_id_envio_seq', 'envio_pkey', 'envio_periodo', 'envio_numero',
                                           'envio_cadeia', 'envio_cadeia_pkey')
                               AND c.relowner = n.nspowner))
   AND NOT EXISTS (SELECT 1 FROM pg_proc p WHERE p.pronamespace = n.oid))SQL";

const char* const kSentRecordCount = "SELECT count(*) FROM pcp063.envio";
const char* const kDropSentRecords = "DROP TABLE pcp063.envio";
// The chains' heads go with the records they head.
const char* const kDropSentChains = "DROP TABLE IF EXISTS pcp063.envio_cadeia";
const char* const kDropSentDigest = "DROP FUNCTION IF EXISTS pcp063.resumo_das_linhas(jsonb)";
// Kept without the module, the records are the owner's alone: no rule of
// the module's, no right of anyone else's on them or their schema, nothing
// that holds on to an object of the ERP's. The next install makes the
// rules again.
const char* const kCloseSentRecords = R"SQL(
ALTER TABLE pcp063.envio DROP CONSTRAINT IF EXISTS envio_resumo_confere;
DROP POLICY IF EXISTS envio_leitura ON pcp063.envio;
DROP POLICY IF EXISTS envio_inclusao ON pcp063.envio;
DO $$
DECLARE
    grantee text;
BEGIN
    FOR grantee IN
        SELECT DISTINCT CAST(CAST(a.grantee AS regrole) AS text)
          FROM pg_namespace n, aclexplode(n.nspacl) a
         WHERE n.nspname = 'pcp063' AND a.grantee NOT IN (0, n.nspowner)
    LOOP
        EXECUTE format('REVOKE ALL ON SCHEMA pcp063 FROM %s', grantee);
    END LOOP;
    FOR grantee IN
        SELECT DISTINCT CAST(CAST(a.grantee AS regrole) AS text)
          FROM pg_class c, aclexplode(c.relacl) a
         WHERE c.oid = CAST('pcp063.envio' AS regclass) AND a.grantee NOT IN (0, c.relowner)
        UNION
        SELECT DISTINCT CAST(CAST(a.grantee AS regrole) AS text)
          FROM pg_attribute t JOIN pg_class c ON c.oid = t.attrelid, aclexplode(t.attacl) a
         WHERE c.oid = CAST('pcp063.envio' AS regclass) AND a.grantee NOT IN (0, c.relowner)
    LOOP
        EXECUTE format('REVOKE ALL ON pcp063.envio FROM %s', grantee);
    END LOOP;
END $$;
)SQL";

// Installs and removals one at a time, whoever runs them, for the whole run:
// the indexes are built outside any transaction. Number 0 of the scratch
// tables' class is never a session's.
const char* const kTryInstallLock = "SELECT pg_try_advisory_lock(1413567058, 0)";
// pg_locks shows a lock taken with two integer keys as classid and objid, with objsubid 2.
// Advisory locks are per database, hence the last condition: the same keys held in another
// database do not block this one.
const char* const kInstallLockHolder = R"SQL(
SELECT string_agg(format('process %s (login %s)', l.pid, COALESCE(a.usename, '?')), ', ')
  FROM pg_locks l
  LEFT JOIN pg_stat_activity a ON a.pid = l.pid
 WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objid = 0 AND l.objsubid = 2 AND l.granted
   AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))SQL";
// Any login may take an advisory lock: a run does not wait for ever.
constexpr auto kInstallLockPatience = std::chrono::minutes(10);
// The lock belongs to the session, not to a transaction, so neither COMMIT nor ROLLBACK gives it
// back; this statement or the end of the session does.
const char* const kInstallUnlock = "SELECT pg_advisory_unlock(1413567058, 0)";

// How long any one statement of an install or removal waits for a lock (a
// table's, or another transaction's end) before it gives up and names the
// sessions it waited for. While it waits, every session that asks for the
// same table after it queues behind it: a colleague's map waits no longer.
constexpr int kLockTimeoutSeconds = 5;
const char* const kLockNotAvailable = "55P03";
const char* const kDependentObjectsStillExist = "2BP01";
const char* const kLockRelation = "LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE";

// The module's records besides its objects.
const char* const kRecordRelations[] = {"pcp063.migracao", "pcp063.indice"};

// The CREATE, COMMENT, DROP, GRANT and REVOKE statements below write this name out, since a role
// name cannot be a parameter there. A change has to be made in all of them.
const char* const kSessionRole = "pcp063_sessao";

// The role as the install made it: no login, no powers, no role it belongs
// to, nobody who may become it, and the install's mark. Its members other
// than the installing login would read every session's secret.
const char* const kRoleState = R"SQL(
SELECT NOT r.rolcanlogin AND NOT r.rolsuper AND NOT r.rolcreaterole AND NOT r.rolcreatedb
       AND NOT r.rolreplication AND NOT r.rolbypassrls,
       COALESCE(shobj_description(r.oid, 'pg_authid'), '') = $2,
       NOT EXISTS (SELECT 1 FROM pg_auth_members m
                    WHERE (m.roleid = r.oid AND m.member <> (SELECT oid FROM pg_roles WHERE rolname = current_user))
                       OR m.member = r.oid)
  FROM pg_roles r
 WHERE r.rolname = $1)SQL";

// Compared as a whole with the role's comment, so it must stay equal to the text in kMarkRole.
// With another wording, a role made earlier would count as not the module's: an install would
// refuse and a removal would leave it.
const char* const kRoleMark = "pcp063: owns the module's session functions; made by pcp063 --install-database";
const char* const kCreateRole = "CREATE ROLE pcp063_sessao NOLOGIN NOINHERIT";
// COMMENT takes only a literal, not a parameter, so the mark is repeated here with its apostrophe
// doubled for SQL.
const char* const kMarkRole =
    "COMMENT ON ROLE pcp063_sessao IS 'pcp063: owns the module''s session functions; made by pcp063 --install-database'";
const char* const kDropRole = "DROP ROLE pcp063_sessao";

// A new owner of a function must be a role the installing login may
// become (from PostgreSQL 16, a membership that allows SET ROLE; the maker
// of a role is a member without it); a superuser may give any.
const char* const kInstallerMayBecomeRole = R"SQL(
SELECT rolsuper OR pg_has_role(current_user, $1,
                               CASE WHEN CAST(current_setting('server_version_num') AS integer) >= 160000
                                    THEN 'SET' ELSE 'MEMBER' END)
  FROM pg_roles WHERE rolname = current_user)SQL";
// Answers whether the server is PostgreSQL 16 or later, not which version it is.
const char* const kServerVersion = "SELECT CAST(current_setting('server_version_num') AS integer) >= 160000";
const char* const kJoinRole = "GRANT pcp063_sessao TO CURRENT_USER";
// The INHERIT and SET options of a membership exist from PostgreSQL 16 on; older servers reject
// the syntax and get kJoinRole. INHERIT FALSE keeps the role's rights from passing to the login,
// and SET TRUE is what allows it to hand over ownership.
const char* const kJoinRoleWithSet = "GRANT pcp063_sessao TO CURRENT_USER WITH INHERIT FALSE, SET TRUE";
const char* const kLeaveRole = "REVOKE pcp063_sessao FROM CURRENT_USER";

// definicao is NULL in a row written before the column was added; dropBuiltIndexes and
// buildIndexes then work the definition out from the recommended list.
const char* const kBuiltIndexes = R"SQL(
SELECT esquema, nome, definicao FROM pcp063.indice ORDER BY esquema, nome)SQL";

const char* const kRecordedIndex = R"SQL(
SELECT definicao FROM pcp063.indice WHERE esquema = $1 AND nome = $2)SQL";

// A name recorded before gets the new table and definition, so building an index again needs no
// delete first.
const char* const kRecordIndex = R"SQL(
INSERT INTO pcp063.indice (esquema, nome, tabela, definicao) VALUES ($1, $2, $3, $4)
    ON CONFLICT (esquema, nome) DO UPDATE SET tabela = EXCLUDED.tabela, definicao = EXCLUDED.definicao)SQL";

const char* const kForgetIndex = "DELETE FROM pcp063.indice WHERE esquema = $1 AND nome = $2";

const char* const kRecordedIndexes = "SELECT esquema, nome, definicao FROM pcp063.indice ORDER BY esquema, nome";

// The definition of the index the install builds, as the catalog writes
// an index's definition back: names quoted as the server quotes them.
const char* const kIndexDefinition = R"SQL(
SELECT format('CREATE INDEX %s ON %s.%s USING btree (%s)', quote_ident($1), quote_ident($2), quote_ident($3),
              array_to_string(ARRAY(SELECT quote_ident(u.coluna)
                                      FROM unnest(CAST($4 AS text[])) WITH ORDINALITY AS u(coluna, n)
                                     ORDER BY u.n), ', ')))SQL";

// Whatever holds a name in a schema: its kind, and for an index its
// definition and whether it is valid.
const char* const kObjectByName = R"SQL(
SELECT c.relkind::text,
       CASE WHEN c.relkind = 'i' THEN pg_get_indexdef(c.oid) END,
       COALESCE(i.indisvalid, false),
       CASE c.relkind WHEN 'i' THEN 'um índice em ' || CAST(i.indrelid AS regclass)::text
                      WHEN 'r' THEN 'uma tabela' WHEN 'v' THEN 'uma view' WHEN 'S' THEN 'uma sequência'
                      ELSE 'uma relação' END,
       COALESCE(CAST(i.indrelid AS regclass)::text, '')
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_index i ON i.indexrelid = c.oid
 WHERE n.nspname = $1 AND c.relname = $2)SQL";

// The release whose objects carry no records: the first.
const char* const kUnrecordedRelease = "0.1.0";

// The first release's objects, by which a database that holds them without
// records is known.
QStringList firstReleaseObjects()
{
    // installedModule takes a database for this release only when every one of these and of
    // firstReleaseRoutines is there. Names taken out or added would change which databases are
    // recognised.
    return {QStringLiteral("tavro.sessao_numero"),
            QStringLiteral("tavro.tavro_session_linhas"),
            QStringLiteral("tavro.tavro_session"),
            QStringLiteral("tavro.clausula_in_linhas"),
            QStringLiteral("tavro.clausula_in"),
            QStringLiteral("tavro_ven.mapa_sif_pcp063_tmp_linhas"),
            QStringLiteral("tavro_ven.mapa_sif_pcp063_tmp"),
            QStringLiteral("tavro_fis.inconsistencia_pendente_linhas"),
            QStringLiteral("tavro_fis.inconsistencia_pendente"),
            QStringLiteral("tavro_fis.inconsistencia_contabilizacao_linhas"),
            QStringLiteral("tavro_fis.inconsistencia_contabilizacao")};
}

QStringList firstReleaseRoutines()
{
    return {QStringLiteral("tavro.abre_sessao()"), QStringLiteral("tavro.sessao_atual()"),
            QStringLiteral("tavro.sessao_viva(bigint)"), QStringLiteral("tavro.limpa_sessoes_encerradas(bigint)")};
}

// The module's objects change under read committed whatever the server's
// default, so that each statement sees what the ones before it made.
constexpr const char* kBeginInstall = "BEGIN ISOLATION LEVEL READ COMMITTED";

// Runs `statement` inside the open transaction; on failure the transaction
// goes on as it was before it, and the failure is returned.
std::optional<DatabaseError> attempt(AdminSession& db, const char* statement)
{
    Transaction savepoint(db.connection(), kBeginInstall, "pcp063_tentativa");
    try {
        db.execute(statement);
    } catch (const DatabaseError& e) {
        savepoint.rollback();
        return e;
    }
    savepoint.commit();
    return std::nullopt;
}

// The install's lock, held by this session until it goes.
class InstallLock {
public:
    InstallLock(AdminSession& db, const std::function<void(const QString&)>& report) : m_db(db)
    {
        if (m_db.query(kTryInstallLock).value() == u't')
            return;
        const QString holder = m_db.query(kInstallLockHolder).value();
        report(QStringLiteral("outra instalação ou remoção do módulo roda em %1 (%2); aguardando que termine")
                   .arg(m_db.databaseName(), holder));
        // Asked again and again rather than waited for in one statement: a
        // statement that waits holds a snapshot, and the other run's index
        // build waits for every snapshot older than its own.
        const auto giveUp = std::chrono::steady_clock::now() + kInstallLockPatience;
        do {
            if (std::chrono::steady_clock::now() > giveUp)
                throw InstallRefused(QStringLiteral("%1: o bloqueio da instalação continua com %2 depois de dez minutos; "
                                                    "nada foi alterado")
                                         .arg(m_db.databaseName(), m_db.query(kInstallLockHolder).value()));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (m_db.query(kTryInstallLock).value() != u't');
    }
    ~InstallLock() { PQclear(PQexec(m_db.connection(), kInstallUnlock)); }

private:
    AdminSession& m_db;
};

struct NamedObject {
    bool exists = false;
    bool index = false;
    QString definition;
    bool valid = false;
    QString description;
    QString table; // an index's table
};

NamedObject objectByName(AdminSession& db, const QString& schema, const QString& name)
{
    const Rows rows = db.query(kObjectByName, {schema, name});
    if (rows.count() == 0)
        return {};
    return {true, rows.text(0, 0) == u'i', rows.text(0, 1), rows.flag(0, 2), rows.text(0, 3), rows.text(0, 4)};
}

// Dropped without blocking the ERP's writers, outside any transaction.
void dropIndex(AdminSession& db, const QString& schema, const QString& name)
{
    // Identifiers cannot be parameters of a DDL statement, so they are quoted into the text. IF
    // EXISTS lets the drop pass when the index went away after it was looked up.
    db.execute(QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS %1.%2")
                   .arg(db.quoted(schema), db.quoted(name))
                   .toUtf8()
                   .constData());
}

// Gives the text that pg_get_indexdef is later compared with, letter by letter. Columns b and a of
// table t in schema s, for an index i, give "CREATE INDEX i ON s.t USING btree (b, a)". The
// columns travel as an array literal such as {b,a} without quoting, so they must be plain names
// free of commas, braces and quotes.
QString indexDefinition(AdminSession& db, const RecommendedIndex& index)
{
    return db.query(kIndexDefinition, {index.name, index.schema, index.table, u'{' + index.columns.join(u',') + u'}'})
        .value();
}

QString lockTimeout()
{
    return QString::number(kLockTimeoutSeconds) + u's';
}

// The module's objects by name as the catalog has them now: the current
// names and, for a database that never reached version 3, the first
// releases' names in the ERP's schemas.
ModuleObjects namedModuleObjects(AdminSession& db, bool firstReleaseNames)
{
    QStringList relations = moduleRelations(), routines = moduleRoutines() + moduleInnerRoutines();
    for (const char* records : kRecordRelations)
        relations << QString::fromLatin1(records);
    if (firstReleaseNames) {
        relations << firstReleaseObjects();
        routines << firstReleaseRoutines();
    }
    return moduleObjects(db, relations, routines);
}

// A wait for a lock that ran out, with the sessions that held it.
QString lockWaitReport(AdminSession& db, const QString& run, const QString& waitedFor, const QStringList& holders,
                       const QString& left)
{
    return QStringLiteral("%1: %2 esperou mais de %3 s %4 (%5); %6")
        .arg(db.databaseName(), run, QString::number(kLockTimeoutSeconds), waitedFor,
             holders.isEmpty() ? QStringLiteral("nenhuma sessão o detém mais: rode de novo")
                               : QStringLiteral("detido por ") + holders.join(QStringLiteral("; ")),
             left);
}

// What a removal that stopped leaves: the indexes it dropped before, and
// all else of the module as it was.
QString leftAfter(const QStringList& droppedIndexes)
{
    if (droppedIndexes.isEmpty())
        return QStringLiteral("nada foi alterado");
    return QStringLiteral("ela já tinha removido os índices %1 (os mapas rodam mais devagar sem eles até que "
                          "--install-database --with-indexes os crie de novo); todo o resto do módulo está como estava")
        .arg(droppedIndexes.join(QStringLiteral(", ")));
}

// The refusal of a removal that others' objects or sessions hold on to.
QString inUseRefusal(AdminSession& db, const ObjectsInUse& inUse, const QString& left)
{
    return QStringLiteral("não é possível remover o módulo de %1: %2. Remova esses objetos ou encerre essas sessões e "
                          "rode a remoção de novo; %3")
        .arg(db.databaseName(), inUse.text(), left);
}

} // namespace

// Resolved from the executable's folder and not from the working directory, so the tool finds its
// scripts wherever it is started: a program in x/bin reads x/share/pcp063/migrations.
QString migrationsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/pcp063/migrations"));
}

std::vector<Migration> readMigrations(const QString& folder)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-[a-z0-9-]+\\.sql$"));
    std::map<int, Migration> byNumber;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("não foi possível ler %1: %2").arg(file.fileName(), file.errorString()));
        const int number = m.captured(1).toInt();
        if (byNumber.count(number))
            throw Error(QStringLiteral("%1: dois scripts com o número %2").arg(folder).arg(number));
        byNumber[number] = {number, name, file.readAll()};
    }
    if (byNumber.empty())
        throw Error(QStringLiteral("nenhum script de migração em %1").arg(QDir::cleanPath(dir.absolutePath())));
    std::vector<Migration> migrations;
    for (auto& [number, migration] : byNumber) {
        if (number != static_cast<int>(migrations.size()) + 1)
            throw Error(QStringLiteral("%1: falta o script %2").arg(folder).arg(migrations.size() + 1));
        migrations.push_back(std::move(migration));
    }
    return migrations;
}

QStringList moduleRelations()
{
    return {QStringLiteral("pcp063.sessao_numero"),
            QStringLiteral("pcp063.sessao_emitida"),
            QStringLiteral("pcp063.tavro_session_linhas"),
            QStringLiteral("tavro.tavro_session"),
            QStringLiteral("pcp063.clausula_in_linhas"),
            QStringLiteral("tavro.clausula_in"),
            QStringLiteral("pcp063.mapa_sif_pcp063_tmp_linhas"),
            QStringLiteral("tavro_ven.mapa_sif_pcp063_tmp"),
            QStringLiteral("pcp063.inconsistencia_pendente_linhas"),
            QStringLiteral("tavro_fis.inconsistencia_pendente"),
            QStringLiteral("pcp063.inconsistencia_contabilizacao_linhas"),
            QStringLiteral("tavro_fis.inconsistencia_contabilizacao"),
            QStringLiteral("pcp063.dia_planta"),
            QStringLiteral("pcp063.dia_planta_historico"),
            QStringLiteral("pcp063.envio")};
}

QStringList moduleRoutines()
{
    return {QStringLiteral("pcp063.abre_sessao()"), QStringLiteral("pcp063.sessao_verificada()"),
            QStringLiteral("pcp063.sessao_comprovada()"),
            QStringLiteral("pcp063.sessao_atual()"), QStringLiteral("pcp063.limpa_sessoes_encerradas()"),
            QStringLiteral("pcp063.resumo_das_linhas(jsonb)"),
            // The ERP's role's ways in to the records of maps sent, with
            // their arguments as the catalog writes them.
            QStringLiteral("pcp063.registra_envio(numeric, date, date, text, text, jsonb, jsonb, jsonb, text, text, "
                           "text)"),
            QStringLiteral("pcp063.sela_envios(numeric)"), QStringLiteral("pcp063.envios(numeric, bigint, integer)"),
            QStringLiteral("pcp063.envio_completo(numeric, bigint)"), QStringLiteral("pcp063.cabeca_envios(numeric)"),
            QStringLiteral("pcp063.proximo_envio(numeric)"), QStringLiteral("pcp063.prazo_envio(numeric, date)")};
}

QStringList moduleInnerRoutines()
{
    return {QStringLiteral("pcp063.linhas_de_texto(jsonb)"), QStringLiteral("pcp063.resumo_canonico(jsonb)"),
            QStringLiteral("pcp063.elo_do_envio(text[])"), QStringLiteral("pcp063.campos_do_envio(pcp063.envio)"),
            QStringLiteral("pcp063.campos_do_envio(bigint, numeric, date, date, text, text, jsonb, jsonb, integer, "
                           "text, text, date, text, text, text, text, timestamp with time zone, text)"),
            QStringLiteral("pcp063.falha_do_envio(text, text, text, jsonb, jsonb, jsonb, text)"),
            QStringLiteral("pcp063.envio_atrasado(timestamp with time zone, timestamp with time zone, date)"),
            QStringLiteral("pcp063.cabeca_travada(numeric)"), QStringLiteral("pcp063.dia_planta_carimbo()"),
            QStringLiteral("pcp063.dia_planta_registra()")};
}

QString sessionRole()
{
    return QString::fromLatin1(kSessionRole);
}

InstalledModule installedModule(AdminSession& db)
{
    InstalledModule state;
    state.untrusted = untrustedRecords(db);
    if (state.untrusted.isEmpty() && db.query(kModuleRecordsExistSql).value() == u't') {
        const Rows last = db.query(kLastMigrationSql);
        if (last.count() > 0) {
            state.version = last.text(0, 0).toInt();
            state.packageVersion = last.text(0, 1);
        }
        return state;
    }
    state.foreignSchema = db.query(kSchemaExists, {QStringLiteral("pcp063")}).value() == u't';
    if (state.foreignSchema) {
        const Rows kept = db.query(kKeptSentRecords);
        if (kept.count() > 0 && kept.flag(0, 0) && state.untrusted.isEmpty()) {
            state.foreignSchema = false;
            state.keptSentRecords = true;
            return state;
        }
        if (kept.count() > 0)
            state.sentRecordsOwner = kept.text(0, 1);
    }
    QStringList present, absent;
    for (const QString& name : firstReleaseObjects())
        (db.query(kRelationExists, {name}).value() == u't' ? present : absent) << name;
    for (const QString& name : firstReleaseRoutines())
        (db.query(kRoutineExists, {name}).value() == u't' ? present : absent) << name;
    if (absent.isEmpty() && !state.foreignSchema) {
        state.version = 1;
        state.packageVersion = QString::fromLatin1(kUnrecordedRelease);
        state.unrecorded = true;
    } else {
        state.foreign = present;
    }
    return state;
}

// The installer keeps a reference to the session, which must outlive it, and expects a non-empty
// list of migrations as readMigrations returns it.
ModuleInstaller::ModuleInstaller(AdminSession& db, std::vector<Migration> migrations, QByteArray uninstallScript,
                                 QString packageVersion, std::function<void(const QString&)> report)
    : m_db(db), m_migrations(std::move(migrations)), m_uninstallScript(std::move(uninstallScript)),
      m_packageVersion(std::move(packageVersion)), m_report(std::move(report))
{
}

void ModuleInstaller::refuseUnfitDatabase(const InstalledModule& state)
{
    QStringList reasons;
    for (const char* schema : {"tavro", "tavro_ven", "tavro_fis"})
        if (m_db.query(kSchemaExists, {QString::fromLatin1(schema)}).value() != u't')
            reasons << QStringLiteral("falta o esquema %1 do ERP").arg(QString::fromLatin1(schema));
    if (m_db.query(kRoleExists, {erpContract().role}).value() != u't')
        reasons << QStringLiteral("falta o papel %1 do ERP").arg(erpContract().role);
    if (!state.untrusted.isEmpty())
        reasons << state.untrusted;
    else if (state.foreignSchema && !state.sentRecordsOwner.isEmpty())
        reasons << QStringLiteral("o esquema pcp063 contém uma tabela envio, como a remoção guarda os registros de mapas "
                                  "enviados, mas ele pertence a %1, não a você: se %1 removeu o módulo, instale-o como %1")
                       .arg(state.sentRecordsOwner);
    else if (state.foreignSchema)
        reasons << QStringLiteral("existe um esquema pcp063 sem os registros do módulo (pcp063.migracao): ele não "
                                  "é do módulo");
    if (!state.foreign.isEmpty())
        reasons << QStringLiteral("%1 já existem e não são do módulo").arg(state.foreign.join(QStringLiteral(", ")));
    const Rows role = m_db.query(kRoleState, {sessionRole(), QString::fromLatin1(kRoleMark)});
    if (role.count() > 0 && !(role.flag(0, 0) && role.flag(0, 1) && role.flag(0, 2)))
        reasons << QStringLiteral("o papel %1 existe e não é o que o módulo cria (sem login, sem poderes, sem "
                                  "membros, com o comentário da instalação)")
                       .arg(sessionRole());
    if (!reasons.isEmpty())
        throw InstallRefused(QStringLiteral("não é possível instalar em %1: %2").arg(m_db.databaseName(), reasons.join(QStringLiteral("; "))));
}

// Makes the module's role when the server lacks it, and lets the installing
// login give it functions for this transaction only. True when the login
// joined the role and must leave it again.
bool ModuleInstaller::prepareSessionRole()
{
    if (m_db.query(kRoleExists, {sessionRole()}).value() != u't') {
        if (const auto failed = attempt(m_db, kCreateRole))
            throw InstallRefused(QStringLiteral("não é possível instalar em %1: o papel %2 do módulo não pode ser criado (%3); "
                                                "rode a instalação com um login que possa criar papéis")
                                     .arg(m_db.databaseName(), sessionRole(), failed->message()));
        m_db.execute(kMarkRole);
        m_report(QStringLiteral("criado o papel %1").arg(sessionRole()));
    }
    if (m_db.query(kInstallerMayBecomeRole, {sessionRole()}).value() == u't')
        return false;
    const bool setOption = m_db.query(kServerVersion).value() == u't';
    if (const auto failed = attempt(m_db, setOption ? kJoinRoleWithSet : kJoinRole))
        throw InstallRefused(QStringLiteral("não é possível instalar em %1: o papel %2 não pode receber as funções do módulo "
                                            "(%3); rode a instalação com um login que possa criar papéis")
                                 .arg(m_db.databaseName(), sessionRole(), failed->message()));
    return true;
}

void ModuleInstaller::install(bool withIndexes)
{
    const SessionSetting patience(m_db, QStringLiteral("lock_timeout"), lockTimeout());
    InstallLock lock(m_db, m_report);
    try {
        installObjects();
    } catch (const DatabaseError& e) {
        if (e.sqlState() != QLatin1String(kLockNotAvailable))
            throw;
        throw InstallRefused(lockWaitReport(
            m_db, QStringLiteral("a instalação"), QStringLiteral("por um bloqueio nos objetos do módulo"),
            lockHolders(m_db, namedModuleObjects(m_db, true).relations), QStringLiteral("nada foi alterado")));
    }
    if (withIndexes)
        buildIndexes();
}

// The objects in one transaction: all or nothing.
void ModuleInstaller::installObjects()
{
    const int latest = m_migrations.back().number;
    Transaction transaction(m_db.connection(), kBeginInstall);
    const InstalledModule state = installedModule(m_db);
    if (state.version > latest)
        throw InstallRefused(QStringLiteral("%1 tem os objetos do módulo na versão %2 (pacote %3); este pacote conhece "
                                            "as versões até a %4")
                                 .arg(m_db.databaseName())
                                 .arg(state.version)
                                 .arg(state.packageVersion)
                                 .arg(latest));
    if (state.version == latest && !state.unrecorded) {
        transaction.commit();
        m_report(QStringLiteral("os objetos do módulo em %1 estão na versão %2; nada a alterar")
                     .arg(m_db.databaseName())
                     .arg(latest));
    } else {
        refuseUnfitDatabase(state);
        if (state.keptSentRecords)
            m_report(QStringLiteral("encontrados os registros de mapas enviados que uma remoção guardou (%1); voltam a ser "
                                    "do módulo")
                         .arg(m_db.query(kSentRecordCount).value()));
        m_db.executeScript(kCreateRecords);
        const bool joinedRole = prepareSessionRole();
        if (state.unrecorded) {
            m_db.execute(kRecordMigration, {QStringLiteral("1"), m_migrations.front().name,
                                            QString::fromLatin1(kUnrecordedRelease)});
            m_report(QStringLiteral("encontrados os objetos do pacote %1; registrados como versão 1").arg(QString::fromLatin1(kUnrecordedRelease)));
        }
        for (const Migration& migration : m_migrations) {
            if (migration.number <= state.version)
                continue;
            try {
                m_db.executeScript(migration.sql);
            } catch (const DatabaseError& e) {
                throw DatabaseError(QStringLiteral("%1: %2").arg(migration.name, e.message()), e.sqlState());
            }
            m_db.execute(kRecordMigration, {QString::number(migration.number), migration.name, m_packageVersion});
            m_report(QStringLiteral("aplicado %1").arg(migration.name));
        }
        if (joinedRole)
            m_db.execute(kLeaveRole);
        transaction.commit();
        m_report(QStringLiteral("os objetos do módulo em %1 estão na versão %2").arg(m_db.databaseName()).arg(latest));
    }
}

// An index is the module's when its record names it and it still has the
// definition it was built with. A name taken by anything else is reported
// and left alone; an invalid index of the module's (a build cut short) is
// dropped and built again.
void ModuleInstaller::buildIndexes()
{
    int built = 0, present = 0;
    for (const RecommendedIndex& index : erpContract().indexes) {
        if (m_db.query(kRelationExists, {index.qualifiedTable()}).value() != u't') {
            m_report(QStringLiteral("índice %1: não há a tabela %2; não criado").arg(index.name, index.qualifiedTable()));
            continue;
        }
        const QString definition = indexDefinition(m_db, index);
        const Rows record = m_db.query(kRecordedIndex, {index.schema, index.name});
        const NamedObject named = objectByName(m_db, index.schema, index.name);
        const bool ours = record.count() > 0 && named.index &&
                          named.definition == (record.isNull(0, 0) ? definition : record.text(0, 0));
        if (record.count() > 0 && !ours)
            m_db.execute(kForgetIndex, {index.schema, index.name});
        if (ours && named.valid) {
            ++present;
            continue;
        }
        if (ours) {
            dropIndex(m_db, index.schema, index.name);
            m_report(QStringLiteral("removido o índice inválido %1 que uma criação interrompida deixou").arg(index.name));
        } else {
            const ExistingIndex existing = existingIndex(m_db, index);
            if (existing.valid) {
                ++present;
                continue;
            }
            if (named.exists) {
                m_report(QStringLiteral("índice %1 em %2 (%3): o nome já é de %4 que não é do módulo; não criado")
                             .arg(index.name, index.qualifiedTable(), index.columns.join(QStringLiteral(", ")),
                                  named.description));
                continue;
            }
        }
        buildIndex(index, definition);
        ++built;
    }
    m_report(QStringLiteral("índices: %1 criados, %2 já existentes").arg(built).arg(present));
    dropRetiredIndexes();
}

// An index an earlier release built and this one no longer recommends
// (another replaced it) would only slow the ERP's writes: it goes, when it
// is still the one the module built; a plant's index that took the name
// since, or one recorded without its definition, stays and is forgotten
// only when it is gone.
void ModuleInstaller::dropRetiredIndexes()
{
    QSet<QString> recommended;
    for (const RecommendedIndex& index : erpContract().indexes)
        recommended.insert(index.schema + u'.' + index.name);
    const Rows recorded = m_db.query(kRecordedIndexes);
    for (int row = 0; row < recorded.count(); ++row) {
        const QString schema = recorded.text(row, 0), name = recorded.text(row, 1);
        if (recommended.contains(schema + u'.' + name))
            continue;
        const NamedObject named = objectByName(m_db, schema, name);
        if (!named.exists) {
            m_db.execute(kForgetIndex, {schema, name});
            continue;
        }
        if (recorded.isNull(row, 2) || !named.index || named.definition != recorded.text(row, 2)) {
            if (!recorded.isNull(row, 2))
                m_db.execute(kForgetIndex, {schema, name});
            continue;
        }
        try {
            dropIndex(m_db, schema, name);
        } catch (const DatabaseError& e) {
            if (e.sqlState() != QLatin1String(kLockNotAvailable))
                throw;
            m_report(QStringLiteral("índice %1, que esta versão não recomenda mais: não removido agora (em uso); a "
                                    "próxima instalação com --with-indexes o remove")
                         .arg(name));
            continue;
        }
        m_db.execute(kForgetIndex, {schema, name});
        m_report(QStringLiteral("removido o índice %1, que esta versão não recomenda mais").arg(name));
    }
}

void ModuleInstaller::buildIndex(const RecommendedIndex& index, const QString& definition)
{
    // Recorded before it is built, so that a build cut short leaves an
    // index the next run knows as the module's.
    m_db.execute(kRecordIndex, {index.schema, index.name, index.table, definition});
    QStringList columns;
    for (const QString& column : index.columns)
        columns << m_db.quoted(column);
    try {
        // Built concurrently: the ERP's writers go on while it builds.
        m_db.execute(QStringLiteral("CREATE INDEX CONCURRENTLY %1 ON %2.%3 (%4)")
                         .arg(m_db.quoted(index.name), m_db.quoted(index.schema), m_db.quoted(index.table),
                              columns.join(QStringLiteral(", ")))
                         .toUtf8()
                         .constData());
    } catch (const DatabaseError& e) {
        const NamedObject left = objectByName(m_db, index.schema, index.name);
        if (!(left.index && left.definition == definition))
            m_db.execute(kForgetIndex, {index.schema, index.name});
        if (e.sqlState() == QLatin1String(kLockNotAvailable))
            throw InstallRefused(lockWaitReport(
                m_db, QStringLiteral("a criação do índice %1").arg(index.name),
                QStringLiteral("pelo fim das transações das sessões que usam %1").arg(index.qualifiedTable()),
                lockHolders(m_db, {m_db.query(kRelationOid, {index.qualifiedTable()}).value()}),
                left.exists ? QStringLiteral("o índice fica inválido e a próxima instalação o cria de novo")
                            : QStringLiteral("o índice não foi criado")));
        throw DatabaseError(QStringLiteral("criando o índice %1 em %2: %3").arg(index.name, index.qualifiedTable(), e.message()),
                            e.sqlState());
    }
    m_report(QStringLiteral("criado o índice %1 em %2 (%3)")
                 .arg(index.name, index.qualifiedTable(), index.columns.join(QStringLiteral(", "))));
}

// Each in a transaction of its own, so that the ERP's writers go on; the
// first that fails stops the removal, which says which it dropped and which
// are still there.
QStringList ModuleInstaller::dropBuiltIndexes()
{
    struct Built {
        QString schema, name;
        NamedObject index;
    };
    std::vector<Built> built;
    const Rows indexes = m_db.query(kBuiltIndexes);
    for (int row = 0; row < indexes.count(); ++row) {
        const QString schema = indexes.text(row, 0), name = indexes.text(row, 1);
        const NamedObject named = objectByName(m_db, schema, name);
        if (!named.exists)
            continue;
        QString definition = indexes.text(row, 2);
        if (indexes.isNull(row, 2)) {
            // Recorded before definitions were: the one the list gives the name.
            for (const RecommendedIndex& index : erpContract().indexes)
                if (index.schema == schema && index.name == name)
                    definition = indexDefinition(m_db, index);
        }
        if (!named.index || named.definition != definition) {
            m_report(QStringLiteral("mantido %1.%2: é %3, não o índice que o módulo criou").arg(schema, name, named.description));
            continue;
        }
        built.push_back({schema, name, named});
    }
    QStringList dropped;
    for (auto it = built.begin(); it != built.end(); ++it) {
        try {
            dropIndex(m_db, it->schema, it->name);
        } catch (const DatabaseError& e) {
            QStringList left;
            for (auto rest = it; rest != built.end(); ++rest) {
                const NamedObject now = objectByName(m_db, rest->schema, rest->name);
                if (now.exists)
                    left << rest->name + (now.valid ? QString() : QStringLiteral(" (ficou inválido)"));
            }
            const QString stopped =
                QStringLiteral("%1; continuam lá: os índices %2 e todo o resto do módulo (os seus objetos, registros e "
                               "papel); rode a remoção de novo")
                    .arg(dropped.isEmpty() ? QStringLiteral("nenhum índice foi removido antes")
                                           : QStringLiteral("removidos antes: ") + dropped.join(QStringLiteral(", ")),
                         left.join(QStringLiteral(", ")));
            if (e.sqlState() == QLatin1String(kLockNotAvailable))
                throw InstallRefused(lockWaitReport(
                    m_db, QStringLiteral("a remoção, ao remover o índice %1,").arg(it->name),
                    QStringLiteral("pelo fim das transações das sessões que usam %1").arg(it->index.table),
                    lockHolders(m_db, {m_db.query(kRelationOid, {it->index.table}).value()}), stopped));
            throw DatabaseError(QStringLiteral("%1: removendo o índice %2: %3; %4")
                                    .arg(m_db.databaseName(), it->name, e.message(), stopped),
                                e.sqlState());
        }
        dropped << it->name;
        m_report(QStringLiteral("removido o índice %1").arg(it->name));
    }
    return dropped;
}

void ModuleInstaller::keepOrDropSentRecords(bool drop)
{
    if (m_db.query(kRelationExists, {QStringLiteral("pcp063.envio")}).value() == u't') {
        const QString count = m_db.query(kSentRecordCount).value();
        if (count == u'0') {
            m_db.execute(kDropSentRecords);
            m_db.execute(kDropSentChains);
            m_report(QStringLiteral("removida pcp063.envio: nenhum mapa foi registrado como enviado"));
        } else if (drop) {
            m_db.execute(kDropSentRecords);
            m_db.execute(kDropSentChains);
            m_report(QStringLiteral("removidos os registros de mapas enviados (pcp063.envio, %1 registros), como pedido").arg(count));
        } else {
            m_db.executeScript(kCloseSentRecords);
            m_report(QStringLiteral("mantidos os registros de mapas enviados (pcp063.envio, %1 registros) e o esquema pcp063 "
                                    "que os contém: são a prova da planta do que ela declarou. "
                                    "--drop-sent-records remove-os também")
                         .arg(count));
        }
    }
    m_db.execute(kDropSentDigest);
}

// The schema goes without CASCADE: what else it holds is not the module's.
void ModuleInstaller::dropSchema()
{
    m_db.execute("DROP TABLE IF EXISTS pcp063.indice, pcp063.migracao");
    if (m_db.query(kRelationExists, {QStringLiteral("pcp063.envio")}).value() == u't')
        return;
    if (const auto failed = attempt(m_db, "DROP SCHEMA IF EXISTS pcp063"))
        m_report(QStringLiteral("mantido o esquema pcp063: contém %1, que não são do módulo")
                     .arg(m_db.query(kSchemaContents).value()));
}

// The role goes with the last database that used it; while the module's
// objects in another database of the server still belong to it, it stays.
void ModuleInstaller::dropSessionRole()
{
    const Rows role = m_db.query(kRoleState, {sessionRole(), QString::fromLatin1(kRoleMark)});
    if (role.count() == 0 || !role.flag(0, 1))
        return;
    if (!role.flag(0, 0) || !role.flag(0, 2)) {
        m_report(QStringLiteral("mantido o papel %1: já não está como a instalação o criou (um login, um poder, um "
                                "membro ou um papel de que ele é membro)")
                     .arg(sessionRole()));
        return;
    }
    Transaction transaction(m_db.connection(), kBeginInstall);
    if (const auto failed = attempt(m_db, kDropRole)) {
        m_report(failed->sqlState() == QStringLiteral("2BP01")
                     ? QStringLiteral("mantido o papel %1: outros bancos do servidor ainda o usam").arg(sessionRole())
                     : QStringLiteral("mantido o papel %1: %2").arg(sessionRole(), failed->message()));
        return;
    }
    transaction.commit();
    m_report(QStringLiteral("removido o papel %1").arg(sessionRole()));
}

// Nothing is dropped while anything outside the module holds on to its
// objects: what depends on them would have to go with them, and a session
// holding a lock on one would keep the removal waiting, and every session
// that comes after behind it.
void ModuleInstaller::refuseWhileInUse(const ModuleObjects& objects, const QString& left)
{
    const ObjectsInUse inUse = objectsInUse(m_db, objects);
    if (!inUse.empty())
        throw InstallRefused(inUseRefusal(m_db, inUse, left));
}

// `steps` in one transaction, after each table and view of the module's is
// locked: then nothing new can come to depend on them, and what depends on
// them is asked again (not who locks them: only sessions queued behind these
// locks can). A failure leaves the objects as they were, and says what the
// removal changed before (`droppedIndexes`).
void ModuleInstaller::removeInOneTransaction(const ModuleObjects& objects, const QStringList& droppedIndexes,
                                             const std::function<void()>& steps)
{
    const QString left = leftAfter(droppedIndexes);
    QString waitingFor;
    try {
        Transaction transaction(m_db.connection(), kBeginInstall);
        for (const QString& relation : objects.lockable) {
            waitingFor = relation;
            m_db.execute(QString::fromLatin1(kLockRelation).arg(relation).toUtf8().constData());
        }
        waitingFor.clear();
        if (const ObjectsInUse inUse{dependents(m_db, objects), {}}; !inUse.empty())
            throw InstallRefused(inUseRefusal(m_db, inUse, left));
        steps();
        transaction.commit();
    } catch (const DatabaseError& e) {
        if (e.sqlState() == QLatin1String(kLockNotAvailable))
            throw InstallRefused(
                lockWaitReport(m_db, QStringLiteral("a remoção"),
                               waitingFor.isEmpty() ? QStringLiteral("por um bloqueio nos objetos do módulo")
                                                    : QStringLiteral("por um bloqueio em ") + waitingFor,
                               lockHolders(m_db, objects.relations), left));
        if (e.sqlState() == QLatin1String(kDependentObjectsStillExist))
            refuseWhileInUse(objects, left);
        throw DatabaseError(
            QStringLiteral("%1: removendo os objetos do módulo: %2; %3").arg(m_db.databaseName(), e.message(), left),
            e.sqlState());
    }
}

void ModuleInstaller::uninstall(bool dropSentRecords)
{
    const int latest = m_migrations.back().number;
    const SessionSetting patience(m_db, QStringLiteral("lock_timeout"), lockTimeout());
    InstallLock lock(m_db, m_report);
    const InstalledModule state = installedModule(m_db);
    if (state.version == 0) {
        if (!state.sentRecordsOwner.isEmpty() && dropSentRecords)
            throw InstallRefused(QStringLiteral("%1: os registros de mapas enviados que uma remoção guardou pertencem a %2: remova-os "
                                                "como %2; nada foi alterado")
                                     .arg(m_db.databaseName(), state.sentRecordsOwner));
        if (state.keptSentRecords && dropSentRecords) {
            const ModuleObjects objects = namedModuleObjects(m_db, false);
            refuseWhileInUse(objects, QStringLiteral("nada foi alterado"));
            removeInOneTransaction(objects, {}, [&] {
                keepOrDropSentRecords(true);
                m_db.execute("DROP SCHEMA pcp063");
            });
            dropSessionRole();
            return;
        }
        if (state.keptSentRecords || !state.sentRecordsOwner.isEmpty())
            m_report(QStringLiteral("mantidos os registros de mapas enviados (pcp063.envio) que uma remoção anterior guardou%1; "
                                    "--drop-sent-records os remove")
                         .arg(state.sentRecordsOwner.isEmpty() ? QString()
                                                               : QStringLiteral(", pertencentes a ") + state.sentRecordsOwner));
        else if (!state.untrusted.isEmpty())
            m_report(QStringLiteral("mantido o esquema pcp063: ") + state.untrusted);
        else if (state.foreignSchema)
            m_report(QStringLiteral("mantido o esquema pcp063: não contém registros do módulo"));
        m_report(QStringLiteral("nada do módulo está instalado em %1").arg(m_db.databaseName()));
        return;
    }
    if (state.version > latest)
        throw InstallRefused(QStringLiteral("%1 tem os objetos do módulo na versão %2, mais nova que a %3 deste pacote; "
                                            "remova-os com o pacote que os instalou")
                                 .arg(m_db.databaseName())
                                 .arg(state.version)
                                 .arg(latest));
    // Asked before anything is dropped, so that a refusal changes nothing.
    const ModuleObjects objects = namedModuleObjects(m_db, state.version < 3);
    refuseWhileInUse(objects, QStringLiteral("nada foi alterado"));
    const QStringList droppedIndexes = state.unrecorded ? QStringList() : dropBuiltIndexes();
    removeInOneTransaction(objects, droppedIndexes, [&] {
        m_db.executeScript(m_uninstallScript);
        keepOrDropSentRecords(dropSentRecords);
        dropSchema();
    });
    m_report(QStringLiteral("removidos os objetos do módulo de %1").arg(m_db.databaseName()));
    dropSessionRole();
}

// Looks for an index, under whatever name, that already begins with the wanted columns in the
// wanted order.
ExistingIndex existingIndex(AdminSession& db, const RecommendedIndex& index)
{
    // Compares only as many leading columns as are wanted. For (a, b), an index on (a, b, c)
    // matches, while (b, a) and (a) do not. An expression has column number 0 and joins to no
    // attribute, so it shortens the list and prevents a match. Partial indexes are left out
    // because they cover only some rows.
    static const char* const sql = R"SQL(
SELECT c.relname, i.indisvalid
  FROM pg_index i
  JOIN pg_class c ON c.oid = i.indexrelid
 WHERE i.indrelid = to_regclass($1)
   AND i.indpred IS NULL
   AND (SELECT array_agg(a.attname::text ORDER BY k.n)
          FROM unnest(CAST(i.indkey AS int2[])) WITH ORDINALITY AS k(attnum, n)
          JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
         WHERE k.n <= cardinality(CAST($2 AS text[]))) = CAST($2 AS text[])
 ORDER BY i.indisvalid DESC, c.relname
 LIMIT 1)SQL";
    const Rows rows = db.query(sql, {index.qualifiedTable(), u'{' + index.columns.join(u',') + u'}'});
    if (rows.count() == 0)
        return {};
    // Valid indexes sort first, so an invalid one is returned only when no valid one matches;
    // buildIndexes then does not count it as present.
    return {rows.text(0, 0), rows.flag(0, 1)};
}

} // namespace pcp063::deploy
