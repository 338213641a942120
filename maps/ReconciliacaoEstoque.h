#pragma once

#include <vector>

#include "db/Query.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

class MapStep;
struct MapFilters;

// The stock reconciliation: for the period, per SIF category and group, the
// production, receptions and sales that the stock map nets, the net, and
// the kilograms the stock map cut away where a date's sum fell below zero,
// so the user sees where sales outran what was produced or received. It
// reads the same source maps as the stock map, the same way: per pair, the
// printed stock is the net plus what was cut.
class ReconciliacaoEstoque {
public:
    // `sources`: the stock map's five sources.
    explicit ReconciliacaoEstoque(std::vector<MapStep*> sources);

    // Prepares the sources with `filters`, opens both queries and fills the
    // report's captions.
    void prepare(const MapFilters& filters);
    // Opens both queries over the sources' current rows.
    void open();

    QString emptyMessage() const;

    // Per category and SIF group: PRODUCAO, RECEBIMENTOS, VENDAS, SALDO (the
    // net), DATAS_CORTADAS, PESO_CORTADO, PESO_NO_MAPA (what the stock map
    // prints for the pair: the net plus the cut) and CORTES (each cut date
    // with its amount, as text).
    Query Q_Reconciliacao;
    // Per date, category and SIF group whose sum the stock map cut: SALDO
    // (below zero) and PESO_CORTADO.
    Query Q_Cortes;
    report::Report ppConciliacaoEstoque{QStringLiteral("ppConciliacaoEstoque")};

private:
    void buildLayout();

    std::vector<MapStep*> m_sources;
    PageFrameLayout m_frame;
    report::QueryDataSource m_pipeline{Q_Reconciliacao};
    double m_codigoEmpresa = 0;
};

} // namespace pcp063
