// The spreadsheet export of a query against libxlsxwriter writing the same
// cells straight, one measurement per process.
//   bench_export module N FILE   exportar_excel2 of N rows x 10 columns
//   bench_export direct N FILE   the same cells written straight (constant memory)
// Prints the rows, the seconds of the export alone, the peak resident memory
// and the part of it above what the query's rows already took.
#include <chrono>
#include <cstdio>
#include <string>

#include <QApplication>

#include <xlsxwriter.h>

#include "bench/ProcStatus.h"
#include "db/Database.h"
#include "db/Query.h"
#include "forms/C_Print_Form5.h"
#include "ui/DialogService.h"

using namespace pcp063;

namespace {

// Each value follows from n alone, so both modes export the same cells: n = 8 gives peso 10.000,
// data 2026-01-09, hora 06:08, tara 4.000, sif 1001 and BOVINO FÊMEA. QString::arg leaves a
// doubled percent sign as it is, hence the replace that makes it SQL's modulo.
QString rowsSql(int rows)
{
    return QStringLiteral("select CAST(n * 1.25 AS numeric(15,3)) as peso, CAST(n AS integer) as lote, "
                          "date '2026-01-01' + (n %% 365) as data, timestamp '2026-01-01 06:00' + n * interval '1 "
                          "minute' as hora, "
                          "'Município ' || (n %% 500) as cidade, 'MS' as uf, CAST(n %% 40 AS integer) as categoria, "
                          "CAST(n * 0.5 AS numeric(15,3)) as tara, 'BOVINO ' || CASE WHEN n %% 2 = 0 THEN 'FÊMEA' ELSE "
                          "'MACHO' END as sexo, "
                          "CAST(n %% 7 + 1000 AS integer) as sif from generate_series(1, %1) n")
        .arg(rows)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// Answers the question at the end of the export without a window.
class SilentDialogs : public QtDialogService {
public:
    // Every message gets No at once, whatever its kind, so the measured time holds no wait for a
    // person.
    int message(MessageKind, const QString&, const QString&, int) override { return No; }
};

void direct(Query& query, const char* file)
{
    lxw_workbook_options options{};
    // In this mode libxlsxwriter flushes a row once a later one is begun, so cells must be written
    // in row order, as the loops below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file, &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "General");
    lxw_format* integer = workbook_add_format(book);
    format_set_num_format(integer, "0");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "dd/mm/yyyy hh:mm:ss");
    const QStringList names = query.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        worksheet_write_string(sheet, 0, c, names[c].toUtf8().constData(), nullptr);
    // Row 0 holds the field names.
    int row = 1;
    for (query.first(); !query.eof(); query.next(), ++row) {
        for (int c = 0; c < names.size(); ++c) {
            const Field f = query.field(c);
            switch (query.fieldKind(c)) {
            case FieldKind::Float:
                worksheet_write_number(sheet, row, c, f.asFloat(), number);
                break;
            case FieldKind::Integer32:
                worksheet_write_number(sheet, row, c, static_cast<double>(f.asInteger()), integer);
                break;
            case FieldKind::DateTime: {
                const QDateTime v = f.asDateTime();
                lxw_datetime when{v.date().year(), v.date().month(),  v.date().day(),
                                  v.time().hour(), v.time().minute(), static_cast<double>(v.time().second())};
                // The format is chosen per cell, not per column: a value at midnight shows as a
                // bare date, so hora at n = 1080, which falls on 00:00, takes the date format as
                // well.
                worksheet_write_datetime(sheet, row, c, &when, v.time() == QTime(0, 0) ? date : stamp);
                break;
            }
            default:
                worksheet_write_string(sheet, row, c, f.displayText().toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing assembles the file and frees the workbook with its formats, so that cost counts in
    // the measured time.
    workbook_close(book);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_export module|direct ROWS FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int rows = std::atoi(argv[2]);
    Database db(QStringLiteral("Data_Base"));
    Query query;
    query.setSqlText(rowsSql(rows));
    query.open();
    // Taken once the query is open, so the memory its rows hold belongs to the baseline and not to
    // the export.
    const long before = procStatusKiB("VmRSS:");
    SilentDialogs silent;
    setDialogService(&silent);
    TF_Print_Form5 form;
    // The clock starts after the form is built, leaving its construction out of the figure.
    const auto start = std::chrono::steady_clock::now();
    // Any word other than "module" runs the direct writer.
    if (mode == "module")
        form.exportar_excel2(query, QString::fromLocal8Bit(argv[3]));
    else
        direct(query, argv[3]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // `silent` is local to main, so the service is unset before it goes out of scope.
    setDialogService(nullptr);
    // The high-water mark never drops while the process lives, so a second export in the same run
    // would inherit the first one's peak. Both readings are in KiB: 204800 before and 256000 at
    // the peak print as 250 MiB, 50 MiB above the rows.
    const long peak = procStatusKiB("VmHWM:");
    std::printf("%-7s %7d rows x 10: %.2f s, peak %ld MiB (%ld MiB above the query's rows)\n", mode.c_str(), rows,
                seconds, peak / 1024, (peak - before) / 1024);
    return 0;
}
