// Every file the module writes is written whole or not at all, replaces
// whatever was planted at its name without writing through it, and has the
// mode the umask gives.
#include <csignal>
#include <cstring>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "driver/OutputFiles.h"
#include "driver/ReportFiles.h"
#include "forms/C_Print_Form5.h"
#include "forms/Spreadsheet.h"
#include "forms/U_Export_Excel.h"
#include "report/OutputFile.h"
#include "report/Report.h"
#include "report/ReportItems.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileKinds.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/XlsxReader.h"

using namespace pcp063;
using pcp063::test::errorOf;
using pcp063::test::modeOf;
using pcp063::test::typeAt;

namespace {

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

void writeWhole(const QString& target, const QByteArray& bytes)
{
    OutputFile file(target);
    file.device().write(bytes);
    file.commit();
}

// The process's umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_before;
};

// Every write past `bytes` into a regular file fails (EFBIG) for as long as
// it lives, as a full disk would fail it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        const rlimit limit{bytes, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int);
};

// A unix socket listening at a path.
class Socket {
public:
    explicit Socket(const QString& path) : m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_socket < 0 || name.size() >= int(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        m_bound = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                  ::listen(m_socket, 1) == 0;
    }
    ~Socket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool ready() const { return m_bound; }

private:
    int m_socket;
    bool m_bound = false;
};

class OutputFileTest : public ::testing::Test {
protected:
    QStringList filesIn() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir dir;
};

TEST_F(OutputFileTest, TheTargetTakesTheContentOnlyWhenItIsComplete)
{
    const QString target = dir.filePath(QStringLiteral("mapa.csv"));
    writeFile(target, "earlier");
    {
        OutputFile file(target);
        file.device().write("half of a new");
        EXPECT_EQ(contents(target), QByteArray("earlier")); // not yet
    }                                                       // never committed: a failure on the way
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
         QStringLiteral("Não foi possível gravar %1: a pasta %2 não existe")
             .arg(dir.filePath(QStringLiteral("sem-pasta/mapa.pdf")), dir.filePath(QStringLiteral("sem-pasta")))},
        {dir.path(), QStringLiteral("Não foi possível gravar %1: é uma pasta").arg(dir.path())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { OutputFile file(c.target); }), c.error);
    // a folder that takes no new file, even from root
    EXPECT_TRUE(errorOf([] {
                    OutputFile file(QStringLiteral("/proc/mapa.pdf"));
                }).startsWith(QStringLiteral("Não foi possível gravar /proc/mapa.pdf: ")));
}

// Planted in a folder others write to, a pipe at the name would hand the
// file to whoever reads it, a device would take it or swallow it: each is
// refused before anything is made or opened, and stays what it was.
TEST_F(OutputFileTest, APipeADeviceOrASocketAtTheNameIsRefusedAndGetsNothing)
{
    const QString pipePath = dir.filePath(QStringLiteral("cortes.csv"));
    const test::NamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.ready());
    const QString socketPath = dir.filePath(QStringLiteral("abate.pdf"));
    const Socket socket(socketPath);
    ASSERT_TRUE(socket.ready());
    struct Case {
        QString target;
        int type;
        QString what;
    };
    const Case cases[] = {
        {pipePath, S_IFIFO, QStringLiteral("é um pipe nomeado")},
        {socketPath, S_IFSOCK, QStringLiteral("é um socket")},
        {QStringLiteral("/dev/null"), S_IFCHR, QStringLiteral("é um dispositivo de caracteres")},
        {QStringLiteral("/dev/full"), S_IFCHR, QStringLiteral("é um dispositivo de caracteres")},
    };
    for (const Case& c : cases) {
        if (typeAt(c.target) != c.type) {
            ADD_FAILURE() << c.target.toStdString() << " is missing here";
            continue;
        }
        EXPECT_EQ(errorOf([&] { writeWhole(c.target, "rows of another company"); }),
                  QStringLiteral("Não foi possível gravar %1: %2").arg(c.target, c.what));
        EXPECT_EQ(typeAt(c.target), c.type) << c.target.toStdString();
    }
    EXPECT_EQ(pipe.received(), QByteArray());
    EXPECT_EQ(filesIn(), (QStringList{QStringLiteral("abate.pdf"), QStringLiteral("cortes.csv")}));
}

// A link planted at the name is replaced by the new file; the file it names
// (a victim's own file, one still to be made elsewhere, a device) is
// untouched.
TEST_F(OutputFileTest, ALinkAtTheNameIsReplacedAndWhatItNamesIsUntouched)
{
    QTemporaryDir home;
    const QString bashrc = home.filePath(QStringLiteral(".bashrc"));
    writeFile(bashrc, "alias ls='ls --color'\n");
    struct Case {
        QString name;
        QString linkTo;
        int typeOfWhatItNames; // -1: nothing there
        QByteArray contentOfWhatItNames;
    };
    const Case cases[] = {
        {QStringLiteral("abate.pdf"), bashrc, S_IFREG, "alias ls='ls --color'\n"},
        {QStringLiteral("vendas.pdf"), home.filePath(QStringLiteral("novo.pdf")), -1, {}},
        {QStringLiteral("estoque.csv"), QStringLiteral("/dev/null"), S_IFCHR, {}},
    };
    for (const Case& c : cases) {
        const QString target = dir.filePath(c.name);
        ASSERT_TRUE(QFile::link(c.linkTo, target));
        EXPECT_EQ(errorOf([&] { writeWhole(target, "rows of " + c.name.toUtf8()); }), QString())
            << c.name.toStdString();
        EXPECT_EQ(typeAt(target), S_IFREG) << c.name.toStdString();
        EXPECT_EQ(contents(target), "rows of " + c.name.toUtf8());
        EXPECT_EQ(typeAt(c.linkTo), c.typeOfWhatItNames) << c.linkTo.toStdString();
        if (c.typeOfWhatItNames == S_IFREG) {
            EXPECT_EQ(contents(c.linkTo), c.contentOfWhatItNames);
        }
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".bashrc")});
}

TEST_F(OutputFileTest, FilesAndFoldersHaveTheModesTheUmaskGives)
{
    struct Case {
        mode_t umask;
        int file;
        int folder;
    };
    const Case cases[] = {{077, 0600, 0700}, {022, 0644, 0755}, {027, 0640, 0750}};
    for (const Case& c : cases) {
        const Umask umask(c.umask);
        const QString folder = dir.filePath(QStringLiteral("mapas-%1").arg(uint(c.umask), 3, 8, QChar(u'0')));
        // the tool makes the folders a path names
        const QString target = inExistingFolder(QDir(folder).filePath(QStringLiteral("empresa-1/abate.pdf")));
        EXPECT_EQ(modeOf(folder), c.folder) << std::oct << c.umask;
        EXPECT_EQ(modeOf(QDir(folder).filePath(QStringLiteral("empresa-1"))), c.folder) << std::oct << c.umask;

        OutputFile file(target);
        file.device().write("rows");
        // while it is written, as closed as it will be
        const QStringList work = QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(work.size(), 1);
        EXPECT_EQ(modeOf(QDir(QFileInfo(target).path()).filePath(work[0])), c.file) << std::oct << c.umask;
        file.commit();
        EXPECT_EQ(modeOf(target), c.file) << std::oct << c.umask;

        // an earlier file's mode, perhaps planted open, is not kept
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
        writeWhole(target, "rows again");
        EXPECT_EQ(modeOf(target), c.file) << std::oct << c.umask;
    }
}

// In a folder others write to, the work file's name may be taken from it
// while a map is written and given to a link to someone's file: the writer
// goes on into its own file, never through the link, and the file is not
// put in place, since what holds the name is no longer what was written.
TEST_F(OutputFileTest, AWorkFileSwappedForALinkIsNeitherWrittenThroughNorPutInPlace)
{
    QTemporaryDir home;
    const QString bashrc = home.filePath(QStringLiteral(".bashrc"));
    writeFile(bashrc, "alias ls='ls --color'\n");
    const auto workFiles = [&] {
        return QDir(dir.path()).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    };
    const auto swapWorkFileForLink = [&] {
        const QStringList work = workFiles();
        ASSERT_EQ(work.size(), 1);
        const QString name = dir.filePath(work[0]);
        ASSERT_TRUE(QFile::remove(name));
        ASSERT_TRUE(QFile::link(bashrc, name));
    };
    struct Case {
        QString name;
        std::function<void(const QString&)> write; // swaps the work file on the way
    };
    const Case cases[] = {
        {QStringLiteral("abate.csv"),
         [&](const QString& target) {
             OutputFile file(target);
             file.device().write("rows");
             swapWorkFileForLink();
             file.device().write(" and more rows");
             file.commit();
         }},
        {QStringLiteral("abate.xlsx"),
         [&](const QString& target) {
             XlsxBook book(target, true);
             book.addSheet(QStringLiteral("Abate")).writeText(0, 0, QStringLiteral("rows"));
             swapWorkFileForLink();
             book.close();
         }},
    };
    for (const Case& c : cases) {
        const QString target = dir.filePath(c.name);
        writeFile(target, "earlier");
        EXPECT_TRUE(errorOf([&] {
                        c.write(target);
                    }).startsWith(QStringLiteral("Não foi possível gravar %1: o arquivo de trabalho ").arg(target)))
            << c.name.toStdString();
        EXPECT_EQ(contents(target), QByteArray("earlier"));
        EXPECT_EQ(contents(bashrc), QByteArray("alias ls='ls --color'\n"));
        for (const QString& planted : workFiles()) // the link, left where it was planted
            EXPECT_EQ(typeAt(dir.filePath(planted)), S_IFLNK);
        for (const QString& planted : workFiles())
            QFile::remove(dir.filePath(planted));
    }
}

// A write that fails halfway (a full disk) is an error, and leaves the
// earlier file and no part of the new one.
TEST_F(OutputFileTest, AWriteThatFailsLeavesTheEarlierFile)
{
    const QString target = dir.filePath(QStringLiteral("mapa.csv"));
    writeFile(target, "earlier");
    {
        const FileSizeLimit full(256);
        EXPECT_EQ(errorOf([&] { writeWhole(target, QByteArray(64 * 1024, 'x')); }),
                  QStringLiteral("Não foi possível gravar %1: File too large").arg(target));
    }
    EXPECT_EQ(contents(target), QByteArray("earlier"));
    EXPECT_EQ(filesIn(), QStringList{QStringLiteral("mapa.csv")});
}

TEST_F(OutputFileTest, AWorkbookLeftUnfinishedLeavesTheEarlierFile)
{
    const QString target = dir.filePath(QStringLiteral("mapas.xlsx"));
    writeFile(target, "earlier");
    {
        XlsxBook book(target, true);
        book.addSheet(QStringLiteral("Abate")).writeText(0, 0, QStringLiteral("rows"));
    } // a map failed before the book was closed
    EXPECT_EQ(contents(target), QByteArray("earlier"));
    EXPECT_EQ(filesIn(), QStringList{QStringLiteral("mapas.xlsx")});

    {
        const FileSizeLimit full(256);
        XlsxBook book(target, true);
        book.addSheet(QStringLiteral("Abate")).writeText(0, 0, QStringLiteral("rows"));
        EXPECT_TRUE(errorOf([&] { book.close(); }).startsWith(QStringLiteral("Não foi possível gravar %1: ").arg(target)));
    }
    EXPECT_EQ(contents(target), QByteArray("earlier"));
    EXPECT_EQ(filesIn(), QStringList{QStringLiteral("mapas.xlsx")});
}

TEST_F(OutputFileTest, TheFormsPdfAndWorkbookExportsFailClearlyAndSayNoSuccess)
{
    Database db{QStringLiteral("Data_Base")};
    test::ScriptedDialogService dialogs;
    test::SampleReport sample(test::sampleRowsSql(2, 5));
    TF_Print_Form5 form;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("mapa.xlsx"));
    {
        const FileSizeLimit full(256);
        EXPECT_THROW(form.exportar_pdf(sample.report, pdf), Error);
        EXPECT_THROW(form.exportar_excel(sample.query, xlsx, 0), Error);
        for (const auto& message : dialogs.messages())
            EXPECT_NE(message.text, QStringLiteral("Relatório exportado com sucesso"));
        // the spreadsheet export ends in its one message
        dialogs.requests.clear();
        form.exportar_excel2(sample.query, xlsx);
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Erro ao Gerar Arquivo!")));
    EXPECT_EQ(filesIn(), QStringList());
}

// The export dialog's workbooks wait under the temporary folder, where
// every user writes, for the spreadsheet program: a folder someone else
// made there ahead of the user is none of theirs.
TEST_F(OutputFileTest, TheExportDialogsWorkbookGoesToAFolderOfTheUsersOwn)
{
    const QByteArray temporaryBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const QString planted = dir.filePath(QStringLiteral("pcp063-exportacao"));
    ASSERT_TRUE(QDir().mkdir(planted));
    ::chmod(QFile::encodeName(planted).constData(), 0777);
    if (::geteuid() == 0) { // made by another user, as it would be
        EXPECT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    }

    Database db{QStringLiteral("Data_Base")};
    test::ScriptedDialogService dialogs;
    test::SampleReport sample(test::sampleRowsSql(1, 2));
    TF_Export_Excel dialog;
    dialog.DataSet1 = &sample.query;
    dialog.show();
    dialog.lbOrigem->item(0)->setSelected(true);
    dialog.SpeedButton1->click();
    dialog.B_OK->click();
    if (temporaryBefore.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporaryBefore);

    const QFileInfo workbook(dialog.workbookPath());
    EXPECT_EQ(typeAt(workbook.filePath()), S_IFREG) << workbook.filePath().toStdString();
    const QString folder = workbook.path();
    EXPECT_EQ(QFileInfo(folder).path(), dir.path());
    EXPECT_EQ(typeAt(folder), S_IFDIR) << folder.toStdString();
    EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    EXPECT_EQ(QFileInfo(folder).ownerId(), ::geteuid());
    EXPECT_TRUE(QDir(planted).isEmpty());
}

// One writer for every report's files: its PDF, and each of its tables a
// CSV file in the folder and a sheet of the one workbook, each file told as
// it is written; a PDF that cannot be written takes the run's page hook with
// it, so the report printed later tells no one.
TEST_F(OutputFileTest, AReportsPdfCsvFilesAndSheetsComeFromOneWriter)
{
    report::Report pages(QStringLiteral("ppConta"));
    pages.pageHeader.height = 10;
    pages.pageHeader.add<report::Label>(QStringLiteral("ppTitulo"), QRectF(0, 2, 100, 5), QStringLiteral("Conta"));
    report::TableDataSource days({QStringLiteral("DIA"), QStringLiteral("PESO")});
    days.append({QDate(2026, 11, 2), 85.865});
    report::TableDataSource reasons({QStringLiteral("MOTIVO")});
    reasons.append({QStringLiteral("sem; lote")});
    const auto content = [&] {
        return ReportContent{QStringLiteral("Conta"), QString(), &pages, std::nullopt,
                             {{QStringLiteral("dias"), nullptr, &days, {}}, {QStringLiteral("motivos"), nullptr, &reasons, {}}}};
    };
    const QString pdf = dir.filePath(QStringLiteral("conta.pdf"));
    const QString tables = dir.filePath(QStringLiteral("tabelas"));
    const QString book = dir.filePath(QStringLiteral("conta.xlsx"));
    QStringList told;
    int painted = 0;
    {
        ReportWriter writer({pdf, false, tables, true, book}, [&](const QString& line) { told << line; });
        writer.pagePainted = [&](int) { ++painted; };
        EXPECT_EQ(writer.write(content()), pdf);
        writer.close();
    }
    EXPECT_TRUE(contents(pdf).startsWith("%PDF"));
    EXPECT_EQ(contents(tables + QStringLiteral("/dias.csv")), QByteArray("DIA;PESO\n2026-11-02;85.865\n"));
    EXPECT_EQ(contents(tables + QStringLiteral("/motivos.csv")), QByteArray("MOTIVO\n\"sem; lote\"\n"));
    const std::vector<test::XlsxSheetContents> sheets = test::readXlsx(book);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("dias"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("motivos"));
    EXPECT_EQ(told, QStringList({QStringLiteral("Conta: 1 página escrita em %1").arg(pdf),
                                 QStringLiteral("Conta: planilha dias escrita em %1").arg(book),
                                 QStringLiteral("Conta: escrito em %1/dias.csv").arg(tables),
                                 QStringLiteral("Conta: planilha motivos escrita em %1").arg(book),
                                 QStringLiteral("Conta: escrito em %1/motivos.csv").arg(tables)}));
    EXPECT_EQ(painted, 1);

    ReportWriter failing({dir.path(), false, QString(), true, QString()}, [](const QString&) {});
    failing.pagePainted = [&](int) { ++painted; };
    EXPECT_FALSE(errorOf([&] { failing.write(content()); }).isEmpty()); // the folder itself
    EXPECT_FALSE(pages.pagePainted);
}

} // namespace

// Every number of a workbook is the shortest decimal that reads back as the
// number written, across the whole sheet (far more than one piece of the
// archive's stream) and beside texts that look like cell values.
TEST(Workbook, EveryNumberIsWrittenAsItsShortestDecimal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pesos.xlsx"));
    std::map<QString, QString> expected;
    {
        XlsxBook book(path, true);
        XlsxSheet sheet = book.addSheet(QStringLiteral("Pesos"));
        for (int row = 0; row < 20000; ++row) {
            // grams as a map prints them: 85.865, 12.3, 7 ...
            const long long grams = 85865LL + 7919LL * row;
            QString decimal = QStringLiteral("%1.%2").arg(grams / 1000).arg(grams % 1000, 3, 10, QLatin1Char('0'));
            while (decimal.endsWith(u'0'))
                decimal.chop(1);
            if (decimal.endsWith(u'.'))
                decimal.chop(1);
            sheet.writeNumber(row, 0, decimal.toDouble());
            sheet.writeText(row, 1, QStringLiteral("<v>85.86499999999999</v>"));
            expected[QStringLiteral("A%1").arg(row + 1)] = decimal;
        }
        book.close();
    }
    const std::vector<test::XlsxSheetContents> sheets = test::readXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    int numbers = 0;
    for (const auto& [ref, cell] : sheets[0].cells) {
        if (ref.startsWith(u'B')) {
            EXPECT_EQ(cell.value, QStringLiteral("<v>85.86499999999999</v>")) << ref.toStdString();
            continue;
        }
        ++numbers;
        EXPECT_EQ(cell.type, QStringLiteral("n")) << ref.toStdString();
        EXPECT_EQ(cell.value, expected[ref]) << ref.toStdString();
    }
    EXPECT_EQ(numbers, 20000);
}
