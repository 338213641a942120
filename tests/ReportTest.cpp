#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "db/Database.h"
#include "report/DisplayFormat.h"
#include "report/PageModel.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"

using namespace pcp063;
using namespace pcp063::report;
using pcp063::test::SampleReport;
using pcp063::test::sampleRowsSql;

namespace {

TEST(DisplayFormat, WritesNumbersTheWayTheMapsShowThem)
{
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"#,0.000;-#,0.000", 0, "0,000"},
        {"#,0.000;-#,0.000", 1234567.891, "1.234.567,891"},
        {"#,0.000;-#,0.000", -1234.5, "-1.234,500"},
        {"#,0.000;-#,0.000", 2.0005, "2,001"},          // half away from zero
        {"#,0.000;-#,0.000", -2.0005, "-2,001"},
        {"#,0.000;-#,0.000", 0.0004, "0,000"},
        {"#,0.000;-#,0.000", -0.0004, "0,000"},         // rounds to zero: no minus
        {"#,0.000;-#,0.000", 999.9996, "1.000,000"},    // the carry runs through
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
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
    EXPECT_EQ(formatFloat(weight, 1e15), QStringLiteral("1.000.000.000.000.000,000"));
}

class ReportTest : public ::testing::Test {
protected:
    Database db{QStringLiteral("Data_Base")};

    static std::vector<std::vector<Placement>> pages(const Report& report)
    {
        std::vector<std::vector<Placement>> result;
        for (int p = 1; p <= report.pageCount(); ++p) {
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
    ASSERT_GT(all.size(), 2u);
    const double footerTop = sample.report.printableRect().height() - sample.report.pageFooter.height;
    for (const auto& page : all) {
        EXPECT_EQ(page.front().band, &sample.report.pageHeader);
        EXPECT_EQ(page.back().band, &sample.report.pageFooter);
        EXPECT_DOUBLE_EQ(page.back().y, static_cast<float>(footerTop));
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
    EXPECT_EQ(groups, 10);
}

TEST_F(ReportTest, AGroupLongerThanAPageFlowsOver)
{
    SampleReport sample(sampleRowsSql(2, 90));
    sample.report.generate();
    const auto all = pages(sample.report);
    ASSERT_GE(all.size(), 3u);
    // the second group starts right after the first on the same page
    const Band* groupHeader = &sample.report.groups[0]->header;
    int headersOnFirstTwoPages = 0;
    for (std::size_t p = 0; p < 2; ++p)
        for (const Placement& placement : all[p])
            headersOnFirstTwoPages += placement.band == groupHeader;
    EXPECT_EQ(headersOnFirstTwoPages, 2);
}

TEST_F(ReportTest, GroupSumsRestartPerGroupAndTheSummaryHoldsTheTotal)
{
    SampleReport sample(QStringLiteral("select * from (values (date '2026-11-01', 1, 'A', 'X', 1.5), "
                                       "(date '2026-11-01', 2, 'B', 'X', 2.25), (date '2026-11-02', 1, 'C', 'X', 10), "
                                       "(date '2026-11-03', 1, 'D', 'X', -4)) t(data, sequencia, cidade, sexo, peso)"));
    sample.report.generate();
    std::vector<double> footers;
    double summary = 0;
    for (const auto& page : pages(sample.report)) {
        for (const Placement& p : page) {
            if (p.band == &sample.report.groups[0]->footer)
                footers.push_back(sample.report.pages()->sums(p)[0]);
            if (p.band == &sample.report.summary)
                summary = sample.report.pages()->sums(p)[0];
        }
    }
    EXPECT_EQ(footers, (std::vector<double>{3.75, 10, -4}));
    EXPECT_DOUBLE_EQ(summary, 9.75);
}

TEST_F(ReportTest, AWrappingMemoStretchesItsBandAndPushesTheNextOneDown)
{
    SampleReport sample(QStringLiteral(
        "select * from (values (date '2026-11-01', 1, 'Curto - MS', 'X', 1), "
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
    EXPECT_GT(details[1].height, 8.0f);
    EXPECT_FLOAT_EQ(details[2].y, details[1].y + details[1].height);
    EXPECT_FLOAT_EQ(details[2].height, 4.0f);
}

TEST_F(ReportTest, LandscapePagesAreWiderThanTall)
{
    SampleReport portrait(sampleRowsSql(3, 40));
    SampleReport landscape(sampleRowsSql(3, 40), QPageLayout::Landscape);
    EXPECT_EQ(landscape.report.pageSize(), QSizeF(297, 210));
    EXPECT_EQ(landscape.report.printableRect(), QRectF(6.35, 6.35, 297 - 12.7, 210 - 12.7));
    portrait.report.generate();
    landscape.report.generate();
    EXPECT_GT(landscape.report.pageCount(), portrait.report.pageCount());
}

TEST_F(ReportTest, BeforePrintRunsOnEveryGenerationAndFindsItemsByName)
{
    SampleReport sample(sampleRowsSql(1, 3));
    int runs = 0;
    sample.report.beforePrint = [&](Report& r) {
        ++runs;
        r.find<Label>(QStringLiteral("RLBLEMPRESA"))->setCaption(QStringLiteral("01 - Frigorífico"));
    };
    sample.report.generate();
    sample.report.generate();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sample.report.find<Label>(QStringLiteral("rlblEmpresa"))->caption(), QStringLiteral("01 - Frigorífico"));
    EXPECT_EQ(sample.report.find<Label>(QStringLiteral("ppDBPeso")), nullptr);   // not a label
    EXPECT_NE(sample.report.find<DataText>(QStringLiteral("ppDBPeso")), nullptr);
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ReportTest, ThePdfDeviceWritesEveryPageWithItsTextsAndFonts)
{
    QTemporaryDir dir;
    SampleReport sample(sampleRowsSql(10, 12));
    sample.report.find<Label>(QStringLiteral("ppUser"))->setCaption(QStringLiteral("Usuário: NÃO INFORMADO"));
    sample.report.deviceType = QStringLiteral("PDFFile");
    sample.report.textFileName = dir.filePath(QStringLiteral("mapa.pdf"));
    ASSERT_TRUE(sample.report.print());

    const QString info = run(QStringLiteral("pdfinfo"), {sample.report.textFileName});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1").arg(sample.report.pageCount()))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), sample.report.textFileName,
                                                          QStringLiteral("-")});
    for (const QString& expected : {QStringLiteral("Mapa de Abate"), QStringLiteral("Usuário: NÃO INFORMADO"),
                                    QStringLiteral("Município 1 - MS"), QStringLiteral("Página:"),
                                    QStringLiteral("BOVINO FÊMEA"), QStringLiteral("1.000,125"),
                                    QStringLiteral("MORVELIN Software"), QStringLiteral("TOTAL")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
    const QString fonts = run(QStringLiteral("pdffonts"), {sample.report.textFileName});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QRegularExpression(QStringLiteral("Identity-H\\s+no")))) << fonts.toStdString();
}

TEST_F(ReportTest, ThePrinterGoesThroughThePrintDialogWithItsPageRange)
{
    test::ScriptedDialogService dialogs;
    QTemporaryDir dir;
    SampleReport sample(sampleRowsSql(10, 12));
    sample.report.deviceType = QStringLiteral("Printer");
    sample.report.allowPrintToFile = true;
    const QString file = dir.filePath(QStringLiteral("impresso.pdf"));

    EXPECT_FALSE(sample.report.print());   // cancelled
    EXPECT_FALSE(QFile::exists(file));

    dialogs.onPrint = [&](QPrinter& printer) {
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    EXPECT_TRUE(sample.report.print());
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[1].allowPrintToFile);
    EXPECT_EQ(dialogs.requests[1].pageCount, sample.report.pageCount());
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("Pages:           2")));
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Página:")));
}

} // namespace
