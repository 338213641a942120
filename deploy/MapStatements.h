#pragma once

#include <vector>

#include <QString>

#include "maps/ValoresNeutros.h"

namespace pcp063::deploy {

using pcp063::MapStatement;

struct MapStatements {
    QString map; // the command-line tool's name of the map
    unsigned feature;
    std::vector<MapStatement> statements;
};

// Every map's statements, in the driver's order: the company and line lists
// every run starts from, then the map's own (`MapStep::checkStatements`).
std::vector<MapStatements> mapStatements();

} // namespace pcp063::deploy
