#include "maps/MapFilters.h"
#include "maps/RegrasDocumento.h"
#include "maps/producao/MapaProducao.h"

namespace pcp063 {

namespace {

// The boxes produced in the period and the weeks before it, each against its
// product's usual box, with their PCP table for the rules read alongside.
const char* const kCaixasSql = R"SQL(
    SELECT 'Caixa ' || CAST(le.id_lote_entrada AS varchar) AS documento, le.data_producao AS dia,
           le.sequencial_produto AS grupo, 'produto ' || CAST(le.sequencial_produto AS varchar) AS detalhe, le.peso,
           le.codigo_empresa AS empresa_caixa, tp.codigo_empresa AS empresa_tabela, tp.id_tabela_pcp,
           tp.data_programacao, tp.data_fechamento
      FROM tavro_pcp.lote_entrada le
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
     WHERE le.producao = 1 AND le.especie_movimento = 'PRD' AND le.cancelado = 0
       AND (:empresa = 0 OR tp.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(tp.codigo_empresa) = 1
       AND le.data_producao >= :desde
       AND le.data_producao <= date_trunc('day', :fim) + interval '23:59:59')SQL";

// A box of the period produced before its PCP table was programmed (its
// day) or after the table closed.
const char* const kCaixaForaDaTabelaSql = R"SQL(
        SELECT i.documento, i.dia, i.peso AS quantidade, CAST(NULL AS numeric) AS referencia,
               CASE WHEN i.dia < date_trunc('day', i.data_programacao) THEN i.data_programacao
                    ELSE i.data_fechamento END AS outro_dia,
               CASE WHEN i.dia < date_trunc('day', i.data_programacao)
                    THEN 'programada'
                    ELSE 'fechada' END || ' a tabela PCP ' || CAST(i.id_tabela_pcp AS varchar) AS detalhe
          FROM item i
         WHERE i.dia >= date_trunc('day', :inicio)
           AND (i.dia < date_trunc('day', i.data_programacao) OR i.dia > i.data_fechamento))SQL";

// A box of the period of another company's register on this company's PCP
// table.
const char* const kCaixaDeOutraEmpresaSql = R"SQL(
        SELECT i.documento, i.dia, i.peso AS quantidade, CAST(NULL AS numeric) AS referencia,
               CAST(NULL AS timestamp) AS outro_dia,
               'empresa ' || CAST(i.empresa_caixa AS varchar) || ', na tabela PCP ' || CAST(i.id_tabela_pcp AS varchar)
                   AS detalhe
          FROM item i
         WHERE i.dia >= date_trunc('day', :inicio)
           AND i.empresa_caixa <> i.empresa_tabela)SQL";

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
    // The box rules read the boxes once, with the weight rule.
    std::vector<DocumentRule> rules = unusualWeightRules(
        kCaixasSql, filters, {}, QStringLiteral("%1 pesa %2 kg; o usual do %5 é %3 kg por caixa"),
        {{K::ImpossibleOrder, kCaixaForaDaTabelaSql,
          QStringLiteral("%1 produzida fora da vida da sua tabela: %5 em %4")},
         {K::OtherCompany, kCaixaDeOutraEmpresaSql, QStringLiteral("%1 (%2 kg) é registrada à %5")}});
    rules.push_back({K::DatedAway, datedAwaySql(kCaixasNaJanelaSql), {},
                     QStringLiteral("%1 (%2 kg) datada fora do período, %5: o mapa do período não a mostra")});
    return rules;
}

} // namespace pcp063
