#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063 {

class Query;
struct MapFilters;
struct MapStatement;
struct NeutralValue;
struct RecountDesign;
struct DocumentRule;
struct UnfinishedDesign;
namespace report {
class Report;
}

// One map of the list (`makeMapSteps`): its statement, its parameters and
// captions, its report, and everything the checks and the deployment know
// of it. The driver (`MapRun`, which the form and the command-line tool
// share), the checks and the database check run every map through this
// interface and never by its name, so a map is a folder of its own.
class MapStep {
public:
    virtual ~MapStep() = default;

    // The name the command-line tool knows it by, which only the map's own
    // folder writes.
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

    // The form's "Ordenar Por Município" as the user ticks it: a map whose
    // statement orders by town follows at once, as well as when it prepares.
    virtual void followTownOrder(bool byTown) { (void)byTown; }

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

    // The sampled-day check's own count of the map from the documents,
    // written from the map's rules apart from its statement; null when the
    // check does not check it.
    virtual const RecountDesign* recount() const { return nullptr; }
    // What of the period the map leaves off because it is not finished,
    // within `filters`; an empty statement when nothing is.
    virtual UnfinishedDesign unfinished(const MapFilters& filters) const;
    // The rules the month's review runs on the map's documents within
    // `filters` (`DocumentRule`); none by default.
    virtual std::vector<DocumentRule> documentRules(const MapFilters& filters) const;
    // What the month's review calls the daily figures it draws from the
    // map's coverage account: its kilograms and, on a map that counts
    // them, its heads.
    struct ReviewMeasures {
        QString kilograms;
        QString heads;
    };
    virtual ReviewMeasures reviewMeasures() const { return {}; }

    // The map's statements as the database check runs them, bound with
    // neutral values (`neutralValues`, then those every map shares): by
    // default its query's statement as built.
    virtual std::vector<MapStatement> checkStatements();
    // The values of the parameters of the map's own (company 1, one day
    // and no filter come from the shared ones).
    virtual std::span<const NeutralValue> neutralValues() const { return {}; }
    // What the map's statements read of the ERP's database, in the lines
    // of the contract (`ErpContract`) without their features: this map's.
    virtual QString contract() const { return {}; }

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
