#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063 {

class Query;
struct MapFilters;
namespace report {
class Report;
}

// One map of the driver's fixed sequence: its statement, its parameters and
// captions, and its report. The driver (`MapRun`, which the form and the
// command-line tool share) and the checks run every map through this
// interface, so a map is one unit of its own.
class MapStep {
public:
    virtual ~MapStep() = default;

    // The name the command-line tool knows it by ("abate").
    virtual QString name() const = 0;
    // The form's check boxes that must all be ticked for the step to run.
    virtual QStringList selectedBy() const = 0;
    virtual QString emptyMessage() const = 0;
    // What the stock map reads from a map that feeds it: the date column of
    // its rows, the sign of their weights (sales subtract) and where they
    // come from ('P' production, 'R' receptions, 'V' sales).
    struct StockSource {
        QString dateColumn;
        double sign = 1;
        QChar origin;
    };
    virtual std::optional<StockSource> stockSource() const { return std::nullopt; }
    bool feedsStockMap() const { return stockSource().has_value(); }
    // The maps whose open queries this one reads; they are prepared first.
    virtual std::vector<MapStep*> inputs() const { return {}; }
    // True when a map without rows ends the run instead of letting the
    // later maps go on.
    virtual bool emptyEndsRun() const { return false; }

    // Closes the query, sets its parameters and the report's captions from
    // the filters, and opens it.
    virtual void prepare(const MapFilters& filters) = 0;

    virtual Query& query() = 0;
    virtual report::Report& report() = 0;
    // The rows the export hands over; the step query unless the map says.
    virtual Query& exportDataSet() { return query(); }

    // Opens `rows` on the map's coverage account: every source row of the
    // map in the period, with MOTIVO (why it stays out of the map; null
    // when the map shows it), DOCUMENTO, DATA, PRODUTO and QUANTIDADE, and
    // the map's totals (see `coverageStatement`: the account runs the map's
    // own text with it). False when the map has no account.
    virtual bool openCoverage(Query& rows, const MapFilters& filters)
    {
        (void)rows;
        (void)filters;
        return false;
    }
    virtual bool hasCoverage() const { return false; }

    // The map's columns its printed TOTAL adds, which the coverage account
    // sums as shown: its weight and, for a map that counts them, its heads.
    virtual QString weightColumn() const { return QStringLiteral("QUANTIDADE"); }
    virtual QString headsColumn() const { return {}; }

    // Where a map's own warnings go while it prepares (a message box on the
    // form, standard error in the command-line tool); unset, they are lost.
    std::function<void(const QString&)> warn;

    // Lets a test alter the map's statement text as it opens, after the
    // map's own rewrites of it: a fault planted in the map (never in its
    // data) that the sampled-day check must find. Unset in the module.
    std::function<QString(const QString&)> editStatement;

protected:
    // Opens the map's query, through `editStatement` when set; the text an
    // edit replaced comes back before the query opens again.
    void openStatement(Query& query);

private:
    Query* m_editedQuery = nullptr;
    QString m_uneditedText;
    QString m_editedText;
};

} // namespace pcp063
