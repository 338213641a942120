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

TEST_F(ScratchTablesTest, RowsDoNotOutliveTheirSession)
{
    run(a.get(), QStringLiteral("insert into tavro.clausula_in (chave, caracter) values (3, 'de a')"));
    const QString key = scalar(a.get(), QStringLiteral("select tavro.sessao_atual()"));
    a.reset();

    Connection c = connectTestDatabase();
    EXPECT_NE(scalar(c.get(), QStringLiteral("select tavro.sessao_atual()")), key);
    EXPECT_EQ(scalar(c.get(), QStringLiteral("select count(*) from tavro.clausula_in where caracter = 'de a'")),
              QStringLiteral("0"));
    // the ended session's rows are gone from the table behind the view too
    // (a's backend may still be exiting: wait for it to leave the activity list)
    run(c.get(), QStringLiteral("select pg_sleep(0.05) from generate_series(1, 40) "
                                "where exists (select 1 from pg_stat_activity where pid = %1 >> 32)")
                     .arg(key));
    Connection d = connectTestDatabase();
    scalar(d.get(), QStringLiteral("select tavro.sessao_atual()"));
    EXPECT_EQ(
        scalar(d.get(), QStringLiteral("select count(*) from tavro.clausula_in_linhas where sessao = %1").arg(key)),
        QStringLiteral("0"));
}

TEST_F(ScratchTablesTest, TheModulesRoleReachesTheRowsOnlyThroughTheViews)
{
    run(a.get(), QStringLiteral("set role tavro_user"));
    run(a.get(), QStringLiteral("insert into tavro.clausula_in (chave, numero) values (5, 1)"));
    EXPECT_EQ(scalar(a.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 5")),
              QStringLiteral("1"));
    EXPECT_THROW(run(a.get(), QStringLiteral("select count(*) from tavro.clausula_in_linhas")), std::runtime_error);
}

// The clean-up of ended sessions runs in a session's first use. It must
// keep the rows of every live session: even when the cleaning session read
// the activity list earlier in its transaction (a stale copy), and even when
// the clean-up runs as an ordinary role that cannot see other users'
// sessions.
class ScratchCleanUpTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (owner() == QStringLiteral("postgres"))
            return;
        run(admin.get(), QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname = '%1') then "
                                        "create role %1 nologin; end if; end $$")
                             .arg(owner()));
        run(admin.get(),
            QStringLiteral("grant usage on schema tavro, tavro_ven, tavro_fis to %1; "
                           "grant select, delete on tavro.tavro_session_linhas, tavro.clausula_in_linhas, "
                           "tavro_ven.mapa_sif_pcp063_tmp_linhas, tavro_fis.inconsistencia_pendente_linhas, "
                           "tavro_fis.inconsistencia_contabilizacao_linhas to %1; "
                           "grant usage on sequence tavro.sessao_numero to %1")
                .arg(owner()));
        setOwner(owner());
    }
    void TearDown() override { setOwner(QStringLiteral("postgres")); }

    QString owner() const { return QString::fromLatin1(GetParam()); }
    void setOwner(const QString& role)
    {
        run(admin.get(), QStringLiteral("alter function tavro.abre_sessao() owner to %1; "
                                        "alter function tavro.limpa_sessoes_encerradas(bigint) owner to %1")
                             .arg(role));
    }

    Connection admin = connectTestDatabase();
};

TEST_P(ScratchCleanUpTest, NeverRemovesTheRowsOfALiveSession)
{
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
    const QString ended = scalar(writer.get(), QStringLiteral("select tavro.sessao_atual()"));
    writer.reset();
    run(admin.get(), QStringLiteral("select pg_sleep(0.05) from generate_series(1, 40) "
                                    "where exists (select 1 from pg_stat_activity where pid = %1 >> 32)")
                         .arg(ended));
    Connection next = connectTestDatabase();
    scalar(next.get(), QStringLiteral("select count(*) from tavro.clausula_in"));
    EXPECT_EQ(scalar(admin.get(),
                     QStringLiteral("select count(*) from tavro.clausula_in_linhas where sessao = %1").arg(ended)),
              QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(OwnedBy, ScratchCleanUpTest, ::testing::Values("postgres", "tavro_limpeza"));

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
