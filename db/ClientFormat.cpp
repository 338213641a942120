/*
 * Translates between Qt strings and the bytes of a PostgreSQL session, and reads the dates the
 * server writes as text, following the session's client_encoding and DateStyle. ClientFormat::of()
 * hands out one shared object for each pair of these settings; its constructor settles the codec,
 * date style and field order once, and the other methods only branch on them. An encoding without
 * a converter is refused there, and text that the encoding cannot hold is refused in encode(),
 * both with a DatabaseError. parseDateTime() does not throw: an empty text, for example, gives an
 * invalid QDateTime. Converters and the table of formats are kept and reused without locking, so
 * all of it belongs to one thread.
 */
#include "db/ClientFormat.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QRegularExpression>

#include "db/Errors.h"
#include "db/PrintableText.h"

namespace pcp063 {

namespace {

// The number of `count` digits at `at`, or -1.
int digitsAt(const QString& text, qsizetype at, int count)
{
    // The caller must have checked that the text reaches at + count. Only the ASCII digits pass,
    // so a sign or a space gives -1 where toInt() might accept it.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(at + i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" exactly; an invalid date time for
// any other text.
QDateTime plainIsoDateTime(const QString& text)
{
    // The length is tested first, which keeps each at() here and below inside the text: past the
    // date-only return, the size can only be 19.
    if ((text.size() != 10 && text.size() != 19) || text.at(4) != u'-' || text.at(7) != u'-')
        return QDateTime();
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (text.size() == 10)
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    if (text.at(10) != u' ' || text.at(13) != u':' || text.at(16) != u':')
        return QDateTime();
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QTime parseTime(const QString& text)
{
    // "08:30:05" or "08:30:05.123456"
    QTime time = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
    // The fraction is read with its point and rounded to milliseconds: ".123456" is 0.123456,
    // times 1000 is 123.456, so 123 ms are added.
    if (time.isValid() && text.size() > 9 && text.at(8) == u'.')
        time = time.addMSecs(qRound(QStringView(text).mid(8).toDouble() * 1000));
    return time;
}

int monthOf(const QString& name)
{
    static const QStringList months = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec"),
    };
    // A name not in the list gives -1 + 1 = 0, a month QDate refuses; "Dec" at index 11 gives 12.
    // The match is case-sensitive.
    return static_cast<int>(months.indexOf(name)) + 1;
}

// Three numbers of a date in the order the style writes them.
QDate dateOf(const QStringList& parts, bool dayFirst)
{
    if (parts.size() != 3)
        return QDate();
    // toInt() gives 0 for a part that is not a number, and QDate accepts 0 neither as day, month
    // nor year. With dayFirst, "14", "12", "2026" is 14 December.
    const int a = parts[0].toInt(), b = parts[1].toInt(), year = parts[2].toInt();
    return dayFirst ? QDate(year, b, a) : QDate(year, a, b);
}

} // namespace

QByteArray converterNameOf(const QByteArray& postgresEncoding)
{
    // The LATIN numbers are not the ISO part numbers: LATIN5 is ISO-8859-9, for instance. Under
    // SQL_ASCII the server converts nothing, so the bytes are taken as UTF-8.
    static const std::map<QByteArray, QByteArray> names = {
        {"UTF8", "UTF-8"},
        {"SQL_ASCII", "UTF-8"},
        {"LATIN1", "ISO-8859-1"},
        {"LATIN2", "ISO-8859-2"},
        {"LATIN3", "ISO-8859-3"},
        {"LATIN4", "ISO-8859-4"},
        {"LATIN5", "ISO-8859-9"},
        {"LATIN6", "ISO-8859-10"},
        {"LATIN7", "ISO-8859-13"},
        {"LATIN8", "ISO-8859-14"},
        {"LATIN9", "ISO-8859-15"},
        {"LATIN10", "ISO-8859-16"},
        {"WIN1250", "windows-1250"},
        {"WIN1251", "windows-1251"},
        {"WIN1252", "windows-1252"},
        {"WIN1253", "windows-1253"},
        {"WIN1254", "windows-1254"},
        {"WIN1255", "windows-1255"},
        {"WIN1256", "windows-1256"},
        {"WIN1257", "windows-1257"},
        {"WIN1258", "windows-1258"},
        {"WIN866", "IBM866"},
        {"WIN874", "windows-874"},
        {"KOI8R", "KOI8-R"},
        {"KOI8U", "KOI8-U"},
        {"ISO_8859_5", "ISO-8859-5"},
        {"ISO_8859_6", "ISO-8859-6"},
        {"ISO_8859_7", "ISO-8859-7"},
        {"ISO_8859_8", "ISO-8859-8"},
        {"EUC_JP", "EUC-JP"},
        {"EUC_CN", "GB2312"},
        {"EUC_KR", "EUC-KR"},
        {"SJIS", "Shift_JIS"},
        {"BIG5", "Big5"},
        {"GBK", "GBK"},
        {"UHC", "windows-949"},
        {"GB18030", "GB18030"},
    };
    // The keys are in capitals, so the name is too before the search. An unknown name gives an
    // empty result, which the constructor turns into an error.
    const auto found = names.find(postgresEncoding.toUpper());
    return found == names.end() ? QByteArray() : found->second;
}

std::shared_ptr<const ClientFormat> ClientFormat::of(PGconn* conn)
{
    // libpq keeps these two values up to date on the client, so asking costs no round trip. A
    // setting changed during the session leads to another entry, while holders of the earlier
    // format keep theirs.
    const QByteArray encoding = PQparameterStatus(conn, "client_encoding");
    const QByteArray dateStyle = PQparameterStatus(conn, "DateStyle");
    // Few pairs ever occur; the module runs on one thread.
    static std::map<std::pair<QByteArray, QByteArray>, std::shared_ptr<const ClientFormat>> formats;
    auto& format = formats[{encoding, dateStyle}];
    // If the constructor throws, the entry stays null, and the next call with the same pair tries
    // again and reports the same error.
    if (!format)
        format = std::make_shared<const ClientFormat>(encoding, dateStyle);
    return format;
}

ClientFormat::ClientFormat(const QByteArray& clientEncoding, const QByteArray& dateStyle)
    : m_encodingName(clientEncoding.isEmpty() ? QByteArray("UTF8") : clientEncoding.toUpper())
{
    m_converterName = converterNameOf(m_encodingName);
    // Knowing the name is not enough: a trial decoder shows whether this Qt can convert it, so
    // that the failure comes here and not at the first field.
    if (m_converterName.isEmpty() || !QStringDecoder(m_converterName.constData()).isValid())
        throw DatabaseError(QStringLiteral("A codificação de cliente %1 da sessão não é suportada")
                                .arg(QString::fromLatin1(m_encodingName)));
    if (m_converterName == "UTF-8")
        m_codec = Codec::Utf8;
    else if (m_converterName == "ISO-8859-1")
        m_codec = Codec::Latin1;
    else
        m_codec = Codec::Other;

    // The server reports it as "ISO, MDY", "SQL, DMY", "Postgres, YMD", ...
    const QByteArray style = dateStyle.toUpper();
    // ISO has no branch, nor has MDY below: they leave the members at their initial values.
    if (style.startsWith("SQL"))
        m_dateStyle = DateStyle::Sql;
    else if (style.startsWith("POSTGRES"))
        m_dateStyle = DateStyle::Postgres;
    else if (style.startsWith("GERMAN"))
        m_dateStyle = DateStyle::German;
    if (style.contains("DMY"))
        m_dateOrder = DateOrder::Dmy;
    else if (style.contains("YMD"))
        m_dateOrder = DateOrder::Ymd;
}

QByteArray ClientFormat::encode(const QString& text) const
{
    switch (m_codec) {
    case Codec::Utf8:
        return text.toUtf8();
    // Checked by hand, since a character such as U+20AC would otherwise be stored as a question
    // mark.
    case Codec::Latin1: {
        // Qt's own Latin-1 encoder turns what it cannot hold into "?" silently.
        const bool fits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
        if (!fits)
            throw unencodable(text);
        return text.toLatin1();
    }
    case Codec::Other: {
        if (!m_encoder)
            m_encoder.emplace(m_converterName.constData(), QStringConverter::Flag::Stateless);
        // Clears the error mark a previous text may have left, which would otherwise make this one
        // fail too.
        m_encoder->resetState();
        // The conversion runs when the result is turned into a QByteArray. Held in an `auto`
        // variable it would not have happened yet, and hasError() below would have nothing to
        // report.
        QByteArray bytes = (*m_encoder)(text);
        if (m_encoder->hasError())
            throw unencodable(text);
        return bytes;
    }
    }
    return text.toUtf8();
}

DatabaseError ClientFormat::unencodable(const QString& text) const
{
    // Only the first 60 characters are quoted, so that a long text does not swamp the message.
    return DatabaseError(QStringLiteral("O texto \"%1\" não pode ser escrito na codificação de cliente %2 da sessão")
                             .arg(printableText(text.left(60)), QString::fromLatin1(m_encodingName)));
}

// A negative size means that the bytes end at a NUL. Unlike encode(), this reports no error:
// malformed UTF-8 comes out as replacement characters.
QString ClientFormat::decode(const char* bytes, qsizetype size) const
{
    switch (m_codec) {
    case Codec::Utf8:
        return QString::fromUtf8(bytes, size);
    case Codec::Latin1:
        return QString::fromLatin1(bytes, size);
    case Codec::Other: {
        // One converter per format, reused: opening one costs more than
        // converting a field.
        if (!m_decoder)
            m_decoder.emplace(m_converterName.constData(), QStringConverter::Flag::Stateless);
        m_decoder->resetState();
        // The Qt functions above measure the text themselves when the size is negative; a
        // QByteArrayView needs the real length.
        return (*m_decoder)(size < 0 ? QByteArrayView(bytes, qstrlen(bytes)) : QByteArrayView(bytes, size));
    }
    }
    return QString::fromUtf8(bytes, size);
}

QDateTime ClientFormat::parseDateTime(const QString& text) const
{
    if (m_dateStyle == DateStyle::Iso) {
        // The ERP's own shape, "2026-12-14" or "2026-12-14 08:30:00", read
        // digit by digit: a month's rows are read this way by the thousand.
        const QDateTime plain = plainIsoDateTime(text);
        // Texts with a fraction or a zone fail the length test of the quick path and go on to the
        // general reading below.
        if (plain.isValid())
            return plain;
    }
    // Time zones and eras are not part of the ERP's dates (timestamp(0)):
    // a zone written after the time is dropped.
    QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    // Nothing but spaces leaves no parts, and the branches below read parts[0] unasked.
    if (parts.isEmpty())
        return QDateTime();
    switch (m_dateStyle) {
    case DateStyle::Iso: {
        // "2026-12-14", "2026-12-14 08:30:00", "2026-12-14 08:30:00.5+00"
        const QDate date = QDate::fromString(parts[0].left(10), QStringLiteral("yyyy-MM-dd"));
        if (parts.size() == 1)
            return QDateTime(date, QTime(0, 0));
        // Applied to the time part alone, so the hyphens of the date are not touched:
        // "08:30:00.5+00" becomes "08:30:00.5". Left in, the zone would make the fraction
        // unreadable and it would count as 0.
        static const QRegularExpression zone(QStringLiteral("[+-]\\d.*$"));
        return QDateTime(date, parseTime(parts[1].remove(zone)));
    }
    case DateStyle::Sql:
    case DateStyle::German: {
        // "14/12/2026 08:30:00" (DMY), "12/14/2026 08:30:00", "14.12.2026 08:30:00"
        const bool german = m_dateStyle == DateStyle::German;
        const QStringList numbers = parts[0].split(german ? u'.' : u'/');
        // The German style puts the day first whatever the order setting says; in the SQL style
        // any order but DMY means month first.
        const QDate date = dateOf(numbers, german || m_dateOrder == DateOrder::Dmy);
        return QDateTime(date, parts.size() > 1 ? parseTime(parts[1]) : QTime(0, 0));
    }
    case DateStyle::Postgres: {
        // "14-12-2026" / "12-14-2026" for a date;
        // "Mon 14 Dec 08:30:00 2026" / "Mon Dec 14 08:30:00 2026" for a timestamp
        const bool dayFirst = m_dateOrder == DateOrder::Dmy;
        if (parts.size() == 1)
            return QDateTime(dateOf(parts[0].split(u'-'), dayFirst), QTime(0, 0));
        // A timestamp has five parts: weekday, day and month in either order, time, and year. The
        // year is read from parts[4], so fewer cannot be read; a zone after it is ignored.
        if (parts.size() < 5)
            return QDateTime();
        const int day = (dayFirst ? parts[1] : parts[2]).toInt();
        const int month = monthOf(dayFirst ? parts[2] : parts[1]);
        // A time that cannot be read does not spoil the date: QDateTime puts midnight in place of
        // an invalid QTime.
        return QDateTime(QDate(parts[4].toInt(), month, day), parseTime(parts[3]));
    }
    }
    return QDateTime();
}

} // namespace pcp063
