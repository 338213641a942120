#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Transaction.h"

using namespace pcp063;

namespace {

// A session of its own with a scratch table of this session only.
class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override { run("CREATE TEMP TABLE feito (o text)"); }

    PGconn* conn() { return db.connection(); }
    void run(const char* sql) { sessionCommand(conn(), sql); }
    int rows()
    {
        const OwnedResult result = sessionCommand(conn(), "SELECT count(*) FROM feito", PGRES_TUPLES_OK);
        return QByteArray(PQgetvalue(result.get(), 0, 0)).toInt();
    }

    Database db{QStringLiteral("Data_Base")};
};

TEST_F(TransactionTest, OnAnIdleSessionItsWorkStaysOnlyWhenCommitted)
{
    {
        Transaction dropped(conn());
        EXPECT_TRUE(dropped.own());
        run("INSERT INTO feito VALUES ('perdido')");
    }
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_IDLE);
    EXPECT_EQ(rows(), 0);

    Transaction kept(conn());
    run("INSERT INTO feito VALUES ('guardado')");
    EXPECT_TRUE(kept.commit());
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_IDLE);
    EXPECT_EQ(rows(), 1);
}

// The host's transaction is the host's: a failure inside the module's work
// undoes that work only, and the module never ends the host's transaction.
TEST_F(TransactionTest, InTheHostsTransactionItUndoesOnlyItsOwnWorkAndNeverEndsIt)
{
    run("BEGIN");
    run("INSERT INTO feito VALUES ('do anfitrião')");
    {
        Transaction failed(conn(), "BEGIN", "pcp063_teste");
        EXPECT_FALSE(failed.own());
        run("INSERT INTO feito VALUES ('do módulo')");
        EXPECT_THROW(run("SELECT 1/0"), DatabaseError);
    }
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    EXPECT_EQ(rows(), 1);

    Transaction released(conn(), "BEGIN", "pcp063_teste");
    run("INSERT INTO feito VALUES ('do módulo')");
    EXPECT_FALSE(released.commit());
    Transaction joined(conn());
    EXPECT_FALSE(joined.commit());
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    EXPECT_EQ(rows(), 2);
    run("ROLLBACK");
}

// The server answers COMMIT in a failed transaction with a rollback, not an
// error: taken as a success, work lost would be reported as done.
TEST_F(TransactionTest, ACommitTheServerTurnedIntoARollbackIsAFailure)
{
    Transaction transaction(conn());
    run("INSERT INTO feito VALUES ('perdido')");
    EXPECT_THROW(run("SELECT 1/0"), DatabaseError);
    EXPECT_THROW(transaction.commit(), DatabaseError);
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_IDLE);
    EXPECT_EQ(rows(), 0);
}

} // namespace
