/*
 * Builds the run's steps in order and hands their ownership to the caller, with the stock map
 * after the five maps whose rows it reads through raw pointers.
 */
#include "maps/MapSteps.h"

#include "maps/MapaAbate.h"
#include "maps/MapaEstoque.h"
#include "maps/MapaProducao.h"
#include "maps/MapaRecebimento.h"
#include "maps/MapaVendas.h"
#include "maps/VerificaProdutos.h"

namespace pcp063 {

std::vector<std::unique_ptr<MapStep>> makeMapSteps()
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<MapaAbate>());
    // The stock map copies its sources' rows in this order: production,
    // receptions, sales.
    std::vector<MapStep*> sources(5);
    // Production is built last of the five but fills slot 0. Growing or moving the vector moves
    // only the unique_ptrs, so these pointers stay valid.
    sources[1] = steps.emplace_back(makeMapaRecebimentoInterestadual()).get();
    sources[2] = steps.emplace_back(makeMapaRecebimentoImportacao()).get();
    sources[3] = steps.emplace_back(makeMapaVendasEstaduais()).get();
    sources[4] = steps.emplace_back(makeMapaVendasInternacionais()).get();
    sources[0] = steps.emplace_back(std::make_unique<MapaProducao>()).get();
    steps.push_back(std::make_unique<MapaEstoque>(std::move(sources)));
    steps.push_back(std::make_unique<VerificaProdutos>());
    return steps;
}

} // namespace pcp063
