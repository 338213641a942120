#include <gtest/gtest.h>

#include "db/SqlParameters.h"

using pcp063::parseSqlParameters;

namespace {

struct Case {
    const char* sql;
    const char* serverText;
    QStringList names;
};

class SqlParametersTest : public ::testing::TestWithParam<Case> {};

TEST_P(SqlParametersTest, TurnsNamesIntoPlaceholders)
{
    const Case& c = GetParam();
    const pcp063::ParsedSql parsed = parseSqlParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.serverText.toStdString(), c.serverText);
    EXPECT_EQ(parsed.names, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlParametersTest,
    ::testing::Values(
        // a repeated name, in any case, is one parameter
        Case{"where a = :a and b = :B or c = :A", "where a = $1 and b = $2 or c = $1",
             {QStringLiteral("a"), QStringLiteral("B")}},
        // numeric names, as in BuscaValor's ":1"
        Case{"where k = :1", "where k = $1", {QStringLiteral("1")}},
        // no parameters inside quoted literals or quoted identifiers
        Case{"select 'x:y', \"a:b\", 'it''s :z' from t where c = :p",
             "select 'x:y', \"a:b\", 'it''s :z' from t where c = $1", {QStringLiteral("p")}},
        // "::" is a literal colon
        Case{"select 'a' || '::' , a::b", "select 'a' || '::' , a:b", {}},
        // an inactive optional block hides its parameters
        Case{"A /*X(R) AND c = ::p X(R)*/ B", "A /*X(R) AND c = ::p X(R)*/ B", {}},
        Case{"-- note: :x\nwhere y = :y", "-- note: :x\nwhere y = $1", {QStringLiteral("y")}},
        // a lone colon stays as it is
        Case{"select 1 :", "select 1 :", {}},
        // accented names
        Case{"where x = :descrição", "where x = $1", {QStringLiteral("descrição")}}));

} // namespace
