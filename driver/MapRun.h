#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtGlobal>

namespace pcp063 {

class MapOutput;
class MapStep;
struct MapFilters;

// A run of the chosen maps, the one sequence the form and the command-line
// tool share: every chosen map and every map it reads (the stock map's
// sources) is prepared once with the filters, in the list's order, so the
// stock map comes after its sources; each chosen map, once prepared, goes
// to the output, which ends the run when it says so.
class MapRun {
public:
    // `steps`: every map in the list's order (not owned).
    explicit MapRun(std::vector<MapStep*> steps);
    explicit MapRun(const std::vector<std::unique_ptr<MapStep>>& steps);

    // Before the run goes on to prepare for another chosen map: that map,
    // how many chosen maps are prepared already, and their number. Throwing
    // Abort cancels the run.
    std::function<void(MapStep& chosen, int ready, int total)> starting;
    // Around each map's own preparation, chosen or read by a chosen one.
    std::function<void(MapStep& step)> preparing;
    std::function<void(MapStep& step, qint64 milliseconds)> prepared;

    // Prepares the maps of `chosen` and hands each to `output`: a map whose
    // query has no rows as empty. Without an output the maps are only
    // prepared (their rows are then read by the caller).
    void run(const std::vector<MapStep*>& chosen, const MapFilters& filters, MapOutput* output = nullptr);

private:
    std::vector<MapStep*> m_steps;
};

// Every map of `chosen` and every map it reads, each once, in the order a
// run prepares them: each at its place in `list`, a map's inputs before it,
// a map off the list after its inputs.
std::vector<MapStep*> preparationOrder(const std::vector<MapStep*>& list, const std::vector<MapStep*>& chosen);

// Runs `step` with `filters`, after the maps whose rows it reads.
void prepareMap(MapStep& step, const MapFilters& filters);

} // namespace pcp063
