#include "maps/MapFilters.h"
#include "maps/RegrasDocumento.h"
#include "maps/abate/MapaAbate.h"

namespace pcp063 {

namespace {

// Each half carcass weighed in the period and the weeks before it, against
// its species' usual half: a digit typed wrong on one half moves the
// carcass by half as much.
const char* const kCarcacasSql = R"SQL(
    SELECT 'Lote ' || CAST(la.sequencia AS varchar) || ', carcaça ' || COALESCE(CAST(c.sequencia_carcaca AS varchar), '?')
               AS documento,
           la.data_abate AS dia, cp.id_especie_gado AS grupo, eg.descricao AS detalhe, meia.peso
      FROM tavro_pec.carcaca_pesagem c
     CROSS JOIN LATERAL (VALUES (c.peso1), (c.peso2)) meia (peso)
      JOIN tavro_pec.lote_abate la ON la.id_lote_abate = c.id_lote_abate
      JOIN tavro_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = c.id_classificacao_pesagem
      JOIN tavro_pec.especie_gado eg ON eg.id_especie_gado = cp.id_especie_gado
     WHERE (:empresa = 0 OR la.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(la.codigo_empresa) = 1
       AND la.data_abate >= :desde
       AND la.data_abate <= date_trunc('day', :fim) + interval '23:59:59')SQL";

// A lot slaughtered before the first cattle of its purchase order were
// received.
const char* const kAbatidoAntesSql = R"SQL(
SELECT 'Lote ' || CAST(la.sequencia AS varchar) AS documento, la.data_abate AS dia,
       COALESCE((SELECT SUM(c.peso1 + c.peso2) FROM tavro_pec.carcaca_pesagem c
                  WHERE c.id_lote_abate = la.id_lote_abate), 0) AS quantidade,
       CAST(NULL AS numeric) AS referencia, MIN(rg.data_recebimento) AS outro_dia,
       'ordem de compra ' || CAST(la.id_ordem_compra_gado AS varchar) AS detalhe
  FROM tavro_pec.lote_abate la
  JOIN tavro_pec.recebimento_gado rg ON rg.id_ordem_compra_gado = la.id_ordem_compra_gado
 WHERE (:empresa = 0 OR la.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(la.codigo_empresa) = 1
   AND la.data_abate >= date_trunc('day', :inicio)
   AND la.data_abate <= date_trunc('day', :fim) + interval '23:59:59'
 GROUP BY la.id_lote_abate, la.sequencia, la.data_abate, la.id_ordem_compra_gado
HAVING MIN(rg.data_recebimento) > la.data_abate
 ORDER BY 2, 1)SQL";

// A lot of this company slaughtering cattle bought on another company's
// purchase order.
const char* const kOrdemDeOutraEmpresaSql = R"SQL(
SELECT 'Lote ' || CAST(la.sequencia AS varchar) AS documento, la.data_abate AS dia,
       COALESCE((SELECT SUM(c.peso1 + c.peso2) FROM tavro_pec.carcaca_pesagem c
                  WHERE c.id_lote_abate = la.id_lote_abate), 0) AS quantidade,
       CAST(NULL AS numeric) AS referencia, CAST(NULL AS timestamp) AS outro_dia,
       'ordem de compra ' || CAST(oc.id_ordem_compra_gado AS varchar) || ', da empresa '
           || CAST(oc.codigo_empresa AS varchar) AS detalhe
  FROM tavro_pec.lote_abate la
  JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
 WHERE oc.codigo_empresa <> la.codigo_empresa
   AND (:empresa = 0 OR la.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(la.codigo_empresa) = 1
   AND la.data_abate >= date_trunc('day', :inicio)
   AND la.data_abate <= date_trunc('day', :fim) + interval '23:59:59'
 ORDER BY 2, 1)SQL";

// The lots in the dated-away rule's window.
const char* const kLotesSql = R"SQL(
    SELECT 'Lote ' || CAST(la.sequencia AS varchar) || ' (' || CAST(la.id_lote_abate AS varchar) || ')' AS documento,
           la.data_abate AS dia,
           COALESCE((SELECT SUM(c.peso1 + c.peso2) FROM tavro_pec.carcaca_pesagem c
                      WHERE c.id_lote_abate = la.id_lote_abate), 0) AS quantidade
      FROM tavro_pec.lote_abate la
     WHERE la.data_abate BETWEEN j.de AND j.ate
       AND (:empresa = 0 OR la.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(la.codigo_empresa) = 1)SQL";

} // namespace

std::vector<DocumentRule> MapaAbate::documentRules(const MapFilters& filters) const
{
    using K = DocumentRule::Kind;
    return {
        // Read per use: a lot's weighings are found by its date, and
        // labelling every half of five weeks (each a text of its own) cost
        // more than reading them again.
        unusualWeightRule(kCarcacasSql, filters, {},
         QStringLiteral("%1 tem uma meia carcaça de %2 kg; o usual de %5 é %3 kg"), ItemsRead::PerUse),
        {K::ImpossibleOrder, QString::fromUtf8(kAbatidoAntesSql), {},
         QStringLiteral("%1 (%2 kg) abatido antes de receber o gado da %5, recebido em %4")},
        {K::OtherCompany, QString::fromUtf8(kOrdemDeOutraEmpresaSql), {},
         QStringLiteral("%1 (%2 kg) abate gado da %5")},
        {K::DatedAway, datedAwaySql(kLotesSql), {},
         QStringLiteral("%1 (%2 kg) datado fora do período, %5: o mapa do período não o mostra")},
    };
}

} // namespace pcp063
