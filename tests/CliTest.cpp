/*
 * Runs the command-line tool as a separate process against a test database and checks what its
 * user would meet: the exit code, standard output, standard error and the files left on disk. A
 * test builds an argument list, usually from november(), passes it to pcp063() and reads the
 * results back through plain CSV parsing, an xlsx reader or pdftotext. Tests edit november()'s
 * list by position, so the order of its entries is part of the contract. The outputs are checked
 * against each other as well as against fixed texts, which ties the expected figures to the seeded
 * data. The tests that add rows to the plant's calendar delete them again, because later runs read
 * the same table.
 */
#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "db/ValueText.h"
#include "tests/support/DatabaseCopy.h"
#include "tests/support/FileKinds.h"
#include "tests/support/TestDatabase.h"
#include "report/DisplayFormat.h"
#include "tests/support/XlsxReader.h"

namespace {

struct Outcome {
    // A process can only end with 0 or more, so -1 is never mistaken for an exit code that a test
    // expects.
    int exitCode = -1;
    QString out;
    QString err;
};

// The command as a user runs it, on the test database (PG* environment);
// `inChild` sets up its process (after the fork, before the tool starts).
Outcome pcp063(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const std::function<void()>& inChild = {})
{
    // Being local, the process object ends with the call, and QProcess kills a child that is still
    // running when it is destroyed, so no tool outlives its test.
    QProcess process;
    // The environment has to be in place before start(). Callers that add or remove variables do
    // it on a copy from systemEnvironment(), so the test program's own variables stay as they were
    // for the next run.
    process.setProcessEnvironment(environment);
    if (inChild)
        process.setChildProcessModifier(inChild);
    // Arguments go to the tool as a list with no shell between, so spaces, semicolons and accents
    // need no quoting. QStringLiteral takes only a literal, so the build must define
    // PCP063_CLI_PATH as a quoted string.
    process.start(QStringLiteral(PCP063_CLI_PATH), arguments);
    // Waits up to two minutes. QProcess keeps reading both output channels into memory meanwhile,
    // so a tool that prints a lot does not block on a full pipe.
    process.waitForFinished(120000);
    // The exit code means something only after a normal end; a run killed by a signal becomes -1
    // and fails a check for any real code. The two streams stay apart, because several tests check
    // that a text is on one of them and not on the other.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The entries sit at fixed places: 0 and 1 are --map and its value, 2 and 3 the company, 4 and 5
// the first day, 6 and 7 the last. Tests overwrite [1], [5] or [7] directly, so a new option
// belongs at the end. No output is chosen here; run as it stands, the list is a usage error with
// exit code 2.
QStringList november(const QString& company = QStringLiteral("1"))
{
    return {QStringLiteral("--map"), QStringLiteral("abate"), QStringLiteral("--company"), company,
            QStringLiteral("--from"), QStringLiteral("2026-11-01"), QStringLiteral("--to"), QStringLiteral("2026-11-30")};
}

// The final "-" sends the text to standard output, and -layout keeps the words of one printed line
// together, with runs of spaces between columns. Callers therefore match gaps with \s+ or call
// simplified() first. If pdftotext gives nothing, the text is empty and each check for a phrase
// fails.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One run writes all three formats, and the CSV then serves as the yardstick: its row count fixes
// the last row of the sheet, and the sums taken from it are looked for in the PDF's total line.
TEST(CliTest, WritesTheSlaughterMapAsCsvXlsxAndPdfThatReadBack)
{
    QTemporaryDir dir;
    // The folder "sub" does not exist in the fresh temporary folder, so this path also checks that
    // the tool makes the parent folder of an output.
    const QString csv = dir.filePath(QStringLiteral("sub/abate.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("abate.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("abate.pdf"));
    const Outcome run = pcp063(november() + QStringList{QStringLiteral("--csv"), csv, QStringLiteral("--xlsx"), xlsx,
                                                   QStringLiteral("--pdf"), pdf});
    // An ASSERT, because everything below reads the files; the tool's own error text is shown if
    // it failed.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("pcp063: Mapa de Abate: "))); // progress lines, by the map's title

    // CSV: a header, ';' between fields, '.' decimals, ISO dates
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Dropping empty parts removes the piece after the final newline, so lines.size() is the
    // header plus the data rows. The sheet checks below count on that.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0],
              QStringLiteral("data;sequencia;cidade;sexo;quantidade;peso_total;qt_morto;numero_gta;serie;marca"));
    // Both totals leave out the rows marked "*". Doubles are enough, as the weight is formatted to
    // three decimals before it is compared.
    double weight = 0;
    double heads = 0;
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(u';');
        // The split knows nothing of quotes. A field holding a ';' would give an eleventh piece
        // and stop here, rather than shift the columns read below.
        ASSERT_EQ(fields.size(), 10) << line.toStdString();
        EXPECT_TRUE(QDate::fromString(fields[0], Qt::ISODate).isValid()) << line.toStdString();
        bool ok = false;
        const double rowWeight = fields[5].toDouble(&ok);
        EXPECT_TRUE(ok) << line.toStdString();
        if (fields[9] == QStringLiteral("*"))
            continue; // a lot's further town: the totals count the lot once
        weight += rowWeight;
        heads += fields[4].toDouble();
    }

    // xlsx, read by a reader that is not the writer: the same rows, numbers as numbers
    const auto sheets = pcp063::test::readXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& cells = sheets[0].cells;
    // The first row: the headings the printed map shows over each column
    // (the spanning "GTA" and "Abate" with theirs), its day's caption; the
    // repeat mark has none.
    const char* const headings[] = {"Data Abate",    "Lote",          "Municipio - UF",
                                    "Categoria",     "Cabeças (Abate)", "Peso (Abate)",
                                    "Mortos no Estabelecimento", "Número (GTA)", "Série (GTA)", "MARCA"};
    // The column letter is 'A' plus the index: c = 0 reads A1 and c = 9 reads J1. at() throws on a
    // cell that is absent, which fails the test as a wrong heading would.
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(cells.at(QString(QChar(char16_t(u'A' + c))) + u'1').value, QString::fromUtf8(headings[c])) << c;
    EXPECT_EQ(cells.count(QStringLiteral("F%1").arg(lines.size())), 1u);
    EXPECT_EQ(cells.count(QStringLiteral("F%1").arg(lines.size() + 1)), 0u);
    // Column F is field 5 of the CSV, counted from 0, and row 2 is its first data line. The type
    // "n" marks a number, where a text cell could show the same digits and still not add up in a
    // spreadsheet.
    EXPECT_EQ(cells.at(QStringLiteral("F2")).type, QStringLiteral("n"));
    EXPECT_EQ(cells.at(QStringLiteral("F2")).value.toDouble(), lines[1].split(u';')[5].toDouble());

    // PDF: the frame, and the report's total is the rows' total, each lot once
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Mapa de Abate")));
    EXPECT_TRUE(text.contains(QStringLiteral("01 - Frigorífico Boa Vista Ltda")));
    EXPECT_TRUE(text.contains(QStringLiteral("01/11/2026 à 30/11/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("SIF: 1234")));
    // The expected total goes through the program's own formatter. The pattern has two halves
    // separated by ';', the first for positive values and the second for negative ones.
    const QString total = pcp063::formatFloat(QStringLiteral("#,0.000;-#,0.000"), weight);
    // arg(double) writes a whole number without decimals, 950 as "950". The weight is escaped
    // because its text contains a '.', which in a pattern would match any character. The \s+ parts
    // absorb the gaps that the layout leaves between columns.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+%1\\s+%2").arg(heads).arg(QRegularExpression::escape(total)))))
        << total.toStdString();
}

// Every map of a period at once: a PDF per map in the folder, one workbook
// with a sheet per map in the form's order. The stock map's sources are
// prepared for it even when only it is asked for.
TEST(CliTest, EveryMapAtOnceAPdfPerMapAndOneWorkbook)
{
    // With "all" as the map, --pdf names a folder that receives a file per map, while --xlsx still
    // names a single workbook.
    QTemporaryDir dir;
    QStringList arguments = november();
    arguments[1] = QStringLiteral("all");
    const QString book = dir.filePath(QStringLiteral("mapas.xlsx"));
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--pdf"), dir.filePath(QStringLiteral("pdf")),
                                                   QStringLiteral("--xlsx"), book, QStringLiteral("--quiet")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // --quiet drops the progress lines, so anything left on standard error would be an unexpected
    // message.
    EXPECT_TRUE(run.err.isEmpty());
    // One list serves two checks: its order is the order of the sheets, and each entry is also the
    // base name of a PDF. A map added to the tool has to be added here at its place.
    const QStringList maps = {QStringLiteral("abate"),
                              QStringLiteral("recebimento-interestadual"),
                              QStringLiteral("recebimento-importacao"),
                              QStringLiteral("vendas-estaduais"),
                              QStringLiteral("vendas-internacionais"),
                              QStringLiteral("producao"),
                              QStringLiteral("estoque"),
                              QStringLiteral("verificacao-produtos")};
    QStringList sheetNames;
    for (const auto& sheet : pcp063::test::readXlsx(book)) {
        sheetNames << sheet.name;
        // Row 1 holds the headings, so a filled A2 shows that the map has at least one row of
        // data.
        EXPECT_EQ(sheet.cells.count(QStringLiteral("A2")), 1u) << sheet.name.toStdString();
    }
    EXPECT_EQ(sheetNames, maps);
    for (const QString& map : maps)
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("pdf/%1.pdf").arg(map)))) << map.toStdString();
    EXPECT_TRUE(pdfText(dir.filePath(QStringLiteral("pdf/estoque.pdf"))).contains(QStringLiteral("ESTOQUE")));

    // The outputs of the first run were joined to a temporary list, so arguments still holds just
    // the map, the company and the period and can be used again.
    arguments[1] = QStringLiteral("estoque");
    const Outcome stock = pcp063(arguments + QStringList{QStringLiteral("--csv"), dir.filePath(QStringLiteral("e.csv"))});
    ASSERT_EQ(stock.exitCode, 0) << stock.err.toStdString();
    EXPECT_TRUE(stock.err.contains(QStringLiteral("Mapa de Produção: "))); // prepared, not written
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("producao.csv"))));
}

// The sum of one column of a ';'-separated file with a header line.
double csvSum(const QString& path, const QString& column)
{
    // Returns -1 when the file cannot be opened. A column that is not in the header has index -1,
    // for which value() gives an empty string that counts as 0, so a misspelled column sums to 0.
    // Quotes are not understood here; csvRows() handles those.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype index = lines.value(0).split(u';').indexOf(column);
    double sum = 0;
    for (const QString& line : lines.mid(1))
        sum += line.split(u';').value(index).toDouble();
    return sum;
}

// A CSV the tool wrote, row by row: ';' between fields, '"' around a field
// that holds one.
std::vector<QStringList> csvRows(const QString& path)
{
    // Reads one character at a time with a single flag, quoted, that decides whether ';' and
    // newline are separators or text. The input a;"b;""c" and a newline gives two fields: a, and
    // b;"c. An unreadable file gives no rows, which the caller's size check turns into a failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const QString text = QString::fromUtf8(file.readAll());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, two in a row stand for one. The ++i takes the second with the first;
            // left in place, it would be read as the closing quote. The length test keeps the
            // look-ahead within the text when a quote is the last character.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            // The opening quote only switches the mode and is not part of the field.
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // A row is stored only when its newline is reached, so text after the last newline is
            // not returned. The last field has no ';' behind it and is added here. Both buffers
            // are then emptied for the next row.
            rows.push_back(row << field);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// "1888.230" and "1888.23" are one decimal; "78.000" is "78".
QString plainDecimal(QString text)
{
    // Zeros may be cut only behind a decimal point. Without this test "1200" would shrink to "12".
    // With it, "0.500" becomes "0.5" and "1200" stays. The parameter is a copy, so the caller's
    // text is not changed.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Every number cell of every map's sheet holds, as its text in the sheet's
// XML, the very decimal the map's CSV row holds (and the PDF prints): not
// the 16 digits of the nearest double ("85.86499999999999" for 85.865).
TEST(CliTest, EveryNumberOfTheWorkbookIsTheDecimalTheMapPrints)
{
    // Compares texts and not doubles, since two different texts can stand for the same double. The
    // CSV and the workbook come from one run, so both hold the same data.
    QTemporaryDir dir;
    QStringList arguments = november();
    arguments[1] = QStringLiteral("all");
    const QString book = dir.filePath(QStringLiteral("mapas.xlsx"));
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--csv"), dir.filePath(QStringLiteral("csv")),
                                                       QStringLiteral("--xlsx"), book});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    int compared = 0;
    int sixteenDigitsDiffer = 0; // cells the writer alone would have got wrong
    const auto sheets = pcp063::test::readXlsx(book);
    // One sheet for each of the eight maps. The sheet's name is also the base name of its CSV,
    // which is how the two are paired below.
    ASSERT_EQ(sheets.size(), 8u);
    for (const auto& sheet : sheets) {
        const std::vector<QStringList> rows = csvRows(dir.filePath(QStringLiteral("csv/%1.csv").arg(sheet.name)));
        ASSERT_GT(rows.size(), 1u) << sheet.name.toStdString();
        // Starts behind the header. Row index r in the CSV is row r + 1 in the sheet, because
        // sheets count from 1: r = 1 with c = 5 gives F2.
        for (std::size_t r = 1; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                // A single letter reaches only to column Z, so a map with more than 26 columns
                // would need two-letter names here.
                const QString ref = QStringLiteral("%1%2").arg(QChar(char16_t(u'A' + c))).arg(r + 1);
                const auto cell = sheet.cells.find(ref);
                // Cells left empty are not in the map of cells. Dates are stored as numbers with a
                // "dd/..." format, while the CSV holds them as ISO text, so the two cannot be
                // compared as decimals and are passed over.
                if (cell == sheet.cells.end() || cell->second.type != QStringLiteral("n") ||
                    cell->second.format.startsWith(QStringLiteral("dd/")))
                    continue; // text, an empty value, or a date
                const QString expected = plainDecimal(rows[r][c]);
                EXPECT_EQ(cell->second.value, expected) << sheet.name.toStdString() << " " << ref.toStdString();
                ++compared;
                // Adds 1 when sixteen significant digits do not give back the decimal. For 85.865
                // they give 85.86499999999999, so it counts; for 78 they give "78", so it does
                // not.
                sixteenDigitsDiffer += QString::asprintf("%.16G", expected.toDouble()) != expected;
            }
        }
    }
    // The loop skips cells, so it could pass after comparing next to nothing. The first bound
    // rules that out. The second shows that the data holds values for which plain double output
    // would be wrong, without which the equality above would prove little.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(sixteenDigitsDiffer, 0);
}

// The reconciliation ties to the stock map: per pair, what the stock map
// prints is the net plus what it cut, and the totals agree with the map's.
TEST(CliTest, TheReconciliationTiesToTheStockMap)
{
    QTemporaryDir dir;
    QStringList arguments = november();
    // The order matters: entry 0 becomes --reconcile, then entry 1, the map's name left without
    // its option, is removed. What remains is --reconcile with the company and the period.
    arguments[0] = QStringLiteral("--reconcile");
    arguments.removeAt(1);
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--csv"), dir.filePath(QStringLiteral("r")),
                                                   QStringLiteral("--xlsx"), dir.filePath(QStringLiteral("r.xlsx"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A header, then the pairs and the total in columns, kilograms as the maps print them.
    const QStringList summary = run.out.split(u'\n', Qt::SkipEmptyParts);
    // The least that makes sense is a header, one pair and the total. It also guards the access to
    // the first and last lines below.
    ASSERT_GE(summary.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(summary[0].startsWith(QStringLiteral("categoria  grupo SIF  produção (kg)"))) << run.out.toStdString();
    EXPECT_TRUE(summary.last().startsWith(QStringLiteral("total "))) << run.out.toStdString();
    // Columns are padded, so each pair's line must be exactly as long as the header. A value wider
    // than its column would show up here.
    for (const QString& line : summary.mid(0, summary.size() - 1)) // the total has no dates cut
        EXPECT_EQ(line.size(), summary[0].size()) << line.toStdString();
    // The blank before the number makes the grouping strict: " 12.345,678 " matches, while "
    // 12345,678 " does not, as at most three digits may stand before the first point.
    EXPECT_TRUE(summary.last().contains(QRegularExpression(QStringLiteral(" \\d{1,3}(\\.\\d{3})*,\\d{3} ")))) << run.out.toStdString();

    const QString pairs = dir.filePath(QStringLiteral("r/reconciliacao.csv"));
    // A pair whose net is below zero is printed as 0 and the difference is booked as cut. With
    // nets of 100 and -30, the net sum is 70, the cut is 30 and the map prints 100, which is 70 +
    // 30.
    const double net = csvSum(pairs, QStringLiteral("saldo"));
    const double cut = csvSum(pairs, QStringLiteral("peso_cortado"));
    const double printed = csvSum(pairs, QStringLiteral("peso_no_mapa"));
    // Weights have three decimals, so 0.0005 is half of the last digit. It absorbs the rounding of
    // adding doubles but not a difference of one gram.
    EXPECT_NEAR(printed, net + cut, 0.0005);
    EXPECT_NEAR(cut, csvSum(dir.filePath(QStringLiteral("r/cortes.csv")), QStringLiteral("peso_cortado")), 0.0005);
    // Without a cut in the data, the equations above would hold even if cutting were not handled
    // at all.
    EXPECT_GT(cut, 0);

    // The stock map is now written by a run of its own, so its weight is compared with the
    // reconciliation's figure from outside that run.
    QStringList stock = november();
    stock[1] = QStringLiteral("estoque");
    const QString stockCsv = dir.filePath(QStringLiteral("estoque.csv"));
    ASSERT_EQ(pcp063(stock + QStringList{QStringLiteral("--csv"), stockCsv, QStringLiteral("-q")}).exitCode, 0);
    EXPECT_NEAR(csvSum(stockCsv, QStringLiteral("peso")), printed, 0.0005);

    QStringList sheets;
    for (const auto& sheet : pcp063::test::readXlsx(dir.filePath(QStringLiteral("r.xlsx"))))
        sheets << sheet.name;
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("reconciliacao"), QStringLiteral("cortes")}));

    // --reconcile goes without --map; the two together are a usage error.
    const Outcome withMap = pcp063(november() + QStringList{QStringLiteral("--reconcile")});
    EXPECT_EQ(withMap.exitCode, 2);
}

// The coverage accounts of every map: a line each, the rows per map, one
// PDF report, and exit code 6, as the demo plant has misfiled products; the
// maps without an account say so.
TEST(CliTest, TheCoverageAccountListsWhyKilogramsAreOffTheMaps)
{
    QTemporaryDir dir;
    QStringList arguments = november();
    arguments[1] = QStringLiteral("all");
    const QString pdf = dir.filePath(QStringLiteral("cobertura.pdf"));
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--coverage"), QStringLiteral("--csv"),
                                                   dir.filePath(QStringLiteral("c")), QStringLiteral("--pdf"), pdf});
    // Code 6 reports a finding and not a breakdown: the CSV files and the PDF are still written,
    // and they are read below.
    EXPECT_EQ(run.exitCode, 6) << run.err.toStdString();
    for (const char* map : {"Mapa de Abate", "Mapa de Recebimento de Produtos e Matéria-Prima Interestadual",
                            "Mapa de Recebimento de Produtos e Matéria-Prima Importação", "Mapa de Vendas Interestadual",
                            "Mapa de Vendas Internacional", "Mapa de Produção"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(map) + QStringLiteral(": origem "))) << map;
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("Mapa de Abate: .* na origem, [0-9.]+ cabeças no mapa"))))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Produto sem grupo SIF"))) << run.out.toStdString();
    // This text would mark kilograms that none of the listed reasons accounts for.
    EXPECT_FALSE(run.out.contains(QStringLiteral("SEM EXPLICAÇÃO")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("Mapa de Estoque: sem conta de cobertura própria")));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // The rows of an account without adjustments add up to its source.
    const QString rows = dir.filePath(QStringLiteral("c/recebimento-interestadual.csv"));
    // Captures the source weight as printed, with points between thousands and a decimal comma.
    // "1.234,567" loses its points first and then has the comma turned into a point, giving
    // 1234.567. In the opposite order the new decimal point would be removed as well.
    const QRegularExpression source(QStringLiteral("Interestadual: origem ([0-9.]+,[0-9]{3}) kg"));
    const QString printed = source.match(run.out).captured(1);
    EXPECT_NEAR(csvSum(rows, QStringLiteral("quantidade")),
                QString(printed).remove(u'.').replace(u',', u'.').toDouble(), 0.0005)
        << run.out.toStdString();
}

// Ten days drawn from a seed: printed so that the draw repeats, a line per
// map, every row tying on the test plant; the report and its rows.
TEST(CliTest, TheSampledDayCheckPrintsItsDrawAndTiesEveryRow)
{
    // A fixed seed makes the draw the same on each run while the data stays the same, so the days
    // picked cannot make the test pass one time and fail another.
    QTemporaryDir dir;
    QStringList arguments = november();
    arguments[1] = QStringLiteral("all");
    arguments << QStringLiteral("--sample-days") << QStringLiteral("10") << QStringLiteral("--seed")
              << QStringLiteral("77");
    const QString pdf = dir.filePath(QStringLiteral("conferencia.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("conferencia.xlsx"));
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--csv"),
                                                   dir.filePath(QStringLiteral("c")), QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    const QRegularExpression drawn(QStringLiteral("dias sorteados com --seed 77 entre [0-9]+ dias com documentos: ([0-9,-]+)"));
    const QString days = drawn.match(run.out).captured(1);
    // If the line is not found the capture is empty, and splitting an empty text gives one piece,
    // so this check fails in that case too.
    EXPECT_EQ(days.split(u',').size(), 10) << run.out.toStdString();
    // Every map's rows and totals, the verification list's rows (it prints no total).
    EXPECT_EQ(run.out.count(QStringLiteral("todas as linhas e todos os totais conferem")), 7) << run.out.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("de todos os dias, ")), 8) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("Resultado: todas as linhas e todos os totais de todos os dias do período conferem")));
    // The same days again, by the seed or by naming them.
    EXPECT_TRUE(pcp063(arguments + QStringList{QStringLiteral("-q")}).out.contains(days));
    // The printed list of days is fed back unchanged to --audit-days, which shows that the tool
    // accepts its own output as input. The map here is the slaughter map alone.
    QStringList listed = november();
    listed << QStringLiteral("--audit-days") << days;
    EXPECT_EQ(pcp063(listed).exitCode, 0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Conferência de Dias")));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral(
        "Resultado: todas as linhas e todos os totais de todos os dias do período conferem com os documentos.")))
        << text.toStdString();
    // The line of the days drawn is longer than the page is wide: it wraps,
    // and the seed that repeats the draw is on the paper.
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("dias com documentos dos mapas, semente 77)")))
        << text.toStdString();
    // A file that does not exist has size 0 for QFileInfo, so this covers both a missing and an
    // empty file.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("c/conferencia-dias.csv"))).size() > 0);
    // The same rows as a sheet: headings, then weights as numbers.
    const auto sheets = pcp063::test::readXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("conferencia-dias"));
    EXPECT_EQ(sheets[0].cells.at(QStringLiteral("A1")).value, QStringLiteral("GRUPO"));
    EXPECT_TRUE(sheets[0].cells.at(QStringLiteral("A1")).bold);
    EXPECT_GT(sheets[0].cells.size(), 100u);
}

// The test plant's month has findings: exit 10, a line each, the report.
TEST(CliTest, TheMonthsReviewListsFindingsAndDrawsTheReport)
{
    // Exit code 10 means that there are findings. The PDF is written all the same, so its text can
    // be checked after a code other than 0.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("revisao.pdf"));
    QStringList arguments = november();
    arguments[1] = QStringLiteral("all");
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--review"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 10) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Mapa de Estoque: Estoque cortado em zero"))) << run.out.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Revisão do Mês")));
    EXPECT_TRUE(text.contains(QStringLiteral("kg abatidos por dia")));
}

// The module's own reports and findings write a weight one way,
// "1.234,567 kg", and a count of heads with its thousands, "1.234", on the
// paper of the day check, the coverage accounts and the month's review.
TEST(CliTest, OurOwnReportsWriteWeightsAndHeadCountsOneWay)
{
    QTemporaryDir dir;
    QStringList arguments = november();
    arguments[1] = QStringLiteral("all");
    // Runs the same month with a different report option each time and returns the text of its
    // PDF. The expected exit code is a parameter because the three reports end differently on this
    // data: 0, 6 and 10.
    const auto pdfOf = [&](const QStringList& run, const QString& name, int exitCode) {
        const QString pdf = dir.filePath(name);
        const Outcome outcome = pcp063(arguments + run + QStringList{QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(outcome.exitCode, exitCode) << name.toStdString() << outcome.err.toStdString();
        return pdfText(pdf);
    };
    const QString check = pdfOf({QStringLiteral("--sample-days"), QStringLiteral("10"), QStringLiteral("--seed"),
                                 QStringLiteral("77")},
                                QStringLiteral("conferencia.pdf"), 0);
    const QString coverage = pdfOf({QStringLiteral("--coverage")}, QStringLiteral("cobertura.pdf"), 6);
    const QString review = pdfOf({QStringLiteral("--review")}, QStringLiteral("revisao.pdf"), 10);
    // The first pattern picks the word in front of "kg", whatever it is; the second then judges
    // its form. "1.234,567" passes, as do "-0,500" and "(12,000", but "1234,567" fails for want of
    // a point and "12,5" for too few decimals.
    const QRegularExpression weight(QStringLiteral("(\\S+) kg\\b"));
    const QRegularExpression grouped(QStringLiteral("^\\(?-?\\d{1,3}(\\.\\d{3})*,\\d{3}$"));
    for (const QString& text : {check, coverage, review}) {
        // "Kg" only in the maps' own captions, "Peso (Kg)".
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bKg\\b(?!\\))")))) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\dkg|\\d Kg"))));
        int weights = 0;
        for (const QRegularExpressionMatch& m : weight.globalMatch(text)) {
            // Only words that begin like a number are judged: a digit, a minus or an opening
            // bracket. front() needs a character to be there, and \S+ guarantees at least one.
            if (!m.captured(1).front().isDigit() && m.captured(1).front() != u'-' && m.captured(1).front() != u'(')
                continue; // "kg abatidos por dia"
            ++weights;
            EXPECT_TRUE(grouped.match(m.captured(1)).hasMatch()) << m.captured(0).toStdString();
        }
        // A report in which no weight was found would pass the loop without being checked.
        EXPECT_GT(weights, 0) << text.toStdString();
    }
    // A month's heads pass a thousand: grouped as the weights are.
    const QRegularExpressionMatch heads =
        QRegularExpression(QStringLiteral("Cabeças: origem (\\S+), no mapa (\\S+)")).match(coverage);
    ASSERT_TRUE(heads.hasMatch()) << coverage.toStdString();
    for (int i : {1, 2}) {
        // The + asks for at least one group of thousands, so "1.234" passes and "950" does not.
        // The plant's month therefore has to keep more than 999 heads for this check.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$")).match(heads.captured(i)).hasMatch())
            << heads.captured(0).toStdString();
    }
}

// Run from cron or a root shell (no runtime folder, no display), the tool
// prints its own lines and nothing else; the review's result, its verdict
// and last the maps' due date, is on standard output even with -q, after
// the report is written.
TEST(CliTest, RunAsAMonthlyJobItPrintsOnlyItsOwnLines)
{
    // Works on a copy of the environment. Taking out the display and platform variables leaves the
    // tool to find a way to draw its PDF without a screen.
    auto cron = QProcessEnvironment::systemEnvironment();
    cron.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    cron.remove(QStringLiteral("DISPLAY"));
    cron.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QTemporaryDir files;
    // The same expectations hold with and without -q, which is the point: quiet mode may drop
    // progress but not the result.
    for (const QStringList& quiet : {QStringList(), QStringList{QStringLiteral("-q")}}) {
        const Outcome run = pcp063(november() + QStringList{QStringLiteral("--review"), QStringLiteral("--pdf"),
                                                            files.filePath(QStringLiteral("revisao.pdf"))} + quiet,
                                   cron);
        EXPECT_EQ(run.exitCode, 10) << run.err.toStdString();
        // Messages from libraries, such as a Qt warning about the missing runtime folder, do not
        // carry the tool's prefix and would be caught here.
        for (const QString& line : run.err.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QStringLiteral("pcp063: "))) << line.toStdString();
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // At least two lines are needed, as the verdict is read at size() - 2 and the due date
        // behind it.
        ASSERT_GE(lines.size(), 2) << run.out.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("Prazo de envio dos mapas: 14/12/2026 (10º dia útil de dezembro)"))
            << run.out.toStdString();
        EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("ATENÇÃO: "))) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Prazo de envio"))) << run.err.toStdString();
    }
}

// The monthly routine's ways to give the period: a month, the last month,
// days as the plant writes them; each the same map as the ISO days.
TEST(CliTest, AMonthOrPlantWrittenDaysGiveTheSamePeriod)
{
    // Goes to the first of this month before stepping back, so a day such as the 31st never has to
    // be fitted into a shorter month. The period's end is found below as one month on and one day
    // back, which gives 28, 29, 30 or 31 as the month requires.
    const QDate lastMonth = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    // Returns the raw bytes of the CSV, so two ways of giving a period count as equal only if the
    // files match byte for byte. Each call has its own folder, so a file from an earlier call
    // cannot be read by mistake.
    const auto csv = [](const QStringList& period) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("abate.csv"));
        const Outcome run = pcp063(QStringList{QStringLiteral("--map"), QStringLiteral("abate"), QStringLiteral("--company"),
                                               QStringLiteral("1"), QStringLiteral("--csv"), file} + period);
        // Code 5, nothing found, is allowed because the database may hold no data for the
        // calendar's last month. No file is read then, and the error text stands in for it: both
        // ways of asking must also fail with the same message.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 5) << run.err.toStdString();
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("(none) ") + run.err.toUtf8();
    };
    const struct {
        QStringList given;
        QStringList days;
    } cases[] = {
        {{QStringLiteral("--month"), QStringLiteral("2026-11")},
         {QStringLiteral("--from"), QStringLiteral("2026-11-01"), QStringLiteral("--to"), QStringLiteral("2026-11-30")}},
        {{QStringLiteral("--from"), QStringLiteral("03/11/2026"), QStringLiteral("--to"), QStringLiteral("17/11/2026")},
         {QStringLiteral("--from"), QStringLiteral("2026-11-03"), QStringLiteral("--to"), QStringLiteral("2026-11-17")}},
        {{QStringLiteral("--last-month")},
         {QStringLiteral("--from"), lastMonth.toString(Qt::ISODate), QStringLiteral("--to"),
          lastMonth.addMonths(1).addDays(-1).toString(Qt::ISODate)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv(c.given), csv(c.days)) << c.given.join(u' ').toStdString();
}

// Interrupted while it writes a PDF (Ctrl-C, a kill, the terminal closed),
// the tool takes away what it had begun, says so and ends with 128 and the
// signal's number; the maps written whole before stay.
TEST(CliTest, AnInterruptTakesAwayWhatTheRunHadBegun)
{
    // Uses another database and a whole year, since the run has to last long enough to be caught
    // in the middle of a PDF.
    auto year = QProcessEnvironment::systemEnvironment();
    year.insert(QStringLiteral("PGDATABASE"), QStringLiteral("pcp063_year"));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        // pcp063() returns only after the tool has ended, so the process is handled directly here:
        // the signal has to be sent while it runs.
        QProcess process;
        process.setProcessEnvironment(year);
        process.start(QStringLiteral(PCP063_CLI_PATH),
                      {QStringLiteral("--map"), QStringLiteral("all"), QStringLiteral("--company"), QStringLiteral("1"),
                       QStringLiteral("--from"), QStringLiteral("2026-01-01"), QStringLiteral("--to"),
                       QStringLiteral("2026-12-31"), QStringLiteral("--pdf"), dir.path() + u'/'});
        ASSERT_TRUE(process.waitForStarted());
        const auto begun = [&] {
            // Unfinished files have names that start with a dot, which QDir leaves out unless
            // Hidden is given. Both helpers read the folder anew at each call.
            return QDir(dir.path()).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
        };
        const auto whole = [&] { return QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files); };
        // Caught while a later map's PDF is being written, so one is whole.
        QElapsedTimer waited;
        waited.start();
        // Looks every millisecond for the wanted moment: one unfinished file and at least one
        // finished PDF. After a minute it goes on regardless, and the checks below then report the
        // failure.
        while (waited.elapsed() < 60000 && !(begun().size() == 1 && !whole().isEmpty()))
            QThread::msleep(1);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        process.waitForFinished(30000);
        // The tool catches the signal, tidies up and exits by itself with 128 plus the number: on
        // Linux 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(process.exitCode(), 128 + signal) << "the run ended before it could be interrupted";
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                        .contains(QRegularExpression(QStringLiteral("pcp063: interrompido; arquivos inacabados removidos: \\d+\n"))));
        EXPECT_TRUE(begun().isEmpty()) << begun().join(u' ').toStdString();
        // The slaughter map is the first in the order of "all", so it is the one sure to be
        // complete when a later map is being written.
        EXPECT_TRUE(whole().contains(QStringLiteral("abate.pdf")));
    }
}

// When part of the data cannot be judged, silence would read as approval. The run has to name what
// was left out, both as a note and in the list of rules, and must not print the sentence that lets
// the maps go on.
TEST(CliTest, TheReviewTellsWhatItCouldNotJudge)
{
    QStringList arguments = november();
    arguments[1] = QStringLiteral("recebimento-importacao");
    const Outcome run = pcp063(arguments + QStringList{QStringLiteral("--review")});
    EXPECT_TRUE(run.out.contains(QStringLiteral("nota: Mapa de Recebimento de Produtos e Matéria-Prima Importação (kg "
                                                "recebidos): dias e níveis não "
                                                "avaliados: movimento em")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("níveis não avaliados, julgados pelas regras dos documentos: "
                                                "Mapa de Recebimento de Produtos e Matéria-Prima Importação (kg "
                                                "recebidos).")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("os mapas podem seguir")));
}

// The review says which of its rules it ran before its verdict and the due
// date, which stay the last lines, and a rule switched off is named with
// the plant's reason.
TEST(CliTest, TheReviewSaysWhichRulesItRan)
{
    // The test's own connection, used to change the plant's settings between two runs of the tool.
    pcp063::test::Connection db = pcp063::test::connectTestDatabase();
    const auto review = [] {
        QStringList lines = pcp063(november(QStringLiteral("2")) + QStringList{QStringLiteral("--review")})
                                .out.split(u'\n', Qt::SkipEmptyParts);
        // Keeps the last three lines: the rules, the verdict and the due date. Findings above them
        // may vary in number without moving these positions.
        return lines.mid(lines.size() - 3);
    };
    const QStringList all = review();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], QStringLiteral("Regras aplicadas: dia-nao-trabalhado, peso-fora-do-usual, ordem-impossivel, "
                                     "registro-de-outra-empresa, devolucao-acima-da-venda, data-deslocada, "
                                     "nivel-por-desvio."));
    EXPECT_TRUE(all[1].startsWith(QStringLiteral("ATENÇÃO: "))) << all[1].toStdString();
    EXPECT_TRUE(all[2].startsWith(QStringLiteral("Prazo de envio dos mapas: "))) << all[2].toStdString();
    // The tool reads the table through another connection, so the row must be committed before it
    // starts; a single statement outside BEGIN commits by itself in PostgreSQL.
    pcp063::test::run(db.get(), QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, regra_desligada, descricao) "
                                               "values (2, 'data-deslocada', 'Lança com datas do ano seguinte')"));
    const QStringList switched = review();
    // Removed before the result is checked, so a failed check cannot leave the rule switched off
    // for later runs.
    pcp063::test::run(db.get(), QStringLiteral("delete from pcp063.dia_planta where codigo_empresa = 2 and "
                                               "regra_desligada = 'data-deslocada'"));
    // The switched-off rule moves from the first list to the second, behind the ';', with the
    // description of its row in brackets.
    EXPECT_EQ(switched[0], QStringLiteral("Regras aplicadas: dia-nao-trabalhado, peso-fora-do-usual, ordem-impossivel, "
                                          "registro-de-outra-empresa, devolucao-acima-da-venda, nivel-por-desvio; "
                                          "desligadas pela planta: data-deslocada (Lança com datas do ano seguinte)."));
}

// The company's own days, added by the ERP's owner (the test's login) and
// read back; the ERP's role may read them and not add one.
TEST(CliTest, ThePlantsCalendarIsListedAndAddedTo)
{
    pcp063::test::Connection db = pcp063::test::connectTestDatabase();
    // Deletes just the two entries this test makes, a fixed day and a movable holiday held in
    // another column, and leaves the company's other rows alone.
    const auto forget = [&] {
        pcp063::test::run(db.get(), QStringLiteral("delete from pcp063.dia_planta where codigo_empresa = 2 and "
                                                   "(dia = '2027-05-13' or feriado_movel = 'corpus-christi')"));
    };
    // Rows left by a run that stopped halfway would make the first insertion fail as a duplicate.
    forget();
    const QStringList company{QStringLiteral("--company"), QStringLiteral("2")};
    const auto add = [&](const QString& day, const QString& note) {
        return pcp063(QStringList{QStringLiteral("--add-plant-day"), day, QStringLiteral("--note"), note} + company);
    };
    EXPECT_EQ(add(QStringLiteral("2027-05-13"), QStringLiteral("Aniversário da cidade")).exitCode, 0);
    EXPECT_EQ(add(QStringLiteral("corpus-christi"), QStringLiteral("Corpus Christi")).exitCode, 0);
    // The second attempt has a different note and is still refused: a day can be entered once per
    // company, whatever its description.
    const Outcome again = add(QStringLiteral("2027-05-13"), QStringLiteral("Outra vez"));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("pcp063: a empresa 2 já tem 2027-05-13 no seu calendário")))
        << again.err.toStdString();
    const Outcome list = pcp063(QStringList{QStringLiteral("--plant-days")} + company);
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Each day with the login that added it and the database's time, in
    // columns under a header line: the longest name of a day (a movable
    // holiday's) pushes the others along, not its own line's.
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QString& header = lines.front();
    EXPECT_TRUE(header.startsWith(QStringLiteral("dia "))) << list.out.toStdString();
    // Column positions are taken from the header because the widths depend on the longest entry.
    // They are character offsets, and each line is cut at the same offsets below.
    const qsizetype noteAt = header.indexOf(QStringLiteral("descrição")), byAt = header.indexOf(QStringLiteral("incluído por")),
                    timeAt = header.indexOf(QStringLiteral("incluído em"));
    // indexOf() gives -1 for a heading that is absent. Requiring rising positions catches that and
    // a changed order, before the offsets are used as lengths.
    ASSERT_TRUE(noteAt > 0 && byAt > noteAt && timeAt > byAt) << list.out.toStdString();
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    const struct {
        const char* day;
        const char* note;
    } kept[] = {{"corpus-christi (todo ano)", "Corpus Christi"}, {"2027-05-13", "Aniversário da cidade"}};
    for (const auto& k : kept) {
        // The two blanks behind the name make sure that the whole entry matches and not merely its
        // beginning. The ASSERT that follows keeps the end iterator from being dereferenced.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.startsWith(QString::fromUtf8(k.day) + QStringLiteral("  "));
        });
        ASSERT_NE(line, lines.end()) << k.day << "\n" << list.out.toStdString();
        EXPECT_EQ(line->mid(noteAt, byAt - noteAt).trimmed(), QString::fromUtf8(k.note)) << list.out.toStdString();
        EXPECT_EQ(line->mid(byAt, timeAt - byAt).trimmed(), QStringLiteral("postgres")) << list.out.toStdString();
        EXPECT_TRUE(time.match(line->mid(timeAt)).hasMatch()) << list.out.toStdString();
    }
    // A member of the ERP's role, as the maps' users are.
    auto member = QProcessEnvironment::systemEnvironment();
    // PGOPTIONS is read by libpq: the login stays the same, but the session starts with the given
    // role and has only its rights.
    member.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c role=tavro_user"));
    const Outcome refused = pcp063(QStringList{QStringLiteral("--add-plant-day"), QStringLiteral("2027-05-14"),
                                               QStringLiteral("--note"), QStringLiteral("x")} + company, member);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("permission denied"))) << refused.err.toStdString();
    forget();
    // Without a day of its own, the listing says so.
    forget();
    const Outcome none = pcp063(QStringList{QStringLiteral("--plant-days")} + company);
    // Company 2 may have days that this test did not add, so the message is not simply expected.
    // The two sides are compared as true or false: the text must appear exactly when the table has
    // no row for the company.
    EXPECT_EQ(none.out == QStringLiteral("nenhum dia cadastrado\n"),
              pcp063::test::scalar(db.get(), QStringLiteral("select count(*) from pcp063.dia_planta where "
                                                            "codigo_empresa = 2")) == QStringLiteral("0"))
        << none.out.toStdString();
}

TEST(CliTest, EachFailureHasItsLineAndExitCode)
{
    QTemporaryDir dir;
    // Complete arguments need an output, so this is added wherever something else is to be the
    // only mistake.
    const QStringList out{QStringLiteral("--csv"), dir.filePath(QStringLiteral("x.csv"))};
    QProcessEnvironment nowhere = QProcessEnvironment::systemEnvironment();
    // A host that starts with '/' is the folder of a Unix socket for libpq. With no such folder
    // the connection fails at once and no network is involved.
    nowhere.insert(QStringLiteral("PGHOST"), QStringLiteral("/nonexistent-folder"));
    QStringList badDate = november();
    badDate[5] = QStringLiteral("2026-13-01");
    QStringList unknownMap = november();
    unknownMap[1] = QStringLiteral("abates");
    QStringList empty = november();
    // First and last day are set to the same date, a valid period without slaughter, which leads
    // to code 5 and not to a usage error.
    empty[5] = empty[7] = QStringLiteral("2020-01-01");
    // A period that ends today is not over.
    QStringList running = november();
    // Worked out from today's date, so the period is still running whenever the test is run.
    running[5] = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
    running[7] = QDate::currentDate().toString(Qt::ISODate);
    struct Case {
        QStringList arguments;
        QProcessEnvironment environment;
        int exitCode;
        QString message;
    };
    const auto env = QProcessEnvironment::systemEnvironment();
    // The exit codes fall into groups: 2 for a mistake in the arguments, 3 for a database out of
    // reach, 4 for a company, line or category that is unknown or not visible, 5 for a period
    // without data. Several cases have no output option either; the message expected there shows
    // that the conflict between options is reported first.
    const Case cases[] = {
        {november() + out + QStringList{QStringLiteral("--frobnicate")}, env, 2, QStringLiteral("opção desconhecida '--frobnicate'")},
        {badDate + out, env, 2, QStringLiteral("--from: '2026-13-01' não é uma data (AAAA-MM-DD ou DD/MM/AAAA)")},
        {november() + out + QStringList{QStringLiteral("--month"), QStringLiteral("2026-11")}, env, 2,
         QStringLiteral("o período é --month ou --last-month, ou --from e --to: um deles")},
        {QStringList{QStringLiteral("--map"), QStringLiteral("abate"), QStringLiteral("--company"), QStringLiteral("1"),
                     QStringLiteral("--month"), QStringLiteral("2026-13")} + out,
         env, 2, QStringLiteral("--month: '2026-13' não é um mês (AAAA-MM)")},
        {unknownMap + out, env, 2, QStringLiteral("mapa desconhecido 'abates'")},
        {november(), env, 2, QStringLiteral("nenhuma saída escolhida")},
        {november() + out, nowhere, 3, QStringLiteral("não foi possível conectar ao banco")},
        {november(QStringLiteral("7")) + out, env, 4, QStringLiteral("a empresa 7 não existe ou não é uma que você pode ver")},
        // company 3 exists, but this user may not see it
        {november(QStringLiteral("3")) + out, env, 4, QStringLiteral("a empresa 3 não existe ou não é uma que você pode ver")},
        {november() + out + QStringList{QStringLiteral("--line"), QStringLiteral("21")}, env, 4,
         QStringLiteral("a linha 21 não é uma linha de abate da empresa 1")},
        {november() + out + QStringList{QStringLiteral("--category"), QStringLiteral("77")}, env, 4,
         QStringLiteral("a categoria SIF 77 não existe")},
        {empty + out, env, 5, QStringLiteral("Mapa de Abate - Nenhuma informação encontrada!")},
        {running + QStringList{QStringLiteral("--record-sent")}, env, 2,
         QStringLiteral("--record-sent: o período termina em %1, hoje ou depois; um período é registrado como "
                        "enviado depois de terminado")
             .arg(QDate::currentDate().toString(Qt::ISODate))},
        {november() + out + QStringList{QStringLiteral("--record-again")}, env, 2,
         QStringLiteral("--record-again vai com --record-sent")},
        {november() + QStringList{QStringLiteral("--audit-days"), QStringLiteral("2026-12-01")}, env, 2,
         QStringLiteral("--audit-days: '2026-12-01' não é um dia do período de 2026-11-01 a 2026-11-30")},
        {november() + QStringList{QStringLiteral("--audit-days"), QStringLiteral(",")}, env, 2,
         QStringLiteral("--audit-days precisa de ao menos um dia")},
        {november() + QStringList{QStringLiteral("--sample-days"), QStringLiteral("30")}, env, 2,
         QStringLiteral("--sample-days: Conferência de Dias - Só 22 dias do período têm documentos dos mapas "
                        "escolhidos; não há como sortear 30.")},
        {november() + QStringList{QStringLiteral("--audit-days"), QStringLiteral("2026-11-03"),
                                  QStringLiteral("--sample-days"), QStringLiteral("2")},
         env, 2, QStringLiteral("--audit-days e --sample-days são dois jeitos")},
        {november() + QStringList{QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--review")}, env, 2,
         QStringLiteral("--seed vai com --sample-days")},
        {november() + QStringList{QStringLiteral("--review"), QStringLiteral("--coverage")}, env, 2,
         QStringLiteral("--coverage, --reconcile, --audit-days/--sample-days e --review são execuções separadas")},
        {QStringList{QStringLiteral("--map"), QStringLiteral("abate"), QStringLiteral("--company"), QStringLiteral("1"),
                     QStringLiteral("--from"), QStringLiteral("2026-11-08"), QStringLiteral("--to"),
                     QStringLiteral("9999-12-31"), QStringLiteral("--review")},
         env, 2, QStringLiteral("--review: Revisão do Mês - O período tem 2912132 dias; a revisão vai até 366 dias (um ano).")},
        {QStringList{QStringLiteral("--plant-days")}, env, 2,
         QStringLiteral("o calendário da planta precisa de uma empresa (--company N)")},
        {november() + QStringList{QStringLiteral("--plant-days")}, env, 2,
         QStringLiteral("o calendário da planta leva só uma empresa: nenhum mapa, período ou saída")},
        {QStringList{QStringLiteral("--add-plant-day"), QStringLiteral("2027-02-10"), QStringLiteral("--company"),
                     QStringLiteral("1"), QStringLiteral("--note"), QStringLiteral("x"), QStringLiteral("--history")},
         env, 2, QStringLiteral("--history vai com --plant-days")},
        {QStringList{QStringLiteral("--add-plant-day"), QStringLiteral("2027-02-30"), QStringLiteral("--company"),
                     QStringLiteral("1"), QStringLiteral("--note"), QStringLiteral("x")},
         env, 2, QStringLiteral("--add-plant-day: '2027-02-30' não é uma data (AAAA-MM-DD ou DD/MM/AAAA)")},
        {QStringList{QStringLiteral("--add-plant-day"), QStringLiteral("2027-02-10"), QStringLiteral("--company"),
                     QStringLiteral("1")},
         env, 2, QStringLiteral("--add-plant-day precisa de --note TEXTO: o que é o dia")},
        {november() + QStringList{QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--note"), QStringLiteral("x")},
         env, 2, QStringLiteral("--note vai com --add-plant-day ou --record-sent")},
        {november() + QStringList{QStringLiteral("--record-sent"), QStringLiteral("--compare-sent")}, env, 2,
         QStringLiteral("--record-sent, --list-sent e --compare-sent são execuções separadas")},
        {november() + QStringList{QStringLiteral("--compare-sent"), QStringLiteral("--review")}, env, 2,
         QStringLiteral("--record-sent e --compare-sent são execuções próprias")},
        {QStringList{QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1"),
                     QStringLiteral("--from"), QStringLiteral("2026-11-01")},
         env, 2, QStringLiteral("--list-sent: um período precisa de --from e de --to")},
        {QStringList{QStringLiteral("--uninstall-database"), QStringLiteral("--drop-sent-records"),
                     QStringLiteral("--with-indexes")},
         env, 2, QStringLiteral("--with-indexes vai com --install-database")},
        {QStringList{QStringLiteral("--install-database"), QStringLiteral("--drop-sent-records")}, env, 2,
         QStringLiteral("--drop-sent-records vai com --uninstall-database")},
    };
    for (const Case& c : cases) {
        const Outcome run = pcp063(c.arguments, c.environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString() << "\n" << run.err.toStdString();
        // Looks for the prefix and the message together but anywhere in the text, so an entry may
        // hold just the beginning of a longer message.
        EXPECT_TRUE(run.err.contains(QStringLiteral("pcp063: ") + c.message)) << run.err.toStdString();
    }
}

TEST(CliTest, OrderByTownOrdersEachDayByTown)
{
    QTemporaryDir dir;
    // Towns sort as the plant's database sorts them ("ÁGUA BOA" before "BAGÉ").
    QCollator brazilian(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Whether every day's rows run in town order.
    const auto townOrdered = [&](const QStringList& extra) {
        // Both calls use the same name, so the second run replaces the first run's file.
        const QString csv = dir.filePath(QStringLiteral("abate.csv"));
        const Outcome run = pcp063(november() + QStringList{QStringLiteral("-q"), QStringLiteral("--csv"), csv} + extra);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(1);
        EXPECT_GT(lines.size(), 10);
        // Comparing neighbours is enough to prove an order. Only rows with the same date, field 0,
        // are compared by town, field 2: BAGÉ followed by ÁGUA BOA on one day returns false, while
        // the same pair across two days does not matter.
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList before = lines[i - 1].split(u';');
            const QStringList after = lines[i].split(u';');
            if (before[0] == after[0] && brazilian.compare(before[2], after[2]) > 0)
                return false;
        }
        return true;
    };
    // The default order must not be by town already; otherwise the check with the option would
    // pass even if the option did nothing.
    EXPECT_FALSE(townOrdered({}));
    EXPECT_TRUE(townOrdered({QStringLiteral("--order-by-town")}));
}

QByteArray contents(const QString& path)
{
    // An unreadable or missing file gives empty bytes, which differ from each content expected by
    // the callers.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For the tool's process: every write past 256 bytes into a file fails, as
// a full disk fails it.
void fileSizeLimit()
{
    // Runs in the child between fork and exec. The current limits are read first so that the hard
    // limit is kept and only the soft one is lowered.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Resource limits survive exec, so the tool starts with this one. It applies to regular files
    // and not to pipes, so error messages longer than this still reach the test.
    limit.rlim_cur = 256;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Passing the limit raises SIGXFSZ, which by default ends the process. When it is ignored, a
    // setting that also survives exec, write() fails with EFBIG instead, whose text is "File too
    // large", and the tool can report it.
    std::signal(SIGXFSZ, SIG_IGN);
}

TEST(CliTest, AFileThatCannotBeWrittenIsAFailureAndNoPartOfIt)
{
    QTemporaryDir dir;
    struct Case {
        QString suffix;
        QString reason; // empty: the workbook writer's own, after lines of its own
    };
    const Case cases[] = {{QStringLiteral("csv"), QStringLiteral("File too large")},
                          {QStringLiteral("pdf"), QStringLiteral("File too large")},
                          {QStringLiteral("xlsx"), QString()}};
    for (const Case& c : cases) {
        const QString target = dir.filePath(QStringLiteral("abate.") + c.suffix);
        // A file from an earlier run is already there. It must survive the failure, so the tool
        // may not empty or replace the target before the new content is complete.
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        const Outcome run = pcp063(november() + QStringList{QStringLiteral("-q"), QStringLiteral("--") + c.suffix, target},
                                   QProcessEnvironment::systemEnvironment(), fileSizeLimit);
        EXPECT_EQ(run.exitCode, 1) << c.suffix.toStdString() << "\n" << run.err.toStdString();
        const QString line = QStringLiteral("pcp063: Não foi possível gravar %1: ").arg(target);
        // Takes the last line only, as the workbook writer may print lines of its own first. For
        // the other two formats the whole output must be this one line, which is checked next.
        EXPECT_TRUE(run.err.trimmed().section(u'\n', -1).startsWith(line)) << run.err.toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(run.err.trimmed(), line + c.reason);
        }
        EXPECT_EQ(contents(target), QByteArray("earlier")) << c.suffix.toStdString();
    }
    // Listed with hidden files, so an unfinished file left under a dotted name would appear as a
    // further entry. QDir sorts by name, which gives the order csv, pdf, xlsx.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("abate.csv"), QStringLiteral("abate.pdf"), QStringLiteral("abate.xlsx")}));
}

// An output folder that other logins write to: a link one of them planted
// at a file's name is replaced, what it names untouched; a pipe or a device
// there is refused before anything goes into it; what the tool makes is as
// closed as the user's umask.
TEST(CliTest, WhatOthersPlantAtAnOutputsNameIsReplacedOrRefused)
{
    // Two folders: one plays the part of the place others can write to, the other holds the file
    // that a planted link points at.
    QTemporaryDir shared;
    QTemporaryDir home;
    const QString bashrc = home.filePath(QStringLiteral(".bashrc"));
    QFile victim(bashrc);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("alias ls='ls --color'\n");
    victim.close();
    const QString pdf = shared.filePath(QStringLiteral("abate.pdf"));
    // link() takes the existing file first and the name of the link second, so the output's name
    // now leads to the file in the other folder.
    ASSERT_TRUE(QFile::link(bashrc, pdf));
    const QString csv = shared.filePath(QStringLiteral("novo/abate.csv"));
    // The umask is set in the child alone. With 077, a file asked for with 0666 ends as 0600 and a
    // folder asked for with 0777 as 0700, the modes expected below.
    const Outcome run =
        pcp063(november() + QStringList{QStringLiteral("-q"), QStringLiteral("--pdf"), pdf, QStringLiteral("--csv"), csv},
               QProcessEnvironment::systemEnvironment(), [] { ::umask(077); });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(contents(bashrc), QByteArray("alias ls='ls --color'\n"));
    // A regular file at this name means that the link itself was replaced. Had it been followed,
    // the PDF would be in the other folder and the link still here.
    EXPECT_EQ(pcp063::test::typeAt(pdf), S_IFREG);
    EXPECT_TRUE(contents(pdf).startsWith("%PDF"));
    EXPECT_EQ(pcp063::test::modeOf(pdf), 0600);
    EXPECT_EQ(pcp063::test::modeOf(shared.filePath(QStringLiteral("novo"))), 0700);
    EXPECT_EQ(pcp063::test::modeOf(csv), 0600);

    const QString pipePath = shared.filePath(QStringLiteral("cortes.csv"));
    const pcp063::test::NamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.ready());
    struct Case {
        QString target;
        int type;
        QString what;
    };
    // One target of each refused kind. On Linux a write to /dev/full fails for lack of space, so a
    // message naming the kind of file shows that the refusal came before any writing.
    const Case cases[] = {
        {pipePath, S_IFIFO, QStringLiteral("é um pipe nomeado")},
        {QStringLiteral("/dev/full"), S_IFCHR, QStringLiteral("é um dispositivo de caracteres")},
    };
    for (const Case& c : cases) {
        // Confirms that the target is what the case assumes; the same check after the run shows
        // that it was neither removed nor replaced.
        ASSERT_EQ(pcp063::test::typeAt(c.target), c.type) << c.target.toStdString();
        const Outcome refused = pcp063(november() + QStringList{QStringLiteral("-q"), QStringLiteral("--csv"), c.target});
        EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
        EXPECT_EQ(refused.err.trimmed(), QStringLiteral("pcp063: Não foi possível gravar %1: %2").arg(c.target, c.what));
        EXPECT_EQ(pcp063::test::typeAt(c.target), c.type) << c.target.toStdString();
    }
    // Nothing may have passed through the pipe, not even the first bytes of a header.
    EXPECT_EQ(pipe.received(), QByteArray());
}

// A run the database holds up for a few seconds counts its pages on a
// terminal, on one line rewritten in place and ended cleanly; with -q, or
// with standard error a pipe (a log, cron), not at all. The terminal is a
// pseudo-terminal `script` gives the tool.
TEST(CliTest, PagesAreCountedOnATerminalOnly)
{
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    // A database of its own, because the table lock below would hold up any other test that reads
    // the same table. Locks in PostgreSQL do not reach tables of another database.
    const pcp063::test::DatabaseCopy db(QStringLiteral("pcp063_cli_pages"), QStringLiteral("pcp063_bare"));
    ASSERT_EQ(db.pcp063({QStringLiteral("--install-database")}).exitCode, 0);
    QTemporaryDir dir;
    // The list starts with the program's path, as `script` needs a whole command. db.start() is
    // given the arguments alone, so the piped run drops the first entry with mid(1).
    const auto run = [&](const QString& name, const QStringList& extra) {
        return QStringList{QStringLiteral(PCP063_CLI_PATH)} + november() +
               QStringList{QStringLiteral("--pdf"), dir.filePath(name)} + extra;
    };
    // The slaughter map's lots locked until the run has gone on a while.
    pcp063::test::Connection locker = db.connect();
    // ACCESS EXCLUSIVE conflicts even with a plain SELECT, so the runs stop when they reach this
    // table. The lock lasts as long as the open transaction, until the COMMIT below.
    pcp063::test::run(locker.get(), QStringLiteral("BEGIN; LOCK TABLE tavro_pec.lote_abate IN ACCESS EXCLUSIVE MODE"));
    const auto onTerminal = [&](const QStringList& command) {
        // QProcess can be neither copied nor moved, and it must live on while the tool runs in the
        // background, so the pointer is handed to the caller.
        auto process = std::make_unique<QProcess>();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGDATABASE"), db.name());
        process->setProcessEnvironment(environment);
        // For script, -q leaves out its own messages, -f flushes after each write, -e passes on
        // the command's exit code and -c takes the command; the recording goes to /dev/null. The
        // command is one text read by a shell, so no argument may contain a blank.
        process->start(script, {QStringLiteral("-qfec"), command.join(u' '), QStringLiteral("/dev/null")});
        return process;
    };
    // All three runs are started before the wait, so they are held by the same lock and share a
    // single delay.
    const auto terminal = onTerminal(run(QStringLiteral("a.pdf"), {}));
    const auto quiet = onTerminal(run(QStringLiteral("b.pdf"), {QStringLiteral("-q")}));
    const auto pipe = db.start(run(QStringLiteral("c.pdf"), {}).mid(1));
    // Has to be long enough for a waiting run to say that it is waiting, a line looked for further
    // down in the piped output.
    QThread::msleep(3500);
    pcp063::test::run(locker.get(), QStringLiteral("COMMIT"));

    const auto finished = pcp063::test::DatabaseCopy::finished;
    const pcp063::test::ToolOutcome shown = finished(*terminal);
    EXPECT_EQ(shown.exitCode, 0) << shown.out.toStdString();
    // (a terminal ends each line with \r\n)
    const QRegularExpression count(QStringLiteral("\rpcp063: [0-9.]+ páginas? escritas?\r\n"));
    // The leading \r is what rewrites the line in place, and the final \r\n shows that it was
    // closed properly. A terminal has one stream for both outputs, so the count is looked for in
    // out.
    EXPECT_TRUE(shown.out.contains(count)) << shown.out.toStdString();
    const pcp063::test::ToolOutcome quieted = finished(*quiet);
    EXPECT_EQ(quieted.exitCode, 0) << quieted.out.toStdString();
    EXPECT_FALSE(quieted.out.contains(QStringLiteral("escrita"))) << quieted.out.toStdString();
    const pcp063::test::ToolOutcome piped = finished(*pipe);
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    // A log still learns that the run is waiting, but as whole lines: a \r would mean that a line
    // was being rewritten.
    EXPECT_TRUE(piped.err.contains(QStringLiteral("aguardando o banco"))) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains(u'\r')) << piped.err.toStdString();
    for (const char* file : {"a.pdf", "b.pdf", "c.pdf"})
        EXPECT_TRUE(contents(dir.filePath(QString::fromLatin1(file))).startsWith("%PDF")) << file;
}

// The database out of reach: what the run tried, as set, and how to set
// it, never a password; for the maps and for a deployment step alike.
TEST(CliTest, AnUnreachableDatabaseNamesTheSettingsTried)
{
    auto nowhere = QProcessEnvironment::systemEnvironment();
    nowhere.insert(QStringLiteral("PGHOST"), QStringLiteral("/nonexistent-folder"));
    nowhere.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("segredo-do-ambiente"));
    QTemporaryDir dir;
    // Puts a second password in the connection text, beside the one in the environment, since
    // either could end up in a message that lists the settings.
    const QStringList database{QStringLiteral("--db"), QStringLiteral("dbname=erp password=segredo-da-linha")};
    // Three ways to reach the connection: settings from the environment alone, settings joined
    // with --db, and a deployment command, which must report the failure in the same form.
    const QStringList runs[] = {november() + QStringList{QStringLiteral("--csv"), dir.filePath(QStringLiteral("a.csv"))},
                                november() + QStringList{QStringLiteral("--csv"), dir.filePath(QStringLiteral("a.csv"))} +
                                    database,
                                QStringList{QStringLiteral("--check-database")} + database};
    for (const QStringList& arguments : runs) {
        const Outcome run = pcp063(arguments, nowhere);
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        // Exactly three lines: what failed, what was tried and what to set. The ASSERT guards the
        // access by index below.
        ASSERT_EQ(lines.size(), 3) << run.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("pcp063: não foi possível conectar ao banco: "))) << run.err.toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("pcp063: tentado com PGHOST=/nonexistent-folder"))) << run.err.toStdString();
        // Compares two answers: --db is named among the settings tried if, and only if, the run
        // was given it.
        EXPECT_EQ(lines[1].contains(QStringLiteral("--db ")), arguments.contains(QStringLiteral("--db"))) << run.err.toStdString();
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("pcp063: defina PGHOST"))) << run.err.toStdString();
        // Both passwords contain this word, so one search covers the two of them.
        EXPECT_FALSE(run.err.contains(QStringLiteral("segredo"))) << run.err.toStdString();
    }
}

// Help needs no map, company or database settings of its own. It is the result that was asked for,
// so it goes to standard output with code 0, and standard error stays empty.
TEST(CliTest, HelpDescribesTheCommand)
{
    const Outcome run = pcp063({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Uso: pcp063 --map NOME")));
    for (const char* part : {"--company N", "--pdf CAMINHO", "--csv CAMINHO", "--line ID", "Status de saída:", "abate",
                             "Mapa de Abate"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(run.err.isEmpty());
}

} // namespace

