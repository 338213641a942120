// Each map's coverage account against the map itself, for one company and
// period: the map prepared (its statement run and read), the account's own
// statement alone, and the whole account (its statement, then the map for
// the shown figure), alternately on one connection, medians.
//   bench_coverage COMPANY FROM TO ROUNDS [manual]
#include <algorithm>
#include <cstdio>

#include <QGuiApplication>

#include "bench/Timing.h"
#include "db/Database.h"
#include "db/Query.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"

using namespace pcp063;

namespace {

int run(int argc, char** argv)
{
    Database db(QStringLiteral("Data_Base"));
    db.open();
    MapFilters f;
    f.codigoEmpresa = QString::fromLocal8Bit(argv[1]).toDouble();
    f.dataInicial = QDate::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODate);
    f.dataFinal = QDate::fromString(QString::fromLocal8Bit(argv[3]), Qt::ISODate);
    // Text that is not a number reads as 0 and is raised to 1, so each median has at least one
    // time to work on.
    const int rounds = std::max(1, atoi(argv[4]));
    if (argc > 5 && QString::fromLocal8Bit(argv[5]) == QStringLiteral("manual"))
        f.tipoProducao = QStringLiteral("Manual");

    auto steps = makeMapSteps();
    double mapsTotal = 0;
    double accountsTotal = 0;
    std::printf("%-26s %8s %10s %10s %10s %7s %7s\n", "map", "rows", "map ms", "stmt ms", "account ms", "stmt/map",
                "acct/map");
    for (const auto& step : steps) {
        Query rows;
        // A step that opens no coverage is left out of the table and of both totals. For the
        // others this opening is untimed and comes before the first round.
        if (!step->openCoverage(rows, f))
            continue;
        std::vector<double> map, statement, account;
        CoverageAccount result;
        // Taking the three measurements in turn within a round spreads a change in the server's
        // load over all of them, instead of letting it fall on one.
        for (int i = 0; i < rounds; ++i) {
            map.push_back(milliseconds([&] {
                step->prepare(f);
                // The empty walk to the end puts the reading of every row into the map's time, not
                // just the running of its statement.
                for (step->query().first(); !step->query().eof(); step->query().next()) {
                }
            }));
            statement.push_back(milliseconds([&] { step->openCoverage(rows, f); }));
            account.push_back(milliseconds([&] { coverageAccount(*step, f, rows, result); }));
        }
        const double m = median(map), s = median(statement), a = median(account);
        mapsTotal += m;
        accountsTotal += a;
        // The ratios compare medians: a map of 200 ms with an account of 300 ms prints 1.50. The
        // tie mark comes from the last round's account.
        std::printf("%-26s %8d %10.1f %10.1f %10.1f %7.2f %7.2f%s\n", qPrintable(step->name()), rows.recordCount(), m,
                    s, a, s / m, a / m, result.unexplained() == 0 ? "" : "  (does not tie)");
    }
    // A ratio of sums, so slow maps weigh more: maps of 100 and 900 ms with accounts of 200 and
    // 900 ms give 1.10, not the 1.50 that averaging 2.00 and 1.00 would.
    std::printf("%-26s %8s %10.1f %10s %10.1f %7s %7.2f\n", "every map", "", mapsTotal, "", accountsTotal, "",
                accountsTotal / mapsTotal);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_coverage COMPANY FROM TO ROUNDS [manual]\n");
        return 2;
    }
    // Must be set before the application object is built, since Qt chooses its platform plugin
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_coverage: %s\n", e.what());
        return 1;
    }
}
