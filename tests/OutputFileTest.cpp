// Every file the module writes is written whole or not at all.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qplatformdefs.h>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "forms/C_Print_Form5.h"
#include "forms/Spreadsheet.h"
#include "report/OutputFile.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"

using namespace pcp063;
using pcp063::test::errorOf;

namespace {

// The full-disk checks depend on Linux's /dev/full, where a write fails with "No space left on
// device". The stat has to succeed and name a character device, so an ordinary file of that name
// does not count. Tests call this again at their end to show that the device node was not replaced
// by a regular file.
bool fullDeviceAvailable()
{
    QT_STATBUF status;
    return QT_STAT("/dev/full", &status) == 0 && S_ISCHR(status.st_mode);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with a non-empty text.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this helper, not the calling test. The QFile closes on return,
// so the bytes are on disk before the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class OutputFileTest : public ::testing::Test {
protected:
    // Hidden files are listed too, so a temporary file left behind under a dot name would show up
    // in the comparison.
    QStringList filesIn() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(OutputFileTest, TheTargetTakesTheContentOnlyWhenItIsComplete)
{
    const QString target = dir.filePath(QStringLiteral("mapa.csv"));
    writeFile(target, "earlier");
    {
        // The inner block ends without commit(), so the destructor alone has to drop the partial
        // content and leave no extra file in the folder.
        OutputFile file(target);
        file.device().write("half of a new");
        EXPECT_EQ(contents(target), QByteArray("earlier")); // not yet
    } // never committed: a failure on the way
    EXPECT_EQ(contents(target), QByteArray("earlier"));
    EXPECT_EQ(filesIn(), QStringList{QStringLiteral("mapa.csv")});

    OutputFile file(target);
    file.device().write("new");
    file.commit();
    EXPECT_EQ(contents(target), QByteArray("new"));
    EXPECT_EQ(filesIn(), QStringList{QStringLiteral("mapa.csv")});
}

TEST_F(OutputFileTest, ATargetThatCannotTakeTheFileIsAClearError)
{
    struct Case {
        QString target;
        QString error;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("sem-pasta/mapa.pdf")),
         QStringLiteral("Could not write %1: the folder %2 does not exist")
             .arg(dir.filePath(QStringLiteral("sem-pasta/mapa.pdf")), dir.filePath(QStringLiteral("sem-pasta")))},
        {dir.path(), QStringLiteral("Could not write %1: it is a folder").arg(dir.path())},
    };
    // Only the constructor runs inside errorOf: a bad target has to be refused before any content
    // is produced.
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { OutputFile file(c.target); }), c.error);
    // a folder that takes no new file, even from root
    EXPECT_TRUE(errorOf([] { OutputFile file(QStringLiteral("/proc/mapa.pdf")); })
                    .startsWith(QStringLiteral("Could not write /proc/mapa.pdf: ")));

    if (!fullDeviceAvailable())
        GTEST_SKIP() << "no /dev/full character device here";
    OutputFile full(QStringLiteral("/dev/full"));
    // Opening and writing stand outside errorOf, so the lack of space has to surface in commit(),
    // with the system's own reason in the text.
    full.device().write("rows");
    EXPECT_EQ(errorOf([&] { full.commit(); }),
              QStringLiteral("Could not write /dev/full: No space left on device"));
    EXPECT_TRUE(fullDeviceAvailable()); // written into, never replaced
}

TEST_F(OutputFileTest, AWorkbookLeftUnfinishedLeavesTheEarlierFile)
{
    const QString target = dir.filePath(QStringLiteral("mapas.xlsx"));
    writeFile(target, "earlier");
    {
        // The book is destroyed without close(), which for a workbook plays the part commit()
        // plays for OutputFile.
        XlsxBook book(target, true);
        book.addSheet(QStringLiteral("Abate")).writeText(0, 0, QStringLiteral("rows"));
    } // a map failed before the book was closed
    EXPECT_EQ(contents(target), QByteArray("earlier"));
    EXPECT_EQ(filesIn(), QStringList{QStringLiteral("mapas.xlsx")});

    if (!fullDeviceAvailable())
        GTEST_SKIP() << "no /dev/full character device here";
    XlsxBook full(QStringLiteral("/dev/full"), true);
    full.addSheet(QStringLiteral("Abate")).writeText(0, 0, QStringLiteral("rows"));
    EXPECT_EQ(errorOf([&] { full.close(); }), QStringLiteral("Could not write /dev/full: No space left on device"));
}

TEST_F(OutputFileTest, TheFormsPdfAndWorkbookExportsFailClearlyAndSayNoSuccess)
{
    if (!fullDeviceAvailable())
        GTEST_SKIP() << "no /dev/full character device here";
    // Declared before the sample report, so the database outlives the report and query made on it.
    Database db{QStringLiteral("Data_Base")};
    test::ScriptedDialogService dialogs;
    test::SampleReport sample(test::sampleRowsSql(2, 5));
    TF_Print_Form5 form;
    dialogs.messageAnswers = {Yes}; // overwrite "/dev/full": it exists
    EXPECT_THROW(form.exportar_pdf(sample.report, QStringLiteral("/dev/full")), Error);
    dialogs.messageAnswers = {Yes};
    EXPECT_THROW(form.exportar_excel(sample.query, QStringLiteral("/dev/full"), 0), Error);
    for (const auto& message : dialogs.messages())
        EXPECT_NE(message.text, QStringLiteral("Relatório exportado com sucesso"));
    // the spreadsheet export ends in its one message
    dialogs.requests.clear();
    // Nothing here expects an exception: one that escaped would fail the test, so the failure has
    // to arrive as a message box. The requests were cleared just before, so the count of one
    // covers this call alone.
    form.exportar_excel2(sample.query, QStringLiteral("/dev/full"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Erro ao Gerar Arquivo!")));
    EXPECT_TRUE(fullDeviceAvailable());
}

} // namespace
