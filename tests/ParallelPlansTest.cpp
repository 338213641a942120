#include <QRegularExpression>

#include <gtest/gtest.h>

#include "db/ArrayLiteral.h"
#include "db/Database.h"
#include "db/Query.h"
#include "deploy/MapStatements.h"
#include "maps/ValoresNeutros.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// The functions a statement calls, views expanded, as its plan names them
// (the module's and the ERP's with their schema, the catalog's without).
QStringList calledFunctions(const QString& plan)
{
    static const QRegularExpression call(QStringLiteral("\\b((?:[a-z_][a-z0-9_]*\\.)?[a-z_][a-z0-9_]*)\\("));
    QStringList names;
    for (auto it = call.globalMatch(plan); it.hasNext();) {
        QString name = it.next().captured(1);
        if (!name.contains(u'.'))
            name.prepend(QStringLiteral("pg_catalog."));
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// Of `names`, those some function of that schema and name is PARALLEL
// UNSAFE for: the planner then keeps the whole statement serial.
const char* const kUnsafe =
    "SELECT string_agg(DISTINCT n.nspname || '.' || p.proname, ' ' ORDER BY n.nspname || '.' || p.proname) "
    "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
    "WHERE p.proparallel = 'u' AND n.nspname || '.' || p.proname = ANY (CAST(:nomes AS text[]))";

// Per statement of `kind` (its map and label), the PARALLEL UNSAFE
// functions it calls.
QStringList unsafeStatements(PGconn* conn, SessionKind kind)
{
    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(conn);
    // Plans are no statements of the module's for the contract's check.
    const StatementObserver logged = setStatementObserver({});
    QStringList unsafe;
    for (const deploy::MapStatements& map : deploy::mapStatements())
        for (const MapStatement& statement : map.statements) {
            if (statement.runsIn != SessionKind::Any && statement.runsIn != kind)
                continue;
            Query plan;
            plan.setSqlText(QStringLiteral("EXPLAIN (VERBOSE, COSTS OFF) ") + statement.sql);
            statement.bind(plan);
            plan.open();
            QString text;
            for (plan.first(); !plan.eof(); plan.next())
                text += plan.field(0).asString() + u'\n';
            // A write never runs in parallel, whatever it calls.
            if (text.contains(QRegularExpression(QStringLiteral("^(Insert|Update|Delete) on "))))
                continue;
            const QStringList names = calledFunctions(text);
            Query found;
            found.setSqlText(QString::fromLatin1(kUnsafe));
            ArrayLiteral list;
            for (const QString& name : names)
                list.add(name);
            found.param(QStringLiteral("nomes")).setText(list.text());
            found.open();
            if (!found.field(0).isNull())
                unsafe << QStringLiteral("%1 %2: %3").arg(map.map, statement.label, found.field(0).asString());
        }
    setStatementObserver(logged);
    db.detachHandle();
    return unsafe;
}

} // namespace

// Where the server has cores, a map's statements may use them: no function
// they call is PARALLEL UNSAFE, in a session that keeps its lists and the
// stock map's rows in the scratch tables (whose views prove the session
// once per statement, in the leader) as in one that binds them.
TEST(ParallelPlans, NoMapStatementCallsAParallelUnsafeFunction)
{
    test::Connection writing = test::connectTestDatabase();
    EXPECT_EQ(unsafeStatements(writing.get(), SessionKind::Writing), QStringList());

    test::Connection reading = test::connectTestDatabase();
    run(reading.get(), QStringLiteral("SET default_transaction_read_only = on"));
    EXPECT_EQ(unsafeStatements(reading.get(), SessionKind::ReadOnly), QStringList());
}

// The check sees the proof of the earlier views, which may write, in the
// statements that read them.
TEST(ParallelPlans, AProofThatMayWriteIsSeen)
{
    test::Connection writing = test::connectTestDatabase();
    run(writing.get(), QStringLiteral("BEGIN"));
    run(writing.get(), QStringLiteral("CREATE OR REPLACE VIEW tavro.clausula_in WITH (security_barrier) AS "
                                      "SELECT chave, numero, data, caracter FROM pcp063.clausula_in_linhas "
                                      "WHERE sessao = (SELECT pcp063.sessao_verificada()) WITH CHECK OPTION"));
    const QStringList unsafe = unsafeStatements(writing.get(), SessionKind::Writing);
    run(writing.get(), QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(unsafe.isEmpty());
    for (const QString& statement : unsafe)
        EXPECT_TRUE(
            (statement.startsWith(QStringLiteral("producao ")) || statement.startsWith(QStringLiteral("estoque "))) &&
            statement.endsWith(QStringLiteral(": pcp063.sessao_verificada")))
            << statement.toStdString();
}
