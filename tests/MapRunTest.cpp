#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "driver/MapOutputs.h"
#include "driver/MapRun.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "report/Report.h"
#include "tests/support/ArchivalPdf.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;

namespace {

// A map of `rows` rows that notes in `log` when it is prepared.
class LoggedMap : public MapStep {
public:
    LoggedMap(QString name, int rows, QStringList& log, std::vector<MapStep*> inputs = {})
        : m_name(std::move(name)), m_log(log), m_inputs(std::move(inputs))
    {
        q.setSqlText(QStringLiteral("SELECT n FROM generate_series(1, %1) n").arg(rows));
    }
    QString name() const override { return m_name; }
    QStringList selectedBy() const override { return {}; }
    QString emptyMessage() const override { return m_name + QStringLiteral(" vazio"); }
    std::vector<MapStep*> inputs() const override { return m_inputs; }
    void prepare(const MapFilters&) override
    {
        m_log << QStringLiteral("prepare ") + m_name;
        q.close();
        q.open();
    }
    Query& query() override { return q; }
    report::Report& report() override { return r; }

private:
    QString m_name;
    QStringList& m_log;
    std::vector<MapStep*> m_inputs;
    Query q;
    report::Report r{QStringLiteral("ppTeste")};
};

// Notes what it is handed; ends the run at the map named `last`.
class LoggedOutput : public MapOutput {
public:
    LoggedOutput(QStringList& log, QString last = {}) : m_log(log), m_last(std::move(last)) {}
    bool produce(MapStep& step) override
    {
        m_log << QStringLiteral("produce ") + step.name();
        return step.name() != m_last;
    }
    bool empty(MapStep& step) override
    {
        m_log << QStringLiteral("empty ") + step.name();
        return true;
    }

private:
    QStringList& m_log;
    QString m_last;
};

// The list of a plant's maps in small: a, two sources, b, the stock map
// that reads both sources (second source first, as the stock map lists
// its own), and c.
class MapRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        db.adoptHandle(host.get());
        a = add(QStringLiteral("a"), 0);
        s1 = add(QStringLiteral("s1"), 2);
        s2 = add(QStringLiteral("s2"), 0);
        b = add(QStringLiteral("b"), 1);
        stock = add(QStringLiteral("stock"), 3, {s2, s1});
        c = add(QStringLiteral("c"), 1);
    }
    void TearDown() override { db.detachHandle(); }

    MapStep* add(const QString& name, int rows, std::vector<MapStep*> inputs = {})
    {
        return steps.emplace_back(std::make_unique<LoggedMap>(name, rows, log, std::move(inputs))).get();
    }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    QStringList log;
    std::vector<std::unique_ptr<MapStep>> steps;
    MapStep *a, *s1, *s2, *b, *stock, *c;
    MapFilters filters;
};

} // namespace

// Each map the chosen ones need is prepared once, at its own place in the
// list (a source only the stock map reads too), and each chosen map goes to
// the output once prepared, as empty when it has no rows.
TEST_F(MapRunTest, EveryNeededMapIsPreparedOnceInTheListsOrderAndTheChosenOnesGoOut)
{
    MapRun run(steps);
    run.starting = [this](MapStep& chosen, int ready, int total) {
        log << QStringLiteral("start %1 %2/%3").arg(chosen.name()).arg(ready).arg(total);
    };
    LoggedOutput output(log);
    run.run({stock, s2, a}, filters, &output);
    EXPECT_EQ(log.join(u'\n').toStdString(), QStringList({
        QStringLiteral("start a 0/3"), QStringLiteral("prepare a"), QStringLiteral("empty a"),
        QStringLiteral("start stock 1/3"), QStringLiteral("prepare s1"),
        QStringLiteral("start s2 1/3"), QStringLiteral("prepare s2"), QStringLiteral("empty s2"),
        QStringLiteral("start stock 2/3"), QStringLiteral("prepare stock"), QStringLiteral("produce stock"),
    }).join(u'\n').toStdString());
}

// The output ends the run: the later chosen maps are not prepared. A
// cancel (Abort while the run reports) ends it before the next map.
TEST_F(MapRunTest, TheOutputOrACancelEndsTheRun)
{
    LoggedOutput firstWithRows(log, QStringLiteral("b"));
    MapRun(steps).run({a, b, c}, filters, &firstWithRows);
    EXPECT_EQ(log, QStringList({QStringLiteral("prepare a"), QStringLiteral("empty a"), QStringLiteral("prepare b"),
                                QStringLiteral("produce b")}));

    log.clear();
    MapRun cancelled(steps);
    cancelled.starting = [](MapStep& chosen, int, int) {
        if (chosen.name() == QStringLiteral("c"))
            throw Abort();
    };
    EXPECT_THROW(cancelled.run({b, c}, filters), Abort);
    EXPECT_EQ(log, QStringList({QStringLiteral("prepare b")}));
}

// A map prepared alone comes after the maps it reads, in its own order.
TEST_F(MapRunTest, AMapPreparedAloneComesAfterItsInputs)
{
    prepareMap(*stock, filters);
    EXPECT_EQ(log, QStringList({QStringLiteral("prepare s2"), QStringLiteral("prepare s1"), QStringLiteral("prepare stock")}));
}

// The files' output writes each map's PDF as an archival record once asked
// to, with the properties the caller gives for that map after its rows are
// read; an empty map has no PDF and is not asked about.
TEST_F(MapRunTest, TheFilesOutputWritesEachMapsPdfAsAnArchiveWhenAsked)
{
    for (MapStep* step : {a, b, c}) {
        step->report().pageHeader.height = 10;
        step->report().pageHeader.add<report::Label>(QStringLiteral("ppTitulo"), QRectF(0, 2, 100, 5), step->name());
    }
    QTemporaryDir dir;
    auto properties = [](MapStep& step) {
        return test::ArchivalProperties{{QStringLiteral("mapa"), step.name()},
                                        {QStringLiteral("linhas"), QString::number(step.query().recordCount())}};
    };
    FilesOutput archived(
        {dir.filePath(QStringLiteral("arquivo")), {}, {}, true}, [](const QString&) {}, [](const QString&) {});
    QStringList asked;
    archived.archivePdfs([&](MapStep& step) {
        asked << step.name();
        return report::PdfArchive{properties(step)};
    });
    MapRun(steps).run({a, b, c}, filters, &archived);
    EXPECT_EQ(asked, QStringList({QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("arquivo/a.pdf"))));
    for (MapStep* step : {b, c}) {
        const QString pdf = dir.filePath(QStringLiteral("arquivo/%1.pdf").arg(step->name()));
        EXPECT_EQ(test::archivalFindings(pdf, properties(*step)), QStringList()) << pdf.toStdString();
    }

    FilesOutput plain(
        {dir.filePath(QStringLiteral("comum")), {}, {}, true}, [](const QString&) {}, [](const QString&) {});
    MapRun(steps).run({b}, filters, &plain);
    EXPECT_TRUE(test::archivalFindings(dir.filePath(QStringLiteral("comum/b.pdf")), properties(*b))
                    .contains(QStringLiteral("no XMP packet")));
}
