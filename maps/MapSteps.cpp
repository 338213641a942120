#include "maps/MapSteps.h"

#include "maps/MapaAbate.h"
#include "maps/MapaRecebimento.h"
#include "maps/MapaVendas.h"
#include "maps/VerificaProdutos.h"

namespace pcp063 {

std::vector<std::unique_ptr<MapStep>> makeMapSteps()
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<MapaAbate>());
    steps.push_back(makeMapaRecebimentoInterestadual());
    steps.push_back(makeMapaRecebimentoImportacao());
    steps.push_back(makeMapaVendasEstaduais());
    steps.push_back(makeMapaVendasInternacionais());
    // The production and stock maps come between the sales maps and here.
    steps.push_back(std::make_unique<VerificaProdutos>());
    return steps;
}

} // namespace pcp063
