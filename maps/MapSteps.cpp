/*
 * Builds the list of maps and finds the one that reads other maps.
 */
#include "maps/MapSteps.h"

#include "maps/abate/MapaAbate.h"
#include "maps/estoque/MapaEstoque.h"
#include "maps/producao/MapaProducao.h"
#include "maps/recebimento/MapaRecebimento.h"
#include "maps/vendas/MapaVendas.h"
#include "maps/verificacao/VerificaProdutos.h"

namespace pcp063 {

std::vector<std::unique_ptr<MapStep>> makeMapSteps()
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<MapaAbate>());
    steps.push_back(makeMapaRecebimentoInterestadual());
    steps.push_back(makeMapaRecebimentoImportacao());
    steps.push_back(makeMapaVendasEstaduais());
    steps.push_back(makeMapaVendasInternacionais());
    steps.push_back(std::make_unique<MapaProducao>());
    // The stock map is handed the list built so far, so the maps it reads must be pushed before
    // this line; one added later would not be in the list it receives.
    steps.push_back(makeMapaEstoque(steps));
    steps.push_back(std::make_unique<VerificaProdutos>());
    return steps;
}

// Recognises the map by its having inputs, not by its name; the first such map wins.
MapStep* nettingMap(const std::vector<MapStep*>& steps)
{
    for (MapStep* step : steps)
        if (!step->inputs().empty())
            return step;
    return nullptr;
}

MapStep* nettingMap(const std::vector<std::unique_ptr<MapStep>>& steps)
{
    for (const auto& step : steps)
        if (!step->inputs().empty())
            return step.get();
    return nullptr;
}

} // namespace pcp063
