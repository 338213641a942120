// Each map of a period from the map form, as a user runs it: from the click
// on "Visualizar" to the preview's first page drawn, the form's own checks,
// statements and layout included. Medians of the rounds, one map at a time.
//   bench_form FROM TO ROUNDS   (the session's database, its first company)
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QToolButton>

#include "bench/Timing.h"
#include "host/Library.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/TestDatabase.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;

namespace {

struct FormMap {
    const char* name;
    std::function<void(TF_RMapa_SIGSIF_PCP063&)> tick;
};

const std::vector<FormMap> kMaps = {
    {"abate", [](TF_RMapa_SIGSIF_PCP063& f) { f.ckMapaAbate->setChecked(true); }},
    {"recebimento-interestadual",
     [](TF_RMapa_SIGSIF_PCP063& f) {
         f.CkMapaRecebimento->setChecked(true);
         f.ckInterMapRec->setChecked(true);
         f.ckImpMapRec->setChecked(false);
     }},
    {"recebimento-importacao",
     [](TF_RMapa_SIGSIF_PCP063& f) {
         f.CkMapaRecebimento->setChecked(true);
         f.ckInterMapRec->setChecked(false);
         f.ckImpMapRec->setChecked(true);
     }},
    {"vendas-estaduais",
     [](TF_RMapa_SIGSIF_PCP063& f) {
         f.ckMapaVendas->setChecked(true);
         f.ckEstadualMapaVendas->setChecked(true);
         f.ckInternacionalMapaVendas->setChecked(false);
     }},
    {"vendas-internacionais",
     [](TF_RMapa_SIGSIF_PCP063& f) {
         f.ckMapaVendas->setChecked(true);
         f.ckEstadualMapaVendas->setChecked(false);
         f.ckInternacionalMapaVendas->setChecked(true);
     }},
    {"producao", [](TF_RMapa_SIGSIF_PCP063& f) { f.ckMapaProducao->setChecked(true); }},
};

// One click on "Visualizar" with `map` ticked: milliseconds to the first
// page on screen, or -1 when no preview opened.
double timeToFirstPage(const FormMap& map, const QDate& from, const QDate& to)
{
    TF_RMapa_SIGSIF_PCP063 form;
    form.show();
    QApplication::processEvents();
    form.cxDataInicial->setDate(from);
    form.cxDataFinal->setDate(to);
    map.tick(form);
    test::ScriptedDialogService dialogs;
    QElapsedTimer timer;
    double firstPage = -1;
    dialogs.onModal = [&](QDialog& preview) {
        if (firstPage < 0) {
            preview.show();
            preview.grab(); // draws the page on screen
            firstPage = timer.nsecsElapsed() / 1e6;
        }
        return 0;
    };
    timer.start();
    form.B_Visualiza->click();
    return firstPage;
}

int run(char** argv)
{
    const QDate from = QDate::fromString(QString::fromLocal8Bit(argv[1]), Qt::ISODate);
    const QDate to = QDate::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODate);
    const int rounds = std::max(1, atoi(argv[3]));
    test::Connection host = test::connectTestDatabase();
    ModuleApplication::startUp();
    DataModule_Library->Database1.close();
    DataModule_Library->Database1.adoptHandle(host.get());
    for (const FormMap& map : kMaps) {
        timeToFirstPage(map, from, to); // warm-up
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i)
            times.push_back(timeToFirstPage(map, from, to));
        std::printf("%-26s form, click to first page %8.1f ms\n", map.name, median(times));
        std::fflush(stdout);
    }
    DataModule_Library->Database1.detachHandle();
    ModuleApplication::shutDown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_form FROM TO ROUNDS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return run(argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_form: %s\n", e.what());
        return 1;
    }
}
