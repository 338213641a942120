/*
 * Turns an open query into semicolon-separated UTF-8 text, a header line of field names first and
 * then a line per row. The kind of each column is read once before the rows and decides how its
 * values become text. The output is committed only after the last row.
 */
#include "tools/cli/CsvWriter.h"


#include "db/Errors.h"
#include "db/Query.h"
#include "report/OutputFile.h"

namespace pcp063 {

namespace {

// Inner quotes are doubled before the text is wrapped, so a;"b" becomes "a;""b""". Text without a
// separator, quote or line break stays bare.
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
        // A time of exactly midnight counts as a plain date: 2024-03-01 00:00 prints as
        // 2024-03-01, while 08:30 that day keeps its time.
        return value.time() == QTime(0, 0) ? value.date().toString(Qt::ISODate) : value.toString(Qt::ISODate);
    }
    default:
        return quoted(field.asString());
    }
}

} // namespace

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
