#pragma once

#include "audit/Recontagem.h"

namespace pcp063 {

// Each map's recount, in a file of its own.
RecountDesign recontagemAbate();
RecountDesign recontagemRecebimentoInterestadual();
RecountDesign recontagemRecebimentoImportacao();
RecountDesign recontagemVendasEstaduais();
RecountDesign recontagemVendasInternacionais();
RecountDesign recontagemProducao();

} // namespace pcp063
