// The day check (every map run once and recounted from the documents,
// every row and total of every day tied; the documents of ten listed days,
// of ten drawn days, then of every day of the period, listed) and the
// month's review, of every map, against the maps themselves (every map
// prepared and read, as the tool's run of all maps prepares them), for one
// company and period: alternately on one connection, medians.
//   bench_audit COMPANY FROM TO ROUNDS
// The day check on the large plant (June, company 1, 5 rounds), three runs of the build
// before and after the check's last rework, alternately (15 cores shared):
//   every map            359-392 ms
//   ten days listed     1113-1159 ms before (3.0-3.1 x), 1022-1065 after (2.7-2.9 x)
//   ten days drawn                            1096-1149 after (3.0 x)
//   every day listed    1310-1405 ms before (3.6-3.8 x), 1091-1126 after (2.9-3.0 x)
// Where the rest goes: docs/DECISIONS.md, "The sampled-day check".
// A month of the large plant (1 2026-06-01 2026-06-30 5): the review
// 1187–1229 ms, 3.2 times every map (docs/DECISIONS.md says where the time
// goes).
#include <algorithm>
#include <cstdio>

#include <QGuiApplication>

#include "audit/ConferenciaDias.h"
#include "audit/RevisaoMes.h"
#include "audit/SorteioDias.h"
#include "bench/Timing.h"
#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"

using namespace pcp063;

namespace {

int run(char** argv)
{
    Database db(QStringLiteral("Data_Base"));
    db.open();
    MapFilters f;
    f.codigoEmpresa = QString::fromLocal8Bit(argv[1]).toDouble();
    f.dataInicial = QDate::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODate);
    f.dataFinal = QDate::fromString(QString::fromLocal8Bit(argv[3]), Qt::ISODate);
    const int rounds = std::max(1, atoi(argv[4]));
    if (const QString problem = reviewPeriodProblem(f.dataInicial, f.dataFinal); !problem.isEmpty()) {
        std::fprintf(stderr, "bench_audit: %s\n", problem.toUtf8().constData());
        return 2;
    }

    auto owned = makeMapSteps();
    std::vector<MapStep*> steps;
    QStringList every;
    for (const auto& step : owned) {
        steps.push_back(step.get());
        every << step->name();
    }
    // Ten days of the period listed, as a plant checks the days the
    // inspection named.
    DayChoice days;
    days.days = drawDays(f.dataInicial, f.dataFinal, 10, 20261214);
    // Ten days drawn, as a plant does before the maps go out.
    DayChoice drawn;
    drawn.count = 10;
    drawn.seed = 20261214;
    DayChoice everyDay;
    for (QDate day = f.dataInicial; day <= f.dataFinal; day = day.addDays(1))
        everyDay.days << day;
    std::vector<double> maps, check, checkDrawn, checkEveryDay, review;
    int findings = 0;
    int findingsEveryDay = 0;
    std::size_t reviewed = 0;
    for (int i = 0; i < rounds; ++i) {
        maps.push_back(milliseconds([&] {
            for (MapStep* step : steps) {
                step->prepare(f);
                for (step->query().first(); !step->query().eof(); step->query().next()) {
                }
            }
        }));
        check.push_back(milliseconds([&] {
            ConferenciaDias run;
            run.run(steps, every, f, days);
            findings = run.findings();
        }));
        checkDrawn.push_back(milliseconds([&] {
            ConferenciaDias run;
            run.run(steps, every, f, drawn);
        }));
        checkEveryDay.push_back(milliseconds([&] {
            ConferenciaDias run;
            run.run(steps, every, f, everyDay);
            findingsEveryDay = run.findings();
        }));
        review.push_back(milliseconds([&] {
            RevisaoMes run;
            run.run(steps, every, f);
            reviewed = run.findings().size();
        }));
    }
    const double m = median(maps), c = median(check), d = median(checkDrawn), e = median(checkEveryDay),
                 r = median(review);
    std::printf("session: %s\n", db.canWrite() ? "writes (scratch tables)" : "read-only (bound lists and stock rows)");
    std::printf("every map          %10.1f ms\n", m);
    std::printf("day check, 10 days %10.1f ms  %5.2f x the maps  (%d rows and totals that do not tie)\n", c, c / m,
                findings);
    std::printf("day check, 10 drawn%10.1f ms  %5.2f x the maps\n", d, d / m);
    std::printf("day check, each day%10.1f ms  %5.2f x the maps  (%d rows and totals that do not tie)\n", e, e / m,
                findingsEveryDay);
    std::printf("month's review     %10.1f ms  %5.2f x the maps  (%zu findings)\n", r, r / m, reviewed);
    std::printf("month's routine    %10.1f ms  %5.2f x the maps  (every map, the check, the review)\n", m + c + r,
                (m + c + r) / m);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_audit COMPANY FROM TO ROUNDS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_audit: %s\n", e.what());
        return 1;
    }
}
