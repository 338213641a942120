#pragma once

#include <functional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "db/ValueText.h"
#include "maps/MapFilters.h"
#include "report/PdfArchive.h"

namespace pcp063 {

class Field;
class MapStep;
class Query;

// A column of a map's rows as recorded: its name in the statement, its
// heading, and whether it holds a figure, a date or a text.
struct SentColumn {
    QString name;
    QString caption;
    ValueKind kind = ValueKind::Text;
};

// A map's rows as printed: every row, every column, each value as the
// database gives it (a null as empty).
struct MapRows {
    std::vector<SentColumn> columns;
    std::vector<QStringList> rows;
};

// The rows of a map's open export query.
MapRows capturedRows(Query& rows);

// The SHA-256 of the rows, in hex, in an encoding no two row sets share:
// per row "R", its count of values and ":", then per value its length in
// UTF-8 bytes, ":" and the value, in the map's order.
QString rowsDigest(const std::vector<QStringList>& rows);

// The filters as a record keeps them, and back. Unknown names are ignored
// and missing ones keep the form's defaults, so that records of an older
// release still run.
QJsonObject filtersToJson(const MapFilters& filters);
MapFilters filtersFromJson(const QJsonObject& json);

// One map of a period as the plant recorded it when it sent it. Its number,
// login, ERP user, times, version and due date are the database's.
struct SentRecord {
    qint64 number = 0; // in its company's chain, from 1, without gaps
    double company = 0;
    QDate from;
    QDate to;
    QString map;        // its tool name
    QString title;      // its printed title
    MapFilters filters; // read with the rows only
    MapRows rows;       // empty unless read with the rows
    int rowCount = 0;
    QString rowsDigest;
    QString pdfDigest; // empty: no PDF was written
    QDate dueDate;     // as recorded with it, by the plant's calendar then
    QString login;
    QString erpUser;
    QString moduleVersion;
    QString note;
    QDateTime recordedAt;  // written, in the session's time zone
    QDateTime sealedAt;    // visible to all from then; invalid: not sealed
    QString link;          // the digest of the record's fields and the previous link
    QString previousLink;  // empty for a company's first record
    QString filtersDigest; // the SHA-256 of its filters' and columns' texts, as linked
    QString columnsDigest;
    // Sealed (or, not sealed, written) after the day the maps were due, by
    // the day in Brasília time: the database's judgement.
    bool late = false;
};

// What a PDF kept with the record carries in its metadata: the record's
// number, company, period, map and rows' digest.
report::PdfArchive keptPdfProperties(const SentRecord& record);

// When the record counts as sent, "dd/MM/yyyy HH:mm" local: its seal, else
// the time it was written and that it is not sealed.
QString sentWhen(const SentRecord& record);

// What a record says besides the map's own rows: the note, and, for maps
// read on a replica, the time of the last change the replica had replayed
// (kept with the record's filters, "replicaReproduzidaAte").
struct SendingFacts {
    QString note;
    QDateTime replicaReplayedAt;
};

// Records `step`'s open rows, run with `filters`, as sent; the record as
// stored, not yet sealed. Throws DatabaseError when the login may not see
// the company or the record is refused.
SentRecord recordSent(MapStep& step, const MapFilters& filters, const SendingFacts& facts);

// Writes the PDF of a map to keep with its record, told the record as it
// will be stored (its number, company, period, map and rows' digest);
// returns the file's SHA-256.
using KeptPdfWriter = std::function<QString(MapStep& step, const SentRecord& record)>;

// The open rows of each of `steps` recorded as sent, all or none (`facts`
// one per step), then sealed in a transaction of their own. Inside the
// host's transaction they stay unsealed: a later record seals them. With
// `writePdf`, each map's PDF is written in the records' transaction, once
// its number is held, and its digest recorded. The records go to the open
// database `database` (the maps' own session, or the primary's while the
// maps were read on a replica).
std::vector<SentRecord> recordSentMaps(const std::vector<MapStep*>& steps, const MapFilters& filters,
                                       const std::vector<SendingFacts>& facts, const KeptPdfWriter& writePdf = {},
                                       const QString& database = QStringLiteral("Data_Base"));

// Reads a record's filters, columns and rows into it; false when they are
// not what the record says (a digest differs, a value is no text, a row
// has not a value per column).
bool readSentRows(SentRecord& record);

// A time the database gives in milliseconds since 1970 UTC (whatever the
// session's settings), in the machine's time zone; invalid for a null.
QDateTime momentOf(const Field& field);

// The file's SHA-256 in hex; empty when it cannot be read.
QString fileDigest(const QString& path);

} // namespace pcp063
