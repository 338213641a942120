#include "maps/MapSteps.h"

#include "maps/MapaAbate.h"
#include "maps/MapaRecebimento.h"

namespace pcp063 {

std::vector<std::unique_ptr<MapStep>> makeMapSteps()
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<MapaAbate>());
    steps.push_back(makeMapaRecebimentoInterestadual());
    steps.push_back(makeMapaRecebimentoImportacao());
    return steps;
}

} // namespace pcp063
