#include "maps/MapFilters.h"
#include "maps/RegrasDocumento.h"
#include "maps/producao/MapaProducao.h"

namespace pcp063 {

namespace {

// The boxes produced in the period and the weeks before it, each against its
// product's usual box.
const char* const kCaixasSql = R"SQL(
    SELECT 'Caixa ' || CAST(le.id_lote_entrada AS varchar) AS documento, le.data_producao AS dia,
           le.sequencial_produto AS grupo, 'produto ' || CAST(le.sequencial_produto AS varchar) AS detalhe, le.peso
      FROM tavro_pcp.lote_entrada le
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
     WHERE le.producao = 1 AND le.especie_movimento = 'PRD' AND le.cancelado = 0
       AND (:empresa = 0 OR tp.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(tp.codigo_empresa) = 1
       AND le.data_producao >= :desde
       AND le.data_producao <= date_trunc('day', :fim) + interval '23:59:59')SQL";

// A box produced before its PCP table was programmed (its day) or after
// the table closed.
const char* const kCaixaForaDaTabelaSql = R"SQL(
SELECT 'Caixa ' || CAST(le.id_lote_entrada AS varchar) AS documento, le.data_producao AS dia,
       le.peso AS quantidade, CAST(NULL AS numeric) AS referencia,
       CASE WHEN le.data_producao < date_trunc('day', tp.data_programacao) THEN tp.data_programacao
            ELSE tp.data_fechamento END AS outro_dia,
       CASE WHEN le.data_producao < date_trunc('day', tp.data_programacao)
            THEN 'programada'
            ELSE 'fechada' END || ' a tabela PCP ' || CAST(tp.id_tabela_pcp AS varchar) AS detalhe
  FROM tavro_pcp.lote_entrada le
  JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
 WHERE le.producao = 1 AND le.especie_movimento = 'PRD' AND le.cancelado = 0
   AND (le.data_producao < date_trunc('day', tp.data_programacao) OR le.data_producao > tp.data_fechamento)
   AND (:empresa = 0 OR tp.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(tp.codigo_empresa) = 1
   AND le.data_producao >= date_trunc('day', :inicio)
   AND le.data_producao <= date_trunc('day', :fim) + interval '23:59:59'
 ORDER BY 2, 1)SQL";

// A box of another company's register on this company's PCP table.
const char* const kCaixaDeOutraEmpresaSql = R"SQL(
SELECT 'Caixa ' || CAST(le.id_lote_entrada AS varchar) AS documento, le.data_producao AS dia,
       le.peso AS quantidade, CAST(NULL AS numeric) AS referencia, CAST(NULL AS timestamp) AS outro_dia,
       'empresa ' || CAST(le.codigo_empresa AS varchar) || ', na tabela PCP ' || CAST(tp.id_tabela_pcp AS varchar)
           AS detalhe
  FROM tavro_pcp.lote_entrada le
  JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
 WHERE le.producao = 1 AND le.especie_movimento = 'PRD' AND le.cancelado = 0
   AND le.codigo_empresa <> tp.codigo_empresa
   AND (:empresa = 0 OR tp.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(tp.codigo_empresa) = 1
   AND le.data_producao >= date_trunc('day', :inicio)
   AND le.data_producao <= date_trunc('day', :fim) + interval '23:59:59'
 ORDER BY 2, 1)SQL";

// The boxes in the dated-away rule's window.
const char* const kCaixasNaJanelaSql = R"SQL(
    SELECT 'Caixa ' || CAST(le.id_lote_entrada AS varchar) AS documento, le.data_producao AS dia,
           le.peso AS quantidade
      FROM tavro_pcp.lote_entrada le
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
     WHERE le.data_producao BETWEEN j.de AND j.ate
       AND le.producao = 1 AND le.especie_movimento = 'PRD' AND le.cancelado = 0
       AND (:empresa = 0 OR tp.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(tp.codigo_empresa) = 1)SQL";

} // namespace

std::vector<DocumentRule> MapaProducao::documentRules(const MapFilters& filters) const
{
    using K = DocumentRule::Kind;
    return {
        unusualWeightRule(kCaixasSql, filters, {},
         QStringLiteral("%1 pesa %2 kg; o usual do %5 é %3 kg por caixa")),
        {K::ImpossibleOrder, QString::fromUtf8(kCaixaForaDaTabelaSql), {},
         QStringLiteral("%1 produzida fora da vida da sua tabela: %5 em %4")},
        {K::OtherCompany, QString::fromUtf8(kCaixaDeOutraEmpresaSql), {},
         QStringLiteral("%1 (%2 kg) é registrada à %5")},
        {K::DatedAway, datedAwaySql(kCaixasNaJanelaSql), {},
         QStringLiteral("%1 (%2 kg) datada fora do período, %5: o mapa do período não a mostra")},
    };
}

} // namespace pcp063
