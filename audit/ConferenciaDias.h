#pragma once

#include <functional>
#include <vector>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "maps/Cobertura.h"

namespace pcp063 {

class MapStep;
struct MapFilters;

// One source document of a map's day, as the map's coverage account lists
// it (or, for the stock map, one row of a map it nets).
struct DayDocument {
    QString documento;
    QString detalhe;
    QString produto;
    Grams grams = 0;
    long long heads = 0;
    // Why it stays off the map; empty when the map shows it.
    QString motivo;
    // Something the map's own rule adds (kilograms negative: the map shows
    // that much more), not a document.
    bool adjustment = false;
    bool rule = false;
    bool onMap() const { return motivo.isEmpty(); }
};

// The rows of a map's day that share one key of its sources (a lot; a SIF
// category and group), the documents that make them up and the tie.
struct CheckedRow {
    QString key;
    // Each printed row, as text; empty when documents of the map's day have
    // no row at all.
    QStringList printed;
    Grams figure = 0;
    long long heads = 0;
    // A printed row repeats another and counts once.
    bool repeats = false;
    std::vector<DayDocument> documents;

    // What the documents say the rows must show: those on the map, less the
    // map's own additions.
    Grams documented() const;
    long long documentedHeads() const;
    bool ties() const { return figure == documented() && heads == documentedHeads(); }
    // The map's rules that make the rows differ from the plain sum of their
    // documents, as the coverage account names them.
    QStringList rules() const;
};

// One map on one day.
struct CheckedMapDay {
    QDate day;
    QString map;   // its tool name
    QString title; // its printed title
    bool countsHeads = false;
    std::vector<CheckedRow> rows;
    // Documents of the day off the map whose key names no printed row.
    std::vector<DayDocument> leftOut;
    int findings() const;
};

// The sampled-day check: for each chosen day, each chosen map is run for
// that day alone with the user's filters (the rows it prints for the day)
// and its coverage account for the same day (the documents); every row is
// tied to its documents. Documents are read after the map, so a document
// changed since the map's rows were read shows as a row that does not tie.
class ConferenciaDias {
public:
    // `steps`: the driver's whole sequence, of the check's own (the check
    // prepares them day by day); `chosen`: the maps to check, by tool name.
    void run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
             const QList<QDate>& days);

    // Told after a map's rows of a day are read and before its documents
    // are: the tool shows its progress here.
    std::function<void(const QDate& day, const QString& map)> mapRead;

    const std::vector<CheckedMapDay>& results() const { return m_results; }
    const QList<QDate>& days() const { return m_days; }
    int findings() const;

private:
    CheckedMapDay check(MapStep& step, const MapFilters& dayFilters);

    std::vector<CheckedMapDay> m_results;
    QList<QDate> m_days;
};

// True when the check has something to check in `step`: a coverage account,
// or maps it nets.
bool checksDays(const MapStep& step);

} // namespace pcp063
