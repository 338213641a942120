#include "maps/MapSteps.h"

#include "maps/MapaAbate.h"

namespace pcp063 {

std::vector<std::unique_ptr<MapStep>> makeMapSteps()
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<MapaAbate>());
    return steps;
}

} // namespace pcp063
