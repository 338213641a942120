#pragma once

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

} // namespace pcp063::report
