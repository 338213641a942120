#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QtGlobal>

namespace pcp063 {

class MapOutput;
class MapStep;
struct MapFilters;

// A run of the chosen maps, the one sequence the form and the command-line
// tool share: each chosen map in the list's order is prepared with the
// filters, after the maps it reads (the stock map after its sources, each
// prepared once), and handed to the output, which ends the run when it
// says so.
class MapRun {
public:
    // `steps`: every map in the list's order (not owned).
    explicit MapRun(std::vector<MapStep*> steps);
    explicit MapRun(const std::vector<std::unique_ptr<MapStep>>& steps);

    // Before each chosen map and the maps it reads are prepared: its place
    // among the chosen ones. Throwing Abort cancels the run.
    std::function<void(MapStep& chosen, int done, int total)> starting;
    // Around each map's own preparation, chosen or read by a chosen one.
    std::function<void(MapStep& step)> preparing;
    std::function<void(MapStep& step, qint64 milliseconds)> prepared;

    // Prepares the maps of `chosen` and hands each to `output`: a map whose
    // query has no rows as empty. Without an output the maps are only
    // prepared (their rows are then read by the caller).
    void run(const std::vector<MapStep*>& chosen, const MapFilters& filters, MapOutput* output = nullptr);

private:
    void prepare(MapStep& step, const MapFilters& filters, std::set<const MapStep*>& done);
    // `maps` in the list's order; maps not in the list last.
    std::vector<MapStep*> inListOrder(const std::vector<MapStep*>& maps) const;

    std::vector<MapStep*> m_steps;
};

// Runs `step` with `filters`, after the maps whose rows it reads.
void prepareMap(MapStep& step, const MapFilters& filters);

} // namespace pcp063
