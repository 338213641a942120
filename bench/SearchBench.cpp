// The global search dialog over a look-up statement of 1,000,000 rows: the
// time until its first rows are on screen and the peak memory, reading the
// result a batch at a time (as the dialog does) or whole.
//   bench_search batched|whole
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include "bench/ProcStatus.h"
#include "db/Database.h"
#include "db/Query.h"
#include "search/C_PesquisaGlobal5.h"
#include "ui/DialogService.h"

using namespace pcp063;

namespace {

// Answers the dialog the moment it would be shown: its first rows are in the
// grid by then.
class ShownAt : public QtDialogService {
public:
    QElapsedTimer* clock = nullptr;
    double shownMs = 0;
    int rowsOnScreen = 0;
    int execModal(QDialog& dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        shownMs = clock->nsecsElapsed() / 1e6;
        rowsOnScreen = dialog.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount();
        dialog.hide();
        return QDialog::Rejected;
    }
};

void exec(const char* sql)
{
    Query q;
    q.setSqlText(QString::fromUtf8(sql));
    q.execSql();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2 || (std::strcmp(argv[1], "batched") != 0 && std::strcmp(argv[1], "whole") != 0)) {
        std::fprintf(stderr, "usage: bench_search batched|whole\n");
        return 2;
    }
    try {
        Database db(QStringLiteral("Data_Base"));
        db.open();
        exec("CREATE TABLE IF NOT EXISTS public.bench_lookup AS "
             "SELECT g AS codigo, 'ITEM DE PESQUISA ' || g AS descricao FROM generate_series(1, 1000000) g");
        const long before = procStatusKiB("VmHWM:");
        TF_PesquisaGlobal5 dialog;
        if (std::strcmp(argv[1], "whole") == 0)
            dialog.Query.setFetchBatch(0);
        ShownAt service;
        QElapsedTimer clock;
        service.clock = &clock;
        setDialogService(&service);
        clock.start();
        dialog.Open(QStringLiteral("SELECT codigo AS \"Código\", descricao AS \"Descrição\" FROM public.bench_lookup"), 1,
                    2, 3, pgWordSearch);
        setDialogService(nullptr);
        std::printf("%-8s first rows on screen after %8.1f ms (%d rows read), peak memory +%ld MiB\n", argv[1],
                    service.shownMs, service.rowsOnScreen, (procStatusKiB("VmHWM:") - before) / 1024);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
