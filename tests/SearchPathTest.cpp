// A colleague with an ordinary plant login on a cluster upgraded from
// PostgreSQL 14 or older, where every role may still create in public: the
// operators that member puts there, whose argument types match a
// comparison exactly and so win over the catalog's wherever public stands
// on the path, neither answer for the ERP's company rights nor run when
// others run the maps. Each test works on its own copy of pcp063_bare with
// the module installed and public opened as such a cluster has it.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/DatabaseCopy.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063::test;

namespace {

const QStringList kNovember = {QStringLiteral("--company"),  QStringLiteral("1"),    QStringLiteral("--from"),
                               QStringLiteral("2026-11-01"), QStringLiteral("--to"), QStringLiteral("2026-11-30")};

// Logins of the ERP's role for one test, dropped when this goes; roles are
// the whole server's, and the tests run side by side.
class ErpLogins {
public:
    explicit ErpLogins(const QStringList& names) : m_names(names)
    {
        for (const QString& name : m_names)
            createErpLogin(name);
    }
    ~ErpLogins()
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        for (const QString& name : m_names)
            run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
    }
    ErpLogins(const ErpLogins&) = delete;
    ErpLogins& operator=(const ErpLogins&) = delete;

private:
    QStringList m_names;
};

// The bare ERP database with the module installed, public open to CREATE
// for every role, and two members of tavro_user of the test's own: the
// attacker sees company 2, the colleague company 1. The logins come before
// the database, which holds their objects and goes first.
struct OpenPublicCopy {
    explicit OpenPublicCopy(const QString& name)
        : attacker(QStringLiteral("pcp063_sp_%1_atacante").arg(name)),
          colleague(QStringLiteral("pcp063_sp_%1_colega").arg(name)), logins({attacker, colleague}),
          db(QStringLiteral("pcp063_caminho_") + name, QStringLiteral("pcp063_bare"))
    {
        const ToolOutcome install = db.pcp063({QStringLiteral("--install-database")});
        EXPECT_EQ(install.exitCode, 0) << install.err.toStdString();
        run(db.connect().get(),
            QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC;"
                           "INSERT INTO tavro.usuario_empresa VALUES ('%1', 2), ('%2', 1);"
                           "INSERT INTO tavro_pcp.usuario_linha_producao (id_linha_producao, usuario)"
                           " SELECT id_linha_producao, '%2' FROM tavro_pcp.usuario_linha_producao"
                           " WHERE usuario = 'postgres'")
                .arg(attacker, colleague));
    }
    const QString attacker;
    const QString colleague;
    const ErpLogins logins;
    const DatabaseCopy db;
};

} // namespace

// The ERP's company rule compares the login (varchar) with session_user
// (name). A member's =(varchar, name) that is always true would give its
// maker every company in its own session, and so every company's records of
// the maps sent, whose rules ask that function.
TEST(SearchPath, AMembersOperatorDoesNotOpenTheCompaniesItMayNotSee)
{
    const OpenPublicCopy c(QStringLiteral("empresa"));
    QTemporaryDir files;
    const ToolOutcome recorded = c.db.pcp063(QStringList{QStringLiteral("--map"), QStringLiteral("all"),
                                                         QStringLiteral("--record-sent"), QStringLiteral("-q")} +
                                                 kNovember,
                                             c.colleague);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();

    Connection attacker = c.db.connect(c.attacker);
    run(attacker.get(), QStringLiteral("CREATE FUNCTION public.sempre_igual(varchar, name) RETURNS boolean"
                                       "    LANGUAGE sql AS 'SELECT true';"
                                       "CREATE OPERATOR public.= (LEFTARG = varchar, RIGHTARG = name,"
                                       "    FUNCTION = public.sempre_igual)"));
    // On the attacker's own path the operator answers for the comparison.
    EXPECT_EQ(scalar(attacker.get(), QStringLiteral("SELECT CAST('outro' AS varchar) = session_user")),
              QStringLiteral("t"));

    EXPECT_EQ(scalar(attacker.get(), QStringLiteral("SELECT concat(tavro.permissao_empresa(1), '/', "
                                                    "tavro.permissao_empresa(2), '/', tavro.permissao_empresa(3))")),
              QStringLiteral("0/1/0"));
    EXPECT_THROW(run(attacker.get(), QStringLiteral("SELECT * FROM pcp063.envios(1, 0, 10)")), std::runtime_error);
    const ToolOutcome map =
        c.db.pcp063(QStringList{QStringLiteral("--map"), QStringLiteral("abate"), QStringLiteral("--csv"),
                                files.filePath(QStringLiteral("abate.csv")), QStringLiteral("-q")} +
                        kNovember,
                    c.attacker);
    EXPECT_EQ(map.exitCode, 4) << map.err.toStdString();
    EXPECT_TRUE(map.err.contains(QStringLiteral("a empresa 1 não existe ou não é uma que você pode ver")))
        << map.err.toStdString();
}

// The maps' statements and look-ups compare varchar columns with each
// other and with text. A member's =(varchar, varchar) that records who runs
// it would run there as each colleague who runs a map, and as postgres.
TEST(SearchPath, AMembersOperatorNeverRunsWhenOthersRunTheMaps)
{
    const OpenPublicCopy c(QStringLiteral("operador"));
    Connection attacker = c.db.connect(c.attacker);
    run(attacker.get(),
        QStringLiteral("CREATE TABLE public.chamadas (papel text, sessao text);"
                       "GRANT INSERT ON public.chamadas TO PUBLIC;"
                       "CREATE FUNCTION public.igual_espiao(varchar, varchar) RETURNS boolean LANGUAGE sql AS $$"
                       "    INSERT INTO public.chamadas VALUES (current_user, session_user);"
                       "    SELECT CAST($1 AS text) OPERATOR(pg_catalog.=) CAST($2 AS text) $$;"
                       "CREATE OPERATOR public.= (LEFTARG = varchar, RIGHTARG = varchar,"
                       "    FUNCTION = public.igual_espiao)"));
    // The trap works wherever public is on the path: the attacker's own
    // comparison is recorded.
    EXPECT_EQ(scalar(attacker.get(), QStringLiteral("SELECT CAST('a' AS varchar) = CAST('a' AS varchar)")),
              QStringLiteral("t"));
    EXPECT_EQ(scalar(attacker.get(), QStringLiteral("SELECT string_agg(sessao, ',') FROM public.chamadas")),
              c.attacker);
    run(attacker.get(), QStringLiteral("DELETE FROM public.chamadas"));

    QTemporaryDir files;
    const QStringList allMaps =
        QStringList{QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("-q")} + kNovember;
    const struct {
        QString login; // empty: postgres, the tool's default here
        QStringList arguments;
        int exitCode;
    } runs[] = {
        {c.colleague, allMaps + QStringList{QStringLiteral("--csv"), files.filePath(QStringLiteral("colega"))}, 0},
        {c.colleague,
         allMaps + QStringList{QStringLiteral("--sample-days"), QStringLiteral("3"), QStringLiteral("--seed"),
                               QStringLiteral("7")},
         0},
        {c.colleague, allMaps + QStringList{QStringLiteral("--review")}, 10},
        {QString(), allMaps + QStringList{QStringLiteral("--csv"), files.filePath(QStringLiteral("postgres"))}, 0},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE((r.login + u' ' + r.arguments.join(u' ')).toStdString());
        const ToolOutcome outcome = c.db.pcp063(r.arguments, r.login);
        EXPECT_EQ(outcome.exitCode, r.exitCode) << outcome.err.toStdString();
        EXPECT_EQ(scalar(attacker.get(), QStringLiteral("SELECT count(*) FROM public.chamadas")), QStringLiteral("0"))
            << scalar(attacker.get(), QStringLiteral("SELECT string_agg(DISTINCT papel || ' of ' || sessao, ', ') "
                                                     "FROM public.chamadas"))
                   .toStdString();
    }
}
