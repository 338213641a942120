#include "driver/CsvWriter.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "report/DataSource.h"
#include "report/OutputFile.h"

namespace pcp063 {

namespace {

// Inner quotes are doubled and the whole is wrapped: a;"b" goes out as "a;""b""". Text without a
// special character passes unchanged.
QString quoted(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// A field as a value of the one rule below: a number as the decimal the
// database returns, to the last digit it keeps (a text of digits needs no
// quotes), a date as a date and time.
QVariant cellValue(const Field& field, FieldKind kind)
{
    if (field.isNull())
        return QVariant();
    switch (kind) {
    case FieldKind::DateTime:
        return field.asDateTime();
    default:
        return field.asString();
    }
}

// Every cell of every CSV file: numbers the program computed to the gram
// (three decimals at most, no trailing zeros), days and moments in ISO 8601
// (the day alone at midnight), texts quoted where they must be.
QString cellText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        QString text = QString::number(value.toDouble(), 'f', 3);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate) : moment.toString(Qt::ISODate);
    }
    case QMetaType::QStringList: // lines a report composed
        return quoted(value.toStringList().join(u'\n'));
    default:
        return quoted(value.toString());
    }
}

// The header of column names, then a line per row from `nextRow` (false
// when there is none left).
template <typename NextRow>
void writeCsv(const QString& path, const QStringList& columns, NextRow nextRow)
{
    OutputFile output(path);
    QFile& file = output.device();
    QStringList line;
    for (const QString& column : columns)
        line << quoted(column);
    file.write(line.join(u';').toUtf8() + "\n");
    while (nextRow(line))
        file.write(line.join(u';').toUtf8() + "\n");
    output.commit();
}

} // namespace

void writeTableCsv(report::TableDataSource& table, const QString& path)
{
    int row = 0;
    writeCsv(path, table.columns(), [&](QStringList& line) {
        if (row == table.recordCount())
            return false;
        table.moveTo(row++);
        line.clear();
        for (const QString& column : table.columns())
            line << cellText(table.value(column));
        return true;
    });
}

void writeQueryCsv(Query& query, const QString& path)
{
    const QStringList names = query.fieldNames();
    std::vector<FieldKind> kinds;
    for (int c = 0; c < names.size(); ++c)
        kinds.push_back(query.fieldKind(c));
    query.first();
    writeCsv(path, names, [&](QStringList& line) {
        if (query.eof())
            return false;
        line.clear();
        for (int c = 0; c < names.size(); ++c)
            line << cellText(cellValue(query.field(c), kinds[static_cast<std::size_t>(c)]));
        query.next();
        return true;
    });
}

} // namespace pcp063
