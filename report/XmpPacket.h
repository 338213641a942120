#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "report/PdfArchive.h"

// How the report writes an archival PDF's metadata; not for its callers.
namespace pcp063::report {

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
