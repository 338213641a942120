#include "maps/Pendencias.h"
#include "maps/producao/MapaProducao.h"

namespace pcp063 {

namespace {

// PCP tables programmed in the period and not closed by its end: what
// their items say they produced is on no map of the period.
const char* const kTabelasAbertasSql = R"SQL(
SELECT 'Tabela PCP ' || CAST(tp.id_tabela_pcp AS varchar) AS documento, tp.data_programacao AS dia,
       COALESCE((SELECT SUM(it.quantidade_produzida) FROM tavro_pcp.item_tabela_pcp it
                  WHERE it.id_tabela_pcp = tp.id_tabela_pcp), 0) AS quantidade
  FROM tavro_pcp.tabela_pcp tp
 WHERE (tp.data_fechamento IS NULL OR tp.data_fechamento > date_trunc('day', :fim) + interval '23:59:59')
   AND (:empresa = 0 OR tp.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(tp.codigo_empresa) = 1
   AND tp.data_programacao >= date_trunc('day', :inicio)
   AND tp.data_programacao <= date_trunc('day', :fim) + interval '23:59:59'
 ORDER BY 2, 1)SQL";

} // namespace

UnfinishedDesign MapaProducao::unfinished(const MapFilters&) const
{
    return {QString::fromUtf8(kTabelasAbertasSql),
            {},
            {QStringLiteral("tabelas PCP não fechadas até o fim do período"),
             QStringLiteral("Uma tabela PCP não fechada até o fim do período"), QStringLiteral("programadas em"),
             QStringLiteral("programada em"),
             QStringLiteral("o que produziram entra no mapa do período em que forem fechadas"),
             QStringLiteral("o que produziu entra no mapa do período em que for fechada")}};
}

} // namespace pcp063
