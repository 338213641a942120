#include "driver/MapRun.h"

#include <algorithm>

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

void MapRun::prepare(MapStep& step, const MapFilters& filters, std::set<const MapStep*>& done)
{
    if (done.count(&step))
        return;
    for (MapStep* input : inListOrder(step.inputs()))
        prepare(*input, filters, done);
    if (preparing)
        preparing(step);
    QElapsedTimer timer;
    timer.start();
    step.prepare(filters);
    done.insert(&step);
    if (prepared)
        prepared(step, timer.elapsed());
}

void MapRun::run(const std::vector<MapStep*>& chosen, const MapFilters& filters, MapOutput* output)
{
    const std::vector<MapStep*> maps = inListOrder(chosen);
    std::set<const MapStep*> done;
    const int total = static_cast<int>(maps.size());
    for (int i = 0; i < total; ++i) {
        MapStep& step = *maps[static_cast<std::size_t>(i)];
        if (starting)
            starting(step, i, total);
        prepare(step, filters, done);
        if (!output)
            continue;
        const bool goOn = step.query().recordCount() == 0 ? output->empty(step) : output->produce(step);
        if (!goOn)
            return;
    }
}

void prepareMap(MapStep& step, const MapFilters& filters)
{
    MapRun(std::vector<MapStep*>()).run({&step}, filters);
}

} // namespace pcp063
