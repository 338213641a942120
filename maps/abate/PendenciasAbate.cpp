/*
 * Looks for purchase orders with cattle received in the period and no slaughter lot of any date,
 * and returns that statement with the Portuguese wording for one or several of them. The statement
 * is constant text, so company, period and slaughter line reach it only as named parameters.
 */
#include "maps/Pendencias.h"
#include "maps/abate/MapaAbate.h"

namespace pcp063 {

namespace {

// Cattle received on a purchase order that has no slaughter lot yet, of
// the slaughter line the user chose (0: every line).
const char* const kGadoSemAbateSql = R"SQL(
SELECT 'Ordem de compra ' || CAST(oc.id_ordem_compra_gado AS varchar) AS documento,
       MIN(rg.data_recebimento) AS dia, SUM(COALESCE(rg.quantidade, 0)) AS quantidade
  FROM tavro_pec.recebimento_gado rg
  JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = rg.id_ordem_compra_gado
 WHERE (:empresa = 0 OR oc.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(oc.codigo_empresa) = 1
   AND rg.data_recebimento >= date_trunc('day', :inicio)
   AND rg.data_recebimento <= date_trunc('day', :fim) + interval '23:59:59'
   AND (:linha_abate = 0 OR oc.id_linha_producao = :linha_abate)
   AND NOT EXISTS (SELECT 1 FROM tavro_pec.lote_abate la WHERE la.id_ordem_compra_gado = oc.id_ordem_compra_gado)
 GROUP BY oc.id_ordem_compra_gado
 ORDER BY 2, 1)SQL";

} // namespace

// Heads and first day cover only receipts inside the period: if it starts on the 1st, an order
// received on the 30th before and on the 2nd shows the 2nd and that day's heads. One lot, however
// small, takes the whole order off the list.
UnfinishedDesign MapaAbate::unfinished(const MapFilters&) const
{
    return {QString::fromUtf8(kGadoSemAbateSql),
            {},
            {QStringLiteral("ordens de compra com gado recebido e ainda não abatido"),
             QStringLiteral("Uma ordem de compra com gado recebido e ainda não abatido"), QStringLiteral("recebido em"),
             QStringLiteral("recebido em"), QStringLiteral("o mapa as mostra quando o gado for abatido"),
             QStringLiteral("o mapa a mostra quando o gado for abatido"), QStringLiteral("cab.")}};
}

} // namespace pcp063
