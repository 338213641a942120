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
                                "where exists (select 1 from pg_stat_activity where pid = %1)")
                     .arg(key.section(u'@', 0, 0)));
    Connection d = connectTestDatabase();
    scalar(d.get(), QStringLiteral("select tavro.sessao_atual()"));
    EXPECT_EQ(
        scalar(d.get(), QStringLiteral("select count(*) from tavro.clausula_in_linhas where sessao = '%1'").arg(key)),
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

} // namespace
