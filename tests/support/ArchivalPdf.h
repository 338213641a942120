#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace pcp063::test {

using ArchivalProperties = QList<QPair<QString, QString>>;

// What `program` prints on its standard output.
QString toolOutput(const QString& program, const QStringList& arguments);

// The "Key: value" lines of pdfinfo (dates in ISO 8601).
QMap<QString, QString> pdfInfo(const QString& path);

// Everything that keeps the PDF at `path` from being an archival record
// with `properties`, as a reader of PDF/A-1b and of the record looks for it
// with poppler's tools and a plain XML reader: the PDF version, every font
// embedded (Liberation Sans among them), the output intent's ICC profile,
// the XMP packet's identification, title, creator, producer and dates
// against the Info dictionary, the properties in the record's namespace
// and the packet's description of that namespace. Empty: none.
QStringList archivalFindings(const QString& path, const ArchivalProperties& properties);

} // namespace pcp063::test
