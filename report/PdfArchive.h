#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace pcp063::report {

// What makes a report's PDF a record that lasts: PDF/A-1b (every font
// embedded, the sRGB output intent, nothing transparent) with the record's
// own properties in its XMP metadata, so that the file alone says, years
// later, what it is the record of.
struct PdfArchive {
    // Each property's name and value, in the order given. A name is an XML
    // name (an ASCII letter or '_', then ASCII letters, digits, '_', '-' or
    // '.'), given once; a value is any text XML can hold (no control
    // characters but tab and line breaks).
    QList<QPair<QString, QString>> properties;
};

// The namespace the properties are written in, and its prefix.
QString pdfArchiveNamespace();
QString pdfArchivePrefix();

// What the PDF's Info dictionary says, which the packet must repeat.
struct PdfInfo {
    QString title;
    QString creator;
    QString producer;
    QDateTime created; // to the second, with its offset from UTC
};

// The whole XMP packet of an archival PDF: the PDF/A identification, the
// Info dictionary's title, creator, producer and dates, the record's
// properties and the description of their namespace PDF/A asks for any
// namespace of its own. Throws Error for a name or value it cannot hold.
QByteArray xmpPacket(const PdfArchive& archive, const PdfInfo& info);

// `moment` as the Info dictionary's dates are written: D:YYYYMMDDHHmmSS
// and Z or the offset as +HH'mm'.
QByteArray pdfDate(const QDateTime& moment);

// The creation date written in the Info dictionary of `pdf`, as written
// there ("D:…"); empty when it has none.
QByteArray infoCreationDate(const QByteArray& pdf);

} // namespace pcp063::report
