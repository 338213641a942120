#include "maps/producao/MapaProducaoSql.h"

#include "maps/Cobertura.h"

namespace pcp063 {

namespace {

// The classification's blocks, the same for weighed rows and supplement:
// the groups the user excludes, the SIF group and the category (`%1`: the
// product's category, or only an active one). Both always-on blocks take
// every row with a value when their parameter is 0.
const char* const kClassificationBlocks =
    "/*INSP_CODIGO_NAO(I)*/ AND inf.codigo_inspecao NOT IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 2) /*INSP_CODIGO_NAO(F)*/\n"
    "       /*CODIGO_INSPECAO(I)*/ AND (inf.codigo_inspecao = CAST(:CODIGO_INSP AS numeric) OR (CAST(:CODIGO_INSP AS numeric) = 0 AND inf.codigo_inspecao IS NOT NULL)) /*CODIGO_INSPECAO(F)*/\n"
    "       /*CATEGORIA_SIF(I)*/ AND (%1 = CAST(:CODIGO_CATEGORIA AS numeric) OR (CAST(:CODIGO_CATEGORIA AS numeric) = 0 AND %1 IS NOT NULL)) /*CATEGORIA_SIF(F)*/";

QString classificationBlocks(const char* category)
{
    return QString::fromLatin1(kClassificationBlocks).arg(QString::fromLatin1(category));
}

// The production statement's text before its supplementary source rows.
//
// Weighed production is boxes (lot entries) and weighings of the company's
// production lines that the session user works on, in the period extended
// to the end day's last second. It is classified by SIF group (inner join:
// a product without a valid group is in no row) and category (outer join: a
// product of an inactive category gives a row without one), and summed per
// production time and pair, once: the map shows it and the supplement's
// exclusion reads its pairs.
//
// The company's valid boxes are found first, through its PCP tables, and
// kept: the planner cannot estimate the table join (its "+ 0" hides the
// column's statistics) and would otherwise look up every company's boxes
// before keeping one company's. The deboned-box test is an IN, which the
// planner hashes once; as an EXISTS inside the OR it priced every box as
// an index probe and refused a parallel scan.
//
// Every optional filter is a block the map switches on and off. A block's
// parameter of 0 takes every row whose column has a value; it is written
// "col = :p OR (:p = 0 AND col IS NOT NULL)" rather than comparing the
// column with itself, which the planner cannot estimate (it then loops over
// a year's boxes once per product).
const char* const kWeighedSql = R"SQL(WITH linha_permitida AS (
    SELECT lp.id_linha_producao
      FROM tavro_pcp.linha_producao lp
      JOIN tavro_pcp.usuario_linha_producao ul ON ul.id_linha_producao = lp.id_linha_producao
     WHERE tavro.permissao_empresa(lp.codigo_empresa) = 1
       AND ul.usuario = TRIM(session_user)
       AND lp.codigo_empresa = :CODIGO_EMPRESA
), caixa AS MATERIALIZED (
    SELECT le.id_lote_entrada, le.sequencial_produto, le.id_parametro_lote, le.id_item_tabela_pcp,
           le.id_tabela_pcp, le.id_linha_producao, le.id_local_producao, le.data_producao, le.data_etiqueta,
           le.peso, fa.codigo_familia AS codigo_familia_rend
      FROM tavro_pcp.tabela_pcp tp
      JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = tp.id_linha_producao
      JOIN tavro_pcp.usuario_linha_producao ul ON ul.id_linha_producao = lp.id_linha_producao
      JOIN tavro_fis.empresa em ON em.codigo_empresa = lp.codigo_empresa
      LEFT JOIN tavro_pcp.familia fa ON fa.id_familia = tp.id_familia
      JOIN tavro_pcp.lote_entrada le ON tp.id_tabela_pcp = le.id_tabela_pcp + 0
     WHERE le.producao = 1
       AND le.especie_movimento = :especie_movimento
       AND tp.operacao = :operacao
       AND le.item_pedido_lote_armazenagem IS NULL
       AND tavro.permissao_empresa(em.codigo_empresa) = 1
       AND ul.usuario = TRIM(session_user)
       AND lp.codigo_empresa = :CODIGO_EMPRESA
       AND le.data_producao >= date_trunc('day', :DATA_INICIAL)
       AND le.data_producao <= date_trunc('day', :DATA_FINAL) + interval '23:59:59'
       AND (le.data_cancelamento IS NULL
            OR date_trunc('day', le.data_cancelamento) > le.data_producao
            OR (le.cancelado = 1 AND le.id_lote_entrada IN (SELECT pd.id_lote_entrada
                                                              FROM tavro_pec.pesagem_desossa pd)))
), entrada_fonte AS (
    -- every box of the company's tables in the period, with the first link
    -- it lacks or the filter it fails; the map takes the boxes without one
    SELECT le.id_local_producao, le.data_producao, date_trunc('day', le.data_etiqueta) AS data_etiqueta,
           p.id_categoria_sif, p.id_inspecao_federal, p.comestivel, le.peso, pl.sobra_producao,
           'Caixa ' || CAST(le.id_lote_entrada AS varchar) AS documento, le.sequencial_produto AS produto,
           CASE WHEN p.sequencial_produto IS NULL THEN 'Produto sem cadastro'
                WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
                WHEN m.codigo_material IS NULL THEN 'Produto sem material'
                WHEN pl.id_parametro_lote IS NULL THEN 'Caixa sem parâmetro de lote'
                WHEN it.id_item_tabela_pcp IS NULL THEN 'Caixa sem item de tabela PCP'
                WHEN (TRUE
       /*NRO_LOTE(I)*/ AND (pl.numero_lote = CAST(:P_NUMERO_LOTE AS numeric) OR (CAST(:P_NUMERO_LOTE AS numeric) = 0 AND pl.numero_lote IS NOT NULL)) /*NRO_LOTE(F)*/
       /*TABELA(I)*/ AND (COALESCE(le.id_tabela_pcp, 0) = CAST(:ID_TABELA_PCP AS numeric) OR (CAST(:ID_TABELA_PCP AS numeric) = 0 AND COALESCE(le.id_tabela_pcp, 0) IS NOT NULL)) /*TABELA(F)*/
       /*GRUPO(I)*/ AND (m.codigo_grupo = CAST(:CODIGO_GRUPO AS numeric) OR (CAST(:CODIGO_GRUPO AS numeric) = 0 AND m.codigo_grupo IS NOT NULL)) /*GRUPO(F)*/
       /*FAMILIA(I)*/ AND (m.codigo_familia = CAST(:CODIGO_FAMILIA AS numeric) OR (CAST(:CODIGO_FAMILIA AS numeric) = 0 AND m.codigo_familia IS NOT NULL)) /*FAMILIA(F)*/
       /*LINHA(I)*/ AND (li.codigo_linha = CAST(:CODIGO_LINHA AS varchar) OR (COALESCE(CAST(:CODIGO_LINHA AS varchar), '0') = '0' AND li.codigo_linha IS NOT NULL)) /*LINHA(F)*/
       /*FAMILIA_REND(I)*/ AND (le.codigo_familia_rend = CAST(:CODIGO_FAMILIA_REND AS numeric) OR (CAST(:CODIGO_FAMILIA_REND AS numeric) = 0 AND le.codigo_familia_rend IS NOT NULL)) /*FAMILIA_REND(F)*/
       /*LINHA_PRODUCAO(I)*/ AND le.id_linha_producao IN (SELECT a.id_linha_producao FROM linha_permitida a WHERE a.id_linha_producao IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 1)) /*LINHA_PRODUCAO(F)*/
       /*LINHA_PRODUCAO_NAO(I)*/ AND le.id_linha_producao NOT IN (SELECT a.id_linha_producao FROM linha_permitida a WHERE a.id_linha_producao IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 3)) /*LINHA_PRODUCAO_NAO(F)*/
                ) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM caixa le
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
      LEFT JOIN tavro_mat.material m ON m.codigo_material = p.codigo_material
      LEFT JOIN tavro_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
      LEFT JOIN tavro_pcp.item_tabela_pcp it ON it.id_item_tabela_pcp = le.id_item_tabela_pcp
), entrada AS (
    SELECT id_local_producao, data_producao, data_etiqueta, id_categoria_sif, id_inspecao_federal, comestivel, peso,
           sobra_producao, documento, produto
      FROM entrada_fonte
     WHERE motivo IS NULL
), pesagem_fonte AS (
    -- every weighing on the company's lines that the user works on, in the
    -- period and not reversed the same day, with the first link it lacks or
    -- the filter it fails
    SELECT CAST(NULL AS numeric) AS id_local_producao, date_trunc('day', pp.data_movimento) AS data_producao,
           date_trunc('day', pp.data_movimento) AS data_etiqueta,
           p.id_categoria_sif, p.id_inspecao_federal, p.comestivel, pp.peso, COALESCE(pl.sobra_producao, 0) AS sobra_producao,
           'Pesagem ' || CAST(pp.id_pesagem_produto AS varchar) AS documento, pp.sequencial_produto AS produto,
           CASE WHEN p.sequencial_produto IS NULL THEN 'Produto sem cadastro'
                WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
                WHEN m.codigo_material IS NULL THEN 'Produto sem material'
                WHEN pl.id_parametro_lote IS NULL THEN 'Pesagem sem parâmetro de lote'
                WHEN (TRUE
       /*NRO_LOTE(I)*/ AND (pl.numero_lote = CAST(:P_NUMERO_LOTE AS numeric) OR (CAST(:P_NUMERO_LOTE AS numeric) = 0 AND pl.numero_lote IS NOT NULL)) /*NRO_LOTE(F)*/
       /*GRUPO(I)*/ AND (m.codigo_grupo = CAST(:CODIGO_GRUPO AS numeric) OR (CAST(:CODIGO_GRUPO AS numeric) = 0 AND m.codigo_grupo IS NOT NULL)) /*GRUPO(F)*/
       /*FAMILIA(I)*/ AND (m.codigo_familia = CAST(:CODIGO_FAMILIA AS numeric) OR (CAST(:CODIGO_FAMILIA AS numeric) = 0 AND m.codigo_familia IS NOT NULL)) /*FAMILIA(F)*/
       /*LINHA(I)*/ AND (li.codigo_linha = CAST(:CODIGO_LINHA AS varchar) OR (COALESCE(CAST(:CODIGO_LINHA AS varchar), '0') = '0' AND li.codigo_linha IS NOT NULL)) /*LINHA(F)*/
       /*FAMILIA_REND(I)*/ AND (fa.codigo_familia = CAST(:CODIGO_FAMILIA_REND AS numeric) OR (CAST(:CODIGO_FAMILIA_REND AS numeric) = 0 AND fa.codigo_familia IS NOT NULL)) /*FAMILIA_REND(F)*/
       /*LINHA_PRODUCAO(I)*/ AND COALESCE(pp.id_linha_producao, 0) IN (SELECT a.id_linha_producao FROM linha_permitida a WHERE a.id_linha_producao IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 1)) /*LINHA_PRODUCAO(F)*/
       /*LINHA_PRODUCAO_NAO(I)*/ AND COALESCE(pp.id_linha_producao, 0) NOT IN (SELECT a.id_linha_producao FROM linha_permitida a WHERE a.id_linha_producao IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 3)) /*LINHA_PRODUCAO_NAO(F)*/
                ) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_pcp.pesagem_produto pp
      -- the line, its user and its company are required by the conditions
      JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = pp.id_linha_producao
      JOIN tavro_pcp.usuario_linha_producao ul ON ul.id_linha_producao = lp.id_linha_producao
      JOIN tavro_fis.empresa em ON em.codigo_empresa = lp.codigo_empresa
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = pp.sequencial_produto
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
      LEFT JOIN tavro_mat.material m ON m.codigo_material = p.codigo_material
      LEFT JOIN tavro_pcp.parametro_lote pl ON pl.id_parametro_lote = pp.id_parametro_lote
      LEFT JOIN tavro_pcp.grupo gp ON gp.id_grupo = p.id_grupo
      LEFT JOIN tavro_pcp.familia fa ON fa.id_familia = gp.id_familia
     WHERE tavro.permissao_empresa(em.codigo_empresa) = 1
       AND ul.usuario = TRIM(session_user)
       AND lp.codigo_empresa = :CODIGO_EMPRESA
       AND pp.data_movimento >= date_trunc('day', :DATA_INICIAL)
       AND pp.data_movimento <= date_trunc('day', :DATA_FINAL) + interval '23:59:59'
       AND (pp.data_estorno IS NULL OR date_trunc('day', pp.data_estorno) > pp.data_movimento)
), pesagem AS (
    SELECT id_local_producao, data_producao, data_etiqueta, id_categoria_sif, id_inspecao_federal, comestivel, peso,
           sobra_producao, documento, produto
      FROM pesagem_fonte
     WHERE motivo IS NULL
), pesado AS (
    -- per production time and pair first (a time's earliest label date,
    -- the largest descriptions and edible text), then per row of the map
    SELECT MAX(d.id_local_producao) AS id_local_producao, MAX(d.data_producao) AS data_producao,
           MAX(d.data_etiqueta) AS data_etiqueta, d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif,
           d.comestivel, SUM(d.quantidade) AS quantidade, SUM(d.peso_sobra) AS peso_sobra
      FROM (SELECT MAX(x.id_local_producao) AS id_local_producao, x.data_producao,
                   MIN(x.data_etiqueta) AS data_etiqueta, cs.id_categoria_sif, MAX(cs.descricao) AS descricao,
                   inf.codigo_inspecao, MAX(inf.descricao) AS desc_sif,
                   MAX(CASE WHEN x.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END) AS comestivel,
                   SUM(x.peso) AS quantidade, SUM(CASE WHEN x.sobra_producao = 1 THEN x.peso ELSE 0 END) AS peso_sobra
              FROM (SELECT * FROM entrada UNION ALL SELECT * FROM pesagem) x
              JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = x.id_inspecao_federal
              LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = x.id_categoria_sif
             WHERE inf.id_inspecao_federal IS NOT NULL
               %1
             GROUP BY x.data_producao, cs.id_categoria_sif, inf.codigo_inspecao) d
     GROUP BY d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif, d.comestivel
), par_pesado AS (
    SELECT DISTINCT w.id_categoria_sif, w.codigo_inspecao FROM pesado w
), fonte AS ()SQL";

// Automatic supplement: stock entries of the ledger, once each, (a) booked
// against a closed PCP table through the product's current account, or (b)
// of offal and by-products without one. The balance dates are compared with
// the period's two dates as they are (midnight), not extended.
const char* const kAutoSourceSql = R"SQL(
    SELECT * FROM (
        SELECT DISTINCT ON (ce.sequencial_material)
               date_trunc('day', ccp.data_saldo) AS data_producao, date_trunc('day', ccp.data_saldo) AS data_etiqueta,
               p.id_categoria_sif, p.id_inspecao_federal, p.comestivel, COALESCE(ce.quantidade, 0) AS peso,
               'Estoque ' || CAST(ce.sequencial_material AS varchar) AS documento, p.sequencial_produto AS produto
          FROM tavro_mat.v_conta_corrente_estoque ce
          JOIN tavro_ven.produto p ON p.codigo_material = ce.codigo_material + 0
          JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
          JOIN tavro_pcp.grupo gp ON gp.id_grupo = p.id_grupo
          JOIN tavro_ven.conta_corrente_produto ccp ON ccp.sequencial_produto = p.sequencial_produto
                                                  AND ccp.conta_corrente_estoque = ce.sequencial_material
                                                  AND ccp.codigo_tipo_movimentacao = gp.codigo_tipo_movimentacao
          JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = ccp.id_tabela_pcp
          LEFT JOIN tavro_pcp.familia fa ON fa.id_familia = tp.id_familia
         WHERE ce.operacao = 'E'
           AND ce.codigo_empresa = :CODIGO_EMPRESA
           AND gp.apuracao_rendimento = 'M'
           AND ccp.data_saldo BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND tp.data_fechamento >= date_trunc('day', :DATA_INICIAL)
           AND tp.data_fechamento <= date_trunc('day', :DATA_FINAL) + interval '23:59:59'
           /*LINHA(I)*/ AND (li.codigo_linha = CAST(:CODIGO_LINHA AS varchar) OR (COALESCE(CAST(:CODIGO_LINHA AS varchar), '0') = '0' AND li.codigo_linha IS NOT NULL)) /*LINHA(F)*/
           /*LINHA_PRODUCAO(I)*/ AND COALESCE(tp.id_linha_producao, 0) IN (SELECT a.id_linha_producao FROM linha_permitida a WHERE a.id_linha_producao IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 1)) /*LINHA_PRODUCAO(F)*/
           /*LINHA_PRODUCAO_NAO(I)*/ AND COALESCE(tp.id_linha_producao, 0) NOT IN (SELECT a.id_linha_producao FROM linha_permitida a WHERE a.id_linha_producao IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 3)) /*LINHA_PRODUCAO_NAO(F)*/
         ORDER BY ce.sequencial_material) a
    UNION ALL
    SELECT * FROM (
        SELECT DISTINCT ON (ce.sequencial_material)
               date_trunc('day', ce.data_saldo) AS data_producao, date_trunc('day', ce.data_saldo) AS data_etiqueta,
               p.id_categoria_sif, p.id_inspecao_federal, p.comestivel, COALESCE(ce.quantidade, 0) AS peso,
               'Estoque ' || CAST(ce.sequencial_material AS varchar) AS documento, p.sequencial_produto AS produto
          FROM tavro_mat.v_conta_corrente_estoque ce
          JOIN tavro_ven.produto p ON p.codigo_material = ce.codigo_material + 0
          JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
          LEFT JOIN tavro_pcp.grupo gp ON gp.id_grupo = p.id_grupo
          LEFT JOIN tavro_pcp.familia fa ON fa.id_familia = gp.id_familia
         WHERE ce.operacao = 'E'
           AND ce.codigo_empresa = :CODIGO_EMPRESA
           AND ce.data_saldo BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND p.tipo_classificacao IN ('MIU', 'SUB')
           AND NOT EXISTS (SELECT 1 FROM tavro_ven.conta_corrente_produto c
                            WHERE c.conta_corrente_estoque = ce.sequencial_material)
           AND gp.apuracao_rendimento = 'M'
           AND gp.codigo_tipo_movimentacao = ce.codigo_tipo_movimentacao
           /*LINHA(I)*/ AND (li.codigo_linha = CAST(:CODIGO_LINHA AS varchar) OR (COALESCE(CAST(:CODIGO_LINHA AS varchar), '0') = '0' AND li.codigo_linha IS NOT NULL)) /*LINHA(F)*/
         ORDER BY ce.sequencial_material) b)SQL";

// Manual supplement: what closed PCP orders say they produced, for products
// whose production is booked by hand or on tables the plant booked.
const char* const kManualSourceSql = R"SQL(
    SELECT date_trunc('day', tp.data_programacao) AS data_producao, date_trunc('day', tp.data_programacao) AS data_etiqueta,
           p.id_categoria_sif, p.id_inspecao_federal, p.comestivel, COALESCE(it.quantidade_produzida, 0) AS peso,
           'Ordem ' || CAST(tp.id_tabela_pcp AS varchar) AS documento, it.sequencial_produto AS produto
      FROM tavro_pcp.item_tabela_pcp it
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = it.id_tabela_pcp
      JOIN tavro_ven.produto p ON p.sequencial_produto = it.sequencial_produto
      JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
      LEFT JOIN tavro_pcp.processo pr ON pr.id_processo = it.id_processo
     WHERE COALESCE(it.quantidade_produzida, 0) <> 0
       AND it.codigo_empresa = :CODIGO_EMPRESA
       AND (p.movimentacao_producao = 'M' OR tp.origem = 'B')
       AND tp.data_programacao >= date_trunc('day', :DATA_INICIAL)
       AND tp.data_programacao <= date_trunc('day', :DATA_FINAL) + interval '23:59:59'
       AND tp.data_fechamento >= date_trunc('day', :DATA_INICIAL)
       AND tp.data_fechamento <= date_trunc('day', :DATA_FINAL) + interval '23:59:59'
       /*LINHA(I)*/ AND (li.codigo_linha = CAST(:CODIGO_LINHA AS varchar) OR (COALESCE(CAST(:CODIGO_LINHA AS varchar), '0') = '0' AND li.codigo_linha IS NOT NULL)) /*LINHA(F)*/)SQL";

// The supplement keeps a category and SIF group pair only when weighed
// production has no such pair; a weighed pair without a category (an
// inactive one) matches no supplement pair, so it keeps none out.
const char* const kSupplementSql = R"SQL(
), suplemento AS (
    SELECT CAST(NULL AS numeric) AS id_local_producao, x.data_producao, MIN(x.data_etiqueta) AS data_etiqueta,
           cs.id_categoria_sif, MAX(cs.descricao) AS descricao, inf.codigo_inspecao, MAX(inf.descricao) AS desc_sif,
           MAX(CASE WHEN x.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END) AS comestivel,
           SUM(x.peso) AS quantidade, CAST(0 AS numeric) AS peso_sobra
      FROM fonte x
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = x.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = x.id_categoria_sif
     WHERE inf.id_inspecao_federal IS NOT NULL
       %1
       AND NOT EXISTS (SELECT 1 FROM par_pesado w
                        WHERE w.id_categoria_sif = cs.id_categoria_sif
                          AND w.codigo_inspecao = inf.codigo_inspecao)
     GROUP BY x.data_producao, x.data_etiqueta, cs.id_categoria_sif, inf.codigo_inspecao
)
)SQL";

// Then the weighed rows and the supplement, summed per pair for the whole
// period.
const char* const kFinalSql = R"SQL(
SELECT MAX(t.id_local_producao) AS ID_LOCAL_PRODUCAO,
       MAX(t.data_producao) AS DATA_PRODUCAO,
       MAX(t.data_etiqueta) AS DATA_ETIQUETA,
       t.id_categoria_sif AS ID_CATEGORIA_SIF,
       t.descricao AS DESCRICAO,
       t.codigo_inspecao AS CODIGO_INSPECAO,
       t.desc_sif AS DESC_SIF,
       t.comestivel AS COMESTIVEL,
       SUM(t.quantidade) AS QUANTIDADE,
       SUM(t.peso_sobra) AS PESO_SOBRA
  FROM (SELECT * FROM pesado UNION ALL SELECT * FROM suplemento) t
 GROUP BY t.id_categoria_sif, t.descricao, t.codigo_inspecao, t.desc_sif, t.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

// The coverage account: every weighed row and supplement row of the period
// that the map's box, weighing and supplement rules select, with the first
// reason it is off the map: a product without a SIF group, without a
// category (without an active one, for the supplement), the user's
// classification filters, or a supplement pair that weighed production
// keeps out (the map's own rule, not missing data: REGRA 1).
const char* const kCoberturaContaSql = R"SQL(, conta AS (
    SELECT x.documento, x.data_producao, x.produto, x.peso, ca.id_categoria_sif, inf.codigo_inspecao,
           CASE WHEN x.motivo IS NOT NULL THEN x.motivo
                WHEN inf.id_inspecao_federal IS NULL THEN 'Produto sem grupo SIF'
                WHEN inf.codigo_inspecao IS NULL THEN 'Grupo SIF sem código'
                WHEN x.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN (TRUE %1) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM (SELECT * FROM entrada_fonte UNION ALL SELECT * FROM pesagem_fonte) x
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = x.id_inspecao_federal
      -- the map's rows name a category only while it is active
      LEFT JOIN tavro_ven.v_categoria_sif ca ON ca.id_categoria_sif = x.id_categoria_sif
    UNION ALL
    SELECT x.documento, x.data_producao, x.produto, x.peso, cs.id_categoria_sif, inf.codigo_inspecao,
           CASE WHEN inf.id_inspecao_federal IS NULL THEN 'Produto sem grupo SIF'
                WHEN inf.codigo_inspecao IS NULL THEN 'Grupo SIF sem código'
                WHEN cs.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF ativa'
                WHEN (TRUE %2) IS NOT TRUE THEN 'Fora do filtro'
                WHEN EXISTS (SELECT 1 FROM par_pesado w
                              WHERE w.id_categoria_sif = cs.id_categoria_sif
                                AND w.codigo_inspecao = inf.codigo_inspecao)
                THEN 'Suplemento de par com produção pesada'
           END
      FROM fonte x
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = x.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = x.id_categoria_sif
))SQL";
const char* const kCoberturaSql = R"SQL(
SELECT c.motivo AS MOTIVO, c.documento AS DOCUMENTO, c.data_producao AS DATA, c.produto AS PRODUTO,
       c.peso AS QUANTIDADE,
       CASE WHEN c.motivo = 'Suplemento de par com produção pesada' THEN 1 ELSE 0 END AS REGRA,
       c.id_categoria_sif AS ID_CATEGORIA_SIF, c.codigo_inspecao AS CODIGO_INSPECAO
  FROM conta c)SQL";

// A list's rows in the scratch table, and the same list bound: membership
// and its absence keep their meaning ("x NOT IN (rows)" is "x <> ALL
// (array)", a null or an empty list alike).
const char* const kScratchListIn = " IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = %1)";
const char* const kScratchListNotIn = " NOT IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = %1)";
const char* const kBoundListIn = " = ANY (CAST(:VALORES_%1 AS numeric[]))";
const char* const kBoundListNotIn = " <> ALL (CAST(:VALORES_%1 AS numeric[]))";

QString supplementSql()
{
    return QString::fromUtf8(kSupplementSql).arg(classificationBlocks("cs.id_categoria_sif"));
}

QString weighedSql()
{
    return QString::fromUtf8(kWeighedSql).arg(classificationBlocks("x.id_categoria_sif"));
}

QString coverageSql(const char* source)
{
    const QString conta = QString::fromUtf8(kCoberturaContaSql)
                              .arg(classificationBlocks("x.id_categoria_sif"), classificationBlocks("cs.id_categoria_sif"));
    return coverageStatement(weighedSql() + QString::fromUtf8(source) + supplementSql(), QString::fromUtf8(kFinalSql),
                             conta, QString::fromUtf8(kCoberturaSql), QStringLiteral("QUANTIDADE"));
}

} // namespace

QString withBoundValueLists(const QString& statement)
{
    QString text = statement;
    for (int key = 1; key <= 3; ++key) {
        text.replace(QString::fromLatin1(kScratchListNotIn).arg(key), QString::fromLatin1(kBoundListNotIn).arg(key));
        text.replace(QString::fromLatin1(kScratchListIn).arg(key), QString::fromLatin1(kBoundListIn).arg(key));
    }
    return text;
}

const QString& mapaProdAutoSql()
{
    static const QString text =
        weighedSql() + QString::fromUtf8(kAutoSourceSql) + supplementSql() + QString::fromUtf8(kFinalSql);
    return text;
}

const QString& mapaProdManualSql()
{
    static const QString text =
        weighedSql() + QString::fromUtf8(kManualSourceSql) + supplementSql() + QString::fromUtf8(kFinalSql);
    return text;
}

const QString& coberturaProdAutoSql()
{
    static const QString text = coverageSql(kAutoSourceSql);
    return text;
}

const QString& coberturaProdManualSql()
{
    static const QString text = coverageSql(kManualSourceSql);
    return text;
}

} // namespace pcp063
