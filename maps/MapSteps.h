#pragma once

#include <memory>
#include <vector>

#include "maps/MapStep.h"

namespace pcp063 {

// Every map, in the order the driver considers them.
std::vector<std::unique_ptr<MapStep>> makeMapSteps();

} // namespace pcp063
