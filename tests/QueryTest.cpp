/*
 * Runs Query and Database against a live PostgreSQL server. A query holds no pointer to its
 * database: it finds it by name, or uses Data_Base when given none, and the lookup and the
 * connection happen on opening. The fixture's tests mostly let the database connect by itself,
 * while the later groups hand it a session owned by the test, so the same session can be inspected
 * from outside. A test sets the text first, then the parameters, then opens, and an adopted
 * session is detached before its owner frees it.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::errorOf;
using pcp063::test::connectTestDatabase;

namespace {

// A connection of its own, made from the PG* environment like Data_Base's.
class QueryTest : public ::testing::Test {
protected:
    // Queries in the test bodies are locals, so they are gone before this member is destroyed.
    Database db{QStringLiteral("Data_Base")};
};

TEST_F(QueryTest, FindsItsDatabaseWithoutRegardToCase)
{
    Query query(QStringLiteral("DATA_BASE"));
    query.setSqlText(QStringLiteral("select 1 as one"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("ONE")).asInteger(), 1);
    EXPECT_TRUE(db.isConnected());

    // An unknown name is accepted by the constructor and by setSqlText; the error comes from open.
    Query lost(QStringLiteral("Other"));
    lost.setSqlText(QStringLiteral("select 1"));
    EXPECT_EQ(errorOf([&] { lost.open(); }), QStringLiteral("Banco desconhecido: Other"));
}

TEST_F(QueryTest, BindsTypedValues)
{
    Query query;
    // The pieces are joined into one statement, so a parameter may stand in any of them.
    query.setSql({QStringLiteral("select :f as f, :i as i, :t as t,"), QStringLiteral(" :d as d, :n as n")});
    query.param(QStringLiteral("f")).setFloat(1234.5);
    query.param(QStringLiteral("i")).setInteger(42);
    query.param(QStringLiteral("t")).setText(QStringLiteral("Município"));
    query.param(QStringLiteral("d")).setDateTime(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    query.param(QStringLiteral("n")).setNull();
    query.open();

    EXPECT_DOUBLE_EQ(query.field(QStringLiteral("F")).asFloat(), 1234.5);
    // Display text uses a decimal comma and no thousands separator: 1234.5 is shown as 1234,5,
    // while asFloat returns the plain number.
    EXPECT_EQ(query.field(QStringLiteral("f")).displayText(), QStringLiteral("1234,5"));
    EXPECT_EQ(query.field(QStringLiteral("i")).asVariant(), QVariant(qint64(42)));
    EXPECT_EQ(query.field(QStringLiteral("t")).asString(), QStringLiteral("Município"));
    EXPECT_EQ(query.field(QStringLiteral("d")).asDateTime(), QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(query.field(QStringLiteral("d")).displayText(), QStringLiteral("03/02/2026 04:05:06"));
    EXPECT_TRUE(query.field(QStringLiteral("n")).isNull());
    // A null field gives an invalid QVariant, not a zero or an empty text, so callers can tell the
    // two apart.
    EXPECT_FALSE(query.field(QStringLiteral("n")).asVariant().isValid());
}

// The host decides its session's DateStyle; dates read the same under each.
TEST_F(QueryTest, DatesReadTheSameUnderEveryDateStyle)
{
    const char* styles[] = {"ISO, DMY",      "ISO, MDY",      "SQL, DMY",    "SQL, MDY",   "SQL, YMD",
                            "Postgres, DMY", "Postgres, MDY", "German, DMY", "German, MDY"};
    Query query;
    // The dates are chosen to expose a swap of day and month: 2026-11-03 would turn into 11 March
    // and 2026-12-01 into 12 January. With 13 February the swap would give no valid date at all.
    query.setSqlText(QStringLiteral("select timestamp '2026-02-13 04:05:06.5' as t, date '2026-11-03' as d, "
                                    "timestamptz '2026-02-13 04:05:06' as z, :p as p"));
    query.param(QStringLiteral("p")).setDateTime(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59)));
    for (const char* style : styles) {
        Query set;
        // A select of set_config is used because SET takes no bound parameters. The false makes
        // the setting last for the session, so it is still in force when the main query opens
        // next. The zone is fixed to UTC so that the timestamptz literal, which names no zone,
        // reads back as 04:05:06.
        set.setSqlText(
            QStringLiteral("select set_config('DateStyle', :s, false), set_config('TimeZone', 'UTC', false)"));
        set.param(QStringLiteral("s")).setText(QString::fromLatin1(style));
        set.open();
        query.open();
        // The half second must survive each style: .5 is read as 500 milliseconds.
        EXPECT_EQ(query.field(QStringLiteral("t")).asDateTime(), QDateTime(QDate(2026, 2, 13), QTime(4, 5, 6, 500)))
            << style;
        EXPECT_EQ(query.field(QStringLiteral("d")).asDateTime(), QDate(2026, 11, 3).startOfDay()) << style;
        EXPECT_EQ(query.field(QStringLiteral("z")).asDateTime(), QDateTime(QDate(2026, 2, 13), QTime(4, 5, 6)))
            << style;
        EXPECT_EQ(query.field(QStringLiteral("p")).asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59)))
            << style;
    }
}

TEST_F(QueryTest, TextValuesTakeTheTypeTheStatementNeeds)
{
    // As a literal would: the key column is numeric, the value came as text.
    Query query;
    // Needs exactly one row with company code 2 in the test database.
    query.setSqlText(QStringLiteral("select count(*) c from tavro_fis.empresa where codigo_empresa = :k"));
    query.param(QStringLiteral("k")).setText(QStringLiteral("2"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("c")).asInteger(), 1);
}

TEST_F(QueryTest, ARepeatedNameIsOneParameter)
{
    Query query;
    query.setSqlText(QStringLiteral("select CASE WHEN :p = 0 THEN -1 ELSE :P END as v"));
    // Names are matched without regard to case, so :p and :P share one entry, listed in the
    // spelling that came first.
    EXPECT_EQ(query.paramNames(), QStringList{QStringLiteral("p")});
    query.param(QStringLiteral("P")).setFloat(0);
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("v")).asInteger(), -1);
    // One assignment feeds both places: 0 took the first branch and gave -1, and 7 now takes the
    // ELSE branch and returns itself. Opening again without closing runs the statement with the
    // new value.
    query.param(QStringLiteral("p")).setFloat(7);
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("v")).asInteger(), 7);
}

TEST_F(QueryTest, RefusesToOpenWithAnUnassignedParameter)
{
    Query query;
    query.setSqlText(QStringLiteral("select :a + :b"));
    query.param(QStringLiteral("a")).setInteger(1);
    // The value of a is set, so the message names b, the first parameter without one.
    EXPECT_EQ(errorOf([&] { query.open(); }), QStringLiteral("Sem valor para o parâmetro 'b'"));
    // Asking for an unknown name fails at once, without waiting for open.
    EXPECT_EQ(errorOf([&] { query.param(QStringLiteral("c")); }), QStringLiteral("Parâmetro 'c' não encontrado"));
}

TEST_F(QueryTest, NewTextKeepsTheValuesOfSurvivingParameters)
{
    Query query;
    query.setSqlText(QStringLiteral("select :a as a"));
    query.param(QStringLiteral("a")).setInteger(5);
    // Replacing the text rebuilds the parameter list. The value 5 carries over to :A because the
    // names match without regard to case, while b is new and starts unassigned.
    query.setSqlText(QStringLiteral("select :A as a, :b as b"));
    EXPECT_TRUE(query.param(QStringLiteral("a")).isAssigned());
    EXPECT_FALSE(query.param(QStringLiteral("b")).isAssigned());
    // Without this the opening would be refused, as b has no value yet.
    query.param(QStringLiteral("b")).setText(QStringLiteral("x"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("a")).asInteger(), 5);
}

TEST_F(QueryTest, WalksItsRows)
{
    Query query;
    query.setSqlText(QStringLiteral("select n from generate_series(1, 3) n"));
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
    QList<qint64> seen;
    // The loop ends past the last row, where there is no current record; that is why reading n
    // fails just below although the column exists.
    for (query.first(); !query.eof(); query.next())
        seen.append(query.field(QStringLiteral("N")).asInteger());
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(errorOf([&] { query.field(QStringLiteral("n")); }), QStringLiteral("Nenhum registro atual"));
    EXPECT_EQ(errorOf([&] {
                  // Back on a valid row, so the unknown column name is the only thing left to
                  // complain about.
                  query.first();
                  query.field(QStringLiteral("m"));
              }),
              QStringLiteral("Campo 'm' não encontrado"));
}

TEST_F(QueryTest, RunsTheBeforeOpenHookOnEveryOpening)
{
    Query query;
    query.setSqlText(QStringLiteral("select :v as v"));
    int calls = 0;
    // The hook is the only place that sets :v, so it must run before the check for unassigned
    // parameters. It runs again when an open query is reopened, and the second opening therefore
    // reads 2.
    query.beforeOpen = [&](Query& q) { q.param(QStringLiteral("v")).setInteger(++calls); };
    query.open();
    query.open();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(query.field(QStringLiteral("v")).asInteger(), 2);
}

TEST_F(QueryTest, ServerErrorsCarryTheServersText)
{
    Query query;
    query.setSqlText(QStringLiteral("select * from tabela_que_nao_existe"));
    // Caught by hand because the SQLSTATE is needed besides the message.
    try {
        query.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // Looks just for the table's name, since the server words its messages in its own
        // language. The SQLSTATE below is the same in every language.
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela_que_nao_existe")));
        EXPECT_EQ(e.sqlState(), QStringLiteral("42P01"));
    }
    EXPECT_FALSE(query.isOpen());
}

TEST_F(QueryTest, ClosingTheDatabaseClosesItsQueries)
{
    Query query;
    query.setSqlText(QStringLiteral("select 1"));
    query.open();
    // Closing the database reaches the open query, which must not go on claiming to be open
    // without a connection.
    db.close();
    EXPECT_FALSE(query.isOpen());
    EXPECT_FALSE(db.isConnected());
}

TEST_F(QueryTest, AdoptsAndReleasesTheHostsSession)
{
    auto host = connectTestDatabase();
    // Only the raw handle is passed on; ownership stays with host.
    db.adoptHandle(host.get());
    Query query;
    query.setSqlText(QStringLiteral("select pg_backend_pid() as pid"));
    query.open();
    // Equal backend process numbers prove that the query ran in the host's own session and not in
    // a second connection.
    EXPECT_EQ(query.field(QStringLiteral("pid")).asInteger(), PQbackendPID(host.get()));

    // Detaching closes the queries and forgets the handle but leaves the connection open, so the
    // host can still run a statement on it.
    db.detachHandle();
    EXPECT_FALSE(query.isOpen());
    EXPECT_FALSE(db.isConnected());
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(pcp063::test::scalar(host.get(), QStringLiteral("select 7")), QStringLiteral("7"));
}

TEST_F(QueryTest, RefusesNullAndBrokenHandles)
{
    EXPECT_EQ(errorOf([&] { db.adoptHandle(nullptr); }), QStringLiteral("Conexão com o banco inválida: nenhuma foi passada"));
    // PQconnectdb returns an object even when connecting fails, which gives a handle that is not
    // null and yet not open. A host starting with a slash is a socket directory, so no network is
    // involved.
    test::Connection broken(PQconnectdb("host=/nonexistent-folder dbname=x connect_timeout=2"));
    // Only the start is compared, because what follows depends on the reason for the failure.
    EXPECT_TRUE(errorOf([&] {
                    db.adoptHandle(broken.get());
                }).startsWith(QStringLiteral("Conexão com o banco inválida: ela não está aberta")));
    EXPECT_FALSE(db.isAdopted());
}

TEST_F(QueryTest, ConnectsByItselfAndRunsTheAfterConnectStep)
{
    int afterConnect = 0;
    // The hook runs a query on the very database that is connecting. The database must already
    // count as connected by then, or this inner query would start another connection.
    db.afterConnect = [&](Database& sender) {
        EXPECT_EQ(&sender, &db);
        ++afterConnect;
        Query q;
        q.setSqlText(QStringLiteral("set application_name = 'after-connect'"));
        q.execSql();
    };
    Query query;
    query.setSqlText(QStringLiteral("select current_setting('application_name') as a"));
    query.open();
    EXPECT_EQ(afterConnect, 1);
    EXPECT_EQ(query.field(QStringLiteral("a")).asString(), QStringLiteral("after-connect"));
    // The connection is already there, so the hook does not run a second time.
    query.open();
    EXPECT_EQ(afterConnect, 1);
}

TEST_F(QueryTest, ReportsAnUnreachableServerClearly)
{
    // Set before the first opening, since the list can't be changed once connected. The value is a
    // connection string with equals signs of its own.
    db.setParams({QStringLiteral("SERVER NAME=host=/nonexistent-folder dbname=erp connect_timeout=2")});
    Query query;
    query.setSqlText(QStringLiteral("select 1"));
    // Kept in a variable because each call would try to connect again.
    const QString error = errorOf([&] { query.open(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível conectar o banco Data_Base: "))) << error.toStdString();
    EXPECT_FALSE(db.isConnected());
}

TEST_F(QueryTest, KeepsItsParameterListWhileConnected)
{
    Query query;
    query.setSqlText(QStringLiteral("select 1"));
    query.open();
    // The refusal is an error, and the list stays as it was, without a server name. Comparing with
    // QString() accepts a null or an empty text.
    EXPECT_FALSE(errorOf([&] { db.setParams({}); }).isEmpty());
    EXPECT_EQ(db.paramValue(QStringLiteral("server name")), QString());
}

} // namespace

namespace {

// A query read a batch at a time: the rows come in order across batches,
// and the session's transaction state is what it was once the query closes.
TEST(QueryBatches, FetchesThroughACursorAndLeavesTheSessionAsItWas)
{
    // Declared before the database, so it outlives it; the database only borrows the handle.
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    for (bool hostTransaction : {false, true}) {
        SCOPED_TRACE(hostTransaction ? "inside the host's transaction" : "no transaction open");
        if (hostTransaction)
            test::run(host.get(), QStringLiteral("begin"));
        Query query;
        // Ten rows in batches of four arrive as 4, 4 and 2.
        query.setFetchBatch(4);
        query.setSqlText(QStringLiteral("select g as n, 'row ' || g as t from generate_series(1, :last) g"));
        query.param(QStringLiteral("last")).setInteger(10);
        query.open();
        // Counts the rows fetched so far, not the size of the result: 4 now and 10 after fetchAll.
        EXPECT_EQ(query.recordCount(), 4);
        EXPECT_TRUE(query.canFetchMore());
        // An ordinary cursor lives only inside a transaction, so one is open in both passes: the
        // host's if it has begun one, otherwise one the query started.
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
        query.fetchAll();
        ASSERT_EQ(query.recordCount(), 10);
        EXPECT_FALSE(query.canFetchMore());
        QStringList texts;
        for (query.first(); !query.eof(); query.next())
            texts << query.field(QStringLiteral("t")).asString();
        EXPECT_EQ(texts.first(), QStringLiteral("row 1"));
        EXPECT_EQ(texts.last(), QStringLiteral("row 10"));
        EXPECT_EQ(texts.size(), 10);
        // Closing ends only a transaction that the query itself started. In the second pass the
        // host's must still be open, or the commit below would have nothing to commit.
        query.close();
        EXPECT_EQ(PQtransactionStatus(host.get()), hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
        if (hostTransaction)
            test::run(host.get(), QStringLiteral("commit"));
    }
    db.detachHandle();
}

} // namespace

namespace {

// A statement run without JIT sees it off; the session's own setting, and
// its transaction state, are as they were before and after.
TEST(QueryWithoutJit, TurnsJitOffForTheStatementOnly)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    // Gives a known starting point, so that "on" afterwards means the setting was put back
    // whatever the server's default is.
    test::run(host.get(), QStringLiteral("set jit = on"));
    for (bool hostTransaction : {false, true}) {
        SCOPED_TRACE(hostTransaction ? "inside the host's transaction" : "no transaction open");
        if (hostTransaction)
            test::run(host.get(), QStringLiteral("begin"));
        Query query;
        query.setWithoutJit(true);
        // The statement reports the setting it runs under itself, which shows "off" from the
        // inside. The check through host then reads the same session from the outside.
        query.setSqlText(QStringLiteral("select current_setting('jit') as jit"));
        query.open();
        EXPECT_EQ(query.field(QStringLiteral("jit")).asString(), QStringLiteral("off"));
        EXPECT_EQ(test::scalar(host.get(), QStringLiteral("select current_setting('jit')")), QStringLiteral("on"));
        EXPECT_EQ(PQtransactionStatus(host.get()), hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);

        query.setSqlText(QStringLiteral("select 1 / 0 as x")); // a failure leaves things as they were too
        EXPECT_THROW(query.open(), DatabaseError);
        // Inside the host's transaction this look-up also shows that the failure was contained, as
        // PostgreSQL refuses further statements in an aborted transaction.
        EXPECT_EQ(test::scalar(host.get(), QStringLiteral("select current_setting('jit')")), QStringLiteral("on"));
        EXPECT_EQ(PQtransactionStatus(host.get()), hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
        if (hostTransaction)
            test::run(host.get(), QStringLiteral("commit"));
    }
    db.detachHandle();
}

} // namespace

namespace {

TEST(QueryInHostTransaction, AFailingStatementLeavesTheHostsTransactionUsable)
{
    test::Connection host = connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    test::run(host.get(), QStringLiteral("begin"));
    // Table and row are made inside the open transaction, so rolling back the whole of it would
    // lose both.
    test::run(host.get(), QStringLiteral("create temporary table host_work (n int)"));
    test::run(host.get(), QStringLiteral("insert into host_work values (1)"));

    Query failing;
    failing.setSqlText(QStringLiteral("select codigo_familia from tavro_mat.familia where codigo_familia < :v"));
    // The text can't be read as the type the column is compared with, so the server rejects it on
    // opening.
    failing.param(QStringLiteral("v")).setText(QStringLiteral("abc"));
    EXPECT_THROW(failing.open(), DatabaseError);
    Query batched; // a cursor declared in the host's transaction
    batched.setFetchBatch(10);
    batched.setSqlText(QStringLiteral("select 1/0"));
    EXPECT_THROW(batched.open(), DatabaseError);

    // Normally one failed statement puts the whole transaction into the error state until it is
    // rolled back. Still being in the ordinary state after two failures shows that each undid only
    // itself.
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
    Query wording; // the error dialog's look-up of its text, say
    wording.setSqlText(QStringLiteral("select count(*) as n from host_work"));
    wording.open();
    EXPECT_EQ(wording.field(QStringLiteral("n")).asInteger(), 1); // the host's work is still there
    wording.close();
    // The host commits its own work; the idle state afterwards shows that no query left a
    // transaction behind.
    test::run(host.get(), QStringLiteral("commit"));
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
    db.detachHandle();
}

} // namespace
