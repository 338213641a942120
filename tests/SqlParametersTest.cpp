#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "db/SqlParameters.h"

using pcp063::parseSqlParameters;

namespace {

struct Case {
    const char* sql;
    const char* serverText;
    QStringList names;
};

TEST(SqlParameters, TurnsNamesIntoPlaceholders)
{
    const Case cases[] = {
        // a repeated name, in any case, is one parameter
        Case{"where a = :a and b = :B or c = :A",
             "where a = $1 and b = $2 or c = $1",
             {QStringLiteral("a"), QStringLiteral("B")}},
        // numeric names, as in BuscaValor's ":1"
        Case{"where k = :1", "where k = $1", {QStringLiteral("1")}},
        // no parameters inside quoted literals or quoted identifiers
        Case{"select 'x:y', \"a:b\", 'it''s :z' from t where c = :p",
             "select 'x:y', \"a:b\", 'it''s :z' from t where c = $1",
             {QStringLiteral("p")}},
        // "::" is a literal colon
        Case{"select 'a' || '::' , a::b", "select 'a' || '::' , a:b", {}},
        // an inactive optional block hides its parameters
        Case{"A /*X(R) AND c = ::p X(R)*/ B", "A /*X(R) AND c = ::p X(R)*/ B", {}},
        Case{"-- note: :x\nwhere y = :y", "-- note: :x\nwhere y = $1", {QStringLiteral("y")}},
        // a lone colon stays as it is
        Case{"select 1 :", "select 1 :", {}},
        // accented names
        Case{"where x = :descrição", "where x = $1", {QStringLiteral("descrição")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const pcp063::ParsedSql parsed = parseSqlParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.serverText.toStdString(), c.serverText);
        EXPECT_EQ(parsed.names.join(u','), c.names.join(u','));
    }
}

} // namespace
