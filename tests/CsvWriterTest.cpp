/*
 * Writes one CSV file from an open database query and another from a table built in memory, then
 * compares both, line by line, with literal text. The two sources hold similar values, so the
 * expected lines show where the writers agree (separator, quoting, dates, empty cells) and where
 * number formatting differs.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/Database.h"
#include "db/Query.h"
#include "driver/CsvWriter.h"
#include "report/DataSource.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;

namespace {

// The split keeps empty pieces, so a file ending in a newline yields a last empty string, which
// the expected lists include. An unopenable file yields an empty list, which fails those
// comparisons.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// A map's rows and the rows a report built, each with a number, a day at
// midnight, a moment, a text that needs quotes and an empty value.
TEST(CsvFiles, WriteEveryKindOfCellByOneRule)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    QTemporaryDir dir;

    Query query;
    query.setSqlText(QStringLiteral(
        "SELECT CAST(1234.500 AS numeric(12,3)) AS peso, CAST('2026-11-03' AS timestamp(0)) AS dia, "
        "CAST('2026-11-03 10:05:00' AS timestamp(0)) AS momento, 'a;\"b\"' AS texto, CAST(NULL AS text) AS nada"));
    query.open();
    const QString mapCsv = dir.filePath(QStringLiteral("mapa.csv"));
    writeQueryCsv(query, mapCsv);

    report::TableDataSource table({QStringLiteral("peso"), QStringLiteral("dia"), QStringLiteral("momento"),
                                   QStringLiteral("texto"), QStringLiteral("nada"), QStringLiteral("linhas")});
    // 1234.5004 comes out as 1234.5: the fourth decimal is dropped, and so are trailing zeros.
    table.append({1234.5004, QDate(2026, 11, 3), QDateTime(QDate(2026, 11, 3), QTime(10, 5)),
                  QStringLiteral("a;\"b\""), QVariant(), QStringList{QStringLiteral("x"), QStringLiteral("y")}});
    // An invalid date and an empty list both become empty cells, and a moment at midnight is
    // written as its day alone.
    table.append({2.0, QDate(), QDateTime(QDate(2026, 11, 3), QTime(0, 0)), QStringLiteral("c"), QVariant(),
                  QStringList{}});
    const QString tableCsv = dir.filePath(QStringLiteral("tabela.csv"));
    writeTableCsv(table, tableCsv);
    db.detachHandle();

    // The database's numbers to its last digit; the program's to the gram.
    EXPECT_EQ(linesOf(mapCsv), (QStringList{QStringLiteral("peso;dia;momento;texto;nada"),
                                            QStringLiteral("1234.500;2026-11-03;2026-11-03T10:05:00;\"a;\"\"b\"\"\";"),
                                            QString()}));
    // The list cell joins x and y with a line break inside quotes, so linesOf cuts that one record
    // into two entries.
    EXPECT_EQ(linesOf(tableCsv),
              (QStringList{QStringLiteral("peso;dia;momento;texto;nada;linhas"),
                           QStringLiteral("1234.5;2026-11-03;2026-11-03T10:05:00;\"a;\"\"b\"\"\";;\"x"),
                           QStringLiteral("y\""), QStringLiteral("2;;2026-11-03;c;;"), QString()}));
}

} // namespace
