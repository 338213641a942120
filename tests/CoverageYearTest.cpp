#include <cmath>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "report/Report.h"
#include "tests/support/PrintedSums.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;

namespace {

// What the map prints as its TOTAL, prepared and laid out as for printing:
// the summary band's sums of its weight and heads.
std::pair<Grams, long long> printedTotals(MapStep& step, const MapFilters& f)
{
    step.prepare(f);
    report::Report& report = step.report();
    report.generate();
    const std::map<QString, double> sums = test::printedSums(report, report.summary);
    const auto value = [&](const QString& field) {
        const auto found = sums.find(field);
        return found == sums.end() ? 0.0 : found->second;
    };
    return {std::llround(value(step.weightColumn()) * 1000), std::llround(value(step.headsColumn()))};
}

// Over a year of the demo plant (the test command loads pcp063_year), every
// map's coverage account ties in every month, for both companies and both
// production sources, against what the map shows when it runs for
// printing (the TOTAL its page shows); and every map has source rows in
// every month.
TEST(CoverageYear, EveryMapsAccountTiesInEveryMonthOfAYear)
{
    test::Connection host = test::connectTestDatabase("dbname=pcp063_year");
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    auto steps = makeMapSteps();
    std::map<QString, int> monthsWithSource;
    std::map<QString, Grams> faults;
    for (int company : {1, 2}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QString& kind : {QStringLiteral("Automática"), QStringLiteral("Manual")}) {
                MapFilters f;
                f.codigoEmpresa = company;
                f.dataInicial = QDate(2026, month, 1);
                f.dataFinal = f.dataInicial.addMonths(1).addDays(-1);
                f.tipoProducao = kind;
                for (const auto& step : steps) {
                    if (kind != QStringLiteral("Automática") && step->name() != QStringLiteral("producao"))
                        continue;
                    Query rows;
                    CoverageAccount account;
                    if (!coverageAccount(*step, f, rows, account))
                        continue;
                    const std::string where = step->name().toStdString() + " company " + std::to_string(company) +
                                              " month " + std::to_string(month) + " " + kind.toStdString();
                    EXPECT_EQ(account.unexplained(), 0) << where;
                    EXPECT_EQ(account.unexplainedHeads(), 0) << where;
                    const auto [weight, heads] = printedTotals(*step, f);
                    EXPECT_EQ(account.shown, weight) << where;
                    EXPECT_EQ(account.shownHeads, heads) << where;
                    if (account.source != 0)
                        ++monthsWithSource[step->name()];
                    faults[step->name()] += account.leftOutByFault();
                }
            }
        }
    }
    // Every map with an account, in every month of both companies (the
    // production map counted once per source).
    const std::map<QString, int> expected = {{QStringLiteral("abate"), 24},
                                             {QStringLiteral("recebimento-interestadual"), 24},
                                             {QStringLiteral("recebimento-importacao"), 24},
                                             {QStringLiteral("vendas-estaduais"), 24},
                                             {QStringLiteral("vendas-internacionais"), 24},
                                             {QStringLiteral("producao"), 48}};
    EXPECT_EQ(monthsWithSource, expected);
    // The demo's misfiled registers show up in every map's account.
    for (const auto& [map, grams] : faults)
        EXPECT_GT(grams, 0) << map.toStdString();
    db.detachHandle();
}

} // namespace
