#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"

using pcp063::test::column;
using pcp063::test::Connection;
using pcp063::test::connectTestDatabase;
using pcp063::test::run;
using pcp063::test::scalar;

namespace {

// Two users at once, each in a session of their own.
class ScratchTablesTest : public ::testing::Test {
protected:
    Connection a = connectTestDatabase();
    Connection b = connectTestDatabase();
};

TEST_F(ScratchTablesTest, ValueListsOfTwoSessionsNeverMeet)
{
    for (PGconn* session : {a.get(), b.get()})
        run(session, QStringLiteral("delete from tavro.clausula_in where chave = 1"));
    run(a.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (1, 10), (1, 11)"));
    run(b.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (1, 20)"));

    const QString list = QStringLiteral("select numero from tavro.clausula_in where chave = 1 order by numero");
    EXPECT_EQ(column(a.get(), list), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(column(b.get(), list), QStringList{QStringLiteral("20")});

    // A refill of one session's list leaves the other's alone, updates too.
    run(a.get(), QStringLiteral("delete from tavro.clausula_in where chave = 1"));
    run(a.get(), QStringLiteral("update tavro.clausula_in set numero = 0"));
    EXPECT_EQ(column(b.get(), list), QStringList{QStringLiteral("20")});
    EXPECT_TRUE(column(a.get(), list).isEmpty());
}

TEST_F(ScratchTablesTest, TheStockWorkTableIsEmptiedAndReadPerSession)
{
    const QString insert =
        QStringLiteral("insert into tavro_ven.mapa_sif_pcp063_tmp (data, id_categoria_sif, descricao, codigo_inspecao, "
                       "descricao_sif, comestivel, peso) values (date '2026-11-02', 1, 'C', 1010, 'S', 'SIM', %1)");
    run(a.get(), QStringLiteral("delete from tavro_ven.mapa_sif_pcp063_tmp"));
    run(a.get(), insert.arg(100));
    run(b.get(), QStringLiteral("delete from tavro_ven.mapa_sif_pcp063_tmp")); // empties only b's rows
    run(b.get(), insert.arg(-30));

    const QString total = QStringLiteral("select sum(peso) from tavro_ven.mapa_sif_pcp063_tmp");
    EXPECT_EQ(scalar(a.get(), total), QStringLiteral("100"));
    EXPECT_EQ(scalar(b.get(), total), QStringLiteral("-30"));
}

TEST_F(ScratchTablesTest, SessionParametersAreReadOnlyByTheirSession)
{
    run(a.get(), QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) "
                                "values ('*BDE*LANGUAGE', '2', 1)"));
    EXPECT_EQ(scalar(b.get(), QStringLiteral("select count(*) from tavro.tavro_session where c_value = '2'")),
              QStringLiteral("0"));
    run(b.get(), QStringLiteral("delete from tavro.tavro_session"));
    EXPECT_EQ(scalar(a.get(), QStringLiteral("select count(*) from tavro.tavro_session")), QStringLiteral("1"));
}

// The session's key, proven (issued at its first use of the scratch tables,
// which also clears the rows of ended sessions).
QString keyOf(PGconn* session)
{
    return scalar(session, QStringLiteral("select pcp063.sessao_verificada()"));
}

// The rows under `key` in the table behind the value lists, whoever's they are.
QString rowsBehindTheViews(PGconn* admin, const QString& key)
{
    return scalar(admin, QStringLiteral("select count(*) from pcp063.clausula_in_linhas where sessao = %1").arg(key));
}

// Waits until the backend of `key` has left the server.
void waitUntilGone(PGconn* admin, const QString& key)
{
    run(admin, QStringLiteral("select pg_sleep(0.05) from generate_series(1, 100) "
                              "where exists (select 1 from pg_stat_activity where pid = %1 >> 32)")
                   .arg(key));
}

TEST_F(ScratchTablesTest, RowsDoNotOutliveTheirSession)
{
    run(a.get(), QStringLiteral("insert into tavro.clausula_in (chave, caracter) values (3, 'de a')"));
    const QString key = keyOf(a.get());
    a.reset();

    Connection c = connectTestDatabase();
    EXPECT_NE(keyOf(c.get()), key);
    EXPECT_EQ(scalar(c.get(), QStringLiteral("select count(*) from tavro.clausula_in where caracter = 'de a'")),
              QStringLiteral("0"));
    // the ended session's rows are gone from the table behind the view too
    waitUntilGone(c.get(), key);
    Connection d = connectTestDatabase();
    keyOf(d.get());
    EXPECT_EQ(rowsBehindTheViews(d.get(), key), QStringLiteral("0"));
}

TEST_F(ScratchTablesTest, TheModulesRoleReachesTheRowsOnlyThroughTheViews)
{
    run(a.get(), QStringLiteral("set role tavro_user"));
    run(a.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (5, 1)"));
    EXPECT_EQ(scalar(a.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 5")),
              QStringLiteral("1"));
    for (const char* closed : {"select count(*) from pcp063.clausula_in_linhas", "select * from pcp063.sessao_emitida",
                               "select nextval('pcp063.sessao_numero')", "delete from pcp063.clausula_in_linhas"})
        EXPECT_THROW(run(a.get(), QString::fromLatin1(closed)), std::runtime_error) << closed;
}

// The attacks of a member of the ERP's role on another session's value
// lists, each as a user would try it.
class ScratchAttackTest : public ScratchTablesTest {
protected:
    void SetUp() override
    {
        run(victim.get(), QStringLiteral("set role tavro_user"));
        run(victim.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (9, 1), (9, 2)"));
        victimKey = keyOf(victim.get());
        run(attacker.get(), QStringLiteral("set role tavro_user"));
    }
    QString victimRows()
    {
        return scalar(victim.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 9"));
    }
    QString attackerRows()
    {
        return scalar(attacker.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 9"));
    }

    Connection victim = connectTestDatabase();
    Connection attacker = connectTestDatabase();
    Connection admin = connectTestDatabase();
    QString victimKey;
};

// A user who may create functions shadows the built-ins the key is read
// with, in a search path of their own, and sets the victim's key.
TEST_F(ScratchAttackTest, ShadowedBuiltInsLendNoOneAnotherSessionsKey)
{
    run(admin.get(), QStringLiteral("drop schema if exists pcp063_atacante cascade; create schema pcp063_atacante; "
                                    "grant usage on schema pcp063_atacante to tavro_user"));
    const QString victimPid = scalar(victim.get(), QStringLiteral("select pg_backend_pid()"));
    for (const char* builtin : {"pg_backend_pid() returns integer", "current_setting(text, boolean) returns text"}) {
        const QString body = QString::fromLatin1(builtin).startsWith(u'p')
                                 ? QStringLiteral("select %1").arg(victimPid)
                                 : QStringLiteral("select '%1'").arg(victimKey);
        run(admin.get(), QStringLiteral("create function pcp063_atacante.%1 language sql as $$ %2 $$")
                             .arg(QString::fromLatin1(builtin), body));
    }
    run(attacker.get(), QStringLiteral("set search_path = pcp063_atacante, pg_catalog"));
    run(attacker.get(), QStringLiteral("set tavro.sessao = '%1'").arg(victimKey));

    EXPECT_EQ(attackerRows(), QStringLiteral("0"));
    run(attacker.get(), QStringLiteral("delete from tavro.clausula_in where chave = 9"));
    run(attacker.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (9, 666)"));
    EXPECT_EQ(victimRows(), QStringLiteral("2"));
    EXPECT_EQ(scalar(victim.get(), QStringLiteral("select string_agg(numero::text, ',' order by numero) "
                                                  "from tavro.clausula_in where chave = 9")),
              QStringLiteral("1,2"));
    run(admin.get(), QStringLiteral("drop schema pcp063_atacante cascade"));
}

// A process id is reused once its session ends. The session that gets it
// knows the ended session's key (keys are no secret) and may lock its
// number: DISCARD ALL gives the same process a new session's state.
TEST_F(ScratchAttackTest, AReusedProcessIdDoesNotTakeUpAnEndedSessionsRows)
{
    const QString number = scalar(admin.get(), QStringLiteral("select %1 & 4294967295").arg(victimKey));
    run(victim.get(), QStringLiteral("discard all"));
    run(victim.get(), QStringLiteral("select pg_advisory_lock(1413567058, %1)").arg(number));
    run(victim.get(), QStringLiteral("set tavro.sessao = '%1'").arg(victimKey));
    run(victim.get(), QStringLiteral("set role tavro_user"));
    EXPECT_EQ(victimRows(), QStringLiteral("0"));
    EXPECT_NE(keyOf(victim.get()), victimKey);
    // and the new session's first use cleared them
    EXPECT_EQ(rowsBehindTheViews(admin.get(), victimKey), QStringLiteral("0"));
}

// A key made up of the caller's own process id and a live session's number.
TEST_F(ScratchAttackTest, AKeyMadeOfOnesOwnProcessIdAndAnotherNumberCountsForNothing)
{
    const QString forged = scalar(attacker.get(), QStringLiteral("select pg_backend_pid()::bigint * 4294967296 + (%1 & 4294967295)")
                                                      .arg(victimKey));
    run(attacker.get(), QStringLiteral("set tavro.sessao = '%1'").arg(forged));
    EXPECT_EQ(attackerRows(), QStringLiteral("0"));
    EXPECT_NE(keyOf(attacker.get()), forged);
    EXPECT_EQ(victimRows(), QStringLiteral("2"));
}

// Another login takes the lock on an ended session's number, to keep its
// rows from ever being cleared.
TEST_F(ScratchAttackTest, ALockHeldByAnotherLoginKeepsNoEndedSessionAlive)
{
    const QString number = scalar(admin.get(), QStringLiteral("select %1 & 4294967295").arg(victimKey));
    victim.reset();
    waitUntilGone(admin.get(), victimKey);
    run(attacker.get(), QStringLiteral("select pg_advisory_lock(1413567058, %1)").arg(number));
    Connection next = connectTestDatabase();
    keyOf(next.get());
    EXPECT_EQ(rowsBehindTheViews(admin.get(), victimKey), QStringLiteral("0"));
}

// A transaction left open after its first use holds the rows of ended
// sessions it cleared until it ends; another session's first use must not
// wait for it.
TEST_F(ScratchAttackTest, AnOpenTransactionHoldsUpNoOtherSessionsFirstUse)
{
    victim.reset();
    waitUntilGone(admin.get(), victimKey);
    run(attacker.get(), QStringLiteral("begin"));
    keyOf(attacker.get()); // clears the ended session's rows, and keeps them locked
    Connection next = connectTestDatabase();
    run(next.get(), QStringLiteral("set statement_timeout = '5s'"));
    EXPECT_NO_THROW(keyOf(next.get()));
    run(attacker.get(), QStringLiteral("rollback"));
}

// A number the session locked by hand, handed out again by the sequence
// (after it wrapped), is no new key: it would be an ended session's.
TEST_F(ScratchAttackTest, ANumberLockedByHandIsNeverIssued)
{
    const QString number = scalar(admin.get(), QStringLiteral("select nextval('pcp063.sessao_numero') + 5"));
    Connection fresh = connectTestDatabase();
    run(fresh.get(), QStringLiteral("select pg_advisory_lock(1413567058, %1)").arg(number));
    run(admin.get(), QStringLiteral("select setval('pcp063.sessao_numero', %1 - 1)").arg(number));
    EXPECT_NE(scalar(admin.get(), QStringLiteral("select %1 & 4294967295").arg(keyOf(fresh.get()))), number);
}

// The session functions that run with their owner's rights, and the one
// that writes the plant's days' history, belong to the module's own role,
// which cannot log in and reaches nothing of the ERP's; the records' ways in
// belong to the records' owner (they ask the ERP's rule, which that role
// cannot run).
TEST(ScratchTablesOwner, TheSessionFunctionsRunAsARoleWithoutLoginThatReachesOnlyTheScratchTables)
{
    Connection admin = connectTestDatabase();
    const QString owner = scalar(admin.get(), QStringLiteral("select pg_get_userbyid(relowner) from pg_class "
                                                             "where oid = 'pcp063.envio'::regclass"));
    EXPECT_EQ(column(admin.get(), QStringLiteral("select p.oid::regprocedure::text || ' ' || pg_get_userbyid(p.proowner) "
                                                 "from pg_proc p where p.prosecdef and p.pronamespace = 'pcp063'::regnamespace "
                                                 "order by 1")),
              (QStringList{QStringLiteral("pcp063.abre_sessao() pcp063_sessao"),
                           QStringLiteral("pcp063.cabeca_envios(numeric) ") + owner,
                           QStringLiteral("pcp063.dia_planta_registra() pcp063_sessao"),
                           QStringLiteral("pcp063.envio_completo(numeric,bigint) ") + owner,
                           QStringLiteral("pcp063.envios(numeric,bigint,integer) ") + owner,
                           QStringLiteral("pcp063.limpa_sessoes_encerradas() pcp063_sessao"),
                           QStringLiteral("pcp063.proximo_envio(numeric) ") + owner,
                           QStringLiteral("pcp063.registra_envio(numeric,date,date,text,text,jsonb,jsonb,jsonb,text,text,text) ") + owner,
                           QStringLiteral("pcp063.sela_envios(numeric) ") + owner,
                           QStringLiteral("pcp063.sessao_comprovada() pcp063_sessao"),
                           QStringLiteral("pcp063.sessao_verificada() pcp063_sessao")}));
    EXPECT_EQ(scalar(admin.get(), QStringLiteral("select rolcanlogin or rolsuper or rolcreaterole or rolbypassrls "
                                                 "from pg_roles where rolname = 'pcp063_sessao'")),
              QStringLiteral("f"));
    for (const char* object : {"tavro_ven.produto", "tavro.usuario_empresa", "tavro_ven.pedido", "pcp063.migracao"})
        EXPECT_EQ(scalar(admin.get(), QStringLiteral("select has_table_privilege('pcp063_sessao', '%1', 'SELECT')")
                                          .arg(QString::fromLatin1(object))),
                  QStringLiteral("f"))
            << object;
    EXPECT_EQ(scalar(admin.get(), QStringLiteral("select has_schema_privilege('pcp063_sessao', 'pcp063', 'CREATE')")),
              QStringLiteral("f"));
}

// The clean-up of ended sessions runs in a session's first use. It must
// keep the rows of every live session, even when the cleaning session read
// the activity list earlier in its transaction (a stale copy).
TEST(ScratchCleanUp, NeverRemovesTheRowsOfALiveSession)
{
    Connection admin = connectTestDatabase();
    Connection cleaner = connectTestDatabase(); // has not used the scratch tables yet
    run(cleaner.get(), QStringLiteral("begin"));
    scalar(cleaner.get(), QStringLiteral("select count(*) from pg_stat_activity"));

    Connection writer = connectTestDatabase();
    run(writer.get(), QStringLiteral("set role tavro_user"));
    run(writer.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (4, 1), (4, 2), (4, 3)"));

    // the cleaner's first use clears ended sessions
    EXPECT_EQ(scalar(cleaner.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 4")),
              QStringLiteral("0"));
    run(cleaner.get(), QStringLiteral("commit"));
    EXPECT_EQ(scalar(writer.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 4")),
              QStringLiteral("3"));

    // while an ended session's rows do go
    const QString ended = keyOf(writer.get());
    writer.reset();
    waitUntilGone(admin.get(), ended);
    Connection next = connectTestDatabase();
    keyOf(next.get());
    EXPECT_EQ(rowsBehindTheViews(admin.get(), ended), QStringLiteral("0"));
}

// Many users at once, coming and going: every session reads back exactly
// what it wrote, and never a row of another.
TEST(ScratchTablesLoad, EightSessionsHundredRoundsSeeOnlyTheirOwnRows)
{
    constexpr int kSessions = 8, kRounds = 100;
    std::atomic<int> foreign{0}, lost{0}, failures{0};
    std::vector<std::thread> users;
    for (int tag = 1; tag <= kSessions; ++tag) {
        users.emplace_back([&, tag] {
            try {
                Connection conn;
                for (int round = 0; round < kRounds; ++round) {
                    if (round % 25 == 0) { // a new session now and then: its first use cleans up
                        conn = connectTestDatabase();
                        if (tag % 2 == 0)
                            run(conn.get(), QStringLiteral("set role tavro_user"));
                    }
                    run(conn.get(), QStringLiteral("delete from tavro.clausula_in where chave = 1; "
                                                   "delete from tavro_ven.mapa_sif_pcp063_tmp"));
                    run(conn.get(),
                        QStringLiteral("insert into tavro.clausula_in (chave, numero) "
                                       "select 1, %1 * 1000 + i from generate_series(1, 20) i; "
                                       "insert into tavro_ven.mapa_sif_pcp063_tmp (data, id_categoria_sif, peso) "
                                       "select date '2026-11-01' + i, i, %1 from generate_series(1, 50) i")
                            .arg(tag));
                    const QStringList seen = column(
                        conn.get(),
                        QStringLiteral("select count(*) filter (where numero between %1 * 1000 and %1 * 1000 + 999) "
                                       "|| ' ' || count(*) from tavro.clausula_in where chave = 1 "
                                       "union all select count(*) filter (where peso = %1) || ' ' || count(*) "
                                       "from tavro_ven.mapa_sif_pcp063_tmp")
                            .arg(tag));
                    const int wanted[] = {20, 50};
                    for (int i = 0; i < 2; ++i) {
                        const int own = seen[i].section(u' ', 0, 0).toInt();
                        const int all = seen[i].section(u' ', 1, 1).toInt();
                        foreign += all - own;
                        lost += wanted[i] - own;
                    }
                }
            } catch (const std::exception&) {
                ++failures;
            }
        });
    }
    for (std::thread& user : users)
        user.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(lost, 0);
}

} // namespace
