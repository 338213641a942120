#include <QRegularExpression>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "deploy/MapStatements.h"
#include "maps/ValoresNeutros.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// The planner told that parallel work costs nothing, and to put a Gather
// over any plan it may: a statement without a function marked PARALLEL
// UNSAFE anywhere in it (its views' included) then gets one, one over
// bound rows only too; with one, none at all.
const char* const kParallelForFree = "SET max_parallel_workers_per_gather = 2; SET parallel_setup_cost = 0;"
                                     "SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;"
                                     "SET min_parallel_index_scan_size = 0; SET force_parallel_mode = on";

// The labels of the statements of `kind` that read and could not run in
// parallel, each with its map (a write never runs in parallel).
QStringList serialStatements(PGconn* conn, SessionKind kind)
{
    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(conn);
    // Plans are no statements of the module's for the contract's check.
    const StatementObserver logged = setStatementObserver({});
    QStringList serial;
    for (const deploy::MapStatements& map : deploy::mapStatements())
        for (const MapStatement& statement : map.statements) {
            if (statement.runsIn != SessionKind::Any && statement.runsIn != kind)
                continue;
            Query plan;
            plan.setSqlText(QStringLiteral("EXPLAIN (COSTS OFF) ") + statement.sql);
            statement.bind(plan);
            plan.open();
            QString text;
            for (plan.first(); !plan.eof(); plan.next())
                text += plan.field(0).asString() + u'\n';
            const bool writes = text.contains(QRegularExpression(QStringLiteral("^(Insert|Update|Delete) on ")));
            if (!writes && !text.contains(QStringLiteral("Gather")))
                serial << map.map + u' ' + statement.label;
        }
    setStatementObserver(logged);
    db.detachHandle();
    return serial;
}

} // namespace

// Where the server has cores, a map's statements may use them: no function
// of theirs is PARALLEL UNSAFE, in a session that keeps its lists and the
// stock map's rows in the scratch tables (whose views prove the session
// once per statement, in the leader) as in one that binds them.
TEST(ParallelPlans, NoMapStatementIsKeptFromAParallelPlan)
{
    test::Connection writing = test::connectTestDatabase();
    run(writing.get(), QString::fromLatin1(kParallelForFree));
    EXPECT_EQ(serialStatements(writing.get(), SessionKind::Writing), QStringList());

    test::Connection reading = test::connectTestDatabase();
    run(reading.get(),
        QString::fromLatin1(kParallelForFree) + QStringLiteral("; SET default_transaction_read_only = on"));
    EXPECT_EQ(serialStatements(reading.get(), SessionKind::ReadOnly), QStringList());
}

// The check sees the proof of the earlier views, which may write: the
// statements that read them lose every parallel plan.
TEST(ParallelPlans, AProofThatMayWriteIsSeen)
{
    test::Connection writing = test::connectTestDatabase();
    run(writing.get(), QString::fromLatin1(kParallelForFree));
    run(writing.get(), QStringLiteral("BEGIN"));
    run(writing.get(), QStringLiteral("CREATE OR REPLACE VIEW tavro.clausula_in WITH (security_barrier) AS "
                                      "SELECT chave, numero, data, caracter FROM pcp063.clausula_in_linhas "
                                      "WHERE sessao = (SELECT pcp063.sessao_verificada()) WITH CHECK OPTION"));
    const QStringList serial = serialStatements(writing.get(), SessionKind::Writing);
    run(writing.get(), QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(serial.isEmpty());
    for (const QString& statement : serial)
        EXPECT_TRUE(statement.startsWith(QStringLiteral("producao ")) ||
                    statement.startsWith(QStringLiteral("estoque ")))
            << statement.toStdString();
}
