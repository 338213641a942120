/*
 * Works out which maps have to be prepared for a set of chosen ones and prepares them in turn.
 * Chosen maps are first put in the list's order without duplicates, then preparationOrder() adds
 * the maps they read, each before its reader. run() walks that sequence with the same filters,
 * reports through its callbacks, and hands each chosen map to the output as soon as it is ready.
 * Maps are borrowed pointers throughout and must outlive the run.
 */
#include "driver/MapRun.h"

#include <algorithm>
#include <set>

#include <QElapsedTimer>

#include "db/Query.h"
#include "driver/MapOutputs.h"
#include "maps/MapStep.h"

namespace pcp063 {

MapRun::MapRun(std::vector<MapStep*> steps) : m_steps(std::move(steps))
{
}

MapRun::MapRun(const std::vector<std::unique_ptr<MapStep>>& steps)
{
    for (const auto& step : steps)
        m_steps.push_back(step.get());
}

namespace {

// `maps` in the order of `list`; maps not in the list last.
std::vector<MapStep*> inListOrder(const std::vector<MapStep*>& list, const std::vector<MapStep*>& maps)
{
    // A map missing from the list gets the place list.size(), one past the last, so it sorts after
    // the listed ones.
    const auto place = [&list](const MapStep* step) {
        return std::find(list.begin(), list.end(), step) - list.begin();
    };
    std::vector<MapStep*> ordered;
    std::set<const MapStep*> seen;
    for (MapStep* step : maps)
        if (seen.insert(step).second)
            ordered.push_back(step);
    // Maps off the list share one place; the stable sort keeps them in the order they came in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&place](const MapStep* a, const MapStep* b) { return place(a) < place(b); });
    return ordered;
}

// Adds `step` to `needs` after the maps it reads, each once.
void addWithInputs(MapStep& step, std::vector<MapStep*>& needs)
{
    // A map enters `needs` only after its inputs, so inputs must not lead back to the map itself:
    // the recursion would not end.
    if (std::find(needs.begin(), needs.end(), &step) != needs.end())
        return;
    for (MapStep* input : step.inputs())
        addWithInputs(*input, needs);
    needs.push_back(&step);
}

} // namespace

std::vector<MapStep*> preparationOrder(const std::vector<MapStep*>& list, const std::vector<MapStep*>& chosen)
{
    // The first pass only collects; the second sets the order. With the list A, S, B, where S
    // reads B, and S and A chosen, the first gives B, S, A. Sorted by the list that is A, S, B,
    // and adding inputs again gives A, B, S.
    std::vector<MapStep*> all;
    for (MapStep* step : chosen)
        addWithInputs(*step, all);
    std::vector<MapStep*> ordered;
    for (MapStep* step : inListOrder(list, all))
        addWithInputs(*step, ordered);
    return ordered;
}

void MapRun::run(const std::vector<MapStep*>& chosen, const MapFilters& filters, MapOutput* output)
{
    const std::vector<MapStep*> maps = inListOrder(m_steps, chosen);
    // What each chosen map needs (itself and the maps it reads), and every
    // map the run prepares.
    std::vector<std::vector<MapStep*>> needs(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i)
        addWithInputs(*maps[i], needs[i]);
    const std::vector<MapStep*> all = preparationOrder(m_steps, maps);

    const int total = static_cast<int>(maps.size());
    int ready = 0;
    const MapStep* serving = nullptr;
    for (MapStep* step : all) {
        // The first chosen map this preparation serves.
        std::size_t served = 0;
        // The search needs no bound: `all` holds just the maps found in some entry of `needs`.
        while (std::find(needs[served].begin(), needs[served].end(), step) == needs[served].end())
            ++served;
        // The same chosen map can be announced twice. With the list I, J, A, B, where A reads J
        // and B reads I, the calls name B, then A, then B again.
        if (maps[served] != serving) {
            serving = maps[served];
            if (starting)
                starting(*maps[served], ready, total);
        }
        if (preparing)
            preparing(*step);
        QElapsedTimer timer;
        timer.start();
        step->prepare(filters);
        if (prepared)
            prepared(*step, timer.elapsed());
        if (std::find(maps.begin(), maps.end(), step) == maps.end())
            continue;
        ++ready;
        // A false answer leaves the maps still to come unprepared. Without an output the record
        // count is not asked for.
        if (output && !(step->query().recordCount() == 0 ? output->empty(*step) : output->produce(*step)))
            return;
    }
}

void prepareMap(MapStep& step, const MapFilters& filters)
{
    // With an empty list every map is off the list, so the order is simply inputs first, `step`
    // last.
    MapRun(std::vector<MapStep*>()).run({&step}, filters);
}

} // namespace pcp063
