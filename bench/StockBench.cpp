// The stock map's scratch-table write against a bare COPY of the same rows
// into a plain table of the same columns, for the month of the year whose
// five source maps hold the most rows. Both build their data from the open
// source queries and go out in one round trip; alternately on one
// connection, medians.
//   bench_stock COMPANY YEAR ROUNDS
#include <algorithm>
#include <cstdio>

#include <QElapsedTimer>
#include <QGuiApplication>

#include "bench/Timing.h"
#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "maps/estoque/MapaEstoque.h"

using namespace pcp063;

namespace {

void exec(const QString& sql)
{
    Query q;
    q.setSqlText(sql);
    q.execSql();
}

// One COPY field: text with COPY's escapes, or \N for null.
QByteArray copyField(const Field& field)
{
    // Null is tested before the text is read, so that it stays apart from an empty string, which
    // goes out as a field with nothing in it.
    if (field.isNull())
        return "\\N";
    QByteArray text = field.asString().toUtf8();
    // The backslash goes first. Done later, it would double the backslashes that the other
    // replacements put in, and a tab would arrive as a backslash and a "t".
    text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
    return text;
}

// The same rows the stock step writes, copied into bench_copia.
void copyRows(PGconn* conn, const std::vector<MapStep*>& sources)
{
    // All rows are gathered here and sent in one piece, so the time taken to build the text counts
    // in the measured copy.
    QByteArray data;
    for (MapStep* source : sources) {
        const MapStep::StockSource how = source->stockSource().value();
        Query& rows = source->query();
        // Going back to the first row lets each round read the same open result again, without
        // running the source query anew.
        for (rows.first(); !rows.eof(); rows.next()) {
            const Field weight = rows.field(QStringLiteral("QUANTIDADE"));
            QByteArray peso = weight.isNull() ? QByteArray("0") : weight.asString().toUtf8();
            // The sign is turned on the text, so no digit passes through a double: "12.5" becomes
            // "-12.5" and "-12.5" becomes "12.5". A zero becomes "-0", which a numeric column
            // reads as 0.
            if (how.sign < 0)
                peso = peso.startsWith('-') ? peso.mid(1) : "-" + peso;
            // COPY names no columns, so this order must stay that of the CREATE TEMP TABLE in
            // run().
            data += copyField(rows.field(how.dateColumn)) + '\t' +
                    copyField(rows.field(QStringLiteral("ID_CATEGORIA_SIF"))) + '\t' +
                    copyField(rows.field(QStringLiteral("DESCRICAO"))) + '\t' +
                    copyField(rows.field(QStringLiteral("CODIGO_INSPECAO"))) + '\t' +
                    copyField(rows.field(QStringLiteral("DESC_SIF"))) + '\t' +
                    copyField(rows.field(QStringLiteral("COMESTIVEL"))) + '\t' + peso + '\n';
        }
    }
    PGresult* begin = PQexec(conn, "COPY bench_copia FROM STDIN");
    const bool ready = PQresultStatus(begin) == PGRES_COPY_IN;
    PQclear(begin);
    // A null message to PQputCopyEnd ends the data normally; a text there would make the server
    // fail the copy.
    if (!ready || PQputCopyData(conn, data.constData(), int(data.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1)
        throw std::runtime_error(PQerrorMessage(conn));
    // The server's verdict on the rows arrives only here, and the results must be read until null
    // before the connection takes another command.
    while (PGresult* result = PQgetResult(conn)) {
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(conn));
    }
}

int run(char** argv)
{
    Database db(QStringLiteral("Data_Base"));
    db.open();
    const double company = QString::fromLocal8Bit(argv[1]).toDouble();
    const int year = atoi(argv[2]);
    // At least one round, because median() reads an element of its vector and an empty one has
    // none.
    const int rounds = std::max(1, atoi(argv[3]));

    auto steps = makeMapSteps();
    std::vector<MapStep*> sources;
    for (const auto& step : steps)
        if (step->name() == QStringLiteral("estoque"))
            sources = step->inputs();

    MapFilters f;
    f.codigoEmpresa = company;
    int largest = 0;
    // Starting below zero makes January win even when every month is empty, so `largest` is a real
    // month; on a tie the earlier month stays.
    int mostRows = -1;
    for (int month = 1; month <= 12; ++month) {
        f.dataInicial = QDate(year, month, 1);
        // The last day of the month in any year: 1 February 2024 gives 1 March, less a day 29
        // February.
        f.dataFinal = f.dataInicial.addMonths(1).addDays(-1);
        int rows = 0;
        for (MapStep* source : sources) {
            source->prepare(f);
            rows += source->query().recordCount();
        }
        if (rows > mostRows) {
            mostRows = rows;
            largest = month;
        }
    }
    // The loop left the queries holding December, so they are prepared again for the chosen month.
    f.dataInicial = QDate(year, largest, 1);
    f.dataFinal = f.dataInicial.addMonths(1).addDays(-1);
    for (MapStep* source : sources)
        source->prepare(f);

    // A temporary table is seen by its own session only, so the Query objects and db.connection()
    // must share one.
    exec(QStringLiteral("CREATE TEMP TABLE bench_copia (data timestamp(0), id_categoria_sif numeric, "
                        "descricao varchar(100), codigo_inspecao numeric, descricao_sif varchar(200), "
                        "comestivel varchar(3), peso numeric)"));
    std::vector<double> step, copy;
    for (int round = -1; round < rounds; ++round) { // round -1 warms up
        QElapsedTimer timer;
        timer.start();
        writeStockScratchTable(sources);
        const double stepMs = timer.nsecsElapsed() / 1e6;
        // Emptied between the two timed stretches, so that the TRUNCATE counts in neither and each
        // copy starts from an empty table.
        exec(QStringLiteral("TRUNCATE bench_copia"));
        timer.restart();
        copyRows(db.connection(), sources);
        const double copyMs = timer.nsecsElapsed() / 1e6;
        if (round >= 0) {
            step.push_back(stepMs);
            copy.push_back(copyMs);
        }
    }
    // Both row counts are printed side by side, so that a difference between the two writes shows
    // in the output.
    Query check;
    check.setSqlText(QStringLiteral("SELECT (SELECT COUNT(*) FROM tavro_ven.mapa_sif_pcp063_tmp) || ' / ' || "
                                    "(SELECT COUNT(*) FROM bench_copia)"));
    check.open();
    std::printf("month %d-%02d: %d source rows (scratch / copy: %s); scratch write %.2f ms, bare COPY %.2f ms, "
                "ratio %.2f\n",
                year, largest, mostRows, check.field(0).asString().toUtf8().constData(), median(step), median(copy),
                median(step) / median(copy));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so the variable has to
    // be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_stock COMPANY YEAR ROUNDS\n");
        return 2;
    }
    try {
        return run(argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stock: %s\n", e.what());
        return 1;
    }
}
