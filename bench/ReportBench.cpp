// Report engine benchmarks, one measurement per process so that the peak
// resident memory belongs to that measurement alone.
//   bench_report pdf N FILE       the sample report of about N pages to a PDF
//   bench_report baseline N FILE  the same texts drawn straight with QPdfWriter
//   bench_report preview N        generate, then show pages in the viewer
//   bench_report print N FILE     generate, then print every page to a PDF
// Prints the pages, the seconds and the peak resident memory (VmHWM).
#include <chrono>
#include <cstdio>
#include <string>

#include <QApplication>

#include "bench/ProcStatus.h"
#include <QPainter>
#include <QPdfWriter>

#include "db/Database.h"
#include "report/ReportViewer.h"
#include "report/Units.h"
#include "tests/support/SampleReport.h"

using namespace pcp063;

namespace {

long peakKiB()
{
    return procStatusKiB("VmHWM:");
}

// About 54 rows fit on a page of the sample with a group per 50 rows.
QString rowsFor(int pages)
{
    return test::sampleRowsSql(pages, 50);
}

// The texts the sample report shows, page by page (a day's group fills a
// page), drawn straight at fixed places: what any report writer has to do
// at the least.
int baseline(int pages, const QString& file)
{
    Query query;
    query.setSqlText(rowsFor(pages));
    query.open();
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double scale = writer.logicalDpiX() / report::kLogicalDpi;
    painter.scale(scale, scale);
    const report::FontSpec detailFont;
    painter.setFont(detailFont.font());
    auto text = [&](double xMm, double yMm, const QString& t) {
        painter.drawText(QPointF(report::mmToUnits(xMm), report::mmToUnits(yMm)), t);
    };
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    int page = 0;
    double y = 0;
    double sum = 0;
    QString day;
    auto closePage = [&] {
        text(100, y + 3, QStringLiteral("Soma"));
        text(160, y + 3, QString::number(sum, 'f', 3));
        text(7, 290, QStringLiteral("MORVELIN Software"));
        text(60, 290, QStringLiteral("Usuário:"));
        text(115, 290, QStringLiteral("Emissão:"));
        text(130, 290, now);
        text(180, 290, QStringLiteral("Página: "));
        text(200, 290, QString::number(page));
    };
    for (query.first(); !query.eof(); query.next()) {
        const QString rowDay = query.field(QStringLiteral("data")).displayText();
        if (rowDay != day) {
            if (page > 0) {
                closePage();
                writer.newPage();
            }
            ++page;
            day = rowDay;
            sum = 0;
            text(150, 14, QStringLiteral("Mapa de Abate"));
            text(7, 25, QStringLiteral("Empresa:"));
            text(190, 25, QStringLiteral("PCP063"));
            text(10, 30, QStringLiteral("Abertos"));
            text(50, 30, QStringLiteral("Encerrados"));
            text(8, 40, QStringLiteral("Data Abate:"));
            text(30, 40, day);
            for (auto [x, h] : {std::pair{7.0, "Lote"}, std::pair{22.0, "Municipio - UF"},
                                std::pair{107.0, "Categoria"}, std::pair{157.0, "Peso"}})
                text(x, 45, QString::fromUtf8(h));
            y = 50;
        }
        text(7, y, query.field(QStringLiteral("sequencia")).displayText());
        text(22, y, query.field(QStringLiteral("cidade")).asString());
        text(107, y, query.field(QStringLiteral("sexo")).asString());
        text(160, y, query.field(QStringLiteral("peso")).displayText());
        sum += query.field(QStringLiteral("peso")).asFloat();
        y += 4;
    }
    closePage();
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_report pdf|baseline|preview|print PAGES [FILE]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int pages = std::atoi(argv[2]);
    const QString file = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    Database db(QStringLiteral("Data_Base"));

    const auto start = std::chrono::steady_clock::now();
    int produced = 0;
    if (mode == "baseline") {
        produced = baseline(pages, file);
    } else {
        test::SampleReport sample(rowsFor(pages));
        if (mode == "pdf") {
            sample.report.deviceType = QStringLiteral("PDFFile");
            sample.report.textFileName = file;
            sample.report.print();
        } else if (mode == "print") {
            sample.report.generate();
            QPdfWriter writer(file);
            sample.report.setUpDevice(writer);
            sample.report.paintPages(writer, 1, sample.report.pageCount());
        } else {
            report::ReportViewer viewer;
            viewer.resize(1000, 1300);
            viewer.setReport(&sample.report);
            viewer.show();
            sample.report.print();
            // leaf through the report as a user would, start, middle and end
            for (int p :
                 {1, 2, sample.report.pageCount() / 2, sample.report.pageCount() - 1, sample.report.pageCount()}) {
                viewer.gotoPage(p);
                viewer.grab();
            }
        }
        produced = sample.report.pageCount();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d pages in %.2f s, peak resident memory %ld KiB\n", mode.c_str(), produced, seconds, peakKiB());
    return 0;
}
