/*
 * Builds the XML metadata packet of an archival PDF, and writes and finds the creation date in its
 * Info dictionary. xmpPacket first refuses names and values it cannot carry, then writes a header,
 * one Description per namespace and a trailer into a byte array. The record's properties are
 * walked twice, once to describe them and once to write their values, and both passes must agree
 * on namespace, prefix and names. Both date forms use the offset the QDateTime itself carries, so
 * the packet and the dictionary can state the same moment.
 */
#include "report/XmpPacket.h"

#include <cstdlib>

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

#include "db/Errors.h"

namespace pcp063::report {

namespace {

// Readers compare namespaces as plain strings, so the final slash or hash is part of each name and
// must not be dropped.
const QString kRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kXmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kPdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
const QString kPdfaId = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
const QString kPdfaExtension = QStringLiteral("http://www.aiim.org/pdfa/ns/extension/");
const QString kPdfaSchema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
const QString kPdfaProperty = QStringLiteral("http://www.aiim.org/pdfa/ns/property#");

// Tests whole code points against the ranges XML 1.0 allows: tab, line feed and carriage return
// pass, other characters below 0x20 do not. Such a character cannot be escaped in XML 1.0 either,
// so the caller has to refuse the text.
bool xmlCanHold(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

void checkProperties(const PdfArchive& archive)
{
    // The key becomes an element name in the packet, so "a-1" passes while "1a" throws. A colon is
    // refused too, since it would read as a namespace prefix.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    QSet<QString> seen;
    for (const auto& [key, value] : archive.properties) {
        if (!name.match(key).hasMatch())
            throw Error(QStringLiteral("Os metadados do PDF não podem ter uma propriedade chamada \"%1\"").arg(key));
        if (seen.contains(key))
            throw Error(QStringLiteral("Os metadados do PDF receberam a propriedade %1 duas vezes").arg(key));
        seen.insert(key);
        if (!xmlCanHold(value))
            throw Error(
                QStringLiteral("Os metadados do PDF não comportam o valor de %1: ele tem um caractere de controle").arg(key));
    }
}

QString xmpDate(const QDateTime& moment)
{
    // Seconds east of UTC. An offset of -12600 gives the sign "-", 12600 / 3600 = 3 hours and 210
    // % 60 = 30 minutes, so "-03:30"; the sign is taken apart first so that the divisions work on
    // a positive number.
    const int offset = moment.offsetFromUtc();
    QString zone = QStringLiteral("Z");
    if (offset != 0)
        zone = QStringLiteral("%1%2:%3")
                   .arg(QChar(offset < 0 ? u'-' : u'+'))
                   .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                   .arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + zone;
}

// One rdf:Description per namespace, which it declares, as Qt writes its
// own packet.
void startDescription(QXmlStreamWriter& w, const QString& ns, const QString& prefix)
{
    w.writeStartElement(kRdf, QStringLiteral("Description"));
    // Declared while the start tag is still open and before anything uses it, so the writer takes
    // this prefix instead of making one up. Callers add their attributes next, before the first
    // child closes the tag.
    w.writeNamespace(ns, prefix);
    w.writeAttribute(kRdf, QStringLiteral("about"), QString());
}

// PDF/A accepts a namespace of the document's own only when the packet
// describes it, with each of its properties.
void writeExtensionSchema(QXmlStreamWriter& w, const PdfArchive& archive)
{
    startDescription(w, kPdfaExtension, QStringLiteral("pdfaExtension"));
    // These two must come before the first child element, or they would be declared on that child
    // instead of on the Description.
    w.writeNamespace(kPdfaSchema, QStringLiteral("pdfaSchema"));
    w.writeNamespace(kPdfaProperty, QStringLiteral("pdfaProperty"));
    w.writeStartElement(kPdfaExtension, QStringLiteral("schemas"));
    w.writeStartElement(kRdf, QStringLiteral("Bag"));
    w.writeStartElement(kRdf, QStringLiteral("li"));
    // Lets the list item hold its fields directly, without a Description nested inside it.
    w.writeAttribute(kRdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
    w.writeTextElement(kPdfaSchema, QStringLiteral("schema"), QStringLiteral("PCP063 - propriedades do registro"));
    w.writeTextElement(kPdfaSchema, QStringLiteral("namespaceURI"), pdfArchiveNamespace());
    w.writeTextElement(kPdfaSchema, QStringLiteral("prefix"), pdfArchivePrefix());
    w.writeStartElement(kPdfaSchema, QStringLiteral("property"));
    w.writeStartElement(kRdf, QStringLiteral("Seq"));
    // One entry for each property whose value xmpPacket writes later; the name here must equal the
    // element name there. The name also serves as its own description.
    for (const auto& property : archive.properties) {
        w.writeStartElement(kRdf, QStringLiteral("li"));
        w.writeAttribute(kRdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
        w.writeTextElement(kPdfaProperty, QStringLiteral("name"), property.first);
        w.writeTextElement(kPdfaProperty, QStringLiteral("valueType"), QStringLiteral("Text"));
        w.writeTextElement(kPdfaProperty, QStringLiteral("category"), QStringLiteral("external"));
        w.writeTextElement(kPdfaProperty, QStringLiteral("description"), property.first);
        w.writeEndElement();
    }
    w.writeEndElement(); // Seq
    w.writeEndElement(); // property
    w.writeEndElement(); // li
    w.writeEndElement(); // Bag
    w.writeEndElement(); // schemas
    w.writeEndElement(); // Description
}

} // namespace

QString pdfArchiveNamespace()
{
    // RDF joins namespace and property name into one identifier, so the closing slash keeps the
    // two apart. The extension schema and the values both take the namespace from here.
    return QStringLiteral("urn:pcp063:registro:1.0/");
}

QString pdfArchivePrefix()
{
    return QStringLiteral("pcp063");
}

QByteArray xmpPacket(const PdfArchive& archive, const PdfInfo& info)
{
    // All these checks run before the first byte is written, so a refused name or value leaves no
    // partial packet behind.
    checkProperties(archive);
    if (!xmlCanHold(info.title) || !xmlCanHold(info.creator))
        throw Error(QStringLiteral("O título do PDF não cabe nos seus metadados: ele tem um caractere de controle"));
    // One string serves as both CreateDate and ModifyDate, so the two cannot differ.
    const QString date = xmpDate(info.created);

    QByteArray packet;
    QBuffer output(&packet);
    output.open(QIODevice::WriteOnly);
    // The packet Qt writes by itself for PDF/A-1b, with the same header and
    // trailer, and the record's properties added.
    output.write("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>");
    // The header goes straight to the buffer before the writer adds to it, and no XML declaration
    // is written, so the packet begins with the xpacket instruction.
    QXmlStreamWriter w(&output);
    w.setAutoFormatting(true);
    // Each namespace declared on the element that opens it.
    w.writeStartElement(QStringLiteral("x:xmpmeta"));
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeStartElement(QStringLiteral("rdf:RDF"));
    // The rdf prefix is bound here for everything inside; the later elements name only the
    // namespace and the writer finds the prefix.
    w.writeNamespace(kRdf, QStringLiteral("rdf"));

    startDescription(w, kDc, QStringLiteral("dc"));
    w.writeStartElement(kDc, QStringLiteral("title"));
    w.writeStartElement(kRdf, QStringLiteral("Alt"));
    w.writeStartElement(kRdf, QStringLiteral("li"));
    w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    w.writeCharacters(info.title);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();

    startDescription(w, kXmp, QStringLiteral("xmp"));
    w.writeAttribute(kXmp, QStringLiteral("CreatorTool"), info.creator);
    w.writeAttribute(kXmp, QStringLiteral("CreateDate"), date);
    w.writeAttribute(kXmp, QStringLiteral("ModifyDate"), date);
    w.writeEndElement();

    startDescription(w, kPdf, QStringLiteral("pdf"));
    w.writeAttribute(kPdf, QStringLiteral("Producer"), info.producer);
    w.writeEndElement();

    startDescription(w, kPdfaId, QStringLiteral("pdfaid"));
    w.writeAttribute(kPdfaId, QStringLiteral("part"), QStringLiteral("1"));
    w.writeAttribute(kPdfaId, QStringLiteral("conformance"), QStringLiteral("B"));
    w.writeEndElement();

    writeExtensionSchema(w, archive);

    // Elements, not attributes: a parser keeps a value's line breaks only
    // in an element.
    startDescription(w, pdfArchiveNamespace(), pdfArchivePrefix());
    for (const auto& [name, value] : archive.properties)
        w.writeTextElement(pdfArchiveNamespace(), name, value);
    w.writeEndElement();

    w.writeEndElement(); // RDF
    w.writeEndElement(); // xmpmeta
    w.writeEndDocument();
    // Written only once the root element is closed, since the trailer must stand outside it.
    output.write("<?xpacket end='w'?>");
    return packet;
}

// Same arithmetic as xmpDate in the PDF notation: an offset of -12600 seconds is 210 minutes,
// written as -03'30'.
QByteArray pdfDate(const QDateTime& moment)
{
    const int offset = moment.offsetFromUtc();
    QByteArray date = "D:" + moment.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (offset == 0)
        return date + 'Z';
    const int minutes = std::abs(offset) / 60;
    return date + (offset < 0 ? '-' : '+') + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' +
           QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

QByteArray infoCreationDate(const QByteArray& pdf)
{
    // The Info dictionary comes first, and its strings other than the dates
    // are written in UTF-16: no title can hold this key's bytes.
    static const QByteArray key = "/CreationDate (";
    // The key is 15 bytes long. Found at 100, the date starts at 115; with the closing parenthesis
    // at 138 its length is 138 - 100 - 15 = 23. A missing key or parenthesis gives an empty
    // result.
    const qsizetype start = pdf.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype end = pdf.indexOf(')', start + key.size());
    return end < 0 ? QByteArray() : pdf.mid(start + key.size(), end - start - key.size());
}

} // namespace pcp063::report
