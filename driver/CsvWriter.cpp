#include "driver/CsvWriter.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "report/DataSource.h"
#include "report/OutputFile.h"

namespace pcp063 {

namespace {

QString quoted(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString fieldText(const Field& field, FieldKind kind)
{
    if (field.isNull())
        return QString();
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Integer32:
    case FieldKind::SmallInt:
    case FieldKind::LargeInt:
        return field.asString();
    case FieldKind::DateTime: {
        const QDateTime value = field.asDateTime();
        return value.time() == QTime(0, 0) ? value.date().toString(Qt::ISODate) : value.toString(Qt::ISODate);
    }
    default:
        return quoted(field.asString());
    }
}

QString valueText(const QVariant& value)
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
    case QMetaType::QStringList: // lines a report composed
        return quoted(value.toStringList().join(u'\n'));
    default:
        return quoted(value.toString());
    }
}

} // namespace

void writeTableCsv(report::TableDataSource& table, const QString& path)
{
    OutputFile output(path);
    QFile& file = output.device();
    QStringList header;
    for (const QString& column : table.columns())
        header << quoted(column);
    file.write(header.join(u';').toUtf8() + "\n");
    for (int row = 0; row < table.recordCount(); ++row) {
        table.moveTo(row);
        QStringList line;
        for (const QString& column : table.columns())
            line << valueText(table.value(column));
        file.write(line.join(u';').toUtf8() + "\n");
    }
    output.commit();
}

void writeQueryCsv(Query& query, const QString& path)
{
    OutputFile output(path);
    QFile& file = output.device();
    const QStringList names = query.fieldNames();
    std::vector<FieldKind> kinds;
    QStringList header;
    for (int c = 0; c < names.size(); ++c) {
        kinds.push_back(query.fieldKind(c));
        header << quoted(names[c]);
    }
    file.write(header.join(u';').toUtf8() + "\n");
    for (query.first(); !query.eof(); query.next()) {
        QStringList line;
        for (int c = 0; c < names.size(); ++c)
            line << fieldText(query.field(c), kinds[static_cast<std::size_t>(c)]);
        file.write(line.join(u';').toUtf8() + "\n");
    }
    output.commit();
}

} // namespace pcp063
