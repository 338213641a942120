#include "db/Query.h"
#include "maps/Pendencias.h"
#include "maps/vendas/MapaVendas.h"

namespace pcp063 {

namespace {

// Orders not invoiced, dated in the period by the invoicing date they
// carry or, without one, by the order's date; container orders (but
// shipments to a warehouse) are the international map's, the rest the
// state map's (:exterior 1: the international map).
const char* const kPedidosNaoFaturadosSql = R"SQL(
SELECT 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento,
       COALESCE(pe.data_faturamento, pe.data_pedido) AS dia,
       COALESCE((SELECT SUM(ip.quantidade_peso) FROM tavro_ven.item_pedido ip
                  WHERE ip.id_pedido = pe.id_pedido), 0) AS quantidade
  FROM tavro_ven.pedido pe
  LEFT JOIN tavro_ven.categoria_pedido cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
 WHERE pe.situacao IS DISTINCT FROM 'F'
   AND (:empresa = 0 OR pe.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(pe.codigo_empresa) = 1
   AND COALESCE(pe.data_faturamento, pe.data_pedido) >= date_trunc('day', :inicio)
   AND COALESCE(pe.data_faturamento, pe.data_pedido) <= date_trunc('day', :fim) + interval '23:59:59'
   AND (EXISTS (SELECT 1 FROM tavro_ven.container ct WHERE ct.id_pedido = pe.id_pedido)
        AND cp.operacao IS DISTINCT FROM 'R') = (:exterior = 1)
 ORDER BY 2, 1)SQL";

} // namespace

UnfinishedDesign MapaVendas::unfinished(const MapFilters&) const
{
    const int exterior = m_design.international ? 1 : 0;
    return {QString::fromUtf8(kPedidosNaoFaturadosSql),
            [exterior](Query& query) { query.param(QStringLiteral("exterior")).setInteger(exterior); },
            {QStringLiteral("pedidos não faturados"), QStringLiteral("Um pedido não faturado"), QStringLiteral("de"),
             QStringLiteral("de"), QStringLiteral("o mapa os mostra quando forem faturados"),
             QStringLiteral("o mapa o mostra quando for faturado"), QStringLiteral("kg")}};
}

} // namespace pcp063
