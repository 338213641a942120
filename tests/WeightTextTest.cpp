#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "maps/Cobertura.h"
#include "maps/MapColumns.h"
#include "report/DisplayFormat.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;

// The server's numeric texts are read to the gram, the digits past the
// third decimal dropped, whatever their sign and length; a text that is not
// a plain decimal reads as before (NaN as nothing).
TEST(Weights, TheServersDecimalsAreReadToTheGram)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    const struct {
        const char* server;
        Grams grams;
    } cases[] = {
        {"0", 0},
        {"12", 12000},
        {"-12.5", -12500},
        {"1234.5678", 1234567},
        {"-1234.5678", -1234567},
        {"-0.001", -1},
        {"0.0009", 0},
        {"999999999999.999", 999999999999999LL},
        {"7.10", 7100},
        {"NaN", 0},
    };
    for (const auto& c : cases) {
        Query query;
        query.setSqlText(QStringLiteral("SELECT CAST(:v AS numeric) AS peso"));
        query.param(QStringLiteral("v")).setText(QString::fromLatin1(c.server));
        query.open();
        EXPECT_EQ(grams(query.field(QStringLiteral("peso"))), c.grams) << c.server;
    }
    Query empty;
    empty.setSqlText(QStringLiteral("SELECT CAST(NULL AS numeric) AS peso"));
    empty.open();
    EXPECT_EQ(grams(empty.field(QStringLiteral("peso"))), 0);
    db.detachHandle();
}

// A weight is written as the maps' display format writes its kilograms:
// thousands grouped, three decimals, the sign of a negative.
TEST(Weights, GramsAreWrittenAsTheDisplayFormatWritesTheirKilograms)
{
    const struct {
        long long grams;
        QString text;
    } cases[] = {
        {0, QStringLiteral("0,000")},
        {5, QStringLiteral("0,005")},
        {-500, QStringLiteral("-0,500")},
        {999999, QStringLiteral("999,999")},
        {1000000, QStringLiteral("1.000,000")},
        {-1234567, QStringLiteral("-1.234,567")},
        {123456789012, QStringLiteral("123.456.789,012")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weightNumber(c.grams), c.text) << c.grams;
    for (long long g = -25000000; g <= 25000000000LL; g += 7919 + std::llabs(g) / 3) {
        ASSERT_EQ(weightNumber(g), formatFloat(kWeightFormat, static_cast<double>(g) / 1000.0)) << g;
    }
}
