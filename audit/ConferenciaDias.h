#pragma once

#include <functional>
#include <vector>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "db/Errors.h"
#include "maps/Cobertura.h"

namespace pcp063 {

class MapStep;
struct MapFilters;
struct RecountDesign;
namespace report {
class Report;
}

// One document of the recount, as a person finds it in the ERP.
struct CheckedDocument {
    QString documento;
    QString detalhe;
    QDate dia;
    Grams grams = 0;      // its kilograms (the map's weight column)
    long long heads = 0;  // its heads, on a map that counts them
    // Why the map's rules leave it out; empty when the map shows it.
    QString motivo;
    // A line the map's own rule adds (a day's net cut at zero), not a
    // document.
    QString regra;
    bool onMap() const { return motivo.isEmpty(); }
};

// A column of a row where the map and the recount differ, as printed.
struct ValueDifference {
    QString column;
    QString onMap;
    QString recounted;
};

// One printed row of a map beside the row the recount makes of the
// documents: they tie when both exist and every printed value is equal.
struct CheckedRow {
    QString printed;   // the map's row as printed; empty: the map has none
    QString recounted; // the recount's row; empty: no document makes it up
    QDate day;         // on a map of daily rows
    std::vector<ValueDifference> differences;
    // Its documents of the checked days (every one, on a map of daily rows).
    std::vector<CheckedDocument> documents;
    // Its documents over the whole period.
    long long documentCount = 0;
    QStringList rules; // the map's rules among its lines
    Grams figure = 0;  // the weight the map prints (the recount's without a map row)
    int mapRow = -1;   // its row in the map's query, in the map's order; -1: the map has none
    bool ties() const { return !printed.isEmpty() && !recounted.isEmpty() && differences.empty(); }
};

// A total or subtotal the map prints beside the one the recount counts
// from its documents (lots once, items once, as the map's totals count
// them): they tie when both exist and are equal.
struct CheckedTotal {
    QString column;    // what the check calls the column summed
    QString group;     // the group's printed value (a day); empty: the map's TOTAL
    QString onMap;     // empty: the map prints no such line
    QString recounted; // empty: no document makes it up
    bool ties() const { return !onMap.isEmpty() && !recounted.isEmpty() && onMap == recounted; }
};

// Where two records of the ERP of one fact disagree: the plant's data,
// not the map, is to be mended.
struct Disagreement {
    QString documento;
    QDate dia;
    QString texto;
};

// One map checked for the user's period.
struct CheckedMap {
    QString map;   // its tool name
    QString title; // its printed title
    bool countsHeads = false;
    bool perDay = false; // its rows are per day: each day's lists its documents when the day is checked
    bool netted = false; // its rows net the maps it reads (the stock map): its documents are their rows
    std::vector<CheckedRow> rows;
    std::vector<CheckedTotal> totals;
    // Documents of the checked days its rules leave out.
    std::vector<CheckedDocument> leftOut;
    std::vector<Disagreement> disagreements;
    int rowFindings() const;
    int totalFindings() const;
    int findings() const;
};

// More days asked to be drawn than have documents.
class DayChoiceError : public Error {
public:
    using Error::Error;
};

// A recount that leaves out a value its map prints: the check is not made.
class CheckDesignError : public Error {
public:
    using Error::Error;
};

// Which days the check lists: these days, or `count` drawn with `seed`
// from the days on which the chosen maps have documents.
struct DayChoice {
    QList<QDate> days;
    int count = 0;
    quint64 seed = 0;
    bool drawn() const { return count > 0; }
};

// The day check. Each chosen map runs once, for the user's period and
// filters, as it is printed and sent; a recount of the check's own
// (`RecountDesign`) counts the same rows from the ERP's documents, and every
// printed value of every row of the period, every total and every subtotal
// is tied to it. The checked days only choose the documents listed under
// each row, for a person to hold against the paper. The stock map's
// recount nets the recounts its own design lists, never the map's sources.
class ConferenciaDias {
public:
    // `steps`: the driver's whole sequence, of the check's own; `chosen`:
    // the maps to check, by tool name. Throws DayChoiceError when more days
    // are to be drawn than have documents.
    void run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
             const DayChoice& choice);

    // Told before each statement of the check ("Mapa de Abate: recontagem"),
    // with how far the check is; it may throw Abort to cancel it.
    std::function<void(const QString& step, int done, int total)> progress;
    // Lets a test alter a recount's statement (by the map's tool name; the
    // stock map's name for the recounts it nets).
    std::function<QString(const QString& map, const QString& sql)> editRecount;
    // Lets a test alter a map's recount design before the check is built.
    std::function<void(const QString& map, RecountDesign& design)> editDesign;

    const std::vector<CheckedMap>& results() const { return m_results; }
    const QList<QDate>& days() const { return m_days; }
    // The days on which the chosen maps have documents, from which a
    // draw is made.
    const QList<QDate>& daysWithDocuments() const { return m_daysWithDocuments; }
    int findings() const;

private:
    class Run;
    std::vector<CheckedMap> m_results;
    QList<QDate> m_days;
    QList<QDate> m_daysWithDocuments;
};

// The days of the filters' period on which the chosen maps (of `steps`, the
// driver's whole sequence) have documents, read as the check reads them:
// the days a draw is made from.
QList<QDate> daysWithDocuments(const std::vector<MapStep*>& steps, const QStringList& chosen,
                               const MapFilters& filters);

// True when the check can check `step`: it has a recount, or nets maps
// that have.
bool checksDays(const MapStep& step);

// What a map's layout prints: every field of its bands (its group's break
// fields among them) and every sum, with the break fields of the groups
// whose band holds it (outermost first; none: the report's total), how many
// of those it starts again with, and the field whose rows it leaves out.
struct PrintedSum {
    QString item;
    QString field;
    QStringList breakFields;
    int restartDepth = 0;
    QString skipWhen;
};
struct PrintedLayout {
    QStringList fields;
    std::vector<PrintedSum> sums;
};
PrintedLayout printedLayout(const report::Report& report);

// The fields `report` prints that `design` does not compare: a value, a
// sum it neither sums nor totals, a group's break or a sum's skip field.
QStringList uncomparedColumns(const RecountDesign& design, const report::Report& report);

} // namespace pcp063
