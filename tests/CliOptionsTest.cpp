// The tool's option table against what users and scripts see of it: the
// parser, the help and the manual page, and the exit statuses; and the
// small units its lines are made with.
#include <cstdio>
#include <set>

#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tools/cli/CliOptions.h"
#include "tools/cli/ConnectionSettings.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/OptionDocs.h"
#include "tools/cli/OptionTable.h"
#include "tools/cli/PageProgress.h"
#include "tools/cli/Quantities.h"
#include "tools/cli/TextTable.h"

namespace {

using namespace pcp063::cli;

// Every option the tool has ever taken, as scripts and crontabs call it,
// with a value it accepts (empty: a flag). None may go, none may change
// its name; a new one is added here by hand.
struct KnownOption {
    const char* name;
    const char* value;
};
const KnownOption kKnownOptions[] = {
    {"--map", "abate"}, {"--company", "1"}, {"--from", "2026-11-01"}, {"--to", "2026-11-30"},
    {"--month", "2026-11"}, {"--last-month", ""}, {"--pdf", "a.pdf"}, {"--xlsx", "a.xlsx"}, {"--csv", "a.csv"},
    {"--category", "1"}, {"--sif-group", "1"}, {"--line", "1"}, {"--order-by-town", ""},
    {"--reception-types", "compra"}, {"--situations", "abertos"}, {"--destination", "SP"},
    {"--production-lines", "1"}, {"--exclude-production-lines", "1"}, {"--exclude-sif-groups", "1"},
    {"--production-source", "manual"}, {"--lot", "1"}, {"--family", "1"}, {"--yield-family", "1"},
    {"--group", "1"}, {"--product-line", "1"}, {"--pcp-order", "1"}, {"--show-leftovers", ""},
    {"--verify-category", "1"}, {"--verify-sif-group", "1"}, {"--blank-sif", ""}, {"--coverage", ""},
    {"--audit-days", "2026-11-03"}, {"--sample-days", "2"}, {"--seed", "5"}, {"--review", ""},
    {"--record-sent", ""}, {"--record-again", ""}, {"--record-to", "service=primario"}, {"--note", "x"}, {"--compare-sent", ""}, {"--list-sent", ""},
    {"--plant-days", ""}, {"--history", ""}, {"--add-plant-day", "carnaval"}, {"--reconcile", ""},
    {"--check-database", ""}, {"--install-database", ""}, {"--with-indexes", ""}, {"--uninstall-database", ""},
    {"--drop-sent-records", ""}, {"--db", "service=erp"}, {"--quiet", ""}, {"-q", ""}, {"--help", ""},
    {"-h", ""}, {"--version", ""},
};
// For the build only: the parser takes it, neither listing shows it.
const char* const kHiddenOption = "--manual-page";

const std::vector<MapName> kMaps = {{QStringLiteral("abate"), QStringLiteral("Mapa de Abate")},
                                    {QStringLiteral("estoque"), QStringLiteral("Mapa de Estoque")}};

std::set<QString> knownNames()
{
    std::set<QString> names;
    for (const KnownOption& option : kKnownOptions)
        names.insert(QString::fromLatin1(option.name));
    return names;
}

// What parsing `arguments` says; empty when it parses.
QString usageError(const QStringList& arguments)
{
    try {
        parseOptions(arguments);
    } catch (const UsageError& e) {
        return e.message;
    }
    return QString();
}

// Whether the parser knows `option` and reads its value as the option
// says: a flag takes none, any other needs one.
void expectParsed(const KnownOption& option)
{
    const QString name = QString::fromLatin1(option.name);
    const QString value = QString::fromLatin1(option.value);
    QStringList arguments{name};
    if (!value.isEmpty())
        arguments << value;
    const QString given = usageError(arguments);
    EXPECT_FALSE(given.startsWith(QStringLiteral("opção desconhecida"))) << option.name;
    EXPECT_FALSE(given.contains(QStringLiteral("valor"))) << option.name << ": " << given.toStdString();
    if (value.isEmpty() && name.startsWith(QStringLiteral("--"))) {
        EXPECT_TRUE(usageError({name + QStringLiteral("=x")}).contains(QStringLiteral("não leva valor"))) << option.name;
    }
    if (!value.isEmpty()) {
        EXPECT_TRUE(usageError({name}).contains(QStringLiteral("precisa de um valor"))) << option.name;
    }
}

// The options a text names: "--word" in the help, "\-\-word" in troff.
std::set<QString> namedOptions(QString text)
{
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    std::set<QString> names;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*[a-z]|-[qh])(?![\\w-])"));
    for (auto it = option.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// The options the help describes: its lines "  -q, --quiet", "      --map NOME ...".
std::set<QString> helpEntries(const QString& help)
{
    std::set<QString> names;
    static const QRegularExpression entry(QStringLiteral("^  (?:(-[a-z]), |    )(--[a-z-]+)"),
                                          QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(help); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(1) && !m.captured(1).isEmpty())
            names.insert(m.captured(1));
        names.insert(m.captured(2));
    }
    return names;
}

// The options the manual page describes: the tagged paragraphs ".TP" of
// its options, "\fB-q\fR, \fB--quiet\fR".
std::set<QString> manualEntries(const QString& manual)
{
    std::set<QString> names;
    static const QRegularExpression entry(QStringLiteral("^\\.TP\\n(?:\\\\fB([^\\\\]+)\\\\fR, )?\\\\fB([^\\\\]+)\\\\fR"),
                                          QRegularExpression::MultilineOption);
    QString text = manual;
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    for (auto it = QRegularExpression(entry).globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty())
            names.insert(m.captured(1));
        if (m.captured(2).startsWith(u'-'))
            names.insert(m.captured(2));
    }
    return names;
}

// The statuses the help lists under its heading, and the manual page's.
std::set<int> helpStatuses(const QString& help)
{
    std::set<int> codes;
    const QString section = help.section(QStringLiteral("Status de saída:\n"), 1);
    static const QRegularExpression code(QStringLiteral("^  (\\d+) "), QRegularExpression::MultilineOption);
    for (auto it = code.globalMatch(section); it.hasNext();)
        codes.insert(it.next().captured(1).toInt());
    return codes;
}

std::set<int> manualStatuses(const QString& manual)
{
    std::set<int> codes;
    const QString section = manual.section(QStringLiteral(".SH STATUS DE SAÍDA\n"), 1).section(QStringLiteral(".SH "), 0, 0);
    static const QRegularExpression code(QStringLiteral("^\\.TP\\n\\.B (\\d+)\\n"), QRegularExpression::MultilineOption);
    for (auto it = code.globalMatch(section); it.hasNext();)
        codes.insert(it.next().captured(1).toInt());
    return codes;
}

QString joined(const std::set<QString>& names)
{
    return QStringList(names.begin(), names.end()).join(u' ');
}

TEST(CliOptions, TheParserTheHelpAndTheManualPageKnowTheSameOptions)
{
    for (const KnownOption& option : kKnownOptions)
        expectParsed(option);
    EXPECT_TRUE(usageError({QStringLiteral("--frobnicate")}).startsWith(QStringLiteral("opção desconhecida")));
    EXPECT_EQ(usageError({QString::fromLatin1(kHiddenOption)}), QString());

    const QString help = helpText(kMaps);
    const QString manual = manualPage(kMaps, QStringLiteral("9.9.9"));
    const std::set<QString> known = knownNames();
    // Each describes every option, and names none the parser does not take.
    EXPECT_EQ(joined(helpEntries(help)), joined(known));
    EXPECT_EQ(joined(manualEntries(manual)), joined(known));
    for (const QString& named : namedOptions(help))
        EXPECT_TRUE(known.count(named)) << "the help names " << named.toStdString();
    for (const QString& named : namedOptions(manual))
        EXPECT_TRUE(known.count(named)) << "the manual names " << named.toStdString();
    EXPECT_TRUE(manual.contains(QStringLiteral("\"pcp063 9.9.9\""))) << manual.toStdString();
    for (const auto& [name, title] : kMaps) {
        EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("^  %1 +%2$").arg(name, title),
                                                     QRegularExpression::MultilineOption)));
        EXPECT_TRUE(manual.contains(QStringLiteral(".B %1\n%2\n").arg(name, title)));
    }
}

// An option that goes with others says so where the help describes it, so
// the refusal of it alone is documented.
TEST(CliOptions, AnOptionThatGoesWithAnotherSaysSoInItsDescription)
{
    int rules = 0;
    for (const OptionEntry& entry : optionTable()) {
        if (entry.goesWith.isEmpty())
            continue;
        ++rules;
        EXPECT_TRUE(entry.description.startsWith(QStringLiteral("com "))) << entry.name.toStdString();
        for (const QString& other : entry.goesWith)
            EXPECT_TRUE(entry.description.contains(QStringLiteral("com ") + other))
                << entry.name.toStdString() << " " << other.toStdString();
    }
    EXPECT_GE(rules, 6);
}

TEST(CliOptions, TheHelpAndTheManualPageListEveryExitStatusOnce)
{
    const std::set<int> statuses = {kOk,          kFailed,          kUsage,         kNoDatabase,    kRefused,
                                    kEmptyMap,    kLeftOut,         kDatabaseUnfit, kInstallRefused, kRowsDoNotTie,
                                    kReviewFindings, kSentChanged, kLoginMayNotSetRole, kSentRecordsBroken};
    EXPECT_EQ(helpStatuses(helpText(kMaps)), statuses);
    EXPECT_EQ(manualStatuses(manualPage(kMaps, QStringLiteral("1"))), statuses);
}

TEST(CliOptions, TheHelpFitsAnEightyColumnTerminalAndTheManualIsTroff)
{
    for (const QString& line : helpText(kMaps).split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
    // No line of text that troff would take for a request of its own, and
    // every hyphen of an option escaped.
    const QString manual = manualPage(kMaps, QStringLiteral("1"));
    static const QRegularExpression request(QStringLiteral("^\\.(\\\\\"|TH|SH|SS|TP|PP|B|BR|nf|fi)( |$)"));
    for (const QString& line : manual.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'.') || line.startsWith(u'\'')) {
            EXPECT_TRUE(request.match(line).hasMatch()) << line.toStdString();
        }
        if (!line.startsWith(QStringLiteral(".\\\""))) {
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("(?<!\\\\)--")))) << line.toStdString();
        }
    }
}

TEST(TextTable, ColumnsAreAsWideAsTheirWidestCellWithoutTrailingSpaces)
{
    TextTable table({QStringLiteral("nº"), QStringLiteral("mapa"), QStringLiteral("nota")}, {true, false, false});
    table.add({QStringLiteral("1"), QStringLiteral("Mapa de Abate"), QStringLiteral("primeira via")});
    table.add({QStringLiteral("120"), QStringLiteral("Mapa de Estoque"), QString()});
    EXPECT_EQ(table.text(), QStringLiteral(" nº  mapa             nota\n"
                                           "  1  Mapa de Abate    primeira via\n"
                                           "120  Mapa de Estoque\n"));
    EXPECT_EQ(TextTable({QStringLiteral("a"), QStringLiteral("b")}).text(), QStringLiteral("a  b\n"));
}

// The count of pages as a terminal shows it: one line rewritten in place,
// cleared for another message, ended once; nothing at all where it is not
// to be shown (not a terminal, or -q), nor before the run has gone on.
TEST(PageProgress, OneLineRewrittenInPlaceOnlyWhereItIsShown)
{
    const auto written = [](bool shown, std::chrono::milliseconds after, const auto& use) {
        std::FILE* file = std::tmpfile();
        {
            PageProgress progress(file, shown, after);
            use(progress);
        }
        std::rewind(file);
        QByteArray out;
        char buffer[256];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
            out.append(buffer, static_cast<qsizetype>(n));
        std::fclose(file);
        return QString::fromUtf8(out);
    };
    const auto pages = [](PageProgress& progress) {
        progress.add(1);
        progress.add(1233);
    };
    EXPECT_EQ(written(true, std::chrono::milliseconds(0), pages),
              QStringLiteral("\rpcp063: 1 página escrita\rpcp063: 1.234 páginas escritas\n"));
    EXPECT_EQ(written(false, std::chrono::milliseconds(0), pages), QString());
    EXPECT_EQ(written(true, std::chrono::hours(1), pages), QString());
    // Cleared for a message, then drawn again with the next pages; a
    // shorter line leaves nothing of the longer one.
    EXPECT_EQ(written(true, std::chrono::milliseconds(0),
                      [](PageProgress& progress) {
                          progress.add(2);
                          progress.clear();
                          progress.add(1);
                      }),
              QStringLiteral("\rpcp063: 2 páginas escritas\r%1\r\rpcp063: 3 páginas escritas\n")
                  .arg(QString(26, u' ')));
    // A long document counts as its pages are painted, after those of the
    // documents before it; painted again (an archival PDF made over), it
    // does not count twice.
    EXPECT_EQ(written(true, std::chrono::milliseconds(0),
                      [](PageProgress& progress) {
                          progress.add(2);
                          progress.painting(1);
                          progress.painting(2);
                          progress.painting(1);
                          progress.add(2);
                      }),
              QStringLiteral("\rpcp063: 2 páginas escritas\rpcp063: 3 páginas escritas\rpcp063: 4 páginas escritas"
                             "\rpcp063: 4 páginas escritas\n"));
    // Cleared last: the count is drawn once more to end the line with it.
    EXPECT_EQ(written(true, std::chrono::milliseconds(0),
                      [](PageProgress& progress) {
                          progress.add(1);
                          progress.clear();
                      }),
              QStringLiteral("\rpcp063: 1 página escrita\r%1\r\rpcp063: 1 página escrita\n").arg(QString(24, u' ')));
    EXPECT_FALSE(PageProgress::lineOpen());
}

TEST(Quantities, KilogramsAndHeadsAreWrittenAsTheMapsPrintThem)
{
    const struct {
        QString written;
        QString expected;
    } cases[] = {
        {pcp063::kilogramsText(1234.567), QStringLiteral("1.234,567 kg")},
        {pcp063::kilogramsText(0.0), QStringLiteral("0,000 kg")},
        {pcp063::kilogramsText(-0.5), QStringLiteral("-0,500 kg")},
        {pcp063::kilogramsText(1234567.0004), QStringLiteral("1.234.567,000 kg")},
        {pcp063::kilogramsText(-1500LL), QStringLiteral("-1,500 kg")},
        {rowsText(1), QStringLiteral("1 linha")},
        {rowsText(1200), QStringLiteral("1.200 linhas")},
        {headsText(1234), QStringLiteral("1.234 cabeças")},
        {headsText(1), QStringLiteral("1 cabeça")},
        {headsText(0), QStringLiteral("0 cabeças")},
        {pagesWrittenText(1), QStringLiteral("1 página escrita")},
        {pagesWrittenText(20000), QStringLiteral("20.000 páginas escritas")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written, c.expected);
}

// A failed connection names the settings it was made with and how to set
// them, never a password: not the environment's, not one in --db.
TEST(ConnectionSettings, AFailureNamesTheSettingsTriedAndNoPassword)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PGHOST"), QStringLiteral("erp-db.plant.local"));
    environment.insert(QStringLiteral("PGPORT"), QStringLiteral("5433"));
    environment.insert(QStringLiteral("PGUSER"), QStringLiteral("ana"));
    environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("segredo-do-ambiente"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/ana"));
    const QStringList lines = connectionFailureLines(QStringLiteral("connection refused\n"), environment,
                                                     QStringLiteral("dbname=erp password=segredo-da-linha"));
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("não foi possível conectar ao banco: connection refused"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("tentado com PGHOST=erp-db.plant.local, PGPORT=5433, PGUSER=ana, --db ")))
        << lines[1].toStdString();
    for (const char* part : {" dbname=erp", " password=(omitida)"})
        EXPECT_TRUE(lines[1].contains(QString::fromLatin1(part))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("defina PGHOST"))) << lines[2].toStdString();
    EXPECT_FALSE(lines.join(u' ').contains(QStringLiteral("segredo")));

    const struct {
        QString database;
        QString tried;
    } cases[] = {
        {QString(), QStringLiteral("tentado com os padrões do libpq")},
        {QStringLiteral("postgresql://ana:segredo@erp-db/erp"), QStringLiteral("password=(omitida)")},
        {QStringLiteral("service=erp"), QStringLiteral("tentado com --db service=erp")},
        {QStringLiteral("password='segredo"), QStringLiteral("--db (um texto que o libpq não lê)")},
    };
    for (const auto& c : cases) {
        const QString tried = connectionFailureLines(QStringLiteral("x"), QProcessEnvironment(), c.database).value(1);
        EXPECT_TRUE(tried.contains(c.tried)) << tried.toStdString();
        EXPECT_FALSE(tried.contains(QStringLiteral("segredo"))) << tried.toStdString();
    }
}

} // namespace
