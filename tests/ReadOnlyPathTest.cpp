#include <functional>
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "driver/CsvWriter.h"
#include "driver/MapRun.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// One variation of months and filters, by what it changes. Company 1's
// boxes and weighings are on its production lines 13 and 14; 11 and 12
// have none.
struct Case {
    const char* what;
    std::function<void(MapFilters&)> apply;
};

const Case kCases[] = {
    {"a whole month", [](MapFilters&) {}},
    {"the month's first ten days", [](MapFilters& f) { f.dataFinal = QDate(2026, 11, 10); }},
    {"a week across two of the lists' lines, manual production",
     [](MapFilters& f) {
         f.dataInicial = QDate(2026, 11, 9);
         f.dataFinal = QDate(2026, 11, 15);
         f.linhasProducao = {QStringLiteral("11"), QStringLiteral(""), QStringLiteral("13")};
         f.tipoProducao = QStringLiteral("Manual");
     }},
    {"lines and SIF groups left out",
     [](MapFilters& f) {
         f.linhasProducaoNao = {QStringLiteral("14")};
         f.gruposSIFNao = {QStringLiteral("1010"), QStringLiteral("1050"), QStringLiteral("1100")};
     }},
    {"a list of invalid lines only, a SIF group and a category",
     [](MapFilters& f) {
         f.linhasProducao = {QStringLiteral("x")};
         f.numSIF = 1020;
         f.numCategoria = 2;
     }},
    {"every list at once, with leftovers",
     [](MapFilters& f) {
         f.dataInicial = QDate(2026, 11, 16);
         f.linhasProducao = {QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
         f.linhasProducaoNao = {QStringLiteral("13")};
         f.gruposSIFNao = {QStringLiteral("1030")};
         f.visualizaSobras = true;
     }},
};

// Every map's rows as CSV bytes, and each column's kind and width, on one
// session of the test database: the session's kind decides the path. The
// maps find their session by its name: one of these at a time.
class MapOutputs {
public:
    explicit MapOutputs(bool readOnly)
    {
        m_host = test::connectTestDatabase();
        if (readOnly)
            run(m_host.get(), QStringLiteral("SET default_transaction_read_only = on"));
        m_db.adoptHandle(m_host.get());
        m_steps = makeMapSteps();
    }
    ~MapOutputs() { m_db.detachHandle(); }

    bool canWrite() { return m_db.canWrite(); }

    // name -> CSV bytes and column types; `edit` plants a fault in every map.
    std::map<QString, QByteArray> of(const MapFilters& filters, const std::function<QString(const QString&)>& edit = {})
    {
        std::vector<MapStep*> all;
        for (const auto& step : m_steps) {
            step->editStatement = edit;
            all.push_back(step.get());
        }
        MapRun(all).run(all, filters);
        std::map<QString, QByteArray> out;
        for (MapStep* step : all) {
            Query& rows = step->exportDataSet();
            const QString path = m_dir.filePath(step->name() + QStringLiteral(".csv"));
            writeQueryCsv(rows, path);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            for (int column = 0; column < rows.fieldCount(); ++column)
                bytes += QStringLiteral("\n%1 %2 %3")
                             .arg(rows.fieldNames().at(column))
                             .arg(static_cast<int>(rows.fieldKind(column)))
                             .arg(rows.fieldDisplayWidth(column))
                             .toUtf8();
            out[step->name()] = bytes;
        }
        return out;
    }

private:
    test::Connection m_host;
    Database m_db{QStringLiteral("Data_Base")};
    std::vector<std::unique_ptr<MapStep>> m_steps;
    QTemporaryDir m_dir;
};

MapFilters november()
{
    MapFilters f;
    f.codigoEmpresa = 1;
    f.razaoSocial = QStringLiteral("01 - EMPRESA");
    f.dataInicial = QDate(2026, 11, 1);
    f.dataFinal = QDate(2026, 11, 30);
    return f;
}

// The names of the maps whose outputs differ.
QStringList differing(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    QStringList names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names << name;
    return names;
}

} // namespace

// A session that can write keeps the value lists and the stock map's rows
// in its scratch tables; one that cannot binds them. Every map gives the
// same bytes both ways, months and filters varied.
TEST(ReadOnlyPathTest, EveryMapGivesTheSameRowsThroughBothPaths)
{
    std::vector<std::map<QString, QByteArray>> written, read;
    {
        MapOutputs scratch(false);
        ASSERT_TRUE(scratch.canWrite());
        for (const Case& c : kCases) {
            MapFilters f = november();
            c.apply(f);
            written.push_back(scratch.of(f));
        }
    }
    {
        MapOutputs bound(true);
        ASSERT_FALSE(bound.canWrite());
        for (const Case& c : kCases) {
            MapFilters f = november();
            c.apply(f);
            read.push_back(bound.of(f));
        }
    }
    int rows = 0;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].what);
        ASSERT_EQ(written[i].size(), 8u);
        EXPECT_EQ(differing(written[i], read[i]), QStringList());
        for (const auto& [name, bytes] : written[i])
            rows += bytes.count('\n');
    }
    EXPECT_GT(rows, 500); // the cases have rows to compare
}

// The comparison sees one list bound empty: the production map, and the
// stock map that reads it, change, and nothing else.
TEST(ReadOnlyPathTest, OneListBoundEmptyIsSeen)
{
    MapFilters f = november();
    f.linhasProducao = {QStringLiteral("13"), QStringLiteral("14")};
    const auto emptyList = [](const QString& text) {
        QString planted = text;
        planted.replace(QStringLiteral("CAST(:VALORES_1 AS numeric[])"), QStringLiteral("CAST('{}' AS numeric[])"));
        return planted;
    };
    std::map<QString, QByteArray> written, planted;
    {
        MapOutputs scratch(false);
        written = scratch.of(f);
    }
    {
        MapOutputs bound(true);
        planted = bound.of(f, emptyList);
    }
    EXPECT_EQ(differing(written, planted), (QStringList{QStringLiteral("estoque"), QStringLiteral("producao")}));
}

// The session's kind is asked once and kept while the session lasts; a
// new session is asked again.
TEST(ReadOnlyPathTest, TheSessionsKindIsAskedOncePerSession)
{
    test::Connection host = test::connectTestDatabase();
    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(host.get());
    EXPECT_TRUE(db.canWrite());
    run(host.get(), QStringLiteral("SET default_transaction_read_only = on"));
    EXPECT_TRUE(db.canWrite());
    db.detachHandle();
    db.adoptHandle(host.get());
    EXPECT_FALSE(db.canWrite());
    db.detachHandle();
}
