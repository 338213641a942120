// From a click on Cancelar of a form's work window to the end of the work,
// while the work's statement runs on the server: what the user waits for
// after the click. The click goes through the window system as the mouse's
// does. Median and worst of the rounds.
//   bench_cancel ROUNDS   (the session's database)
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "bench/Timing.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "forms/FormFrame.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;

namespace {

// One round: the work's statement sleeps on the server far longer than the
// round lasts; the click comes once its window is up.
double clickToStop()
{
    QWidget form;
    form.show();
    QElapsedTimer sinceClick;
    QTimer clicker;
    clicker.setInterval(5);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("F_Progresso") && top->isVisible() && !sinceClick.isValid()) {
                auto* cancel = top->findChild<QPushButton*>();
                sinceClick.start();
                QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  cancel->mapTo(top, cancel->rect().center()));
            }
    });
    clicker.start();
    try {
        const WorkInProgress work(&form, QStringLiteral("Espera"));
        Query query;
        query.setSqlText(QStringLiteral("select pg_sleep(60) as dormiu"));
        query.open();
    } catch (const Abort&) {
        return sinceClick.nsecsElapsed() / 1e6;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_cancel ROUNDS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::Connection session = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(session.get());
    std::vector<double> rounds;
    for (int i = 0; i < std::atoi(argv[1]); ++i) {
        const double ms = clickToStop();
        if (ms < 0) {
            std::fprintf(stderr, "bench_cancel: the click did not stop the work\n");
            return 1;
        }
        rounds.push_back(ms);
    }
    std::printf("click on Cancelar to the work's end, a statement running: median %.1f ms, worst %.1f ms (%zu rounds)\n",
                median(rounds), *std::max_element(rounds.begin(), rounds.end()), rounds.size());
    db.detachHandle();
    return 0;
}
