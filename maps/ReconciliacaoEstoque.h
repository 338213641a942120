#pragma once

#include <vector>

#include "db/Query.h"

namespace pcp063 {

class MapStep;

// The stock reconciliation: for the period, per SIF category and group, the
// production, receptions and sales that the stock map nets, the net, and
// the kilograms the stock map cut away where a date's sum fell below zero,
// so the user sees where sales outran what was produced or received. It
// reads the same open source maps as the stock map, the same way: per
// pair, the printed stock is the net plus what was cut.
class ReconciliacaoEstoque {
public:
    // `sources`: the stock map's five sources, open.
    explicit ReconciliacaoEstoque(std::vector<MapStep*> sources);

    // Opens both queries over the sources' current rows.
    void open();

    // Per category and SIF group: PRODUCAO, RECEBIMENTOS, VENDAS, SALDO (the
    // net), DATAS_CORTADAS, PESO_CORTADO and PESO_NO_MAPA (what the stock
    // map prints for the pair: the net plus the cut).
    Query Q_Reconciliacao;
    // Per date, category and SIF group whose sum the stock map cut: SALDO
    // (below zero) and PESO_CORTADO.
    Query Q_Cortes;

private:
    std::vector<MapStep*> m_sources;
};

} // namespace pcp063
