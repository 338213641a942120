/*
 * Works out which maps must be prepared, and in what order, then prepares each once and hands the
 * chosen ones to the output. run() orders the chosen maps, expands them with their inputs, and
 * walks the result, telling the callbacks as it goes. The steps are held as plain pointers, so
 * their owner must keep them alive for the whole run.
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

// Duplicates are dropped first. A map off the list gets the place after the last one, and the
// stable sort keeps such maps in their given order: with the list A, B, C, the maps C, X, A, C
// become A, C, X.
std::vector<MapStep*> MapRun::inListOrder(const std::vector<MapStep*>& maps) const
{
    const auto place = [this](const MapStep* step) {
        return std::find(m_steps.begin(), m_steps.end(), step) - m_steps.begin();
    };
    std::vector<MapStep*> ordered;
    std::set<const MapStep*> seen;
    for (MapStep* step : maps)
        if (seen.insert(step).second)
            ordered.push_back(step);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&place](const MapStep* a, const MapStep* b) { return place(a) < place(b); });
    return ordered;
}

// Depth first: a step is added only after its inputs, so the inputs must not form a cycle, or the
// recursion would not end.
void MapRun::addWithInputs(MapStep& step, std::vector<MapStep*>& needs) const
{
    if (std::find(needs.begin(), needs.end(), &step) != needs.end())
        return;
    for (MapStep* input : step.inputs())
        addWithInputs(*input, needs);
    needs.push_back(&step);
}

void MapRun::run(const std::vector<MapStep*>& chosen, const MapFilters& filters, MapOutput* output)
{
    const std::vector<MapStep*> maps = inListOrder(chosen);
    // What each chosen map needs (itself and the maps it reads), and every
    // map the run prepares, each at its own place in the list: a map's
    // inputs come before it there, and a map off the list after its inputs.
    std::vector<std::vector<MapStep*>> needs(maps.size());
    std::vector<MapStep*> all;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        addWithInputs(*maps[i], needs[i]);
        for (MapStep* step : needs[i])
            addWithInputs(*step, all);
    }
    std::vector<MapStep*> ordered;
    // Sorting can put an off-list input behind its reader. Adding again with inputs mends that: if
    // S is listed and reads the unlisted X, the sort gives S, X and this loop X, S.
    for (MapStep* step : inListOrder(all))
        addWithInputs(*step, ordered);
    all = std::move(ordered);

    const int total = static_cast<int>(maps.size());
    int ready = 0;
    const MapStep* serving = nullptr;
    for (MapStep* step : all) {
        // The first chosen map this preparation serves.
        std::size_t served = 0;
        // Needs no bounds check: `all` was filled from these lists, so one of them holds the step.
        while (std::find(needs[served].begin(), needs[served].end(), step) == needs[served].end())
            ++served;
        // Compares with the last map told, so a chosen map can be announced again when its
        // preparations alternate with another's.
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
        // An input nobody chose is prepared for its reader but neither counted nor output.
        if (std::find(maps.begin(), maps.end(), step) == maps.end())
            continue;
        ++ready;
        if (output && !(step->query().recordCount() == 0 ? output->empty(*step) : output->produce(*step)))
            return;
    }
}

void prepareMap(MapStep& step, const MapFilters& filters)
{
    // With an empty list, the order comes from addWithInputs alone.
    MapRun(std::vector<MapStep*>()).run({&step}, filters);
}

} // namespace pcp063
