/*
 * Builds the rules that list questionable documents behind a sales map: returns heavier than the
 * order's sale of the product, entry notes dated before the order's invoicing day, and invoiced
 * orders dated outside the period. Each rule joins a statement, the scope that binds :exterior,
 * and a Portuguese message with numbered places. The first two statements yield the same six
 * columns; the orders one yields just documento, dia and quantidade and reads its window from j.de
 * and j.ate, which it does not define, so it goes through datedAwaySql() first. The values of
 * :empresa, :inicio and :fim are not bound here.
 */
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/RegrasDocumento.h"
#include "maps/vendas/MapaVendas.h"

namespace pcp063 {

namespace {

// A return of more of a product than its order sold of it, dated as the
// map dates its returns (the state map by the entry note, the
// international one by the order's invoice), of the map's customers
// (:exterior 1: foreign ones).
const char* const kDevolucaoAcimaSql = R"SQL(
SELECT 'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar) || ', pedido ' || CAST(pe.id_pedido AS varchar)
           AS documento,
       CASE WHEN :exterior = 1 THEN pe.data_faturamento ELSE ne.data_entrada END AS dia,
       SUM(ild.peso) AS quantidade,
       COALESCE((SELECT SUM(ip.quantidade_peso) FROM tavro_ven.item_pedido ip
                  WHERE ip.id_pedido = pe.id_pedido AND ip.sequencial_produto = ild.sequencial_produto), 0)
           AS referencia,
       CAST(NULL AS timestamp) AS outro_dia, 'produto ' || CAST(ild.sequencial_produto AS varchar) AS detalhe
  FROM tavro_ven.pedido pe
  JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
  LEFT JOIN tavro_mat.nota_entrada ne ON ne.id_nota_entrada = b.id_nota_entrada
  JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
  JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
  JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
 WHERE (:empresa = 0 OR pe.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(pe.codigo_empresa) = 1
   AND COALESCE(c.uf = 'EX', FALSE) = (:exterior = 1)
   AND CASE WHEN :exterior = 1 THEN pe.data_faturamento ELSE ne.data_entrada END >= date_trunc('day', :inicio)
   AND CASE WHEN :exterior = 1 THEN pe.data_faturamento ELSE ne.data_entrada END
       <= date_trunc('day', :fim) + interval '23:59:59'
 GROUP BY b.id_boletim_ocorrencia_dev, pe.id_pedido, pe.data_faturamento, ne.data_entrada, ild.sequencial_produto
HAVING SUM(ild.peso) > COALESCE((SELECT SUM(ip.quantidade_peso) FROM tavro_ven.item_pedido ip
                                  WHERE ip.id_pedido = pe.id_pedido AND ip.sequencial_produto = ild.sequencial_produto), 0)
 ORDER BY 2, 1)SQL";

// A return's entry note dated before the day its order was invoiced.
const char* const kNotaAntesDaFaturaSql = R"SQL(
SELECT 'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar) || ', nota de entrada '
           || CAST(ne.id_nota_entrada AS varchar) AS documento,
       ne.data_entrada AS dia,
       COALESCE((SELECT SUM(ild.peso) FROM tavro_ven.lote_devolucao ld
                   JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
                  WHERE ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev), 0) AS quantidade,
       CAST(NULL AS numeric) AS referencia, pe.data_faturamento AS outro_dia,
       'pedido ' || CAST(pe.id_pedido AS varchar) AS detalhe
  FROM tavro_ven.pedido pe
  JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
  JOIN tavro_mat.nota_entrada ne ON ne.id_nota_entrada = b.id_nota_entrada
  JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
 WHERE date_trunc('day', ne.data_entrada) < date_trunc('day', pe.data_faturamento)
   AND (:empresa = 0 OR pe.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(pe.codigo_empresa) = 1
   AND COALESCE(c.uf = 'EX', FALSE) = (:exterior = 1)
   AND ne.data_entrada >= date_trunc('day', :inicio)
   AND ne.data_entrada <= date_trunc('day', :fim) + interval '23:59:59'
 ORDER BY 2, 1)SQL";

// The invoiced orders of the map's customers in the dated-away rule's
// window.
const char* const kPedidosSql = R"SQL(
    SELECT 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento, pe.data_faturamento AS dia,
           COALESCE((SELECT SUM(ip.quantidade_peso) FROM tavro_ven.item_pedido ip
                      WHERE ip.id_pedido = pe.id_pedido), 0) AS quantidade
      FROM tavro_ven.pedido pe
      JOIN tavro_fin.cliente c ON c.id_cliente = pe.id_cliente
     WHERE pe.data_faturamento BETWEEN j.de AND j.ate
       AND pe.situacao = 'F'
       AND (:empresa = 0 OR pe.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(pe.codigo_empresa) = 1
       AND COALESCE(c.uf = 'EX', FALSE) = (:exterior = 1))SQL";

} // namespace

// The filters are not read; the rules vary only with the map's design. A return of 120 kg against
// 100 kg sold is listed, one of exactly 100 kg is not, and a product absent from the order counts
// as 0 kg sold. A domestic return without an entry note has no date and drops out, while a foreign
// one takes the order's invoice date and stays. The entry note rule compares whole days, so a note
// entered earlier on the invoicing day itself is not listed.
std::vector<DocumentRule> MapaVendas::documentRules(const MapFilters&) const
{
    // The statements compare this number with 1. A customer without a state counts as domestic:
    // its COALESCE gives FALSE, which matches only when the number is 0.
    const int exterior = m_design.international ? 1 : 0;
    // The number is captured by value because the returned rules keep this function after the
    // method has ended. All three statements name :exterior, so one scope serves them.
    const auto scope = [exterior](Query& query) { query.param(QStringLiteral("exterior")).setInteger(exterior); };
    using K = DocumentRule::Kind;
    // In the first two messages %1 is documento, %2 quantidade, %3 referencia, %4 outro_dia and %5
    // detalhe, so changing what a column holds changes the sentence.
    return {
        {K::ReturnAboveSale, QString::fromUtf8(kDevolucaoAcimaSql), scope,
         QStringLiteral("%1 devolve %2 kg do %5, e o pedido vendeu %3 kg dele")},
        {K::ImpossibleOrder, QString::fromUtf8(kNotaAntesDaFaturaSql), scope,
         QStringLiteral("%1 dada entrada antes do faturamento do %5, em %4")},
        {K::DatedAway, datedAwaySql(kPedidosSql), scope,
         QStringLiteral("%1 (%2 kg) faturado fora do período, %5: o mapa do período não o mostra")},
    };
}

} // namespace pcp063
