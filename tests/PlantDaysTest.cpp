// The plant's own days off as a plant keeps them: who added a day and when
// are the database's, every change and removal stays in their history, and
// neither the ERP's owner who writes the days nor a member of the ERP's role
// can write, skip or change that history. Each test works on its own copy
// of pcp063_bare whose ERP schemas belong to a login of the test's own, who
// installs the module as the ERP's owner does at a plant.
#include <algorithm>
#include <vector>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "deploy/AdminSession.h"
#include "deploy/ModuleInstall.h"
#include "tests/support/DatabaseCopy.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using namespace pcp063::test;

namespace {

// The logins of one test: the ERP's owner (who may make roles, as the
// install needs) and a member of the ERP's role. Roles belong to the whole
// server and the tests run side by side, so each test names its own.
class Logins {
public:
    explicit Logins(const QString& name)
        : owner(QStringLiteral("pcp063_dias_dono_") + name), member(QStringLiteral("pcp063_dias_ana_") + name)
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        run(admin.get(), QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                        "CREATE ROLE %1 LOGIN CREATEROLE; END IF; END $$")
                             .arg(owner));
        createErpLogin(member);
    }
    ~Logins()
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1, %2").arg(owner, member));
    }
    Logins(const Logins&) = delete;
    Logins& operator=(const Logins&) = delete;

    const QString owner;
    const QString member;
};

// The bare ERP database with its schemas and the right to create in it
// given to the test's owner login. The database goes before the logins
// that own its schemas.
class PlantCopy {
public:
    explicit PlantCopy(const QString& name)
        : logins(name), db(QStringLiteral("pcp063_dias_") + name, QStringLiteral("pcp063_bare"))
    {
        run(db.connect().get(), QStringLiteral("ALTER SCHEMA tavro OWNER TO %1; ALTER SCHEMA tavro_ven OWNER TO %1; "
                                               "ALTER SCHEMA tavro_fis OWNER TO %1; GRANT CREATE ON DATABASE %2 TO %1")
                                    .arg(logins.owner, db.name()));
    }
    void install() const
    {
        const ToolOutcome install = db.pcp063({QStringLiteral("--install-database")}, logins.owner);
        ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    }
    Connection owner() const { return db.connect(logins.owner); }
    Connection member() const { return db.connect(logins.member); }
    Connection superuser() const { return db.connect(); }

    const Logins logins;
    const DatabaseCopy db;
};

// The SQLSTATE a statement fails with; empty when it runs.
QString failure(PGconn* conn, const QString& sql)
{
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const QString failed = state ? QString::fromLatin1(state) : QString();
    PQclear(result);
    return failed;
}

const char* const kHistoryCount = "SELECT count(*) FROM pcp063.dia_planta_historico";

// The history as a reader sees it, one line a change: what, the day and
// description before and after, who.
const char* const kHistoryLines = R"(
SELECT concat_ws(' ', operacao, antes ->> 'dia', antes ->> 'feriado_movel', antes ->> 'descricao', '->',
                 depois ->> 'dia', depois ->> 'feriado_movel', depois ->> 'descricao', 'by', feito_por)
  FROM pcp063.dia_planta_historico ORDER BY id_historico)";

// A listing's times written as T: the database's clock, not the test's.
QString timesAsT(QString text)
{
    static const QRegularExpression time(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}"));
    return text.replace(time, QStringLiteral("T"));
}

} // namespace

// Whatever login and time the writer gives, on an insert, an upsert's
// update or an update, the row says who added it and when the database's
// clock says it was.
TEST(PlantDays, WhoAndWhenAreTheDatabasesWhateverTheWriterGives)
{
    PlantCopy copy(QStringLiteral("carimbo"));
    ASSERT_NO_FATAL_FAILURE(copy.install());
    Connection owner = copy.owner();
    const QString before = scalar(owner.get(), QStringLiteral("SELECT clock_timestamp()"));
    for (const char* insert : {
             "INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao, incluido_por, incluido_em) "
             "VALUES (1, '2027-05-13', 'a', 'someone', '2020-01-01')",
             "INSERT INTO pcp063.dia_planta (codigo_empresa, feriado_movel, descricao, incluido_por) "
             "VALUES (1, 'carnaval', 'b', 'postgres')",
             "INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao, incluido_em) "
             "SELECT 1, DATE '2027-05-14', 'c', TIMESTAMPTZ '2099-01-01'",
         })
        EXPECT_NO_THROW(run(owner.get(), QString::fromLatin1(insert))) << insert;
    const QString stamps = QStringLiteral("SELECT string_agg(format('%s %s %s', coalesce(dia::text, feriado_movel), "
                                          "incluido_por, incluido_em), ', ' ORDER BY dia NULLS FIRST) "
                                          "FROM pcp063.dia_planta");
    EXPECT_EQ(scalar(owner.get(), QStringLiteral("SELECT count(*) FROM pcp063.dia_planta WHERE incluido_por = '%1' "
                                                 "AND incluido_em BETWEEN '%2' AND clock_timestamp()")
                                      .arg(copy.logins.owner, before)),
              QStringLiteral("3"))
        << scalar(owner.get(), stamps).toStdString();
    const QString stamped = scalar(owner.get(), stamps);

    for (const char* update : {
             "UPDATE pcp063.dia_planta SET incluido_por = 'someone'",
             "UPDATE pcp063.dia_planta SET incluido_em = '2020-01-01', descricao = descricao || '!'",
             "UPDATE pcp063.dia_planta SET incluido_por = DEFAULT, incluido_em = DEFAULT",
             "INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao) VALUES (1, '2027-05-13', 'x') "
             "ON CONFLICT (codigo_empresa, dia) WHERE dia IS NOT NULL "
             "DO UPDATE SET incluido_por = 'someone', incluido_em = '2020-01-01'",
         })
        EXPECT_NO_THROW(run(owner.get(), QString::fromLatin1(update))) << update;
    EXPECT_EQ(scalar(owner.get(), stamps), stamped);
}

// Each day added, changed and removed, and each row a TRUNCATE empties,
// is in the history with the row before and after, the login and the
// database's clock; members of the ERP's role read it, and so does the
// tool's listing.
TEST(PlantDays, EveryChangeAndRemovalIsInTheHistoryWithWhoAndWhen)
{
    PlantCopy copy(QStringLiteral("historico"));
    ASSERT_NO_FATAL_FAILURE(copy.install());
    Connection owner = copy.owner();
    const QString before = scalar(owner.get(), QStringLiteral("SELECT clock_timestamp()"));
    for (const char* change : {
             "INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao) VALUES (1, '2027-05-13', 'Aniversário')",
             "UPDATE pcp063.dia_planta SET descricao = 'Aniversário da cidade'",
             "UPDATE pcp063.dia_planta SET dia = '2027-05-14'",
             "DELETE FROM pcp063.dia_planta",
             "INSERT INTO pcp063.dia_planta (codigo_empresa, feriado_movel, descricao) VALUES (1, 'carnaval', "
             "'Carnaval')",
         })
        ASSERT_NO_THROW(run(owner.get(), QString::fromUtf8(change))) << change;
    // The ERP's owner may not empty the table; a superuser may, and the
    // history keeps what it emptied.
    EXPECT_EQ(failure(owner.get(), QStringLiteral("TRUNCATE pcp063.dia_planta")), QStringLiteral("42501"));
    run(copy.superuser().get(), QStringLiteral("TRUNCATE pcp063.dia_planta"));

    Connection member = copy.member();
    const QString by = QStringLiteral(" by ") + copy.logins.owner;
    EXPECT_EQ(
        column(member.get(), QString::fromLatin1(kHistoryLines)),
        (QStringList{QStringLiteral("INSERT -> 2027-05-13 Aniversário") + by,
                     QStringLiteral("UPDATE 2027-05-13 Aniversário -> 2027-05-13 Aniversário da cidade") + by,
                     QStringLiteral("UPDATE 2027-05-13 Aniversário da cidade -> 2027-05-14 Aniversário da cidade") + by,
                     QStringLiteral("DELETE 2027-05-14 Aniversário da cidade ->") + by,
                     QStringLiteral("INSERT -> carnaval Carnaval") + by,
                     QStringLiteral("TRUNCATE carnaval Carnaval -> by postgres")}));
    EXPECT_EQ(
        scalar(member.get(), QStringLiteral("SELECT bool_and(feito_em BETWEEN '%1' AND clock_timestamp()) "
                                            "AND bool_and(feito_em >= previous) FROM (SELECT feito_em, lag(feito_em, "
                                            "1, feito_em) OVER (ORDER BY id_historico) AS previous "
                                            "FROM pcp063.dia_planta_historico) h")
                                 .arg(before)),
        QStringLiteral("t"));

    // The tool's listings, read as the maps are, with the ERP's role: the
    // days with who added them and when, and the history.
    run(owner.get(), QStringLiteral("INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao, incluido_por) "
                                    "VALUES (1, '2027-05-13', 'Aniversário da cidade', 'someone')"));
    const QStringList company{QStringLiteral("--company"), QStringLiteral("1")};
    const ToolOutcome days = copy.db.pcp063(QStringList{QStringLiteral("--plant-days")} + company);
    EXPECT_EQ(days.exitCode, 0) << days.err.toStdString();
    EXPECT_TRUE(timesAsT(days.out).contains(
        QRegularExpression(QStringLiteral("^dia +descrição +incluído por +incluído em\n"
                                          "2027-05-13  Aniversário da cidade  %1 +T\n$")
                               .arg(QRegularExpression::escape(copy.logins.owner)))))
        << days.out.toStdString();
    const ToolOutcome history =
        copy.db.pcp063(QStringList{QStringLiteral("--plant-days"), QStringLiteral("--history")} + company);
    EXPECT_EQ(history.exitCode, 0) << history.err.toStdString();
    EXPECT_EQ(
        timesAsT(history.out),
        QStringLiteral("T  %1  incluído  2027-05-13  Aniversário\n"
                       "T  %1  alterado  2027-05-13  Aniversário  ->  2027-05-13  Aniversário da cidade\n"
                       "T  %1  alterado  2027-05-13  Aniversário da cidade  ->  2027-05-14  Aniversário da cidade\n"
                       "T  %1  excluído  2027-05-14  Aniversário da cidade\n"
                       "T  %1  incluído  carnaval (todo ano)  Carnaval\n"
                       "T  postgres  excluído com a tabela toda (TRUNCATE)  carnaval (todo ano)  Carnaval\n"
                       "T  %1  incluído  2027-05-13  Aniversário da cidade\n")
            .arg(copy.logins.owner));
    // Another company's days are not this one's.
    const ToolOutcome other = copy.db.pcp063({QStringLiteral("--plant-days"), QStringLiteral("--history"),
                                              QStringLiteral("--company"), QStringLiteral("2")});
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_EQ(other.out, QString());
}

// The history is written by its trigger alone: neither a member of the
// ERP's role nor the ERP's owner, who writes the days and installed the
// module, may write it, empty it, or turn its trigger off, and its function
// writes for no other table.
TEST(PlantDays, NobodyButTheTriggerWritesTheHistory)
{
    PlantCopy copy(QStringLiteral("direitos"));
    ASSERT_NO_FATAL_FAILURE(copy.install());
    Connection owner = copy.owner();
    Connection member = copy.member();
    run(owner.get(),
        QStringLiteral("INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao) VALUES (1, '2027-05-13', 'a')"));
    run(owner.get(), QStringLiteral("CREATE TABLE tavro.dia_planta_copia (LIKE pcp063.dia_planta)"));
    const QString history = scalar(member.get(), QString::fromLatin1(kHistoryCount));
    EXPECT_EQ(history, QStringLiteral("1"));
    const QString writeHistory[] = {
        QStringLiteral("INSERT INTO pcp063.dia_planta_historico (operacao, depois, feito_por, feito_em) "
                       "VALUES ('INSERT', '{}', 'x', now())"),
        QStringLiteral("UPDATE pcp063.dia_planta_historico SET feito_por = 'x'"),
        QStringLiteral("DELETE FROM pcp063.dia_planta_historico"),
        QStringLiteral("TRUNCATE pcp063.dia_planta_historico"),
    };
    struct Case {
        PGconn* as;
        QString statement;
    };
    std::vector<Case> refused;
    for (const QString& statement : writeHistory) {
        refused.push_back({member.get(), statement});
        refused.push_back({owner.get(), statement});
    }
    for (const char* statement :
         {"INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao) VALUES (1, '2027-05-14', 'x')",
          "UPDATE pcp063.dia_planta SET descricao = 'x'", "DELETE FROM pcp063.dia_planta",
          "TRUNCATE pcp063.dia_planta"})
        refused.push_back({member.get(), QString::fromLatin1(statement)});
    for (const char* statement : {
             "TRUNCATE pcp063.dia_planta",
             "ALTER TABLE pcp063.dia_planta DISABLE TRIGGER dia_planta_registra",
             "ALTER TABLE pcp063.dia_planta DISABLE TRIGGER ALL",
             "DROP TRIGGER dia_planta_carimbo ON pcp063.dia_planta",
             "ALTER FUNCTION pcp063.dia_planta_registra() SECURITY INVOKER",
             "ALTER TABLE pcp063.dia_planta_historico OWNER TO CURRENT_USER",
             "SET ROLE pcp063_sessao",
             "CREATE TRIGGER copia AFTER INSERT ON tavro.dia_planta_copia FOR EACH ROW "
             "EXECUTE FUNCTION pcp063.dia_planta_registra()",
         })
        refused.push_back({owner.get(), QString::fromLatin1(statement)});
    for (const Case& c : refused)
        EXPECT_EQ(failure(c.as, c.statement), QStringLiteral("42501"))
            << (c.as == owner.get() ? "the ERP's owner: " : "a member: ") << c.statement.toStdString();
    EXPECT_EQ(scalar(member.get(), QString::fromLatin1(kHistoryCount)), history);
    EXPECT_EQ(scalar(owner.get(), QString::fromLatin1(kHistoryCount)), history);

    // Only a superuser can give the function to another table; it still
    // writes nothing for it.
    Connection superuser = copy.superuser();
    run(superuser.get(), QStringLiteral("CREATE TRIGGER copia AFTER INSERT ON tavro.dia_planta_copia FOR EACH ROW "
                                        "EXECUTE FUNCTION pcp063.dia_planta_registra()"));
    EXPECT_FALSE(
        failure(owner.get(), QStringLiteral("INSERT INTO tavro.dia_planta_copia (codigo_empresa, dia, descricao, "
                                            "incluido_por, incluido_em) VALUES (1, '2020-01-01', 'x', 'x', now())"))
            .isEmpty());
    EXPECT_EQ(scalar(member.get(), QString::fromLatin1(kHistoryCount)), history);
}

// A database at version 5 takes the history from the next install, which
// applies only what is new; the days it kept stay as they were, and the
// removal takes the days, the history and their functions away.
TEST(PlantDays, AnUpgradeFromVersionFiveAddsTheHistoryAndTheRemovalTakesItAway)
{
    PlantCopy copy(QStringLiteral("versao5"));
    {
        deploy::AdminSession admin(QStringLiteral("dbname=%1 user=%2").arg(copy.db.name(), copy.logins.owner));
        std::vector<deploy::Migration> migrations =
            deploy::readMigrations(sourceDir() + QStringLiteral("/deploy/migrations"));
        const auto fifth = std::find_if(migrations.begin(), migrations.end(), [](const deploy::Migration& m) {
            return m.name == QStringLiteral("0005-maps-as-sent.sql");
        });
        ASSERT_NE(fifth, migrations.end());
        migrations.erase(fifth + 1, migrations.end());
        deploy::ModuleInstaller(admin, migrations, {}, QStringLiteral("0.3.0"), [](const QString&) {}).install(false);
    }
    Connection owner = copy.owner();
    run(owner.get(),
        QStringLiteral("INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao, incluido_por, incluido_em) "
                       "VALUES (1, '2026-11-20', 'Consciência Negra', 'someone', '2020-01-01')"));

    const ToolOutcome upgrade = copy.db.pcp063({QStringLiteral("--install-database")}, copy.logins.owner);
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
    EXPECT_TRUE(upgrade.err.contains(QStringLiteral("aplicado 0006-plant-days-history.sql")))
        << upgrade.err.toStdString();
    EXPECT_FALSE(upgrade.err.contains(QStringLiteral("aplicado 0005"))) << upgrade.err.toStdString();
    const char* const kept = "SELECT format('%s %s %s', dia, incluido_por, incluido_em::date) FROM pcp063.dia_planta";
    EXPECT_EQ(scalar(owner.get(), QString::fromLatin1(kept)), QStringLiteral("2026-11-20 someone 2020-01-01"));
    EXPECT_EQ(scalar(owner.get(), QString::fromLatin1(kHistoryCount)), QStringLiteral("0"));
    // The ERP's owner keeps its rights on the days, now under the rules.
    EXPECT_NO_THROW(run(owner.get(), QStringLiteral("DELETE FROM pcp063.dia_planta")));
    EXPECT_NO_THROW(
        run(owner.get(), QStringLiteral("INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao, "
                                        "incluido_por) VALUES (1, '2026-11-20', 'Consciência Negra', 'someone')")));
    EXPECT_EQ(column(copy.member().get(), QString::fromLatin1(kHistoryLines)),
              (QStringList{QStringLiteral("DELETE 2026-11-20 Consciência Negra -> by ") + copy.logins.owner,
                           QStringLiteral("INSERT -> 2026-11-20 Consciência Negra by ") + copy.logins.owner}));
    EXPECT_EQ(failure(owner.get(), QStringLiteral("ALTER TABLE pcp063.dia_planta DISABLE TRIGGER ALL")),
              QStringLiteral("42501"));

    const ToolOutcome removal = copy.db.pcp063({QStringLiteral("--uninstall-database")}, copy.logins.owner);
    EXPECT_EQ(removal.exitCode, 0) << removal.err.toStdString();
    EXPECT_EQ(
        scalar(owner.get(), QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relname LIKE 'dia\\_planta%') "
                                           "+ (SELECT count(*) FROM pg_proc WHERE proname LIKE 'dia\\_planta%') "
                                           "+ (SELECT count(*) FROM pg_namespace WHERE nspname = 'pcp063')")),
        QStringLiteral("0"));
}
