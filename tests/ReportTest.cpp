/*
 * Runs sample reports through generation and output and checks both the page model and the
 * finished PDF. A test builds a report over SQL rows or an in-memory table, then calls generate()
 * to lay it out or print() to send it to the device named in deviceType. The resulting placements
 * point back at the report's own bands, so the tests recognise a header, detail or footer by
 * address. Where the file itself matters, command-line PDF tools turn it into text or an image
 * that can be examined. Two tests need no report at all: one formats numbers, the other lays out a
 * single band.
 */
#include <numeric>

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "report/BandLayout.h"
#include "report/DisplayFormat.h"
#include "report/PageModel.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"

using namespace pcp063;
using namespace pcp063::report;
using pcp063::test::SampleReport;
using pcp063::test::sampleRowsSql;

namespace {

// Expected texts use a comma for decimals and a dot for thousands. Rounding comes before the
// choice of sign, which is why -0.0004 at three decimals gives 0,000 without a minus.
TEST(DisplayFormat, WritesNumbersTheWayTheMapsShowThem)
{
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    // Semicolons split a format into sections for positive, negative and zero values. With
    // "#,0.00;(#,0.00);zero" the value -1.234 takes the second section and becomes (1,23), its
    // brackets standing for the minus. With two sections zero falls to the first, and an empty
    // format writes the plain number without thousands dots.
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"#,0.000;-#,0.000", 0, "0,000"},
        {"#,0.000;-#,0.000", 1234567.891, "1.234.567,891"},
        {"#,0.000;-#,0.000", -1234.5, "-1.234,500"},
        {"#,0.000;-#,0.000", 2.0005, "2,001"}, // half away from zero
        {"#,0.000;-#,0.000", -2.0005, "-2,001"},
        {"#,0.000;-#,0.000", 0.0004, "0,000"},
        {"#,0.000;-#,0.000", -0.0004, "0,000"},      // rounds to zero: no minus
        {"#,0.000;-#,0.000", 999.9996, "1.000,000"}, // the carry runs through
        {"#,0.000;-#,0.000", 123456789012.5, "123.456.789.012,500"},
        {"#,0.000;-#,0.000", 0.1 + 0.2, "0,300"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#,0", 1000, "1.000"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#,0.00;(#,0.00);zero", -1.234, "(1,23)"},
        {"#,0.00;(#,0.00);zero", 0, "zero"},
        {"\"R$ \"#,0.00", 1234.5, "R$ 1.234,50"},
        {"", 1234.5, "1234,5"},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the format
    // and value are added to the message to tell which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
    // 1e15 lies below 2^53, so a double holds it exactly and the sixteen digits expected before
    // the comma are the real ones.
    EXPECT_EQ(formatFloat(weight, 1e15), QStringLiteral("1.000.000.000.000.000,000"));
}

class ReportTest : public ::testing::Test {
protected:
    // As a fixture member it is built before a test body opens its queries and destroyed after the
    // reports local to that body are gone.
    Database db{QStringLiteral("Data_Base")};

    // Needs a report already laid out by generate() or print(); with no pages the result is empty.
    // The placements are copied, but their band pointers still refer to the report, which must
    // outlive them.
    static std::vector<std::vector<Placement>> pages(const Report& report)
    {
        std::vector<std::vector<Placement>> result;
        // The page model counts from 1 and the returned vector from 0, so page 1 ends up in
        // result[0].
        for (int p = 1; p <= report.pageCount(); ++p) {
            // Kept in a local so that begin() and end() come from one and the same object.
            auto page = report.pages()->page(p);
            result.emplace_back(page.begin(), page.end());
        }
        return result;
    }
};

TEST_F(ReportTest, EveryPageHasItsHeaderAndFooterAndNoBandRunsIntoTheFooter)
{
    SampleReport sample(sampleRowsSql(10, 12));
    sample.report.generate();
    const auto all = pages(sample.report);
    // At least three pages, so that a page in the middle is covered besides the first and the
    // last.
    ASSERT_GT(all.size(), 2u);
    // Placements are measured in millimetres from the top of the printable area, not of the sheet,
    // so the margins do not enter here.
    const double footerTop = sample.report.printableRect().height() - sample.report.pageFooter.height;
    for (const auto& page : all) {
        EXPECT_EQ(page.front().band, &sample.report.pageHeader);
        EXPECT_EQ(page.back().band, &sample.report.pageFooter);
        // EXPECT_DOUBLE_EQ allows a difference of only 4 units in the last place of a double, so
        // the expected value is first rounded to float like the stored position.
        EXPECT_DOUBLE_EQ(page.back().y, static_cast<float>(footerTop));
        // Index 0 is the page header and the last one the footer, both checked above; the bands
        // between them may touch the footer but not enter it. The thousandth of a millimetre
        // absorbs float rounding.
        for (std::size_t i = 1; i + 1 < page.size(); ++i)
            EXPECT_LE(page[i].y + page[i].height, footerTop + 1e-3);
    }
}

TEST_F(ReportTest, AGroupMovesWholeToTheNextPageWhenItFitsOnOne)
{
    SampleReport sample(sampleRowsSql(10, 12));
    sample.report.generate();
    const Band* groupHeader = &sample.report.groups[0]->header;
    const Band* groupFooter = &sample.report.groups[0]->footer;
    int groups = 0;
    // The counter restarts on each page. A footer whose group began on an earlier page finds 0
    // instead of 1, and a header whose footer went to a later page leaves 1 at the end.
    for (const auto& page : pages(sample.report)) {
        // every group that starts on a page also ends on it
        int open = 0;
        for (const Placement& p : page) {
            if (p.band == groupHeader) {
                ++open;
                ++groups;
            }
            if (p.band == groupFooter) {
                EXPECT_EQ(open, 1);
                --open;
            }
        }
        EXPECT_EQ(open, 0);
    }
    // Ten groups were asked for, so ten headers in total show that none was lost or printed again;
    // without this, pages with no groups would pass the loop.
    EXPECT_EQ(groups, 10);
}

TEST_F(ReportTest, AGroupLongerThanAPageFlowsOver)
{
    // An unwrapped row is 4 mm high, so 90 rows need 360 mm, more than the 297 mm of an A4 sheet.
    // Two such groups need 720 mm, hence the three pages or more expected below.
    SampleReport sample(sampleRowsSql(2, 90));
    sample.report.generate();
    const auto all = pages(sample.report);
    ASSERT_GE(all.size(), 3u);
    // the second group starts right after the first on the same page
    const Band* groupHeader = &sample.report.groups[0]->header;
    // The first group ends on page 2. Had the second waited for a fresh page, its header would be
    // on page 3 and the count 1; a header repeated on the continuation page would make it 3.
    int headersOnFirstTwoPages = 0;
    for (std::size_t p = 0; p < 2; ++p)
        for (const Placement& placement : all[p])
            headersOnFirstTwoPages += placement.band == groupHeader;
    EXPECT_EQ(headersOnFirstTwoPages, 2);
}

TEST_F(ReportTest, GroupSumsRestartPerGroupAndTheSummaryHoldsTheTotal)
{
    // The break is on the date: the first two rows form one group with 1.5 + 2.25 = 3.75, and the
    // others are groups of one row with 10 and -4.
    SampleReport sample(QStringLiteral("select * from (values (date '2026-11-01', 1, 'A', 'X', 1.5), "
                                       "(date '2026-11-01', 2, 'B', 'X', 2.25), (date '2026-11-02', 1, 'C', 'X', 10), "
                                       "(date '2026-11-03', 1, 'D', 'X', -4)) t(data, sequencia, cidade, sexo, peso)"));
    sample.report.generate();
    std::vector<double> footers;
    // Stays 0 if no summary is placed, which the last check then catches, as 3.75 + 10 - 4 is
    // 9.75.
    double summary = 0;
    for (const auto& page : pages(sample.report)) {
        for (const Placement& p : page) {
            // Sums are read through the placement, not the band: the one footer band is placed
            // three times, and each placement keeps the value it had there.
            if (p.band == &sample.report.groups[0]->footer)
                footers.push_back(sample.report.pages()->sums(p)[0]);
            if (p.band == &sample.report.summary)
                summary = sample.report.pages()->sums(p)[0];
        }
    }
    // Compared exactly, which works because these values have exact binary forms.
    EXPECT_EQ(footers, (std::vector<double>{3.75, 10, -4}));
    EXPECT_DOUBLE_EQ(summary, 9.75);
}

TEST_F(ReportTest, AWrappingMemoStretchesItsBandAndPushesTheNextOneDown)
{
    // The second of three rows holds 12 times 25 characters plus the ending, 304 in all, far more
    // than one line of the memo takes. The short rows on either side show the normal height.
    SampleReport sample(
        QStringLiteral("select * from (values (date '2026-11-01', 1, 'Curto - MS', 'X', 1), "
                       "(date '2026-11-01', 2, repeat('Município muito comprido ', 12) || '- SP', 'X', 1), "
                       "(date '2026-11-01', 3, 'Curto - MS', 'X', 1)) t(data, sequencia, cidade, sexo, peso)"));
    sample.report.generate();
    std::vector<Placement> details;
    const auto all = pages(sample.report);
    for (const Placement& p : all[0]) {
        if (p.band == &sample.report.detail)
            details.push_back(p);
    }
    ASSERT_EQ(details.size(), 3u);
    EXPECT_FLOAT_EQ(details[0].height, 4.0f);
    // More than twice the 4 mm of a plain row, so the text took several lines.
    EXPECT_GT(details[1].height, 8.0f);
    EXPECT_FLOAT_EQ(details[2].y, details[1].y + details[1].height);
    // The growth belongs to the one row: the next is back at 4 mm.
    EXPECT_FLOAT_EQ(details[2].height, 4.0f);
}

TEST_F(ReportTest, LandscapePagesAreWiderThanTall)
{
    SampleReport portrait(sampleRowsSql(3, 40));
    SampleReport landscape(sampleRowsSql(3, 40), QPageLayout::Landscape);
    // Size and printable area are read before generate(), so they must follow from the orientation
    // alone. The margins are 6.35 mm a side, 12.7 mm for both, which leaves 284.3 by 197.3 mm.
    EXPECT_EQ(landscape.report.pageSize(), QSizeF(297, 210));
    EXPECT_EQ(landscape.report.printableRect(), QRectF(6.35, 6.35, 297 - 12.7, 210 - 12.7));
    portrait.report.generate();
    landscape.report.generate();
    // The same 120 rows have 87 mm less height on a sheet turned on its side, so they take more
    // pages.
    EXPECT_GT(landscape.report.pageCount(), portrait.report.pageCount());
}

TEST_F(ReportTest, BeforePrintRunsOnEveryGenerationAndFindsItemsByName)
{
    SampleReport sample(sampleRowsSql(1, 3));
    int runs = 0;
    // The hook receives the report being generated and may change its items before they are laid
    // out. It must run again on a second generation of the same report, not just the first.
    sample.report.beforePrint = [&](Report& r) {
        ++runs;
        // Set under a name in capitals and read back below in mixed case: the lookup ignores case,
        // and both must reach the same label.
        r.find<Label>(QStringLiteral("RLBLEMPRESA"))->setCaption(QStringLiteral("01 - Frigorífico"));
    };
    sample.report.generate();
    sample.report.generate();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sample.report.find<Label>(QStringLiteral("rlblEmpresa"))->caption(), QStringLiteral("01 - Frigorífico"));
    // A name that exists with another type gives null, not a wrongly typed pointer. The binding
    // test further down relies on this to try one type after another.
    EXPECT_EQ(sample.report.find<Label>(QStringLiteral("ppDBPeso")), nullptr); // not a label
    EXPECT_NE(sample.report.find<DataText>(QStringLiteral("ppDBPeso")), nullptr);
}

// Returns only what the tool wrote to its standard output. A tool that cannot be started gives an
// empty string and no error, so a caller should first expect some text to be there before it
// concludes anything from a text being absent.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds; after that the output so far is returned and the destructor of
    // QProcess kills the tool.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ReportTest, ThePdfDeviceWritesEveryPageWithItsTextsAndFonts)
{
    QTemporaryDir dir;
    SampleReport sample(sampleRowsSql(10, 12));
    // Changed before print(), so the new caption must be found in the file, accents included.
    sample.report.find<Label>(QStringLiteral("ppUser"))->setCaption(QStringLiteral("Usuário: NÃO INFORMADO"));
    sample.report.deviceType = QStringLiteral("PDFFile");
    sample.report.textFileName = dir.filePath(QStringLiteral("mapa.pdf"));
    std::vector<int> painted;
    sample.report.pagePainted = [&painted](int page) { painted.push_back(page); };
    ASSERT_TRUE(sample.report.print());
    // Each page told as it goes out, for a watcher of a long document.
    std::vector<int> everyPage(static_cast<std::size_t>(sample.report.pageCount()));
    // Fills in 1, 2, 3 and so on up to the page count: the callback has to report each page once
    // and in order.
    std::iota(everyPage.begin(), everyPage.end(), 1);
    EXPECT_EQ(painted, everyPage);
    EXPECT_GE(painted.size(), 2u);

    // The run of spaces in the expected text is the tool's own column padding and has to match it
    // exactly.
    const QString info = run(QStringLiteral("pdfinfo"), {sample.report.textFileName});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1").arg(sample.report.pageCount())))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
    // The dash as last argument sends the text to standard output, where run() picks it up;
    // -layout keeps items that stand side by side on one line.
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), sample.report.textFileName, QStringLiteral("-")});
    for (const QString& expected :
         {QStringLiteral("Mapa de Abate"), QStringLiteral("Usuário: NÃO INFORMADO"), QStringLiteral("Município 1 - MS"),
          QStringLiteral("Página:"), QStringLiteral("BOVINO FÊMEA"), QStringLiteral("1.000,125"),
          QStringLiteral("MORVELIN Software"), QStringLiteral("TOTAL")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
    // The tool lists one font a line, with the encoding followed by a yes or no for embedded.
    // "Identity-H" followed by "no" would thus be a font left out of the file.
    const QString fonts = run(QStringLiteral("pdffonts"), {sample.report.textFileName});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QRegularExpression(QStringLiteral("Identity-H\\s+no")))) << fonts.toStdString();
}

TEST_F(ReportTest, ThePrinterGoesThroughThePrintDialogWithItsPageRange)
{
    // Answers in place of the print dialog and records each request. Until onPrint is set, a
    // request counts as cancelled.
    test::ScriptedDialogService dialogs;
    QTemporaryDir dir;
    SampleReport sample(sampleRowsSql(10, 12));
    sample.report.deviceType = QStringLiteral("Printer");
    sample.report.allowPrintToFile = true;
    const QString file = dir.filePath(QStringLiteral("impresso.pdf"));

    EXPECT_FALSE(sample.report.print()); // cancelled
    EXPECT_FALSE(QFile::exists(file));

    // Plays the user: chooses a file, asks for pages 2 to 3 and accepts by returning true.
    dialogs.onPrint = [&](QPrinter& printer) {
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    EXPECT_TRUE(sample.report.print());
    // The cancelled attempt was a request too, so the accepted one is at index 1. ASSERT, because
    // the lines below index into the list.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[1].allowPrintToFile);
    // The dialog is offered the full page count, so the report must be laid out before the dialog
    // is asked.
    EXPECT_EQ(dialogs.requests[1].pageCount, sample.report.pageCount());
    // The range includes both its ends: from 2 to 3 makes two pages in the file.
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("Pages:           2")));
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Página:")));
}

// A bare report over one query: a page header, a page footer and whatever
// a test puts on the other bands.
struct PlainReport {
    // Runs the query at once, so the Database must exist before a PlainReport is made. The report
    // gets a plain pointer to the data source, while `data` owns it.
    explicit PlainReport(const QString& sql)
    {
        query.setSqlText(sql);
        query.open();
        data = std::make_unique<QueryDataSource>(query);
        report.dataPipeline = data.get();
        report.pageHeader.height = 10;
        report.pageHeader.add<Label>(QStringLiteral("ppTitulo"), QRectF(0, 2, 100, 5), QStringLiteral("CABEÇALHO"));
        report.pageFooter.height = 5;
        report.pageFooter.add<Label>(QStringLiteral("ppRodape"), QRectF(0, 0.5, 100, 4), QStringLiteral("RODAPÉ"));
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // report goes before the source it points to, and the source before its query.
    Query query;
    std::unique_ptr<QueryDataSource> data;
    Report report{QStringLiteral("ppPlain")};
};

TEST_F(ReportTest, AWrongBindingFailsWhenTheReportIsGeneratedBeforeAnyPage)
{
    QTemporaryDir dir;
    // Pairs the item to be bound wrongly with the full message expected, which names the report,
    // the item and the missing field.
    const std::pair<const char*, const char*> cases[] = {
        {"ppDBSexo", "Relatório ppSample: ppDBSexo está ligado ao campo SEXO_X, que os seus dados não têm"},
        {"ppSumDia", "Relatório ppSample: ppSumDia está ligado ao campo SEXO_X, que os seus dados não têm"},
        {"ppGroupData", "Relatório ppSample: o grupo ppGroupData está ligado ao campo SEXO_X, que os seus dados não têm"},
    };
    for (const auto& [item, message] : cases) {
        SampleReport sample(sampleRowsSql(2, 5));
        const QString name = QString::fromLatin1(item);
        // find() gives null for another type, so a name is tried as a text and then as a sum; what
        // is neither is taken to be the group, whose break field is then changed.
        if (auto* text = sample.report.find<DataText>(name))
            text->dataField = QStringLiteral("SEXO_X");
        else if (auto* sum = sample.report.find<SumField>(name))
            sum->dataField = QStringLiteral("SEXO_X");
        else
            sample.report.groups.front()->breakField = QStringLiteral("SEXO_X");
        sample.report.deviceType = QStringLiteral("PDFFile");
        sample.report.textFileName = dir.filePath(name + QStringLiteral(".pdf"));
        // print() has to throw; coming back normally is recorded as a failure. An exception other
        // than Error is not caught here and fails the test through the framework.
        try {
            sample.report.print();
            ADD_FAILURE() << item << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
        // Neither a file nor a page may remain: the fields are checked before the output is
        // opened, so a failed report leaves nothing half written.
        EXPECT_FALSE(QFile::exists(sample.report.textFileName)) << item;
        EXPECT_EQ(sample.report.pageCount(), 0) << item;
    }
}

TEST_F(ReportTest, AnOverlongTextIsCutAtItsBoxAndLeavesTheNextColumnClear)
{
    // Eight times 22 characters make 176, far too many for a box of 40 mm at 10 points.
    PlainReport plain(QStringLiteral("select repeat('DESCRICAO MUITO LONGA ', 8) as descricao, 1234.5 as valor"));
    plain.report.detail.height = 5;
    auto& description = plain.report.detail.add<DataText>(QStringLiteral("ppDBDescricao"), QRectF(0, 0, 40, 4),
                                                          QStringLiteral("DESCRICAO"));
    description.font.pointSize = 10;
    // Shows the same long field in a 20 mm box, aligned right, so that the cut falls on the left
    // side of the text.
    auto& right = plain.report.detail.add<DataText>(QStringLiteral("ppDBLonga"), QRectF(100, 0, 20, 4),
                                                    QStringLiteral("DESCRICAO"));
    right.alignment = Qt::AlignRight;
    plain.report.detail.add<DataText>(QStringLiteral("ppDBValor"), QRectF(150, 0, 30, 4), QStringLiteral("VALOR"));
    QTemporaryDir dir;
    plain.report.deviceType = QStringLiteral("PDFFile");
    plain.report.textFileName = dir.filePath(QStringLiteral("corte.pdf"));
    ASSERT_TRUE(plain.report.print());
    // 10 pixels a millimetre; the detail row starts 10 mm below the margin
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         plain.report.textFileName, dir.filePath(QStringLiteral("p"))});
    // With -png and -singlefile the tool adds just the extension to the name it was given, without
    // a page number.
    const QImage page(dir.filePath(QStringLiteral("p.png")));
    ASSERT_FALSE(page.isNull());
    // Counts the dark pixels in a vertical strip of the detail row, with positions in millimetres
    // from the left margin. The image has 254 dots an inch of 25.4 mm, hence the factor 10; the
    // strip from 0 to 40 is 400 pixels wide and 50 high. A grey below 128 counts as ink.
    auto inkBetween = [&](double fromMm, double toMm) {
        const double left = plain.report.margins.left(), top = plain.report.margins.top() + 10;
        int ink = 0;
        for (int x = qRound((left + fromMm) * 10); x < qRound((left + toMm) * 10); ++x)
            for (int y = qRound(top * 10); y < qRound((top + 5) * 10); ++y)
                ink += qGray(page.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkBetween(0, 40), 100);    // the description is there...
    // The strip keeps half a millimetre away from the boxes on both sides, so soft edges of
    // letters at the cut do not count.
    EXPECT_EQ(inkBetween(40.5, 99.5), 0); // ...and stops at its box
    EXPECT_GT(inkBetween(100, 120), 100); // a right-aligned one keeps its end
    EXPECT_EQ(inkBetween(120.5, 149.5), 0);
    // A lower limit than for the long texts, since the short number leaves less ink.
    EXPECT_GT(inkBetween(150, 180), 20); // the value beside it reads clean
}

// A memo of 150 lines in a detail row: taller than a page, it starts right
// below its group header and goes on below the page header of the next
// pages; every line is printed once, whole, and never over the page footer.
// The lines are a value of lines, as a report composes them: a text's own
// line breaks are written out.
TEST_F(ReportTest, ABandTallerThanAPageContinuesOnTheNextPages)
{
    PlainReport plain(QStringLiteral("select 1"));
    QStringList lines;
    // Numbers are padded to three digits, 7 giving "Linha 007", so that the pattern used on the
    // printed text finds each line by the same form.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Linha ") + QString::number(i).rightJustified(3, u'0');
    TableDataSource rows({QStringLiteral("GRUPO"), QStringLiteral("TEXTO"), QStringLiteral("PESO")});
    // One single row, so the 150 lines must come out of one detail band.
    rows.append({1, lines, 9.5});
    // The query served only to build the PlainReport; the rows now come from this table.
    plain.report.dataPipeline = &rows;
    Group& group = plain.report.addGroup(QStringLiteral("ppGrupo"), QStringLiteral("GRUPO"));
    group.header.height = 6;
    group.header.add<Label>(QStringLiteral("ppCabecalhoGrupo"), QRectF(0, 1, 60, 4), QStringLiteral("GRUPO UM"));
    plain.report.detail.height = 4;
    plain.report.detail.add<DataMemo>(QStringLiteral("ppDBTexto"), QRectF(10, 0, 80, 4), QStringLiteral("TEXTO"));
    plain.report.detail.add<DataText>(QStringLiteral("ppDBPeso"), QRectF(120, 0, 20, 4), QStringLiteral("PESO"));
    plain.report.summary.height = 5;
    plain.report.summary.add<Label>(QStringLiteral("ppFim"), QRectF(0, 0, 30, 4), QStringLiteral("FIM DO MAPA"));
    QTemporaryDir dir;
    plain.report.deviceType = QStringLiteral("PDFFile");
    plain.report.textFileName = dir.filePath(QStringLiteral("memo.pdf"));
    ASSERT_TRUE(plain.report.print());
    ASSERT_GE(plain.report.pageCount(), 2);

    const double footerTop = plain.report.printableRect().height() - plain.report.pageFooter.height;
    for (const auto& page : pages(plain.report)) {
        for (const Placement& placement : page) {
            // The footer is left out because it ends below footerTop by design. Every other
            // placement, the parts of the split detail row included, has to end above it.
            if (placement.band != &plain.report.pageFooter) {
                EXPECT_LE(placement.y + placement.height, footerTop + 1e-3);
            }
        }
    }
    QStringList printed;
    for (int p = 1; p <= plain.report.pageCount(); ++p) {
        const QString number = QString::number(p);
        // Asks for one page at a time, first and last page being the same number, so the first and
        // last line of each can be checked. This list hides the outer one of the same name, which
        // holds the memo's own lines.
        QStringList lines = run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                 plain.report.textFileName, QStringLiteral("-")})
                                .split(u'\n', Qt::SkipEmptyParts);
        // The tool ends a page with a form feed, which would otherwise stand as the last line in
        // place of the footer.
        lines.removeIf([](const QString& l) { return l.trimmed().isEmpty() || l.startsWith(u'\f'); });
        // A page header, some content and the footer make three lines at least; the checks of page
        // 1 also read index 2.
        ASSERT_GE(lines.size(), 3) << p;
        EXPECT_TRUE(lines.first().contains(QStringLiteral("CABEÇALHO"))) << p;
        EXPECT_EQ(lines.last().trimmed(), QStringLiteral("RODAPÉ")) << p; // alone on the last line
        if (p == 1) {
            EXPECT_TRUE(lines[1].contains(QStringLiteral("GRUPO UM")));
            EXPECT_TRUE(lines[2].contains(QStringLiteral("Linha 001"))); // not a page with just the group header
        }
        for (const QString& line : lines) {
            // Takes just the numbered part, because the weight stands on the same printed line as
            // the start of the memo.
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Linha \\d{3}")).match(line);
            if (m.hasMatch())
                printed.append(m.captured());
        }
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected.append(QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0')));
    // Comparing whole lists catches a line that is missing, printed twice at a page break or out
    // of order.
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {plain.report.textFileName, QStringLiteral("-")})
                    .contains(QStringLiteral("FIM DO MAPA")));
}

} // namespace

// A caption longer than its band (the day check's list of days and its
// seed) wraps at its words within the page; the header grows on every page,
// what stood below the caption moves down with it, and the rows start under
// the grown header and stop above the footer.
TEST_F(ReportTest, ALabelLongerThanItsBandWrapsAndTheBandGrowsOnEveryPage)
{
    // 150 rows of 4 mm need 600 mm, so the grown header is tested on more than one page.
    PlainReport plain(QStringLiteral("select 'Linha ' || n as texto from generate_series(1, 150) n"));
    const double width = plain.report.printableRect().width();
    Band& header = plain.report.pageHeader;
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    const QString caption = words.join(u' ') + QStringLiteral(" semente 4711");
    // The box has room for one line, from 8 to 11.5 mm, and the next label starts at 12, so
    // wrapping without moving that label would print over it.
    header.add<Label>(QStringLiteral("ppLonga"), QRectF(0, 8, width, 3.5), caption);
    header.add<Label>(QStringLiteral("ppAbaixo"), QRectF(0, 12, width, 3.5), QStringLiteral("LOGO ABAIXO"));
    header.add<Line>(QStringLiteral("ppLinha"), QRectF(0, 16, width, 1));
    // Raised from the 10 mm that PlainReport sets, to take in the items just added down to 17 mm.
    header.height = 17;
    plain.report.detail.height = 4;
    plain.report.detail.add<DataText>(QStringLiteral("ppDBTexto"), QRectF(0, 0, 60, 4), QStringLiteral("TEXTO"));
    QTemporaryDir dir;
    plain.report.deviceType = QStringLiteral("PDFFile");
    plain.report.textFileName = dir.filePath(QStringLiteral("longa.pdf"));
    ASSERT_TRUE(plain.report.print());
    ASSERT_GE(plain.report.pageCount(), 2);

    const double footerTop = plain.report.printableRect().height() - plain.report.pageFooter.height;
    int details = 0;
    for (const auto& page : pages(plain.report)) {
        ASSERT_EQ(page.front().band, &header);
        // Compares the placed height with the band's own 17 mm, so each page's header must be over
        // 20 mm high.
        EXPECT_GT(page.front().height, header.height + 3.0f); // at least a line more
        // The header starts at the top of the printable area, so its height is also the position
        // of its lower edge.
        const float headerBottom = page.front().height;
        for (const Placement& placement : page) {
            if (placement.band == &plain.report.detail) {
                ++details;
                EXPECT_GE(placement.y, headerBottom - 1e-3f);
            }
            if (placement.band != &plain.report.pageFooter) {
                EXPECT_LE(placement.y + placement.height, footerTop + 1e-3);
            }
        }
    }
    // The taller header leaves room for fewer rows a page, but none of the 150 may be dropped for
    // it.
    EXPECT_EQ(details, 150);

    // Every word is printed, in order, and the label below comes after the
    // caption's last line, not over it.
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), plain.report.textFileName, QStringLiteral("-")});
    // Turns line breaks and runs of spaces into single spaces, so the wrapped caption can be
    // compared with the one-line original.
    const QString flat = text.simplified();
    EXPECT_TRUE(flat.contains(caption)) << text.toStdString();
    EXPECT_GT(flat.indexOf(QStringLiteral("LOGO ABAIXO")), flat.indexOf(QStringLiteral("semente 4711")));
    const QStringList lines = text.split(u'\n');
    // Gives the index of the first line with the text, or -1. The cast keeps both returns of one
    // type, as the lambda's deduced return type requires.
    const auto lineOf = [&](const QString& needle) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(needle))
                return i;
        return qsizetype(-1);
    };
    // The space after palavra1 keeps it from matching palavra10. The end of the caption must stand
    // on a later line than its start, which proves it wrapped; if the end were not found, -1 would
    // fail the check.
    EXPECT_GT(lineOf(QStringLiteral("semente 4711")), lineOf(QStringLiteral("palavra1 ")));

    // Nothing of it runs into the right margin (10 pixels a millimetre).
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
         plain.report.textFileName, dir.filePath(QStringLiteral("p"))});
    const QImage page(dir.filePath(QStringLiteral("p.png")));
    ASSERT_FALSE(page.isNull());
    int ink = 0;
    // Looks from 0.3 mm beyond the printable width to the edge of the sheet, over the top 400
    // pixels, that is 40 mm.
    for (int x = qRound((plain.report.margins.left() + width + 0.3) * 10); x < page.width(); ++x)
        for (int y = 0; y < 400; ++y)
            ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_EQ(ink, 0);
}

// Only a caption that would run off its band wraps: one merely wider than
// its box (a map's column heading a little wider than its column) is cut at
// the box as before, and its band keeps its height.
TEST(BandLayout, ACaptionWrapsOnlyWhereItWouldRunOffTheBand)
{
    // 60 words of 7 letters with 59 spaces between them, 479 characters, too long for a band of
    // 190 mm.
    const QString longText = QStringLiteral("palavra ").repeated(60).trimmed();
    // Whether a caption wraps depends on the side it grows to. Aligned right in a box ending at
    // 160, it has 160 mm to its left and stays on one line; aligned left from 170, it has only the
    // 20 mm up to the band's edge and wraps.
    struct Case {
        const char* name;
        QRectF box;
        QString caption;
        Qt::Alignment alignment;
        bool grows;
    } cases[] = {
        {"fits its box", QRectF(0, 1, 60, 3.5), QStringLiteral("Peso (Kg)"), Qt::AlignLeft, false},
        {"wider than its box, inside the band", QRectF(100, 1, 8, 3.5), QStringLiteral("Comestível"),
         Qt::AlignHCenter, false},
        {"right-aligned, inside the band", QRectF(150, 1, 10, 3.5), QStringLiteral("Mortos no Estabelecimento"),
         Qt::AlignRight, false},
        {"off the band's right side", QRectF(0, 1, 190, 3.5), longText, Qt::AlignLeft, true},
        {"off the band's left side", QRectF(150, 1, 40, 3.5), longText, Qt::AlignRight, true},
        {"off the right side from a narrow box", QRectF(170, 1, 20, 3.5), QStringLiteral("Usuário: nome muito longo"),
         Qt::AlignLeft, true},
    };
    for (const Case& c : cases) {
        Band band(Band::Kind::PageHeader, 10);
        auto& label = band.add<Label>(QStringLiteral("ppLegenda"), c.box, c.caption);
        label.alignment = c.alignment;
        // A rule at 8 mm, below the label, shows whether items under a caption move with it.
        band.add<Line>(QStringLiteral("ppLinha"), QRectF(0, 8, 190, 1));
        PaintContext context;
        // Only the width is set: laying out captions takes neither a report nor a data source.
        context.bandWidth = 190;
        const BandLayout layout = layOutBand(band, context);
        if (c.grows) {
            EXPECT_GT(layout.height, 11.5) << c.name; // a line more
            // Boxes come in the order the items were added, so index 1 is the rule. It moves by
            // exactly what the band gained: a height of 13.5 from 10 would put it at 8 + 3.5 =
            // 11.5.
            EXPECT_DOUBLE_EQ(layout.boxes[1].top(), 8.0 + layout.height - 10.0) << c.name; // the rule moved down with it
        } else {
            EXPECT_DOUBLE_EQ(layout.height, 10.0) << c.name;
            EXPECT_DOUBLE_EQ(layout.boxes[1].top(), 8.0) << c.name;
        }
    }
}
