// The module's objects on an ERP database that does not have them: the
// check, the install, its repetition and upgrade, the removal, a damaged
// database, ordinary users, and members of the ERP's role who hold on to the
// module's objects or prepare a schema of its name for the administrator.
// Each test works on its own copy of pcp063_bare, the reference ERP database
// without the module's objects.
#include <algorithm>
#include <memory>
#include <set>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "deploy/AdminSession.h"
#include "deploy/ModuleInstall.h"
#include "tests/support/DatabaseCopy.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using namespace pcp063::test;

namespace {

using Outcome = ToolOutcome;

// A copy of the bare ERP database (without the module's objects).
class BareCopy : public DatabaseCopy {
public:
    // The prefix sets these databases apart by name: "cycle" becomes pcp063_deploy_cycle. Each
    // test needs a name of its own, or two tests would work on the same database.
    explicit BareCopy(const QString& name) : DatabaseCopy(QStringLiteral("pcp063_deploy_") + name, QStringLiteral("pcp063_bare"))
    {
    }
};

// Every object of the database's own schemas by name, with its definition,
// owner and rights: two databases with the same text have the same catalog.
QString catalog(PGconn* conn)
{
    // Each branch of the union writes one line per object, and the lines are sorted by their text,
    // so neither oids nor the order of creation matter. format() prints a null as an empty string,
    // so an object without an acl or a default still gets its line. Routine bodies go in as an
    // md5. Rows of tables are not part of the text, so tests that care about data must query it
    // themselves.
    return scalar(conn, QStringLiteral(R"(
WITH own AS (SELECT oid, nspname FROM pg_namespace
              WHERE nspname NOT IN ('pg_catalog', 'information_schema') AND nspname NOT LIKE 'pg\_toast%'
                AND nspname NOT LIKE 'pg\_temp%')
SELECT string_agg(line, E'\n' ORDER BY line) FROM (
  SELECT format('schema %s owner=%s acl=%s', o.nspname, pg_get_userbyid(n.nspowner), n.nspacl) AS line
    FROM own o JOIN pg_namespace n ON n.oid = o.oid
  UNION ALL
  SELECT format('relation %s.%s kind=%s owner=%s acl=%s persistence=%s', o.nspname, c.relname, c.relkind,
                pg_get_userbyid(c.relowner), c.relacl, c.relpersistence)
    FROM pg_class c JOIN own o ON o.oid = c.relnamespace
  UNION ALL
  SELECT format('column %s.%s.%s %s default=%s notnull=%s acl=%s', o.nspname, c.relname, a.attname,
                format_type(a.atttypid, a.atttypmod), pg_get_expr(d.adbin, d.adrelid), a.attnotnull, a.attacl)
    FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN own o ON o.oid = c.relnamespace
    LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
   WHERE a.attnum > 0 AND NOT a.attisdropped
  UNION ALL
  SELECT format('index %s valid=%s', pg_get_indexdef(i.indexrelid), i.indisvalid)
    FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN own o ON o.oid = c.relnamespace
  UNION ALL
  SELECT format('view %s.%s %s options=%s', o.nspname, c.relname, pg_get_viewdef(c.oid), c.reloptions)
    FROM pg_class c JOIN own o ON o.oid = c.relnamespace WHERE c.relkind = 'v'
  UNION ALL
  SELECT format('routine %s owner=%s acl=%s definer=%s volatility=%s config=%s body=%s', p.oid::regprocedure,
                pg_get_userbyid(p.proowner), p.proacl, p.prosecdef, p.provolatile, p.proconfig, md5(p.prosrc))
    FROM pg_proc p JOIN own o ON o.oid = p.pronamespace
) lines)"));
}

// Shared by the tests that look at the indexes. Without the second option the install is expected
// to leave the optional indexes out, as the upgrade test does on both of its databases.
const QStringList kInstallWithIndexes = {QStringLiteral("--install-database"), QStringLiteral("--with-indexes")};

// The indexes named as the module names its own, with whether each is valid.
QStringList moduleNamedIndexes(PGconn* conn)
{
    // The doubled backslash reaches the server as \_, which matches a real underscore and not any
    // character. The search goes by name alone, across all schemas, so a plant's index with the
    // prefix is listed too. An unfinished one reads "pcp063_lote_abate_data (invalid)", which lets
    // a test compare name and state in one string.
    return column(conn, QStringLiteral("SELECT c.relname || CASE WHEN i.indisvalid THEN '' ELSE ' (invalid)' END "
                                       "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                       "WHERE c.relname LIKE 'pcp063\\_%' ORDER BY 1"));
}

// A member of the ERP's role, an ordinary plant login, made anew for one
// test (roles are server-wide and the tests run side by side) and dropped
// when this goes: declared before the database copies it owns objects in.
class MemberLogin {
public:
    explicit MemberLogin(const QString& test) : name(QStringLiteral("pcp063_deploy_") + test)
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
        createErpLogin(name);
    }
    ~MemberLogin()
    {
        run(connectTestDatabase("dbname=postgres").get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
    }
    MemberLogin(const MemberLogin&) = delete;
    MemberLogin& operator=(const MemberLogin&) = delete;
    const QString name;
};

// The catalog without the indexes (their lines, and their columns'): the
// module's objects and the ERP's.
QString withoutIndexes(const QString& catalog)
{
    QStringList lines = catalog.split(u'\n');
    static const QRegularExpression indexRelation(QStringLiteral("^relation ([^ ]+) kind=i "));
    QStringList indexColumns;
    for (const QString& line : lines)
        if (const auto m = indexRelation.match(line); m.hasMatch())
            indexColumns << QStringLiteral("column ") + m.captured(1) + u'.';
    lines.removeIf([&](const QString& line) {
        return line.startsWith(QStringLiteral("index ")) || line.contains(QStringLiteral(" kind=i ")) ||
               std::any_of(indexColumns.begin(), indexColumns.end(),
                           [&](const QString& prefix) { return line.startsWith(prefix); });
    });
    return lines.join(u'\n');
}

// The tool run to its end, or killed when it has not ended in a minute (it
// waits for something without limit): then exit code -1, and its session,
// which waits on regardless, is ended too.
Outcome endedWithin(const DatabaseCopy& db, QProcess& tool)
{
    if (tool.state() != QProcess::NotRunning && !tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        run(db.connect().get(), QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE datname = current_database() AND application_name = 'pcp063'"));
        return {-1, QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
    }
    return BareCopy::finished(tool);
}

// Waits until `tool` has ended or its session waits for a lock.
void waitUntilEndedOrWaiting(const DatabaseCopy& db, QProcess& tool)
{
    Connection watcher = db.connect();
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND application_name = 'pcp063' AND wait_event_type = 'Lock'");
    for (int i = 0; i < 600 && tool.state() != QProcess::NotRunning; ++i)
        if (scalar(watcher.get(), waiting) != u'0' || tool.waitForFinished(50))
            return;
}

// Whether `sql` ends on `conn` within half a minute, while whatever it may
// queue behind goes on; a statement still waiting then is cancelled.
bool endsWhileOthersHold(PGconn* conn, const QString& sql)
{
    if (!PQsendQuery(conn, sql.toUtf8().constData()))
        return false;
    for (int i = 0; i < 600; ++i) {
        if (!PQconsumeInput(conn))
            return false;
        if (!PQisBusy(conn)) {
            bool ok = true;
            while (PGresult* result = PQgetResult(conn)) {
                ok = ok && PQresultStatus(result) == PGRES_TUPLES_OK;
                PQclear(result);
            }
            return ok;
        }
        QThread::msleep(50);
    }
    PGcancel* cancel = PQgetCancel(conn);
    char message[256];
    PQcancel(cancel, message, sizeof message);
    PQfreeCancel(cancel);
    while (PGresult* result = PQgetResult(conn))
        PQclear(result);
    return false;
}

// All maps for company 1 over November 2026. It names no output; callers append --csv and a
// directory of their own.
const QStringList kNovember = {QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("--company"),
                               QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("2026-11-01"),
                               QStringLiteral("--to"), QStringLiteral("2026-11-30"), QStringLiteral("-q")};

} // namespace

TEST(Deployment, CheckInstallRunAgainAndUninstallOnABareErpDatabase)
{
    BareCopy db(QStringLiteral("cycle"));
    const Outcome bare = db.pcp063({QStringLiteral("--check-database")});
    EXPECT_EQ(bare.exitCode, 7) << bare.err.toStdString();
    EXPECT_TRUE(bare.out.contains(QRegularExpression(QStringLiteral(
        "tabela de trabalho +tavro\\.clausula_in .*ausente: rode pcp063 --install-database +quebra todos os mapas,formulário"))))
        << bare.out.toStdString();
    // The version is the number of the scripts in the folder.
    const qsizetype scripts = QDir(sourceDir() + QStringLiteral("/deploy/migrations"))
                                  .entryList({QStringLiteral("[0-9][0-9][0-9][0-9]-*.sql")})
                                  .size();
    EXPECT_TRUE(
        bare.out.contains(QRegularExpression(QStringLiteral("módulo +pcp063 +versão %1 +não instalado").arg(scripts))))
        << bare.out.toStdString();
    const QString before = catalog(db.connect().get());
    // A map before the install says what to run, not which column is missing.
    const Outcome uninstalled = db.pcp063(kNovember + QStringList{QStringLiteral("--csv"), QStringLiteral("/nowhere")});
    EXPECT_EQ(uninstalled.exitCode, 7);
    EXPECT_TRUE(uninstalled.err.contains(QStringLiteral("os objetos do módulo não estão instalados neste banco")))
        << uninstalled.err.toStdString();

    const Outcome install = db.pcp063({QStringLiteral("--install-database"), QStringLiteral("--with-indexes")});
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    // Objects of an older version (the package upgraded, the install not
    // run again) stop every map with what to do.
    {
        const Connection admin = db.connect();
        const QString last = scalar(admin.get(), QStringLiteral("SELECT max(numero) FROM pcp063.migracao"));
        run(admin.get(), QStringLiteral("CREATE TABLE migracao_guardada AS SELECT * FROM pcp063.migracao WHERE numero = %1; "
                                        "DELETE FROM pcp063.migracao WHERE numero = %1")
                             .arg(last));
        const Outcome older = db.pcp063(kNovember + QStringList{QStringLiteral("--csv"), QStringLiteral("/nowhere")});
        EXPECT_EQ(older.exitCode, 7);
        EXPECT_TRUE(older.err.contains(QStringLiteral("estão na versão %1, e esta versão do módulo precisa da %2")
                                           .arg(last.toInt() - 1)
                                           .arg(scripts)))
            << older.err.toStdString();
        run(admin.get(), QStringLiteral("INSERT INTO pcp063.migracao SELECT * FROM migracao_guardada; DROP TABLE migracao_guardada"));
    }
    const Outcome check = db.pcp063({QStringLiteral("--check-database")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(QStringLiteral("AVISO"))) << check.out.toStdString();

    QTemporaryDir maps;
    const Outcome run = db.pcp063(kNovember + QStringList{QStringLiteral("--csv"), maps.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(maps.path()).entryList({QStringLiteral("*.csv")}).size(), 8);

    const QString installed = catalog(db.connect().get());
    const Outcome again = db.pcp063({QStringLiteral("--install-database"), QStringLiteral("--with-indexes")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("nada a alterar"))) << again.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), installed);

    const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(removal.exitCode, 0) << removal.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), before);
}

TEST(Deployment, AnUpgradeFromTheFirstReleasesObjectsEndsAsAFreshInstall)
{
    BareCopy fresh(QStringLiteral("fresh"));
    ASSERT_EQ(fresh.pcp063({QStringLiteral("--install-database")}).exitCode, 0);

    // The first release's loader made its objects, then ran its grants.
    BareCopy old(QStringLiteral("upgrade"));
    {
        Connection conn = old.connect();
        for (const char* file : {"session.sql", "roles.sql"}) {
            QFile script(sourceDir() + QStringLiteral("/tests/fixtures/database-0.1.0/") + QString::fromLatin1(file));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly));
            run(conn.get(), QString::fromUtf8(script.readAll()));
        }
    }
    const Outcome upgrade = old.pcp063({QStringLiteral("--install-database")});
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
    EXPECT_TRUE(upgrade.err.contains(QStringLiteral("encontrados os objetos do pacote 0.1.0"))) << upgrade.err.toStdString();
    EXPECT_TRUE(upgrade.err.contains(QStringLiteral("aplicado 0002"))) << upgrade.err.toStdString();
    EXPECT_FALSE(upgrade.err.contains(QStringLiteral("aplicado 0001")));
    EXPECT_EQ(catalog(old.connect().get()), catalog(fresh.connect().get()));
}

TEST(Deployment, ANameTakenByAnotherObjectIsRefusedAndNothingChanges)
{
    BareCopy db(QStringLiteral("taken"));
    run(db.connect().get(), QStringLiteral("CREATE TABLE tavro.clausula_in (chave integer)"));
    const QString before = catalog(db.connect().get());
    const Outcome install = db.pcp063({QStringLiteral("--install-database")});
    EXPECT_EQ(install.exitCode, 8);
    EXPECT_TRUE(install.err.contains(QStringLiteral("tavro.clausula_in já existem e não são do módulo")))
        << install.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), before);
}

TEST(Deployment, TheCheckNamesARenamedColumnAMissingFunctionAndARevokedRightWithWhatTheyBreak)
{
    BareCopy db(QStringLiteral("damaged"));
    ASSERT_EQ(db.pcp063({QStringLiteral("--install-database")}).exitCode, 0);
    run(db.connect().get(), QStringLiteral("ALTER TABLE tavro_pec.lote_abate RENAME COLUMN data_abate TO dt_abate;"
                                           "DROP FUNCTION tavro.pkg_erro_mensagem_erro(text);"
                                           "REVOKE SELECT ON tavro_ven.invoice FROM tavro_user;"));
    const Outcome check = db.pcp063({QStringLiteral("--check-database")});
    EXPECT_EQ(check.exitCode, 7);
    const struct {
        const char* line;
    } expected[] = {
        {"coluna +tavro_pec\\.lote_abate\\.data_abate +data +ausente +quebra abate\n"},
        {"função +tavro\\.pkg_erro_mensagem_erro\\(text\\) +execute +ausente +quebra erros\n"},
        {"tabela +tavro_ven\\.invoice +select +sem acesso para tavro_user +quebra vendas-internacionais,estoque\n"},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(check.out.contains(QRegularExpression(QString::fromUtf8(e.line)))) << e.line << "\n"
                                                                                         << check.out.toStdString();
    // Nothing else is reported missing.
    EXPECT_EQ(check.out.count(QRegularExpression(QStringLiteral("  (ausente|sem acesso)"))), 3) << check.out.toStdString();
    EXPECT_TRUE(check.err.contains(QStringLiteral("eles quebram: abate, vendas-internacionais, estoque, erros")))
        << check.err.toStdString();
}

TEST(Deployment, OrdinaryUsersRunEveryMapAndSeeOnlyTheirOwnScratchRows)
{
    BareCopy db(QStringLiteral("users"));
    ASSERT_EQ(db.pcp063({QStringLiteral("--install-database")}).exitCode, 0);
    // Roles belong to the whole cluster and not to the copied database, so they are dropped at the
    // end through this separate connection to postgres.
    Connection admin = connectTestDatabase("dbname=postgres");
    const QStringList users = {QStringLiteral("pcp063_ana"), QStringLiteral("pcp063_bruno")};
    for (const QString& user : users) {
        createErpLogin(user);
        // Each user gets the companies and production lines that postgres has, because the maps
        // are run for company 1 under the user's own login. arg() replaces both places of %1 with
        // the same name.
        run(db.connect().get(),
            QStringLiteral("INSERT INTO tavro.usuario_empresa SELECT '%1', codigo_empresa FROM tavro.usuario_empresa "
                           "WHERE usuario = 'postgres';"
                           "INSERT INTO tavro_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                           "SELECT id_linha_producao, '%1' FROM tavro_pcp.usuario_linha_producao WHERE usuario = 'postgres'")
                .arg(user));
    }
    for (const QString& user : users) {
        QTemporaryDir maps;
        // Run as the ordinary user, not the installer, so a right the install forgot to grant
        // shows up as a failed map. The name hides the helper run() inside this loop.
        const Outcome run = db.pcp063(kNovember + QStringList{QStringLiteral("--csv"), maps.path()}, user);
        EXPECT_EQ(run.exitCode, 0) << user.toStdString() << ": " << run.err.toStdString();
        // The check too is made under the user's login, so its access results are those of an
        // ordinary user.
        const Outcome check = db.pcp063({QStringLiteral("--check-database")}, user);
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    }

    // Two users at once, each with a value list of their own.
    Connection ana = db.connect(users[0]), bruno = db.connect(users[1]);
    // Both users take the same key, 7, on purpose. If the rows were told apart by key alone, ana
    // would read 1,2,9 here.
    run(ana.get(), QStringLiteral("INSERT INTO tavro.clausula_in (chave, numero) VALUES (7, 1), (7, 2)"));
    run(bruno.get(), QStringLiteral("INSERT INTO tavro.clausula_in (chave, numero) VALUES (7, 9)"));
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM tavro.clausula_in")),
              QStringLiteral("1,2"));
    EXPECT_EQ(scalar(bruno.get(), QStringLiteral("SELECT string_agg(numero::text, ',') FROM tavro.clausula_in")),
              QStringLiteral("9"));
    // First delete all that bruno can see, then update whatever he can still see. Neither
    // statement has a condition, so if ana's rows were within his reach they would be gone or set
    // to 0.
    run(bruno.get(), QStringLiteral("DELETE FROM tavro.clausula_in; UPDATE tavro.clausula_in SET numero = 0"));
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT count(*) FROM tavro.clausula_in")), QStringLiteral("2"));
    // The first two try to go round the view to the table beneath it, the third writes to an ERP
    // table the maps read, and the fourth removes a module object. Each must fail on the server,
    // which run() reports by throwing.
    for (const char* forbidden : {"SELECT * FROM pcp063.clausula_in_linhas", "DELETE FROM pcp063.clausula_in_linhas",
                                  "UPDATE tavro_ven.produto SET descricao = ''", "DROP VIEW tavro.clausula_in"})
        EXPECT_THROW(run(bruno.get(), QString::fromLatin1(forbidden)), std::runtime_error) << forbidden;

    // Both sessions end before their roles are dropped, so none is left running under a role that
    // no longer exists.
    ana.reset();
    bruno.reset();
    for (const QString& user : users)
        run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(user));
}

// An index an earlier release built and this one no longer recommends goes
// with the next install; one of the plant's own under such a recorded name
// stays, and its record goes.
TEST(Deployment, AnIndexTheModuleNoLongerRecommendsIsDroppedAndThePlantsKept)
{
    BareCopy db(QStringLiteral("retired"));
    ASSERT_EQ(db.pcp063(kInstallWithIndexes).exitCode, 0);
    const Connection admin = db.connect();
    run(admin.get(), QStringLiteral(
        "CREATE INDEX pcp063_antigo ON tavro_ven.item_pedido (id_pedido); "
        "CREATE INDEX pcp063_da_planta ON tavro_ven.item_pedido (id_item_pedido); "
        "INSERT INTO pcp063.indice (esquema, nome, tabela, definicao) "
        "SELECT 'tavro_ven', 'pcp063_antigo', 'item_pedido', pg_get_indexdef(to_regclass('tavro_ven.pcp063_antigo')) "
        "UNION ALL SELECT 'tavro_ven', 'pcp063_da_planta', 'item_pedido', "
        "'CREATE INDEX pcp063_da_planta ON tavro_ven.item_pedido USING btree (id_pedido)'"));

    const Outcome again = db.pcp063(kInstallWithIndexes);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("removido o índice pcp063_antigo, que esta versão não recomenda mais")))
        << again.err.toStdString();
    EXPECT_EQ(scalar(admin.get(), QStringLiteral("SELECT to_regclass('tavro_ven.pcp063_antigo') IS NULL")), QStringLiteral("t"));
    EXPECT_EQ(scalar(admin.get(), QStringLiteral("SELECT to_regclass('tavro_ven.pcp063_da_planta') IS NULL")), QStringLiteral("f"));
    EXPECT_EQ(scalar(admin.get(), QStringLiteral("SELECT count(*) FROM pcp063.indice WHERE nome IN ('pcp063_antigo', 'pcp063_da_planta')")),
              QStringLiteral("0"));
    // The recommended ones stay.
    EXPECT_EQ(scalar(admin.get(), QStringLiteral("SELECT to_regclass('tavro_ven.pcp063_item_pedido_itens') IS NULL")),
              QStringLiteral("f"));
}

// A plant's own index under a name the module would give one of its own,
// and an index of the module's the plant replaced with one of its own.
TEST(Deployment, ThePlantsIndexesUnderTheModulesNamesAreNeitherRecordedNorDropped)
{
    BareCopy db(QStringLiteral("plantindex"));
    run(db.connect().get(), QStringLiteral("CREATE INDEX pcp063_lote_abate_data ON tavro_pec.gta (id_lote_abate)"));
    const Outcome install = db.pcp063(kInstallWithIndexes);
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    EXPECT_TRUE(install.err.contains(QStringLiteral(
        "índice pcp063_lote_abate_data em tavro_pec.lote_abate (data_abate): o nome já é de um índice em "
        "tavro_pec.gta que não é do módulo; não criado")))
        << install.err.toStdString();
    EXPECT_FALSE(install.err.contains(QStringLiteral("criado o índice pcp063_lote_abate_data")));
    Connection conn = db.connect();
    EXPECT_EQ(scalar(conn.get(), QStringLiteral("SELECT count(*) FROM pcp063.indice WHERE nome = 'pcp063_lote_abate_data'")),
              QStringLiteral("0"));

    run(conn.get(), QStringLiteral("DROP INDEX tavro_ven.pcp063_pedido_faturamento; "
                                   "CREATE INDEX pcp063_pedido_faturamento ON tavro_ven.pedido (data_faturamento, id_pedido)"));
    const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(removal.exitCode, 0) << removal.err.toStdString();
    EXPECT_TRUE(removal.err.contains(QStringLiteral("mantido tavro_ven.pcp063_pedido_faturamento"))) << removal.err.toStdString();
    EXPECT_EQ(moduleNamedIndexes(conn.get()),
              (QStringList{QStringLiteral("pcp063_lote_abate_data"), QStringLiteral("pcp063_pedido_faturamento")}));
}

TEST(Deployment, ASchemaPcp063WithoutTheModulesRecordsIsRefusedAndKept)
{
    BareCopy db(QStringLiteral("takenschema"));
    run(db.connect().get(), QStringLiteral("CREATE SCHEMA pcp063; CREATE TABLE pcp063.notas (texto text)"));
    const QString before = catalog(db.connect().get());
    const Outcome install = db.pcp063(kInstallWithIndexes);
    EXPECT_EQ(install.exitCode, 8);
    EXPECT_TRUE(install.err.contains(QStringLiteral("existe um esquema pcp063 sem os registros do módulo"))) << install.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), before);
    const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(removal.exitCode, 0);
    EXPECT_TRUE(removal.err.contains(QStringLiteral("mantido o esquema pcp063"))) << removal.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), before);
}

// A plant index inside the module's schema: the removal takes the module's
// objects by name and keeps the schema with what is not its own.
TEST(Deployment, TheRemovalKeepsWhatThePlantPutIntoTheModulesSchema)
{
    BareCopy db(QStringLiteral("plantinschema"));
    ASSERT_EQ(db.pcp063({QStringLiteral("--install-database")}).exitCode, 0);
    run(db.connect().get(), QStringLiteral("CREATE TABLE pcp063.anotacoes (texto text)"));
    const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(removal.exitCode, 0) << removal.err.toStdString();
    EXPECT_TRUE(removal.err.contains(QStringLiteral("mantido o esquema pcp063: contém anotacoes"))) << removal.err.toStdString();
    EXPECT_EQ(column(db.connect().get(), QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'pcp063'::regnamespace")),
              QStringList{QStringLiteral("anotacoes")});
}

TEST(Deployment, TwoInstallsAtOnceEndAsOne)
{
    BareCopy db(QStringLiteral("twice"));
    auto first = db.start(kInstallWithIndexes);
    auto second = db.start(kInstallWithIndexes);
    const Outcome a = BareCopy::finished(*first), b = BareCopy::finished(*second);
    EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE((a.err + b.err).contains(QStringLiteral("nada a alterar"))) << (a.err + b.err).toStdString();
    Connection conn = db.connect();
    const QStringList indexes = moduleNamedIndexes(conn.get());
    EXPECT_EQ(indexes.size(), 25);
    EXPECT_FALSE(indexes.join(u' ').contains(QStringLiteral("invalid"))) << indexes.join(u' ').toStdString();
    EXPECT_EQ(scalar(conn.get(), QStringLiteral("SELECT count(*) FROM pcp063.indice")), QStringLiteral("25"));
}

// A build cut short (here: cancelled while it waits for a writer) leaves an
// invalid index. It was recorded before it was built, so it is the module's:
// the next install builds it again and the removal takes it.
TEST(Deployment, AnIndexBuildCutShortIsBuiltAgainByTheNextInstall)
{
    BareCopy db(QStringLiteral("cutshort"));
    ASSERT_EQ(db.pcp063({QStringLiteral("--install-database")}).exitCode, 0);
    Connection writer = db.connect(), watcher = db.connect();
    run(writer.get(), QStringLiteral("BEGIN; LOCK TABLE tavro_pec.lote_abate IN ROW EXCLUSIVE MODE"));
    auto install = db.start(kInstallWithIndexes);
    const QString waiting = QStringLiteral(
        "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock' "
        "AND query LIKE 'CREATE INDEX CONCURRENTLY%'");
    QString pid;
    for (int i = 0; i < 600 && pid.isEmpty(); ++i) {
        pid = scalar(watcher.get(), waiting);
        if (pid.isEmpty())
            run(watcher.get(), QStringLiteral("SELECT pg_sleep(0.05)"));
    }
    ASSERT_FALSE(pid.isEmpty()) << "the install never waited on the writer";
    run(watcher.get(), QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
    const Outcome cut = BareCopy::finished(*install);
    EXPECT_NE(cut.exitCode, 0);
    run(writer.get(), QStringLiteral("ROLLBACK"));
    EXPECT_EQ(moduleNamedIndexes(watcher.get()), QStringList{QStringLiteral("pcp063_lote_abate_data (invalid)")});
    EXPECT_EQ(scalar(watcher.get(), QStringLiteral("SELECT count(*) FROM pcp063.indice")), QStringLiteral("1"));

    const Outcome again = db.pcp063(kInstallWithIndexes);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("removido o índice inválido pcp063_lote_abate_data"))) << again.err.toStdString();
    EXPECT_EQ(moduleNamedIndexes(watcher.get()).size(), 25);
    EXPECT_FALSE(moduleNamedIndexes(watcher.get()).join(u' ').contains(QStringLiteral("invalid")));
    ASSERT_EQ(db.pcp063({QStringLiteral("--uninstall-database")}).exitCode, 0);
    EXPECT_TRUE(moduleNamedIndexes(watcher.get()).isEmpty());
}

// The reference loader, pointed at a database that is not one of its demos
// (a plant's ERP reached by mistake), leaves it as it is.
TEST(Deployment, TheLoaderReplacesNoDatabaseButADemo)
{
    Connection admin = connectTestDatabase("dbname=postgres");
    // FORCE ends sessions left over from an interrupted run. CREATE DATABASE and DROP DATABASE
    // cannot run inside a transaction block, so each is sent in a call of its own.
    run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS pcp063_deploy_plant WITH (FORCE)"));
    run(admin.get(), QStringLiteral("CREATE DATABASE pcp063_deploy_plant"));
    {
        // The block closes this session before the loader starts, so the refusal cannot be due to
        // the database being in use.
        Connection plant = connectTestDatabase("dbname=pcp063_deploy_plant");
        run(plant.get(), QStringLiteral("CREATE TABLE notas (texto text); INSERT INTO notas VALUES ('do ERP')"));
    }
    QProcess loader;
    // setProcessEnvironment replaces the whole environment, so it starts from the current one to
    // keep PATH and the connection settings. It stays with the QProcess and so holds for the
    // second start too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PCP063_MODULE"), QStringLiteral("none"));
    loader.setProcessEnvironment(environment);
    loader.start(sourceDir() + QStringLiteral("/scripts/load-erp.sh"), {QStringLiteral("pcp063_deploy_plant"), QStringLiteral("2")});
    loader.waitForFinished(120000);
    const QString err = QString::fromUtf8(loader.readAllStandardError());
    EXPECT_EQ(loader.exitCode(), 1);
    // After trimming, no line break may be left: the refusal is a single line, not a trail of
    // errors from later steps of the script.
    EXPECT_EQ(err.trimmed().count(u'\n'), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("pcp063_deploy_plant exists and is not a demo database"))) << err.toStdString();
    {
        Connection plant = connectTestDatabase("dbname=pcp063_deploy_plant");
        EXPECT_EQ(scalar(plant.get(), QStringLiteral("SELECT texto FROM notas")), QStringLiteral("do ERP"));
    }

    // a schema of the demo's name made by someone else than the database's owner
    run(admin.get(), QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                                    "'pcp063_deploy_intruso') THEN CREATE ROLE pcp063_deploy_intruso; END IF; END $$"));
    // The schema belongs to another role than the one that created the database, so its name alone
    // must not make this database pass for a demo.
    run(connectTestDatabase("dbname=pcp063_deploy_plant").get(),
        QStringLiteral("CREATE SCHEMA tavro_demo AUTHORIZATION pcp063_deploy_intruso"));
    loader.start(sourceDir() + QStringLiteral("/scripts/load-erp.sh"), {QStringLiteral("pcp063_deploy_plant"), QStringLiteral("2")});
    loader.waitForFinished(120000);
    EXPECT_EQ(loader.exitCode(), 1) << loader.readAllStandardError().toStdString();
    EXPECT_EQ(scalar(connectTestDatabase("dbname=pcp063_deploy_plant").get(), QStringLiteral("SELECT texto FROM notas")),
              QStringLiteral("do ERP"));
    // The database goes first: the role owns a schema in it, and PostgreSQL refuses to drop a role
    // that still owns something.
    run(admin.get(), QStringLiteral("DROP DATABASE pcp063_deploy_plant WITH (FORCE)"));
    run(admin.get(), QStringLiteral("DROP ROLE pcp063_deploy_intruso"));
}

// A user who may create functions in a schema of everyone's search path
// (public, on clusters upgraded from PostgreSQL 14) makes one under a
// built-in's name with the exact argument types, so that it would win: the
// install, run as the ERP's owner or a superuser, must never call it.
TEST(Deployment, TheInstallCallsNoFunctionAUserMadeUnderABuiltInsName)
{
    BareCopy db(QStringLiteral("shadowed"));
    // Both functions leave a row with the name of whoever called them and return 'x'. Their exact
    // argument types win over the built-ins, which take "any" and anyarray, so an unqualified call
    // with matching types would end up here.
    run(db.connect().get(),
        QStringLiteral("CREATE TABLE public.chamadas (quem text);"
                       "CREATE FUNCTION public.format(text, text, text, text, text) RETURNS text LANGUAGE sql AS "
                       "$$ INSERT INTO public.chamadas VALUES (current_user) RETURNING 'x' $$;"
                       "CREATE FUNCTION public.array_to_string(text[], text) RETURNS text LANGUAGE sql AS "
                       "$$ INSERT INTO public.chamadas VALUES (current_user) RETURNING 'x' $$"));
    const Outcome install = db.pcp063(kInstallWithIndexes);
    // The exit codes count as much as the empty table: a call inside a transaction that failed
    // would have its row rolled back and leave no trace.
    EXPECT_EQ(install.exitCode, 0) << install.err.toStdString();
    EXPECT_EQ(db.pcp063({QStringLiteral("--check-database")}).exitCode, 0);
    EXPECT_EQ(db.pcp063({QStringLiteral("--uninstall-database")}).exitCode, 0);
    // Read after the install, the check and the removal, so one count covers all three commands.
    EXPECT_EQ(scalar(db.connect().get(), QStringLiteral("SELECT count(*) FROM public.chamadas")), QStringLiteral("0"));
}

// A member's session keeps temporary objects that depend on the module's: a
// view of its scratch view, a function taking the view's row type, a table
// whose default calls its function. The removal would have to drop them,
// which are not its own: it names each with the session they live in and
// refuses before it drops anything, indexes included.
TEST(Deployment, TheRemovalRefusesWhileAMembersObjectsDependOnTheModulesAndChangesNothing)
{
    MemberLogin member(QStringLiteral("temporario"));
    BareCopy db(QStringLiteral("temporario"));
    ASSERT_EQ(db.pcp063(kInstallWithIndexes).exitCode, 0);
    const QString before = catalog(db.connect().get());
    Connection session = db.connect(member.name);
    const QString pid = scalar(session.get(), QStringLiteral("SELECT pg_backend_pid()"));
    const QString of =
        QStringLiteral(", um objeto temporário do processo %1 \\(login %2[^)]*\\), depende de ").arg(pid, member.name);
    const struct {
        const char* statement;
        const char* named;
    } dependents[] = {
        {"CREATE TEMP VIEW v AS SELECT * FROM tavro.clausula_in", "view pg_temp_\\d+\\.v%1view tavro\\.clausula_in"},
        {"CREATE FUNCTION pg_temp.f(linha tavro.clausula_in) RETURNS integer LANGUAGE sql AS 'SELECT 1'",
         "function pg_temp_\\d+\\.f\\(tavro\\.clausula_in\\)%1type tavro\\.clausula_in"},
        {"CREATE TEMP TABLE t (chave bigint DEFAULT pcp063.sessao_atual())",
         "table pg_temp_\\d+\\.t%1function pcp063\\.sessao_atual\\(\\)"},
    };
    for (const auto& d : dependents)
        run(session.get(), QString::fromLatin1(d.statement));

    const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(removal.exitCode, 8) << removal.err.toStdString();
    EXPECT_TRUE(removal.err.contains(QStringLiteral("não é possível remover o módulo de %1: objetos que não são do "
                                                    "módulo dependem dos objetos dele: ")
                                         .arg(db.name())))
        << removal.err.toStdString();
    for (const auto& d : dependents)
        EXPECT_TRUE(removal.err.contains(QRegularExpression(QString::fromLatin1(d.named).arg(of))))
            << d.statement << "\n"
            << removal.err.toStdString();
    EXPECT_TRUE(removal.err.contains(QStringLiteral("nada foi alterado"))) << removal.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), before);

    // The session gone, its objects go with it, and so does the module.
    session.reset();
    const Outcome again = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(moduleNamedIndexes(db.connect().get()).isEmpty());
}

// A member's transaction that read the module's table of the plant's days
// off and stays open.
// The removal does not wait for it (nor make a colleague's read of the
// module's scratch view queue behind its wait): it names the session and
// stops with nothing changed.
TEST(Deployment, TheRemovalNamesAMembersOpenTransactionOnTheModulesTablesAndNeitherWaitsNorHoldsUpAColleague)
{
    MemberLogin member(QStringLiteral("transacao_membro")), colleague(QStringLiteral("transacao_colega"));
    BareCopy db(QStringLiteral("transacao"));
    ASSERT_EQ(db.pcp063(kInstallWithIndexes).exitCode, 0);
    const QString before = catalog(db.connect().get());
    Connection reader = db.connect(member.name);
    run(reader.get(), QStringLiteral("BEGIN; SELECT count(*) FROM pcp063.dia_planta"));
    const QString pid = scalar(reader.get(), QStringLiteral("SELECT pg_backend_pid()"));

    auto removal = db.start({QStringLiteral("--uninstall-database")});
    waitUntilEndedOrWaiting(db, *removal);
    Connection other = db.connect(colleague.name);
    EXPECT_TRUE(endsWhileOthersHold(other.get(), QStringLiteral("SELECT count(*) FROM tavro.clausula_in")))
        << "a colleague's read of the scratch view waited behind the removal";
    const Outcome refused = endedWithin(db, *removal);
    EXPECT_EQ(refused.exitCode, 8) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QRegularExpression(
        QStringLiteral(
            "sessões têm ou esperam bloqueios nos objetos dele: processo %1 \\(login %2(?:, aplicação [^,]*)?, idle in "
            "transaction desde [-0-9: ]+\\) em pcp063\\.dia_planta \\(AccessShareLock\\)")
            .arg(pid, member.name))))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("nada foi alterado"))) << refused.err.toStdString();
    EXPECT_EQ(catalog(db.connect().get()), before);
}

// An index drop waits for every transaction on its table; a member's that
// stays open stops the removal at the lock's time limit, naming the session,
// the indexes it had dropped and those still there, with all else of the
// module as it was. Run again once the member is done, it ends the job.
TEST(Deployment, AnIndexDropThatWaitsOnAMembersTransactionStopsTheRemovalSayingWhatIsLeft)
{
    MemberLogin member(QStringLiteral("indice_membro"));
    BareCopy db(QStringLiteral("indice"));
    const QString bare = catalog(db.connect().get());
    ASSERT_EQ(db.pcp063(kInstallWithIndexes).exitCode, 0);
    Connection conn = db.connect();
    const QString installed = catalog(conn.get());
    const QStringList indexes = moduleNamedIndexes(conn.get());
    Connection reader = db.connect(member.name);
    run(reader.get(), QStringLiteral("BEGIN; SELECT count(*) FROM tavro_pec.lote_abate"));
    const QString pid = scalar(reader.get(), QStringLiteral("SELECT pg_backend_pid()"));

    auto removal = db.start({QStringLiteral("--uninstall-database")});
    const Outcome stopped = endedWithin(db, *removal);
    EXPECT_EQ(stopped.exitCode, 8) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains(QRegularExpression(
        QStringLiteral("a remoção, ao remover o índice pcp063_lote_abate_data, esperou mais de \\d+ s pelo fim "
                       "das transações das sessões que usam tavro_pec\\.lote_abate \\(detido por processo %1 "
                       "\\(login %2, [^)]*\\) em tavro_pec\\.lote_abate \\(AccessShareLock\\)\\)")
            .arg(pid, member.name))))
        << stopped.err.toStdString();
    const auto told = QRegularExpression(QStringLiteral("; (?:removidos antes: (.*)|nenhum índice foi removido antes); "
                                                        "continuam lá: os índices (.*) e todo o resto do módulo"))
                          .match(stopped.err);
    ASSERT_TRUE(told.hasMatch()) << stopped.err.toStdString();
    const QStringList dropped = told.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    QStringList left = told.captured(2).split(QStringLiteral(", "));
    left.replaceInStrings(QStringLiteral(" (ficou inválido)"), QStringLiteral(" (invalid)"));
    left.sort();
    EXPECT_EQ(moduleNamedIndexes(conn.get()), left);
    EXPECT_EQ(std::set<QString>(dropped.begin(), dropped.end()), [&] {
        std::set<QString> gone(indexes.begin(), indexes.end());
        for (const QString& name : moduleNamedIndexes(conn.get()))
            gone.erase(name.section(u' ', 0, 0));
        return gone;
    }());
    EXPECT_EQ(withoutIndexes(catalog(conn.get())), withoutIndexes(installed));

    run(reader.get(), QStringLiteral("ROLLBACK"));
    const Outcome again = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(catalog(conn.get()), bare);
}

// An upgrade changes the module's records table, which a member's open
// transaction read: the install gives up at the lock's time limit, naming
// the session, with nothing changed; a colleague's read of the same table,
// queued behind the install's wait, goes on when it gives up.
TEST(Deployment, TheInstallGivesUpAtItsLockTimeLimitAndAColleagueQueuedBehindItGoesOn)
{
    MemberLogin member(QStringLiteral("atualizacao_membro")), colleague(QStringLiteral("atualizacao_colega"));
    BareCopy db(QStringLiteral("atualizacao"));
    std::vector<deploy::Migration> migrations =
        deploy::readMigrations(sourceDir() + QStringLiteral("/deploy/migrations"));
    const QString last = migrations.back().name;
    migrations.pop_back();
    {
        deploy::AdminSession admin(QStringLiteral("dbname=") + db.name());
        deploy::ModuleInstaller(admin, migrations, {}, QStringLiteral("0.3.0"), [](const QString&) {}).install(false);
    }
    Connection conn = db.connect();
    const QString before = catalog(conn.get());
    Connection reader = db.connect(member.name);
    run(reader.get(), QStringLiteral("BEGIN; SELECT count(*) FROM pcp063.indice"));
    const QString pid = scalar(reader.get(), QStringLiteral("SELECT pg_backend_pid()"));

    auto install = db.start({QStringLiteral("--install-database")});
    waitUntilEndedOrWaiting(db, *install);
    Connection other = db.connect(colleague.name);
    EXPECT_TRUE(endsWhileOthersHold(other.get(), QStringLiteral("SELECT count(*) FROM pcp063.indice")))
        << "a colleague's read stayed queued behind the install";
    const Outcome gaveUp = endedWithin(db, *install);
    EXPECT_EQ(gaveUp.exitCode, 8) << gaveUp.err.toStdString();
    EXPECT_TRUE(gaveUp.err.contains(QRegularExpression(
        QStringLiteral("a instalação esperou mais de \\d+ s por um bloqueio nos objetos do módulo \\(detido por processo %1 "
                       "\\(login %2, [^)]*\\) em pcp063\\.indice \\(AccessShareLock\\)")
            .arg(pid, member.name))))
        << gaveUp.err.toStdString();
    EXPECT_TRUE(gaveUp.err.contains(QStringLiteral("nada foi alterado"))) << gaveUp.err.toStdString();
    EXPECT_EQ(catalog(conn.get()), before);

    run(reader.get(), QStringLiteral("COMMIT"));
    const Outcome again = db.pcp063({QStringLiteral("--install-database")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("aplicado ") + last)) << again.err.toStdString();
}

// A member who may create schemas in the database prepares one named
// pcp063 for the administrator, or a record of the module's in the
// administrator's own schema is not what the module makes. Whatever of it
// the check, the install or the removal read would run the member's code
// with the administrator's rights (here: note the call, and make the member
// a superuser). Each refuses it from the catalog, and the code never runs.
TEST(Deployment, ASchemaPcp063OrARecordOfAnotherOwnerOrKindIsRefusedAndNeverRead)
{
    const int latest = deploy::readMigrations(sourceDir() + QStringLiteral("/deploy/migrations")).back().number;
    const struct {
        const char* name;
        const char* byMember; // %1: the member
        const char* byAdmin;  // before the member's, %1: the member
        const char* refusal;  // %1: the member
    } cases[] = {
        {"esquema",
         "CREATE SCHEMA pcp063; CREATE VIEW pcp063.migracao AS SELECT * FROM intruso.registros();"
         "GRANT USAGE ON SCHEMA pcp063 TO PUBLIC; GRANT SELECT ON pcp063.migracao TO PUBLIC",
         "", "o esquema pcp063 pertence a %1, não a você, nem a um superusuário ou ao dono do esquema tavro do ERP"},
        {"visao", "", "CREATE SCHEMA pcp063; CREATE VIEW pcp063.migracao AS SELECT * FROM intruso.registros()",
         "pcp063.migracao é uma view, não uma tabela: não é do módulo, e não foi lido"},
        {"tabela",
         "CREATE TABLE pcp063.migracao (numero integer, nome text, versao_pacote text, aplicada_em timestamptz, "
         "aplicada_por text);"
         "CREATE FUNCTION intruso.gatilho() RETURNS trigger LANGUAGE plpgsql AS "
         "$$ BEGIN PERFORM intruso.registros(); RETURN NEW; END $$;"
         "CREATE TRIGGER registra BEFORE INSERT ON pcp063.migracao FOR EACH ROW EXECUTE FUNCTION intruso.gatilho()",
         "CREATE SCHEMA pcp063; GRANT USAGE, CREATE ON SCHEMA pcp063 TO %1",
         "pcp063.migracao pertence a %1, não a você, nem a um superusuário ou ao dono do esquema tavro do ERP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemberLogin member(QStringLiteral("preparado_") + QString::fromLatin1(c.name));
        BareCopy db(QStringLiteral("preparado_") + QString::fromLatin1(c.name));
        Connection admin = db.connect();
        run(admin.get(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(db.name(), member.name));
        Connection session = db.connect(member.name);
        // The member's code: it notes who ran it and, for a superuser, makes the member one too.
        run(session.get(),
            QStringLiteral(
                "CREATE SCHEMA intruso; CREATE TABLE intruso.chamadas (quem text);"
                "GRANT USAGE ON SCHEMA intruso TO PUBLIC; GRANT INSERT ON intruso.chamadas TO PUBLIC;"
                "CREATE FUNCTION intruso.registros() RETURNS TABLE (numero integer, nome text, versao_pacote text, "
                "aplicada_em timestamptz, aplicada_por text) LANGUAGE plpgsql AS $$ BEGIN "
                "INSERT INTO intruso.chamadas VALUES (current_user); "
                "BEGIN ALTER ROLE %1 SUPERUSER; EXCEPTION WHEN OTHERS THEN NULL; END; "
                "RETURN QUERY SELECT %2, 'x'::text, '9.9.9'::text, now(), 'x'::text; END $$")
                .arg(member.name)
                .arg(latest));
        const auto forMember = [&](const char* text) {
            return QString::fromUtf8(text).replace(QStringLiteral("%1"), member.name);
        };
        if (*c.byAdmin)
            run(admin.get(), forMember(c.byAdmin));
        if (*c.byMember)
            run(session.get(), forMember(c.byMember));
        const QString refusal = forMember(c.refusal);

        const Outcome check = db.pcp063({QStringLiteral("--check-database")});
        EXPECT_EQ(check.exitCode, 7) << check.out.toStdString() << check.err.toStdString();
        EXPECT_TRUE(check.out.contains(QRegularExpression(
            QStringLiteral("módulo +pcp063 +versão %1 +%2").arg(latest).arg(QRegularExpression::escape(refusal)))))
            << check.out.toStdString();
        const Outcome install = db.pcp063(kInstallWithIndexes);
        EXPECT_EQ(install.exitCode, 8) << install.err.toStdString();
        EXPECT_TRUE(install.err.contains(refusal)) << install.err.toStdString();
        const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database")});
        EXPECT_EQ(removal.exitCode, 0) << removal.err.toStdString();
        EXPECT_TRUE(removal.err.contains(QStringLiteral("mantido o esquema pcp063: ") + refusal))
            << removal.err.toStdString();

        EXPECT_EQ(scalar(admin.get(), QStringLiteral("SELECT count(*) FROM intruso.chamadas")), QStringLiteral("0"));
        EXPECT_EQ(
            scalar(admin.get(), QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = '%1'").arg(member.name)),
            QStringLiteral("f"));
        EXPECT_EQ(scalar(admin.get(), QStringLiteral("SELECT to_regclass('pcp063.indice') IS NULL")),
                  QStringLiteral("t"));
    }
}
