#include "deploy/ModuleInstall.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "db/Errors.h"
#include "deploy/AdminSession.h"
#include "deploy/ErpContract.h"

namespace pcp063::deploy {

namespace {

// The records of what the module installed: the scripts applied and the
// indexes it built. Readable by the ERP's role, so that any user's check
// can tell the version.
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
REVOKE ALL ON SCHEMA pcp063 FROM PUBLIC;
GRANT USAGE ON SCHEMA pcp063 TO tavro_user;
GRANT SELECT ON pcp063.migracao, pcp063.indice TO tavro_user;
)SQL";

const char* const kRecordsExist = "SELECT to_regclass('pcp063.migracao') IS NOT NULL";

const char* const kLastMigration = R"SQL(
SELECT numero, versao_pacote FROM pcp063.migracao ORDER BY numero DESC LIMIT 1)SQL";

const char* const kRecordMigration = R"SQL(
INSERT INTO pcp063.migracao (numero, nome, versao_pacote) VALUES (CAST($1 AS integer), $2, $3))SQL";

const char* const kRelationExists = "SELECT to_regclass($1) IS NOT NULL";
const char* const kRoutineExists = "SELECT to_regprocedure($1) IS NOT NULL";
const char* const kSchemaExists = "SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = $1)";
const char* const kRoleExists = "SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1)";

// Installs and removals one at a time, whoever runs them.
const char* const kInstallLock = "SELECT pg_advisory_xact_lock(1413567058, 0)";

const char* const kBuiltIndexes = "SELECT esquema, nome FROM pcp063.indice ORDER BY esquema, nome";

const char* const kRecordIndex = R"SQL(
INSERT INTO pcp063.indice (esquema, nome, tabela) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING)SQL";

const char* const kIndexByName = R"SQL(
SELECT i.indisvalid
  FROM pg_index i
  JOIN pg_class c ON c.oid = i.indexrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = $1 AND c.relname = $2)SQL";

// The release whose objects carry no records: the first.
const char* const kUnrecordedRelease = "0.1.0";

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(AdminSession& db) : m_db(db) { m_db.execute("BEGIN"); }
    ~Transaction()
    {
        if (!m_done)
            PQclear(PQexec(m_db.connection(), "ROLLBACK"));
    }
    void commit()
    {
        m_db.execute("COMMIT");
        m_done = true;
    }

private:
    AdminSession& m_db;
    bool m_done = false;
};

} // namespace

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
            throw Error(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        const int number = m.captured(1).toInt();
        if (byNumber.count(number))
            throw Error(QStringLiteral("%1: two scripts numbered %2").arg(folder).arg(number));
        byNumber[number] = {number, name, file.readAll()};
    }
    if (byNumber.empty())
        throw Error(QStringLiteral("no migration scripts in %1").arg(QDir::cleanPath(dir.absolutePath())));
    std::vector<Migration> migrations;
    for (auto& [number, migration] : byNumber) {
        if (number != static_cast<int>(migrations.size()) + 1)
            throw Error(QStringLiteral("%1: script %2 is missing").arg(folder).arg(migrations.size() + 1));
        migrations.push_back(std::move(migration));
    }
    return migrations;
}

QStringList moduleRelations()
{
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

QStringList moduleRoutines()
{
    return {QStringLiteral("tavro.abre_sessao()"), QStringLiteral("tavro.sessao_atual()"),
            QStringLiteral("tavro.sessao_viva(bigint)"), QStringLiteral("tavro.limpa_sessoes_encerradas(bigint)")};
}

InstalledModule installedModule(AdminSession& db)
{
    InstalledModule state;
    if (db.query(kRecordsExist).value() == u't') {
        const Rows last = db.query(kLastMigration);
        if (last.count() > 0) {
            state.version = last.text(0, 0).toInt();
            state.packageVersion = last.text(0, 1);
        }
        return state;
    }
    QStringList present, absent;
    for (const QString& name : moduleRelations())
        (db.query(kRelationExists, {name}).value() == u't' ? present : absent) << name;
    for (const QString& name : moduleRoutines())
        (db.query(kRoutineExists, {name}).value() == u't' ? present : absent) << name;
    if (absent.isEmpty()) {
        state.version = 1;
        state.packageVersion = QString::fromLatin1(kUnrecordedRelease);
        state.unrecorded = true;
    } else {
        state.foreign = present;
    }
    return state;
}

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
            reasons << QStringLiteral("the ERP's schema %1 is missing").arg(QString::fromLatin1(schema));
    if (m_db.query(kRoleExists, {erpContract().role}).value() != u't')
        reasons << QStringLiteral("the ERP's role %1 is missing").arg(erpContract().role);
    if (!state.foreign.isEmpty())
        reasons << QStringLiteral("%1 already exist and are not the module's").arg(state.foreign.join(QStringLiteral(", ")));
    if (!reasons.isEmpty())
        throw InstallRefused(QStringLiteral("cannot install into %1: %2").arg(m_db.databaseName(), reasons.join(QStringLiteral("; "))));
}

void ModuleInstaller::install(bool withIndexes)
{
    const int latest = m_migrations.back().number;
    Transaction transaction(m_db);
    m_db.execute(kInstallLock);
    const InstalledModule state = installedModule(m_db);
    if (state.version > latest)
        throw InstallRefused(QStringLiteral("%1 holds the module's objects at version %2 (release %3); this release knows "
                                            "versions up to %4")
                                 .arg(m_db.databaseName())
                                 .arg(state.version)
                                 .arg(state.packageVersion)
                                 .arg(latest));
    if (state.version == latest && !state.unrecorded) {
        transaction.commit();
        m_report(QStringLiteral("the module's objects in %1 are at version %2; nothing to change")
                     .arg(m_db.databaseName())
                     .arg(latest));
    } else {
        refuseUnfitDatabase(state);
        m_db.executeScript(kCreateRecords);
        if (state.unrecorded) {
            m_db.execute(kRecordMigration, {QStringLiteral("1"), m_migrations.front().name,
                                            QString::fromLatin1(kUnrecordedRelease)});
            m_report(QStringLiteral("found the objects of release %1; recorded as version 1").arg(QString::fromLatin1(kUnrecordedRelease)));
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
            m_report(QStringLiteral("applied %1").arg(migration.name));
        }
        transaction.commit();
        m_report(QStringLiteral("the module's objects in %1 are at version %2").arg(m_db.databaseName()).arg(latest));
    }
    if (withIndexes)
        buildIndexes();
}

void ModuleInstaller::buildIndexes()
{
    int built = 0, present = 0;
    for (const RecommendedIndex& index : erpContract().indexes) {
        if (m_db.query(kRelationExists, {index.qualifiedTable()}).value() != u't') {
            m_report(QStringLiteral("index %1: no table %2; not built").arg(index.name, index.qualifiedTable()));
            continue;
        }
        const ExistingIndex existing = existingIndex(m_db, index);
        if (existing.valid) {
            ++present;
            continue;
        }
        // A build that was cut short leaves an invalid index behind; it goes first.
        const QString qualified = m_db.quoted(index.schema) + u'.' + m_db.quoted(index.name);
        const Rows own = m_db.query(kIndexByName, {index.schema, index.name});
        if (own.count() > 0 && !own.flag(0, 0))
            m_db.execute(QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS %1").arg(qualified).toUtf8().constData());
        QStringList columns;
        for (const QString& column : index.columns)
            columns << m_db.quoted(column);
        // Built concurrently: the ERP's writers go on while it builds.
        m_db.execute(QStringLiteral("CREATE INDEX CONCURRENTLY IF NOT EXISTS %1 ON %2.%3 (%4)")
                         .arg(m_db.quoted(index.name), m_db.quoted(index.schema), m_db.quoted(index.table),
                              columns.join(QStringLiteral(", ")))
                         .toUtf8()
                         .constData());
        m_db.execute(kRecordIndex, {index.schema, index.name, index.table});
        ++built;
        m_report(QStringLiteral("built index %1 on %2 (%3)")
                     .arg(index.name, index.qualifiedTable(), index.columns.join(QStringLiteral(", "))));
    }
    m_report(QStringLiteral("indexes: %1 built, %2 already there").arg(built).arg(present));
}

void ModuleInstaller::uninstall()
{
    const int latest = m_migrations.back().number;
    const InstalledModule state = installedModule(m_db);
    if (state.version == 0) {
        m_report(QStringLiteral("nothing of the module is installed in %1").arg(m_db.databaseName()));
        return;
    }
    if (state.version > latest)
        throw InstallRefused(QStringLiteral("%1 holds the module's objects at version %2, newer than this release's %3; "
                                            "remove them with the release that installed them")
                                 .arg(m_db.databaseName())
                                 .arg(state.version)
                                 .arg(latest));
    if (!state.unrecorded) {
        const Rows indexes = m_db.query(kBuiltIndexes);
        for (int row = 0; row < indexes.count(); ++row) {
            m_db.execute(QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS %1.%2")
                             .arg(m_db.quoted(indexes.text(row, 0)), m_db.quoted(indexes.text(row, 1)))
                             .toUtf8()
                             .constData());
            m_report(QStringLiteral("dropped index %1").arg(indexes.text(row, 1)));
        }
    }
    Transaction transaction(m_db);
    m_db.execute(kInstallLock);
    m_db.executeScript(m_uninstallScript);
    m_db.execute("DROP SCHEMA IF EXISTS pcp063 CASCADE");
    transaction.commit();
    m_report(QStringLiteral("removed the module's objects from %1").arg(m_db.databaseName()));
}

ExistingIndex existingIndex(AdminSession& db, const RecommendedIndex& index)
{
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
    return {rows.text(0, 0), rows.flag(0, 1)};
}

} // namespace pcp063::deploy
