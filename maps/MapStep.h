#pragma once

#include <QString>
#include <QStringList>

namespace pcp063 {

class Query;
struct MapFilters;
namespace report {
class Report;
}

// One map of the driver's fixed sequence: its statement, its parameters and
// captions, and its report. The driver and the command-line tool run every
// map through this interface, so a map is one unit of its own.
class MapStep {
public:
    virtual ~MapStep() = default;

    // The name the command-line tool knows it by ("abate").
    virtual QString name() const = 0;
    // The form's check boxes that must all be ticked for the step to run.
    virtual QStringList selectedBy() const = 0;
    virtual QString emptyMessage() const = 0;
    // True for the stock map's sources, which the stock map consumes.
    virtual bool feedsStockMap() const { return false; }

    // Closes the query, sets its parameters and the report's captions from
    // the filters, and opens it.
    virtual void prepare(const MapFilters& filters) = 0;

    virtual Query& query() = 0;
    virtual report::Report& report() = 0;
    // The rows the export hands over; the step query unless the map says.
    virtual Query& exportDataSet() { return query(); }
};

} // namespace pcp063
