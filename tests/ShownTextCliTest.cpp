// The database's text on the tool's standard output and in its reports:
// whatever a record's note or a plant day's description holds, each record
// is one line, and nothing in them acts on the terminal or the page; the
// CSV keeps the text exact. The table's owner writes them, with the tool,
// in a copy of pcp063_bare with the module installed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/DatabaseCopy.h"
#include "tests/support/Listing.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063::test;

namespace {

const QStringList kPeriod = {QStringLiteral("--company"),  QStringLiteral("1"),    QStringLiteral("--from"),
                             QStringLiteral("2026-11-01"), QStringLiteral("--to"), QStringLiteral("2026-11-30")};

// A note that erases its own line and writes a record that is not there,
// breaks the line for another, reverses what follows and sets the
// terminal's title.
const QString kNote = QStringLiteral("ok\r\x1b[2K2026-10-01..2026-10-31  abate  falso\n2026-11-01..2026-11-30  abate  "
                                     "\u202eoiraicnanif\x1b]0;pcp063\x07");
const QString kNoteShown = QStringLiteral("ok\\r\\x1b[2K2026-10-01..2026-10-31  abate  falso\\n2026-11-01..2026-11-30  "
                                          "abate  \\u202eoiraicnanif\\x1b]0;pcp063\\x07");

// The characters that act on a terminal or a page instead of showing: C0
// controls but the line break, DEL, C1, the bidirectional controls and the
// invisible separators. Empty when the text has none.
QString actingCharacters(const QString& text)
{
    QString found;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n') || (u >= 0x7f && u <= 0x9f) || u == 0x061c || u == 0x200e || u == 0x200f ||
            (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029 || u == 0xfeff)
            found += QStringLiteral("U+%1 ").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return found;
}

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The bare ERP database with the module installed. The tests run side by
// side: each has a copy of its own.
class InstalledCopy : public DatabaseCopy {
public:
    explicit InstalledCopy(const QString& name)
        : DatabaseCopy(QStringLiteral("pcp063_shown_") + name, QStringLiteral("pcp063_bare"))
    {
        const ToolOutcome install = pcp063({QStringLiteral("--install-database")});
        EXPECT_EQ(install.exitCode, 0) << install.err.toStdString();
    }
};

TEST(ShownText, ARecordsNoteIsListedOnItsOwnLineWithEveryCharacterThatWouldActWrittenOut)
{
    const InstalledCopy db(QStringLiteral("note"));
    const QStringList record =
        QStringList{QStringLiteral("--map"), QStringLiteral("abate")} + kPeriod +
        QStringList{QStringLiteral("--record-sent"), QStringLiteral("-q"), QStringLiteral("--note")};
    ASSERT_EQ(db.pcp063(record + QStringList{QStringLiteral("primeira via")}).exitCode, 0);
    // The same rows again, recorded on purpose with another note.
    const ToolOutcome hostile = db.pcp063(QStringList{QStringLiteral("--record-again")} + record + QStringList{kNote});
    ASSERT_EQ(hostile.exitCode, 0) << hostile.err.toStdString();
    // Stored as it was given.
    EXPECT_EQ(scalar(db.connect().get(), QStringLiteral("SELECT count(*) FROM pcp063.envio WHERE observacao = "
                                                        "E'ok\\r\\033[2K2026-10-01..2026-10-31  abate  falso\\n"
                                                        "2026-11-01..2026-11-30  abate  ' || U&'\\202E' || "
                                                        "E'oiraicnanif\\033]0;pcp063\\007'")),
              QStringLiteral("1"));

    const ToolOutcome list =
        db.pcp063({QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // A line per record under the header, whatever its note holds; the
    // line after them is the records' chain.
    const auto records = pcp063::test::listedRecords(list.out);
    ASSERT_EQ(records.size(), 2u) << list.out.toStdString();
    for (const auto& record : records) {
        EXPECT_EQ(record.at(QStringLiteral("período")), QStringLiteral("2026-11-01..2026-11-30")) << list.out.toStdString();
        EXPECT_EQ(record.at(QStringLiteral("mapa")), QStringLiteral("Mapa de Abate")) << list.out.toStdString();
    }
    EXPECT_EQ(records[0].at(QStringLiteral("nota")), QStringLiteral("primeira via")) << list.out.toStdString();
    EXPECT_EQ(records[1].at(QStringLiteral("nota")), kNoteShown) << list.out.toStdString();
    EXPECT_EQ(list.out.split(u'\n', Qt::SkipEmptyParts).size(), 4) << list.out.toStdString();
    EXPECT_EQ(actingCharacters(list.out + list.err), QString()) << list.out.toStdString();

    // The comparison with the latest record: its report prints the note
    // written out, its CSV keeps the note as it was stored.
    QTemporaryDir files;
    const QString pdf = files.filePath(QStringLiteral("comparacao.pdf"));
    const ToolOutcome compare =
        db.pcp063(QStringList{QStringLiteral("--compare-sent"), QStringLiteral("-q"), QStringLiteral("--map"),
                              QStringLiteral("abate")} +
                  kPeriod + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--csv"), files.path()});
    EXPECT_EQ(compare.exitCode, 0) << compare.out.toStdString() << compare.err.toStdString();
    EXPECT_EQ(actingCharacters(compare.out + compare.err), QString()) << compare.out.toStdString();
    QString printed = pdfText(pdf).remove(u'\f');
    EXPECT_EQ(actingCharacters(printed), QString()) << printed.toStdString();
    // The memo wraps the record's line where it has spaces.
    EXPECT_TRUE(printed.simplified().contains(QString(QStringLiteral("obs.: ") + kNoteShown).simplified()))
        << printed.toStdString();
    QFile csv(QDir(files.path()).filePath(QStringLiteral("comparacao-envio.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("obs.: ") + kNote));
}

// A plant day's description, added by the ERP's owner, listed on the day's
// one line.
TEST(ShownText, APlantDaysDescriptionIsListedOnItsOwnLine)
{
    const InstalledCopy db(QStringLiteral("day"));
    const ToolOutcome add =
        db.pcp063({QStringLiteral("--add-plant-day"), QStringLiteral("2026-11-20"), QStringLiteral("--company"),
                   QStringLiteral("1"), QStringLiteral("--note"),
                   QStringLiteral("Feriado municipal\n2026-11-21              Dia falso\u2067\x1b[8m")});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const ToolOutcome list =
        db.pcp063({QStringLiteral("--plant-days"), QStringLiteral("--company"), QStringLiteral("1")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    QStringList november = list.out.split(u'\n');
    november.removeIf([](const QString& line) { return !line.startsWith(QStringLiteral("2026-11-")); });
    ASSERT_EQ(november.size(), 1) << list.out.toStdString();
    EXPECT_TRUE(november.front().contains(QRegularExpression(
        QStringLiteral("^2026-11-20 +") +
        QRegularExpression::escape(QStringLiteral(
            "Feriado municipal\\n2026-11-21              Dia falso\\u2067\\x1b[8m  "))
        + QStringLiteral("[^ ]"))))
        << list.out.toStdString();
    EXPECT_EQ(actingCharacters(list.out + list.err), QString()) << list.out.toStdString();
}

} // namespace
