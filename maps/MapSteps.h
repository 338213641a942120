#pragma once

#include <memory>
#include <vector>

#include "maps/MapStep.h"

namespace pcp063 {

// Every map, in the order the driver considers them: the one place that
// names them all. A map's inputs come before it.
std::vector<std::unique_ptr<MapStep>> makeMapSteps();

// The map of `steps` that nets the maps it reads (the stock map), or null.
MapStep* nettingMap(const std::vector<MapStep*>& steps);
MapStep* nettingMap(const std::vector<std::unique_ptr<MapStep>>& steps);

} // namespace pcp063
