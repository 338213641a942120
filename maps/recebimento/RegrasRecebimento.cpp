/*
 * Supplies the reception map's four document checks: boxes of unusual weight, receptions closed
 * before they were received, boxes whose lot belongs to another company, and receptions dated
 * outside the period. Each check pairs a statement with a Portuguese message and a binder for the
 * one parameter that depends on the map's design. The statements share one scope, so a change to
 * the company, permission or sender test has to be made in all four. A sender with no register or
 * no state counts as domestic, because the COALESCE turns its unknown test into FALSE.
 */
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/RegrasDocumento.h"
#include "maps/recebimento/MapaRecebimento.h"

namespace pcp063 {

namespace {

// The items received from the senders of the map's scope (:exterior 1:
// foreign ones), a box's weight against its product's usual one.
const char* const kItensSql = R"SQL(
    SELECT 'Recepção ' || CAST(rp.id_recepcao_produto AS varchar)
           || COALESCE(', caixa ' || CAST(irp.numero_caixa AS varchar), '') AS documento,
           rp.data_recepcao AS dia, irp.sequencial_produto AS grupo,
           'produto ' || CAST(irp.sequencial_produto AS varchar) AS detalhe, irp.peso
      FROM tavro_ven.item_recepcao_produto irp
      JOIN tavro_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
     WHERE (:empresa = 0 OR rp.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(rp.codigo_empresa) = 1
       AND rp.data_recepcao >= :desde
       AND rp.data_recepcao <= date_trunc('day', :fim) + interval '23:59:59'
       AND COALESCE(e.uf = 'EX', FALSE) = (:exterior = 1))SQL";

// A reception closed before it was received.
const char* const kEncerradaAntesSql = R"SQL(
SELECT 'Recepção ' || CAST(rp.id_recepcao_produto AS varchar) AS documento, rp.data_recepcao AS dia,
       COALESCE((SELECT SUM(i.peso) FROM tavro_ven.item_recepcao_produto i
                  WHERE i.id_recepcao_produto = rp.id_recepcao_produto), 0) AS quantidade,
       CAST(NULL AS numeric) AS referencia, rp.data_encerramento AS outro_dia, CAST(NULL AS text) AS detalhe
  FROM tavro_ven.recepcao_produto rp
  LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
 WHERE rp.data_encerramento < rp.data_recepcao
   AND (:empresa = 0 OR rp.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(rp.codigo_empresa) = 1
   AND rp.data_recepcao >= date_trunc('day', :inicio)
   AND rp.data_recepcao <= date_trunc('day', :fim) + interval '23:59:59'
   AND COALESCE(e.uf = 'EX', FALSE) = (:exterior = 1)
 ORDER BY 2, 1)SQL";

// A reception's boxes whose latest entry lot as received belongs to
// another company than the reception's: another plant's boxes filed here.
const char* const kCaixaDeOutraEmpresaSql = R"SQL(
SELECT 'Recepção ' || CAST(rp.id_recepcao_produto AS varchar) || ', caixa ' || CAST(irp.numero_caixa AS varchar)
           AS documento,
       rp.data_recepcao AS dia, irp.peso AS quantidade, CAST(NULL AS numeric) AS referencia,
       CAST(NULL AS timestamp) AS outro_dia, 'empresa ' || CAST(le.codigo_empresa AS varchar) AS detalhe
  FROM tavro_ven.item_recepcao_produto irp
  JOIN tavro_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto
  LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
  JOIN LATERAL (SELECT l.codigo_empresa FROM tavro_pcp.lote_entrada l
                 WHERE l.numero_caixa = irp.numero_caixa AND l.especie_movimento = 'REC'
                 ORDER BY l.id_lote_entrada DESC LIMIT 1) le ON TRUE
 WHERE le.codigo_empresa <> rp.codigo_empresa
   AND (:empresa = 0 OR rp.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(rp.codigo_empresa) = 1
   AND rp.data_recepcao >= date_trunc('day', :inicio)
   AND rp.data_recepcao <= date_trunc('day', :fim) + interval '23:59:59'
   AND COALESCE(e.uf = 'EX', FALSE) = (:exterior = 1)
 ORDER BY 2, 1)SQL";

// The receptions of the map's scope in the dated-away rule's window.
const char* const kRecepcoesSql = R"SQL(
    SELECT 'Recepção ' || CAST(rp.id_recepcao_produto AS varchar) AS documento, rp.data_recepcao AS dia,
           COALESCE((SELECT SUM(i.peso) FROM tavro_ven.item_recepcao_produto i
                      WHERE i.id_recepcao_produto = rp.id_recepcao_produto), 0) AS quantidade
      FROM tavro_ven.recepcao_produto rp
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
     WHERE rp.data_recepcao BETWEEN j.de AND j.ate
       AND (:empresa = 0 OR rp.codigo_empresa = :empresa)
       AND tavro.permissao_empresa(rp.codigo_empresa) = 1
       AND COALESCE(e.uf = 'EX', FALSE) = (:exterior = 1))SQL";

} // namespace

// Nothing is queried here: the method only assembles the rules, and the statements run later with
// whatever binds their remaining parameters, such as :empresa and the period's dates. The filters
// serve the weight rule alone; the other three rules are the same for any filters.
std::vector<DocumentRule> MapaRecebimento::documentRules(const MapFilters& filters) const
{
    // The statements compare the sender's test with (:exterior = 1), so 1 keeps only senders of
    // state "EX" and 0 keeps all the others.
    const int exterior = m_design.imports ? 1 : 0;
    // The value is captured by copy because the rules outlive this call; a reference to the local
    // would dangle by the time a rule's statement is bound.
    const auto scope = [exterior](Query& query) { query.param(QStringLiteral("exterior")).setInteger(exterior); };
    using K = DocumentRule::Kind;
    // The first and last statements are only row sources: the last one reads its window from j.de
    // and j.ate, so it cannot run until datedAwaySql wraps it. The middle two are complete and
    // give the columns the messages draw on: %1 is documento, %2 quantidade, %4 outro_dia and %5
    // detalhe. If a box's newest "REC" lot is of company 2 and its reception of company 1, %5
    // reads "empresa 2"; a box without such a lot is not listed. A reception without items shows 0
    // kg, and one still open never counts as closed too early.
    return {
        unusualWeightRule(kItensSql, filters, scope,
         QStringLiteral("%1 pesa %2 kg; o usual do %5 é %3 kg por caixa")),
        {K::ImpossibleOrder, QString::fromUtf8(kEncerradaAntesSql), scope,
         QStringLiteral("%1 encerrada em %4, antes de recebida")},
        {K::OtherCompany, QString::fromUtf8(kCaixaDeOutraEmpresaSql), scope,
         QStringLiteral("%1 (%2 kg) é registrada à %5, não à empresa da recepção")},
        {K::DatedAway, datedAwaySql(kRecepcoesSql), scope,
         QStringLiteral("%1 (%2 kg) datada fora do período, %5: o mapa do período não a mostra")},
    };
}

} // namespace pcp063
