#include <atomic>
#include <thread>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "tests/support/TestDatabase.h"

using pcp063::test::run;
using pcp063::test::scalar;

namespace {

// The test command's streaming replica of the test cluster (a hot
// standby), where a busy plant runs its reports.
QString replicaHost()
{
    return qEnvironmentVariable("PCP063_REPLICA_HOST");
}
QString replicaPort()
{
    return qEnvironmentVariable("PCP063_REPLICA_PORT");
}

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome tool(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PCP063_CLI_PATH), arguments);
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Every file under `folder`, by its path there, with its bytes.
std::map<QString, QByteArray> files(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return out;
}

// Each test's own ordinary member of the ERP's role, who sees companies 1
// and 2 and works on their production lines as the demo's user does. Made
// on the primary (tests run side by side: one member each); the replica
// has it once it has replayed that far.
class ReplicaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (replicaHost().isEmpty())
            GTEST_SKIP() << "no replica: the test command starts one (PCP063_REPLICA_HOST)";
        m_member =
            QStringLiteral("pcp063_replica_%1")
                .arg(qHash(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) %
                     1000000);
        pcp063::test::Connection admin = pcp063::test::connectTestDatabase();
        run(admin.get(), QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                        "CREATE ROLE %1 LOGIN IN ROLE tavro_user; END IF; END $$")
                             .arg(m_member));
        run(admin.get(),
            QStringLiteral("DELETE FROM tavro.usuario_empresa WHERE usuario = '%1';"
                           "DELETE FROM tavro_pcp.usuario_linha_producao WHERE usuario = '%1';"
                           "INSERT INTO tavro.usuario_empresa (usuario, codigo_empresa) "
                           "SELECT '%1', codigo_empresa FROM tavro.usuario_empresa WHERE usuario = 'postgres';"
                           "INSERT INTO tavro_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                           "SELECT id_linha_producao, '%1' FROM tavro_pcp.usuario_linha_producao "
                           "WHERE usuario = 'postgres'")
                .arg(m_member));
        waitForReplay();
    }
    void TearDown() override
    {
        if (m_member.isEmpty())
            return;
        pcp063::test::Connection admin = pcp063::test::connectTestDatabase();
        run(admin.get(), QStringLiteral("DELETE FROM tavro.usuario_empresa WHERE usuario = '%1';"
                                        "DELETE FROM tavro_pcp.usuario_linha_producao WHERE usuario = '%1'")
                             .arg(m_member));
        pcp063::test::Connection postgres = pcp063::test::connectTestDatabase("dbname=postgres");
        run(postgres.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_member));
    }

    // The replica has replayed everything the primary wrote until now.
    static void waitForReplay()
    {
        pcp063::test::Connection primary = pcp063::test::connectTestDatabase();
        // The test cluster commits without waiting for its log: every record
        // inserted so far, whether written out yet or not.
        const QString lsn = scalar(primary.get(), QStringLiteral("SELECT pg_current_wal_insert_lsn()"));
        pcp063::test::Connection standby = replica();
        for (int i = 0; i < 600; ++i) {
            if (scalar(standby.get(), QStringLiteral("SELECT pg_last_wal_replay_lsn() >= '%1'").arg(lsn)) ==
                QStringLiteral("t"))
                return;
            QThread::msleep(50);
        }
        FAIL() << "the replica did not replay " << lsn.toStdString();
    }
    static pcp063::test::Connection replica(const char* database = "pcp063_test")
    {
        const QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres")
                                     .arg(replicaHost(), replicaPort(), QString::fromLatin1(database));
        return pcp063::test::connectTestDatabase(conninfo.toUtf8().constData());
    }
    // The tool as the member, on the primary or on the replica.
    QProcessEnvironment member(bool onReplica) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGUSER"), m_member);
        environment.insert(QStringLiteral("PGDATABASE"), QStringLiteral("pcp063_test"));
        if (onReplica) {
            environment.insert(QStringLiteral("PGHOST"), replicaHost());
            environment.insert(QStringLiteral("PGPORT"), replicaPort());
        }
        return environment;
    }

    QString m_member;
};

const QStringList kNovember = {QStringLiteral("--company"),  QStringLiteral("1"),    QStringLiteral("--from"),
                               QStringLiteral("2026-11-01"), QStringLiteral("--to"), QStringLiteral("2026-11-30")};

// Every verb of the tool that only reads, as an ordinary member: on the
// replica its exit code, its standard output and every file it writes are
// the primary's.
TEST_F(ReplicaTest, EveryReadingVerbGivesThePrimarysOutput)
{
    struct Verb {
        const char* what;
        QStringList arguments;
        int exitCode; // on the demo plant of the test command
        std::size_t files;
    };
    const QString production = QStringLiteral("--production-lines");
    const std::vector<Verb> verbs = {
        {"every map",
         QStringList{QStringLiteral("--map"), QStringLiteral("all")} + kNovember +
             QStringList{QStringLiteral("--csv"), QStringLiteral("{}/mapas"), QStringLiteral("--xlsx"),
                         QStringLiteral("{}/mapas.xlsx")},
         0, 9},
        {"the production map with lists",
         QStringList{QStringLiteral("--map"), QStringLiteral("producao")} + kNovember +
             QStringList{production, QStringLiteral("11,13"), QStringLiteral("--exclude-sif-groups"),
                         QStringLiteral("1010,1050"), QStringLiteral("--csv"), QStringLiteral("{}/producao.csv")},
         0, 1},
        {"the stock map",
         QStringList{QStringLiteral("--map"), QStringLiteral("estoque")} + kNovember +
             QStringList{QStringLiteral("--csv"), QStringLiteral("{}/estoque.csv")},
         0, 1},
        {"the coverage accounts",
         QStringList{QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("--coverage")} + kNovember +
             QStringList{QStringLiteral("--csv"), QStringLiteral("{}/cobertura")},
         6, 6},
        {"the stock reconciliation",
         QStringList{QStringLiteral("--reconcile")} + kNovember +
             QStringList{QStringLiteral("--csv"), QStringLiteral("{}/conciliacao")},
         0, 2},
        {"the sampled days",
         QStringList{QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("--sample-days"),
                     QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("7")} +
             kNovember + QStringList{QStringLiteral("--csv"), QStringLiteral("{}/conferencia")},
         0, 1},
        {"the listed days",
         QStringList{QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("--audit-days"),
                     QStringLiteral("2026-11-03,2026-11-09")} +
             kNovember + QStringList{QStringLiteral("--csv"), QStringLiteral("{}/dias")},
         0, 1},
        {"the month's review",
         QStringList{QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("--review")} + kNovember, 10, 0},
        {"the comparison with what was sent", QStringList{QStringLiteral("--compare-sent")} + kNovember, 5, 0},
        {"the records of maps sent",
         {QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")},
         0,
         0},
        {"the plant's days", {QStringLiteral("--plant-days"), QStringLiteral("--company"), QStringLiteral("1")}, 0, 0},
    };
    for (const Verb& verb : verbs) {
        SCOPED_TRACE(verb.what);
        QTemporaryDir onPrimary, onReplica;
        QStringList primaryArgs = verb.arguments, replicaArgs = verb.arguments;
        primaryArgs.replaceInStrings(QStringLiteral("{}"), onPrimary.path());
        replicaArgs.replaceInStrings(QStringLiteral("{}"), onReplica.path());
        const Outcome primary = tool(primaryArgs, member(false));
        const Outcome replica = tool(replicaArgs, member(true));
        EXPECT_EQ(primary.exitCode, verb.exitCode) << primary.err.toStdString();
        EXPECT_EQ(replica.exitCode, primary.exitCode) << replica.err.toStdString();
        EXPECT_EQ(replica.out, primary.out);
        auto primaryFiles = files(onPrimary.path());
        auto replicaFiles = files(onReplica.path());
        EXPECT_EQ(primaryFiles.size(), verb.files);
        // A workbook's bytes hold the moment it was written; its sheets'
        // cells are the CSV files'.
        primaryFiles.erase(QStringLiteral("mapas.xlsx"));
        replicaFiles.erase(QStringLiteral("mapas.xlsx"));
        EXPECT_EQ(replicaFiles.size(), primaryFiles.size());
        for (const auto& [path, bytes] : primaryFiles) {
            ASSERT_TRUE(replicaFiles.count(path)) << path.toStdString();
            EXPECT_EQ(replicaFiles.at(path), bytes) << path.toStdString();
        }
    }
}

// The verbs that write by design, on the replica: the day off is refused
// and sent to the primary; the check says it plans the statements that
// only read, and they plan.
TEST_F(ReplicaTest, TheVerbsThatWriteSayWhatTheyNeed)
{
    const Outcome day =
        tool({QStringLiteral("--add-plant-day"), QStringLiteral("2026-12-24"), QStringLiteral("--company"),
              QStringLiteral("1"), QStringLiteral("--note"), QStringLiteral("véspera")},
             member(true));
    EXPECT_EQ(day.exitCode, 4) << day.err.toStdString();
    EXPECT_TRUE(day.err.contains(QStringLiteral("rode-o no servidor primário"))) << day.err.toStdString();

    QProcessEnvironment owner = member(true);
    owner.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    const Outcome check = tool({QStringLiteral("--check-database")}, owner);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QRegularExpression(
        QStringLiteral("configuração +sessão +qualquer +ok: réplica em recuperação \\(hot standby\\)"))))
        << check.out.toStdString();
    EXPECT_TRUE(
        check.out.contains(QRegularExpression(QStringLiteral("\nmapa +producao +planeja como tavro_user +ok\n"))))
        << check.out.toStdString();
    EXPECT_TRUE(
        check.out.contains(QRegularExpression(QStringLiteral("\nmapa +estoque +planeja como tavro_user +ok\n"))))
        << check.out.toStdString();
}

// Replay on the replica paused while this lives: the primary goes on
// writing and the replica lags behind it.
class ReplayPaused {
public:
    explicit ReplayPaused(PGconn* standby) : m_standby(standby)
    {
        run(m_standby, QStringLiteral("SELECT pg_wal_replay_pause()"));
    }
    ~ReplayPaused() { run(m_standby, QStringLiteral("SELECT pg_wal_replay_resume()")); }
    ReplayPaused(const ReplayPaused&) = delete;
    ReplayPaused& operator=(const ReplayPaused&) = delete;

private:
    PGconn* m_standby;
};

// Maps read on the replica are recorded on the primary named by the
// setting, with the time of the last change the replica had replayed; a
// replica that lags beyond the limit records nothing. On a database of the
// test's own, with the module, so that no other test sees its records.
TEST_F(ReplicaTest, MapsReadOnTheReplicaAreRecordedOnThePrimaryUnlessItLags)
{
    const QString copy = QStringLiteral("pcp063_replica_registros");
    pcp063::test::Connection postgres = pcp063::test::connectTestDatabase("dbname=postgres");
    run(postgres.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy));
    run(postgres.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE pcp063_bare").arg(copy));
    struct Dropped {
        PGconn* admin;
        QString name;
        ~Dropped() { run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    } dropped{postgres.get(), copy};
    QProcessEnvironment owner = QProcessEnvironment::systemEnvironment();
    owner.insert(QStringLiteral("PGDATABASE"), copy);
    const Outcome install = tool({QStringLiteral("--install-database")}, owner);
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    {
        const QString conninfo = QStringLiteral("dbname=") + copy;
        pcp063::test::Connection admin = pcp063::test::connectTestDatabase(conninfo.toUtf8().constData());
        run(admin.get(),
            QStringLiteral("INSERT INTO tavro.usuario_empresa (usuario, codigo_empresa) "
                           "SELECT '%1', codigo_empresa FROM tavro.usuario_empresa WHERE usuario = 'postgres'")
                .arg(m_member));
    }
    waitForReplay();

    QProcessEnvironment onReplica = member(true);
    onReplica.insert(QStringLiteral("PGDATABASE"), copy);
    const QStringList slaughter = QStringList{QStringLiteral("--map"), QStringLiteral("abate")} + kNovember +
                                  QStringList{QStringLiteral("--record-sent"), QStringLiteral("--record-again")};
    const Outcome nowhere = tool(slaughter, onReplica);
    EXPECT_EQ(nowhere.exitCode, 4) << nowhere.err.toStdString();
    EXPECT_TRUE(nowhere.err.contains(QStringLiteral("--record-to SERVIÇO ou a configuração PCP063_RECORD_TO")))
        << nowhere.err.toStdString();

    onReplica.insert(
        QStringLiteral("PCP063_RECORD_TO"),
        QStringLiteral("host=%1 port=%2 dbname=%3")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")), copy));
    const QString conninfo = QStringLiteral("dbname=") + copy;
    pcp063::test::Connection primary = pcp063::test::connectTestDatabase(conninfo.toUtf8().constData());
    pcp063::test::Connection standby = replica(copy.toUtf8().constData());
    const auto replayed = [&] {
        return scalar(standby.get(),
                      QStringLiteral("SELECT to_char(pg_last_xact_replay_timestamp() AT TIME ZONE 'UTC', "
                                     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"));
    };
    const QString before = replayed();
    const Outcome recorded = tool(slaughter, onReplica);
    EXPECT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();
    EXPECT_TRUE(recorded.err.contains(QStringLiteral("registrado como enviado (registro número 1")))
        << recorded.err.toStdString();
    const QString kept =
        scalar(primary.get(), QStringLiteral("SELECT string_agg(filtros->>'replicaReproduzidaAte', ',') "
                                             "FROM pcp063.envio WHERE mapa = 'abate'"));
    EXPECT_GE(kept, before);
    EXPECT_LE(kept, replayed());
    EXPECT_EQ(kept.size(), 24) << kept.toStdString(); // one record, its time to the millisecond

    // A planted lag: the primary writes on while the replica stands still.
    {
        ReplayPaused paused(standby.get());
        // Committed to the log at once: the primary has written it.
        run(primary.get(), QStringLiteral("SET synchronous_commit = on; "
                                          "UPDATE tavro_fis.empresa SET razao_social = razao_social"));
        onReplica.insert(QStringLiteral("PCP063_REPLICA_MAX_LAG"), QStringLiteral("0"));
        const Outcome lagging = tool(slaughter, onReplica);
        EXPECT_EQ(lagging.exitCode, 4) << lagging.err.toStdString();
        EXPECT_TRUE(lagging.err.contains(
            QRegularExpression(QStringLiteral("a réplica está atrás do primário [0-9]+,[0-9] s, além do limite de 0 s "
                                              "\\(PCP063_REPLICA_MAX_LAG\\): nada foi registrado"))))
            << lagging.err.toStdString();
    }
    EXPECT_EQ(scalar(primary.get(), QStringLiteral("SELECT count(*) FROM pcp063.envio")), QStringLiteral("1"));
    primary.reset();
    standby.reset();
}

// The replica's wait for a query that holds back the replay of the
// primary's changes, cut to a tenth of a second while this lives.
class ShortStandbyDelay {
public:
    explicit ShortStandbyDelay(PGconn* standby) : m_standby(standby)
    {
        set(QStringLiteral("SET max_standby_streaming_delay = '100ms'"));
    }
    ~ShortStandbyDelay() { set(QStringLiteral("RESET max_standby_streaming_delay")); }
    ShortStandbyDelay(const ShortStandbyDelay&) = delete;
    ShortStandbyDelay& operator=(const ShortStandbyDelay&) = delete;

private:
    void set(const QString& change)
    {
        run(m_standby, QStringLiteral("ALTER SYSTEM ") + change);
        run(m_standby, QStringLiteral("SELECT pg_reload_conf()"));
        QThread::msleep(300); // the startup process reads its settings again
    }
    PGconn* m_standby;
};

// A statement the replica cancels for a conflict with the primary's
// changes (here a lock the primary takes on a table the statement reads)
// runs once more; cancelled again, it is named as such.
TEST_F(ReplicaTest, ARecoveryConflictIsRetriedOnceThenNamed)
{
    pcp063::test::Connection primary = pcp063::test::connectTestDatabase();
    run(primary.get(), QStringLiteral("DROP TABLE IF EXISTS pcp063_replica_conflito; "
                                      "CREATE TABLE pcp063_replica_conflito (n integer); "
                                      "INSERT INTO pcp063_replica_conflito VALUES (1)"));
    waitForReplay();
    pcp063::test::Connection standby = replica();
    ShortStandbyDelay delay(standby.get());
    // The primary locks the table `times` times, each once the statement
    // runs on the replica (again); `runs` counts the runs it saw start (a
    // transaction of their own each), one after its last lock among them.
    const auto lockWhileRunning = [&](int times, std::atomic<int>& runs) {
        return std::thread([times, &runs, port = replicaPort(), hostReplica = replicaHost()] {
            pcp063::test::Connection locker = pcp063::test::connectTestDatabase();
            const QString watch =
                QStringLiteral("host=%1 port=%2 dbname=pcp063_test user=postgres").arg(hostReplica, port);
            pcp063::test::Connection watcher = pcp063::test::connectTestDatabase(watch.toUtf8().constData());
            QString seen;
            const auto nextRun = [&] {
                for (int i = 0; i < 150; ++i) {
                    const QString started =
                        scalar(watcher.get(),
                               QStringLiteral("SELECT string_agg(CAST(xact_start AS text), ',') FROM pg_stat_activity "
                                              "WHERE query LIKE '%pg_sleep(1.5)%' AND pid <> pg_backend_pid() "
                                              "AND state = 'active'"));
                    if (!started.isEmpty() && started != seen) {
                        seen = started;
                        ++runs;
                        return true;
                    }
                    QThread::msleep(20);
                }
                return false;
            };
            for (int time = 0; time < times && nextRun(); ++time)
                run(locker.get(),
                    QStringLiteral("SET synchronous_commit = on; BEGIN; "
                                   "LOCK TABLE pcp063_replica_conflito IN ACCESS EXCLUSIVE MODE; COMMIT"));
            nextRun();
        });
    };
    const QString statement =
        QStringLiteral("SELECT pg_sleep(1.5) AS pausa, (SELECT count(*) FROM pcp063_replica_conflito) AS n");
    pcp063::test::Connection reading = replica();
    pcp063::Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(reading.get());

    {
        std::atomic<int> runs = 0;
        std::thread locks = lockWhileRunning(1, runs);
        pcp063::Query query;
        query.setSqlText(statement);
        EXPECT_NO_THROW(query.open());
        locks.join();
        EXPECT_EQ(query.field(QStringLiteral("n")).asInteger(), 1);
        EXPECT_EQ(runs, 2); // cancelled once, and run again
    }

    {
        std::atomic<int> runs = 0;
        std::thread locks = lockWhileRunning(2, runs);
        pcp063::Query query;
        query.setSqlText(statement);
        try {
            query.open();
            ADD_FAILURE() << "a statement cancelled twice ran";
        } catch (const pcp063::DatabaseError& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("a réplica cancelou o comando duas vezes para reproduzir as "
                                                      "mudanças do primário: veja hot_standby_feedback")))
                << e.message().toStdString();
        }
        locks.join();
        EXPECT_EQ(runs, 2); // and never a third time
    }
    db.detachHandle();
    run(primary.get(), QStringLiteral("DROP TABLE pcp063_replica_conflito"));
}

} // namespace
