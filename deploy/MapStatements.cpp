/*
 * Builds each map's statement list by asking the steps from `makeMapSteps` for theirs, so no
 * second list of maps is kept here.
 */
#include "deploy/MapStatements.h"

#include "deploy/ErpContract.h"
#include "maps/MapLookups.h"
#include "maps/MapSteps.h"

namespace pcp063::deploy {

std::vector<MapStatements> mapStatements()
{
    const std::vector<MapStatement> lists = {
        neutralStatement(QStringLiteral("lista de empresas"), QString::fromUtf8(kEmpresaSql)),
        neutralStatement(QStringLiteral("lista de linhas"), QString::fromUtf8(kLinhaSql))};
    std::vector<MapStatements> maps;
    for (const auto& step : makeMapSteps()) {
        // `lists` is copied into each map; a name `featureOfMap` does not know gets feature 0.
        MapStatements map{step->name(), featureOfMap(step->name()), lists};
        for (MapStatement& s : step->checkStatements())
            map.statements.push_back(std::move(s));
        maps.push_back(std::move(map));
    }
    return maps;
}

} // namespace pcp063::deploy
