#pragma once

#include <functional>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "audit/ConferenciaDias.h"
#include "audit/CadeiaEnvios.h"
#include "audit/MapasEnviados.h"

namespace pcp063 {

class MapStep;

// A printed value that is no longer what was sent.
struct ChangedValue {
    QString column; // its heading
    QString sent;
    QString now;
};

// A row of a map as sent beside the row the map prints today.
struct RowChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    QString labels; // the row's texts and dates ("Produto: … · Data: …"), today's where it has one
    std::vector<ChangedValue> values; // of a changed row
    QStringList sent;                 // the row as sent; empty when added
    QStringList now;                  // the row as printed today; empty when removed
    int nowRow = -1;                  // its place among today's rows; -1 when removed
    // The documents behind today's row, where the day check can name them.
    std::vector<CheckedDocument> documents;
};

// One recorded map run again with the filters it was sent with.
struct MapComparison {
    SentRecord record; // the latest record of the map and period
    QString title;
    std::vector<RowChange> changes;
    int rowsNow = 0;
    // What the reader should know of the comparison itself: the map is
    // unknown to this release (not run), its columns changed (the others
    // were compared), another login runs it now (a map shows the lines its
    // user works on). Empty when there is nothing to say.
    QString note;
    bool compared = true; // false: the map was not run again
    bool changed() const { return !changes.empty(); }
};

// Pairs the rows as sent with today's: equal rows first, then rows of the
// same texts and dates (their figures changed), then rows of the same texts
// (their dates changed too); what is left was added or removed. Rows are
// compared on the columns both sides have.
std::vector<RowChange> compareRows(const MapRows& sent, const MapRows& now);

// The maps of a period as recorded when sent, each run again with its
// recorded filters and compared with its latest record.
class ComparacaoEnvio {
public:
    // `steps`: the driver's whole sequence, of the comparison's own; `maps`:
    // the tool names to compare, empty for every recorded one.
    void run(const std::vector<MapStep*>& steps, double company, const QDate& from, const QDate& to,
             const QStringList& maps = {});

    // Told before each map runs, with how far the comparison is; it may
    // throw Abort to cancel it.
    std::function<void(const QString& step, int done, int total)> progress;

    const std::vector<MapComparison>& results() const { return m_results; }
    // The maps that changed since they were sent.
    QStringList changedMaps() const;
    // What makes the records themselves untrustworthy: the breaks of the
    // company's chain, a record of a map the module does not know, rows
    // that are not their digest's. Empty when the records hold.
    const QStringList& problems() const { return m_problems; }
    const SentChain& chain() const { return m_chain; }

private:
    std::vector<MapComparison> m_results;
    QStringList m_problems;
    SentChain m_chain;
};

// "1.234,500" for a number, "03/11/2026" for a date, the text itself else.
QString sentValueText(const SentColumn& column, const QString& value);

} // namespace pcp063
