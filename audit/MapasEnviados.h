#pragma once

#include <vector>

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "maps/MapFilters.h"

namespace pcp063 {

class MapStep;
class Query;

// A column of a map's rows as recorded: its name in the statement, its
// heading, and whether it holds a figure, a date or a text.
struct SentColumn {
    enum class Kind { Number, Date, Text };
    QString name;
    QString caption;
    Kind kind = Kind::Text;
};

// A map's rows as printed: every row, every column, each value as the
// database gives it (a null as empty).
struct MapRows {
    std::vector<SentColumn> columns;
    std::vector<QStringList> rows;
};

// The rows of a map's open export query.
MapRows capturedRows(Query& rows);

// The SHA-256 of the rows, in hex: each value in UTF-8 followed by U+001F,
// each row closed by U+001E, in the map's order.
QString rowsDigest(const std::vector<QStringList>& rows);

// The filters as a record keeps them, and back. Unknown names are ignored
// and missing ones keep the form's defaults, so that records of an older
// release still run.
QJsonObject filtersToJson(const MapFilters& filters);
MapFilters filtersFromJson(const QJsonObject& json);

// One map of a period as the plant recorded it when it sent it.
struct SentRecord {
    qint64 id = 0;
    double company = 0;
    QDate from;
    QDate to;
    QString map;   // its tool name
    QString title; // its printed title
    MapFilters filters;
    MapRows rows;  // empty unless read with the rows
    int rowCount = 0;
    QString rowsDigest;
    QString pdfDigest; // empty: no PDF was written
    QDate dueDate; // by the plant's calendar as it is now
    QString login;
    QString erpUser;
    QString moduleVersion;
    QString note;
    QDateTime recordedAt; // in the session's time zone
    // Recorded after the day the maps were due.
    bool late() const { return dueDate.isValid() && recordedAt.date() > dueDate; }
};

// What a record says besides the map's own rows.
struct SendingFacts {
    QString pdfDigest;
    QDate dueDate;
    QString erpUser;
    QString note;
};

// Records `step`'s open rows, run with `filters`, as sent; the record as
// stored (its id, login and time the database's). Throws DatabaseError
// when the login may not see the company.
SentRecord recordSent(MapStep& step, const MapFilters& filters, const SendingFacts& facts);
// The open rows of each of `steps` recorded as sent, all or none (`facts`
// one per step).
std::vector<SentRecord> recordSentMaps(const std::vector<MapStep*>& steps, const MapFilters& filters,
                                       const std::vector<SendingFacts>& facts);

// The records of the company's maps whose period lies in [from, to] (every
// period when both are invalid), of `map` only when given, oldest first.
std::vector<SentRecord> sentRecords(double company, const QDate& from, const QDate& to, const QString& map = {});

// Per map, the latest record of exactly this period, with its rows, in the
// order the maps were first recorded.
std::vector<SentRecord> latestSentRecords(double company, const QDate& from, const QDate& to);

// The user of the ERP at the keyboard: the user name the host connects
// with, else the person's account on the machine.
QString erpUserName();

// The file's SHA-256 in hex; empty when it cannot be read.
QString fileDigest(const QString& path);

} // namespace pcp063
