/*
 * Checks a finished PDF from the outside: poppler's command-line tools report fonts, Info entries
 * and the XMP packet, while the raw bytes are searched for the output intent's colour profile.
 * archivalFindings drives it all and collects one sentence per mismatch, so a single run can
 * report several faults. It stops early when the file cannot be opened, or when the packet is
 * missing or not well-formed XML, because the later comparisons rest on these. The packet is
 * flattened once into a map from namespace and name to values, and the later checks look things up
 * there.
 */
#include "tests/support/ArchivalPdf.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtEndian>

namespace pcp063::test {

namespace {

// The namespace a reader of the archive looks the record's properties up in.
const QString kRecordNamespace = QStringLiteral("urn:pcp063:registro:1.0/");

} // namespace

// Blocks for up to 30 seconds. Neither the exit code nor standard error is looked at, so a tool
// that cannot be started yields an empty string, which the callers then meet as missing output.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QMap<QString, QString> pdfInfo(const QString& path)
{
    QMap<QString, QString> info;
    for (const QString& line :
         toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), path}).split(u'\n')) {
        // Splitting at the first colon keeps values that hold colons whole: "CreationDate:
        // 2024-05-01T10:00:00-03" gives the key "CreationDate" and the full date. Lines without a
        // colon, the empty last one included, are skipped.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

namespace {

// What the XMP packet says: each simple property by "namespace name" (as
// an attribute or a leaf element, the two forms RDF allows), the
// x-default title, and the prefix the record's namespace is written with.
struct Packet {
    QString error;
    QMap<QString, QStringList> values;
    QString title;
    QString recordPrefix;

    QString value(const QString& ns, const QString& name) const
    {
        // A space cannot occur in an XML name, so it separates namespace and name without
        // ambiguity. Of repeated values the first is returned.
        const QStringList found = values.value(ns + u' ' + name);
        return found.isEmpty() ? QString() : found.first();
    }
};

Packet readPacket(const QString& xml)
{
    Packet packet;
    QXmlStreamReader reader(xml);
    // One entry per element not yet closed, innermost last.
    struct Open {
        QString key;
        bool hasChildren = false;
        QString text;
    };
    QList<Open> open;
    bool inTitle = false;
    QString titleLanguage;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The parent is marked before the child is pushed, so that at its end tag it is not
            // taken for a leaf and the white space between its children is not stored as a value.
            if (!open.isEmpty())
                open.last().hasChildren = true;
            const QString key = reader.namespaceUri().toString() + u' ' + reader.name().toString();
            open.append({key, false, QString()});
            if (key == QStringLiteral("http://purl.org/dc/elements/1.1/ title"))
                inTitle = true;
            // The language of the latest list item is kept until its end tag, where it decides
            // whether the item's text becomes the title.
            if (inTitle && reader.name() == QStringLiteral("li"))
                titleLanguage =
                    reader.attributes()
                        .value(QStringLiteral("http://www.w3.org/XML/1998/namespace"), QStringLiteral("lang"))
                        .toString();
            if (reader.namespaceUri() == kRecordNamespace)
                packet.recordPrefix = reader.prefix().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                packet.values[attribute.namespaceUri().toString() + u' ' + attribute.name().toString()].append(
                    attribute.value().toString());
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several pieces, so they are joined.
            if (!open.isEmpty())
                open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const Open closed = open.takeLast();
            if (!closed.hasChildren) {
                // Appending keeps repeated elements in document order; the comparison of the
                // described property names relies on that.
                packet.values[closed.key].append(closed.text);
                if (inTitle && titleLanguage == QStringLiteral("x-default"))
                    packet.title = closed.text;
            }
            if (closed.key == QStringLiteral("http://purl.org/dc/elements/1.1/ title"))
                inTitle = false;
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        packet.error = reader.errorString();
    return packet;
}

// The ICC profile behind the file's PDF/A output intent, or empty.
QByteArray outputIntentProfile(const QByteArray& pdf)
{
    // Matches an array whose first entry is an indirect reference: "/OutputIntents [ 12 0 R"
    // captures 12, the object to look up next.
    const QRegularExpression intents(QStringLiteral("/OutputIntents\\s*\\[\\s*(\\d+) 0 R"));
    const QRegularExpressionMatch intent = intents.match(QString::fromLatin1(pdf));
    if (!intent.hasMatch())
        return {};
    const QString text = QString::fromLatin1(pdf);
    // The leading newline keeps a search for object 12 from stopping at "112 0 obj".
    const qsizetype at = text.indexOf(QStringLiteral("\n%1 0 obj").arg(intent.captured(1)));
    const QString dictionary = text.mid(at, text.indexOf(QStringLiteral("endobj"), at) - at);
    if (!dictionary.contains(QRegularExpression(QStringLiteral("/S\\s*/GTS_PDFA1\\b"))))
        return {};
    const QRegularExpressionMatch profileRef =
        QRegularExpression(QStringLiteral("/DestOutputProfile (\\d+) 0 R")).match(dictionary);
    if (!profileRef.hasMatch())
        return {};
    const qsizetype profileAt = pdf.indexOf(QStringLiteral("\n%1 0 obj").arg(profileRef.captured(1)).toLatin1());
    // The 7 is the length of "stream" and its newline, so the position is that of the first data
    // byte.
    const qsizetype streamAt = pdf.indexOf("stream\n", profileAt) + 7;
    const QByteArray compressed = pdf.mid(streamAt, pdf.indexOf("endstream", streamAt) - streamAt);
    const QByteArray head = pdf.mid(profileAt, streamAt - profileAt);
    if (!head.contains("/FlateDecode"))
        return compressed;
    // qUncompress wants the expected size as four big-endian bytes ahead of the zlib data, which a
    // PDF stream does not carry. 1 << 20, an estimate of one MiB, is written as 00 10 00 00.
    char expected[4];
    qToBigEndian<quint32>(1 << 20, expected);
    return qUncompress(QByteArray(expected, 4) + compressed);
}

// pdfinfo leaves out an offset's minutes when they are zero ("-03").
QDateTime isoDate(QString text)
{
    // "2024-05-01T10:00:00-03" becomes "2024-05-01T10:00:00-03:00" before it is parsed.
    if (text.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d$"))))
        text += QStringLiteral(":00");
    return QDateTime::fromString(text, Qt::ISODate);
}

bool sameDate(const QString& a, const QString& b)
{
    const QDateTime x = isoDate(a), y = isoDate(b);
    // QDateTime's == compares instants, so 10:00-03:00 equals 13:00Z; the offsets are compared as
    // well to tell these apart. An unreadable or missing date never matches, not even another
    // missing one.
    return x.isValid() && x == y && x.offsetFromUtc() == y.offsetFromUtc();
}

} // namespace

QStringList archivalFindings(const QString& path, const ArchivalProperties& properties)
{
    QStringList findings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no file")};
    const QByteArray pdf = file.readAll();
    if (!pdf.startsWith("%PDF-1.4"))
        findings << QStringLiteral("not a PDF 1.4 file: ") + QString::fromLatin1(pdf.left(8));

    const QStringList fontLines = toolOutput(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts);
    // pdffonts prints a heading line and a line of dashes before the fonts, hence at least three
    // lines for one font. The column of "emb" is taken from the heading, as its position depends
    // on the layout.
    const qsizetype emb = fontLines.isEmpty() ? -1 : fontLines.first().indexOf(QStringLiteral("emb"));
    if (fontLines.size() < 3 || emb < 0)
        findings << QStringLiteral("no fonts listed");
    bool liberation = false;
    for (const QString& line : fontLines.mid(2)) {
        if (line.mid(emb, 3) != QStringLiteral("yes"))
            findings << QStringLiteral("font not embedded: ") + line;
        liberation = liberation || line.startsWith(QStringLiteral("LiberationSans"));
    }
    if (!liberation)
        findings << QStringLiteral("Liberation Sans is not among the fonts");

    const QByteArray profile = outputIntentProfile(pdf);
    // The size test comes first so that the reads below stay inside the 128-byte ICC header. A
    // profile starts with its own length, big-endian, and carries "acsp" at byte 36; an empty
    // result from outputIntentProfile fails here too.
    if (profile.size() < 128 || profile.mid(36, 4) != "acsp" ||
        qFromBigEndian<quint32>(profile.constData()) != static_cast<quint32>(profile.size()))
        findings << QStringLiteral("no PDF/A output intent with an ICC profile");
    else if (profile.mid(16, 4) != "RGB ")
        findings << QStringLiteral("the output intent's profile is not RGB");

    const QMap<QString, QString> info = pdfInfo(path);
    const QString xml = toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), path});
    if (!xml.contains(QStringLiteral("xmpmeta"))) {
        findings << QStringLiteral("no XMP packet");
        return findings;
    }
    const Packet packet = readPacket(xml);
    if (!packet.error.isEmpty()) {
        findings << QStringLiteral("the XMP packet is not XML: ") + packet.error;
        return findings;
    }
    // Passing all three strings to one arg call keeps a "%1" inside a found value from being
    // replaced in turn.
    auto expect = [&](const QString& what, const QString& found, const QString& wanted) {
        if (found != wanted)
            findings << QStringLiteral("%1 is \"%2\", not \"%3\"").arg(what, found, wanted);
    };
    const QString pdfaid = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    expect(QStringLiteral("pdfaid:part"), packet.value(pdfaid, QStringLiteral("part")), QStringLiteral("1"));
    expect(QStringLiteral("pdfaid:conformance"), packet.value(pdfaid, QStringLiteral("conformance")),
           QStringLiteral("B"));
    expect(QStringLiteral("dc:title"), packet.title, info.value(QStringLiteral("Title")));
    expect(QStringLiteral("xmp:CreatorTool"), packet.value(xmp, QStringLiteral("CreatorTool")),
           info.value(QStringLiteral("Creator")));
    expect(QStringLiteral("pdf:Producer"),
           packet.value(QStringLiteral("http://ns.adobe.com/pdf/1.3/"), QStringLiteral("Producer")),
           info.value(QStringLiteral("Producer")));
    const QString created = info.value(QStringLiteral("CreationDate"));
    // Without a ModDate in the Info dictionary, the packet's ModifyDate is held against the
    // creation date.
    const QString modified = info.value(QStringLiteral("ModDate"), created);
    if (!sameDate(packet.value(xmp, QStringLiteral("CreateDate")), created))
        findings << QStringLiteral("xmp:CreateDate %1 is not the Info's %2")
                        .arg(packet.value(xmp, QStringLiteral("CreateDate")), created);
    if (!sameDate(packet.value(xmp, QStringLiteral("ModifyDate")), modified))
        findings << QStringLiteral("xmp:ModifyDate %1 is not the Info's %2")
                        .arg(packet.value(xmp, QStringLiteral("ModifyDate")), modified);

    QStringList names;
    for (const auto& [name, value] : properties) {
        names << name;
        // Joining all values makes a property written twice show up: "5" and "5" become "5|5",
        // which differs from the wanted "5".
        expect(QStringLiteral("property ") + name, packet.values.value(kRecordNamespace + u' ' + name).join(u'|'),
               value);
    }
    const QString schema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
    expect(QStringLiteral("the described namespace"), packet.value(schema, QStringLiteral("namespaceURI")),
           kRecordNamespace);
    expect(QStringLiteral("the described prefix"), packet.value(schema, QStringLiteral("prefix")), packet.recordPrefix);
    // The names must be described in the same order as in `properties`, with none left out or
    // added: a and b have to read "a,b".
    expect(QStringLiteral("the described properties"),
           packet.values.value(QStringLiteral("http://www.aiim.org/pdfa/ns/property# name")).join(u','),
           names.join(u','));
    return findings;
}

} // namespace pcp063::test
