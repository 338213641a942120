/*
 * Recounts both sales maps from the order items, containers and returned items themselves, so a
 * printed weight can be followed down to its documents, and looks for records that contradict one
 * another. Each map has a query listing signed lines per document and a second one, joined from
 * three pieces of text, listing the disagreements. `salesDesign` ties these queries to the names
 * of their columns, the two recontagem functions supply what differs between the maps, and
 * `MapaVendas::recount` hands out the design that fits. No query is run here; the names in a
 * design have to match the column aliases in its SQL.
 */
#include "maps/Recontagem.h"
#include "maps/vendas/MapaVendas.h"

namespace pcp063 {

namespace {

// The state sales map counted from the sales documents: one line per
// order item and per returned item of the period, with the printed row it
// adds to, and one line per day whose returns outweigh its sales, giving
// back what the map's cut at zero gives back.
//
// Orders count when invoiced (situation F) by a company the user may see
// (permission 1). Orders shipped in containers go abroad and belong to
// the international map, unless their category's operation is R (a
// warehouse in the country). A shipment that comes back (origin R) is
// taken off. Returns are chosen by their entry note's date and counted
// under the day their order was invoiced, as the map counts them.
//
// A day's net is of the calendar day, whatever the hour of its orders; the
// row's DATA_FATURAMENTO keeps the latest order's date and time, under
// which the stock map files it.
const char* const kVendasEstaduaisSql = R"SQL(WITH
-- Returns taken off in the period: an entry note of the period, of an
-- invoiced order of a company the user may see that is not a shipment that
-- came back, reported by a customer whose own record is not foreign. The
-- line is the state of the customer's entity.
devolucao AS (
    SELECT b.id_boletim_ocorrencia_dev, pe.id_pedido, pe.data_faturamento, ne.data_entrada,
           COALESCE(CAST(ne.numero_nota AS varchar), CAST(ne.id_nota_entrada AS varchar)) AS nota,
           e.id_entidade, e.uf
      FROM tavro_mat.nota_entrada ne
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_nota_entrada = ne.id_nota_entrada
      JOIN tavro_ven.pedido pe ON pe.id_pedido = b.id_pedido
      LEFT JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE ne.data_entrada >= CAST(:inicio AS date)
       AND ne.data_entrada <= CAST(:fim AS date) + interval '23:59:59'
       AND pe.situacao = 'F'
       AND (CAST(:empresa AS numeric) = 0 OR pe.codigo_empresa = CAST(:empresa AS numeric))
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf IS DISTINCT FROM 'EX'
),
-- Sold items: of orders invoiced in the period by a company the user may
-- see, shipped without containers or in containers to a warehouse in the
-- country (an order category of operation R); a shipment that came back
-- (origin R) is taken off. The line is the state of the order's customer.
vendido AS (
    SELECT pe.id_pedido, pe.origem, pe.data_faturamento, e.id_entidade, e.uf
      FROM tavro_ven.pedido pe
      LEFT JOIN tavro_ven.categoria_pedido cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
      LEFT JOIN tavro_fin.cliente c ON c.id_cliente = pe.id_cliente
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE pe.situacao = 'F'
       AND (CAST(:empresa AS numeric) = 0 OR pe.codigo_empresa = CAST(:empresa AS numeric))
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
       AND pe.data_faturamento >= CAST(:inicio AS date)
       AND pe.data_faturamento <= CAST(:fim AS date) + interval '23:59:59'
       AND (cp.operacao = 'R'
            OR NOT EXISTS (SELECT 1 FROM tavro_ven.container ct WHERE ct.id_pedido = pe.id_pedido OFFSET 0))
),
-- The map's documents: the sold items, and the returned items taken off
-- on the day their entry note came in.
movimento AS (
    SELECT v.id_pedido, CAST(NULL AS numeric) AS id_boletim, CAST(NULL AS varchar) AS nota,
           ip.id_item_pedido AS id_item, CAST(v.data_faturamento AS date) AS dia, v.data_faturamento,
           CASE WHEN v.origem = 'R' THEN -ip.quantidade_peso ELSE ip.quantidade_peso END AS quantidade,
           ip.sequencial_produto, v.id_entidade, v.uf
      FROM vendido v
      -- each order's items through the order (OFFSET 0: never a scan of
      -- every item ever sold)
      CROSS JOIN LATERAL (SELECT i.* FROM tavro_ven.item_pedido i
                           WHERE i.id_pedido = v.id_pedido OFFSET 0) ip
    UNION ALL
    SELECT d.id_pedido, d.id_boletim_ocorrencia_dev, d.nota,
           il.id_item_lote_devolucao, CAST(d.data_entrada AS date), d.data_faturamento,
           -il.peso, il.sequencial_produto, d.id_entidade, d.uf
      FROM devolucao d
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = d.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao il ON il.id_lote_devolucao = ld.id_lote_devolucao
),
-- Each document with its product's SIF classification; why the map
-- cannot show it, if so. The user's filters leave the others out.
item AS (
    SELECT m.*, p.codigo_produto,
           cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao AS desc_sif, p.comestivel,
           CASE WHEN inf.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN cs.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN m.id_entidade IS NULL THEN 'Cliente sem cadastro'
           END AS motivo
      FROM movimento m
      JOIN tavro_ven.produto p ON p.sequencial_produto = m.sequencial_produto
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
     WHERE (CAST(:categoria AS numeric) = 0 OR p.id_categoria_sif = CAST(:categoria AS numeric)
            OR p.id_categoria_sif IS NULL)
       AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric)
            OR inf.codigo_inspecao IS NULL)
       AND (CAST(:destino AS text) = '' OR m.uf = CAST(:destino AS text) OR m.id_entidade IS NULL)
),
-- The map's day: the items of one day of invoicing (whatever the hour the
-- order records),
-- category, SIF group and state. Its descriptions and edibility are the
-- day's highest; its net weight never goes below zero.
dia AS (
    SELECT CAST(i.data_faturamento AS date) AS dia_faturamento, MAX(i.data_faturamento) AS data_faturamento,
           i.id_categoria_sif, i.codigo_inspecao, i.uf,
           MAX(i.descricao) AS descricao, MAX(i.desc_sif) AS desc_sif,
           CASE WHEN bool_or(i.comestivel = 1) THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           SUM(i.quantidade) AS liquido
      FROM item i
     WHERE i.motivo IS NULL
     GROUP BY CAST(i.data_faturamento AS date), i.id_categoria_sif, i.codigo_inspecao, i.uf
)
SELECT i.id_categoria_sif AS ID_CATEGORIA_SIF, COALESCE(x.descricao, i.descricao) AS DESCRICAO,
       i.codigo_inspecao AS CODIGO_INSPECAO, COALESCE(x.desc_sif, i.desc_sif) AS DESC_SIF,
       COALESCE(x.comestivel, CASE WHEN i.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END) AS COMESTIVEL,
       i.uf AS UF, i.quantidade AS QUANTIDADE, i.data_faturamento AS DATA_FATURAMENTO,
       CASE WHEN i.id_boletim IS NULL THEN 'Pedido ' || CAST(i.id_pedido AS varchar)
            ELSE 'Devolução ' || CAST(i.id_boletim AS varchar) || ' (pedido ' || CAST(i.id_pedido AS varchar) || ')'
       END AS DOCUMENTO,
       i.codigo_produto || CASE WHEN i.id_boletim IS NULL THEN ', item ' || CAST(i.id_item AS varchar)
                                ELSE ', nota de entrada ' || i.nota || ', item devolvido ' || CAST(i.id_item AS varchar)
                           END AS DETALHE,
       i.dia AS DIA, i.motivo AS MOTIVO, CAST(NULL AS text) AS REGRA
  FROM item i
  LEFT JOIN dia x ON i.motivo IS NULL
            AND x.dia_faturamento = CAST(i.data_faturamento AS date) AND x.id_categoria_sif = i.id_categoria_sif
            AND x.codigo_inspecao = i.codigo_inspecao
            AND COALESCE(x.uf, '') = COALESCE(i.uf, '') AND (x.uf IS NULL) = (i.uf IS NULL)
UNION ALL
-- A day whose returns outweigh its sales counts zero: the line gives back
-- what the returns took beyond the sales.
SELECT x.id_categoria_sif, x.descricao, x.codigo_inspecao, x.desc_sif, x.comestivel, x.uf,
       -x.liquido, x.data_faturamento,
       'Saldo de ' || to_char(x.dia_faturamento, 'DD/MM/YYYY'),
       'categoria ' || CAST(x.id_categoria_sif AS varchar) || ', grupo SIF ' || CAST(x.codigo_inspecao AS varchar)
           || ', UF ' || COALESCE(x.uf, 'em branco'),
       CAST(x.data_faturamento AS date), NULL, 'Devoluções acima das vendas do dia'
  FROM dia x
 WHERE x.liquido < 0)SQL";

// Both maps' returns, beside their orders: what each product's return
// reports give back and what the order sold of it; the first of the
// records that disagree, a return giving back more than its order sold.
// Follows a map's `devolucao` and goes before its own disagreements.
const char* const kDevolvidoSql = R"SQL(,
-- Each product a return report gives back, beside what all the order's
-- return reports give back of it and what the order sold of it.
devolvido AS (
    SELECT r.documento, r.dia, r.id_pedido, p.codigo_produto,
           (SELECT SUM(il2.peso)
              FROM tavro_ven.boletim_ocorrencia_dev b2
              JOIN tavro_ven.lote_devolucao ld2 ON ld2.id_boletim_ocorrencia_dev = b2.id_boletim_ocorrencia_dev
              JOIN tavro_ven.item_lote_devolucao il2 ON il2.id_lote_devolucao = ld2.id_lote_devolucao
             WHERE b2.id_pedido = r.id_pedido AND il2.sequencial_produto = r.sequencial_produto) AS devolvido,
           COALESCE((SELECT SUM(ip.quantidade_peso) FROM tavro_ven.item_pedido ip
                      WHERE ip.id_pedido = r.id_pedido AND ip.sequencial_produto = r.sequencial_produto), 0) AS vendido
      FROM (SELECT DISTINCT d.documento, d.dia, d.id_pedido, il.sequencial_produto
              FROM devolucao d
              JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = d.id_boletim_ocorrencia_dev
              JOIN tavro_ven.item_lote_devolucao il ON il.id_lote_devolucao = ld.id_lote_devolucao) r
      JOIN tavro_ven.produto p ON p.sequencial_produto = r.sequencial_produto
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
     WHERE (CAST(:categoria AS numeric) = 0 OR p.id_categoria_sif = CAST(:categoria AS numeric))
       AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric))
)
SELECT documento AS DOCUMENTO, dia AS DIA, texto AS TEXTO
  FROM (
    -- A return cannot give back more than the order sold.
    SELECT v.documento, v.dia,
           'O pedido ' || CAST(v.id_pedido AS varchar) || ' vendeu '
               || translate(to_char(v.vendido, 'FM999,999,999,990.000'), ',.', '.,') || ' kg do produto ' || v.codigo_produto
               || ' e suas devoluções somam ' || translate(to_char(v.devolvido, 'FM999,999,999,990.000'), ',.', '.,')
               || ' kg dele' AS texto
      FROM devolvido v
     WHERE v.devolvido > v.vendido)SQL";

// Where the state map's returns record one fact twice and the records
// differ: what a return report gives back beside what its order sold, the
// customer of the report beside the order's, the customer's state in its
// own record beside its entity's, the entry note's date beside the
// order's invoicing.
const char* const kDevolucoesEstaduaisSql = R"SQL(WITH
-- The returns this map takes off in the period: entry note of the period,
-- invoiced order of a company the user may see, not a shipment that came
-- back, reported by a customer whose record is not foreign.
devolucao AS (
    SELECT 'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar)
               || ' (pedido ' || CAST(pe.id_pedido AS varchar) || ')' AS documento,
           CAST(ne.data_entrada AS date) AS dia,
           b.id_boletim_ocorrencia_dev, pe.id_pedido, pe.data_faturamento,
           COALESCE(CAST(ne.numero_nota AS varchar), CAST(ne.id_nota_entrada AS varchar)) AS nota,
           b.id_cliente, c.uf AS uf_cliente, e.uf AS uf_entidade,
           pe.id_cliente AS cliente_pedido, ep.uf AS uf_pedido
      FROM tavro_mat.nota_entrada ne
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_nota_entrada = ne.id_nota_entrada
      JOIN tavro_ven.pedido pe ON pe.id_pedido = b.id_pedido
      LEFT JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
      LEFT JOIN tavro_fin.cliente cp ON cp.id_cliente = pe.id_cliente
      LEFT JOIN tavro_ven.entidade ep ON ep.id_entidade = cp.id_entidade
     WHERE ne.data_entrada >= CAST(:inicio AS date)
       AND ne.data_entrada <= CAST(:fim AS date) + interval '23:59:59'
       AND pe.situacao = 'F'
       AND (CAST(:empresa AS numeric) = 0 OR pe.codigo_empresa = CAST(:empresa AS numeric))
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf IS DISTINCT FROM 'EX'
       AND (CAST(:destino AS text) = '' OR e.uf = CAST(:destino AS text))
))SQL";
// The state map's own records that disagree, after the shared ones.
const char* const kDivergenciasEstaduaisSql = R"SQL(
    UNION ALL
    -- The return report names the customer who gave the goods back: the
    -- order's own customer.
    SELECT d.documento, d.dia,
           'O boletim de devolução é do cliente ' || CAST(d.id_cliente AS varchar)
               || ' (' || COALESCE(d.uf_entidade, 'sem UF') || ') e o pedido, do cliente '
               || CAST(d.cliente_pedido AS varchar) || ' (' || COALESCE(d.uf_pedido, 'sem UF') || ')'
      FROM devolucao d
     WHERE d.id_cliente <> d.cliente_pedido
    UNION ALL
    -- The customer's state is kept in its record and in its entity: the
    -- record's decides the map of a return, the entity's its line.
    SELECT d.documento, d.dia,
           'O cliente ' || CAST(d.id_cliente AS varchar) || ' tem UF ' || COALESCE(d.uf_cliente, 'em branco')
               || ' no cadastro de cliente e ' || COALESCE(d.uf_entidade, 'em branco') || ' no da entidade'
      FROM devolucao d
     WHERE d.uf_cliente IS DISTINCT FROM d.uf_entidade
    UNION ALL
    -- Goods come back after they were invoiced.
    SELECT d.documento, d.dia,
           'A nota de entrada ' || d.nota || ' é de ' || to_char(d.dia, 'DD/MM/YYYY')
               || ', antes do faturamento do pedido em ' || to_char(d.data_faturamento, 'DD/MM/YYYY')
      FROM devolucao d
     WHERE d.dia < CAST(d.data_faturamento AS date)
  ) x
 ORDER BY dia, documento, texto)SQL";

// The international sales map counted from the sales documents: one line
// per order item in each container of the order, per returned item of a
// foreign customer, and per day whose returns outweigh its shipments.
//
// Orders count when invoiced (situation F) by a company the user may see
// (permission 1). A container order goes abroad unless its category's
// operation is R, except when it is a shipment that comes back (origin
// R): that one counts here and, when its category's operation is R, is
// taken off the state map. The destination is the country of the sales
// order of the container's invoice.
const char* const kVendasInternacionaisSql = R"SQL(WITH
-- The orders invoiced in the period, of the companies the user may see.
pedido_periodo AS (
    SELECT pe.id_pedido, pe.origem, pe.id_categoria_pedido, pe.data_faturamento
      FROM tavro_ven.pedido pe
     WHERE pe.situacao = 'F'
       AND (CAST(:empresa AS numeric) = 0 OR pe.codigo_empresa = CAST(:empresa AS numeric))
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
       AND pe.data_faturamento >= CAST(:inicio AS date)
       AND pe.data_faturamento <= CAST(:fim AS date) + interval '23:59:59'
),
-- The map's documents. Items shipped abroad: every container of the order
-- carries its items once, to the country of the sales order its invoice
-- belongs to; a container order of a warehouse category (operation R) is
-- a sale in the country, unless it is a shipment that came back (origin
-- R), which counts here. Items given back by a customer whose own record
-- is foreign: taken off, in the country of the customer's entity.
movimento AS (
    SELECT pe.id_pedido, CAST(NULL AS numeric) AS id_boletim, ct.container, ct.invoice, CAST(NULL AS varchar) AS nota,
           ip.id_item_pedido AS id_item, pe.data_faturamento, ip.quantidade_peso AS quantidade,
           ip.sequencial_produto, ct.id_pais, ct.pais_desc,
           CASE WHEN ct.id_pais IS NULL THEN 'Container sem país de destino' END AS falta
      FROM pedido_periodo pe
      LEFT JOIN tavro_ven.categoria_pedido cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
      -- each container of the order, with the country its invoice's sales
      -- order ships to (OFFSET 0: looked up order by order)
      CROSS JOIN LATERAL (
          SELECT COALESCE(c.numero, CAST(c.id_container AS varchar)) AS container,
                 COALESCE(iv.numero_invoice, CAST(c.id_invoice AS varchar), 'nenhuma') AS invoice,
                 pa.id_pais, pa.descricao AS pais_desc
            FROM tavro_ven.container c
            LEFT JOIN tavro_ven.invoice iv ON iv.id_invoice = c.id_invoice
            LEFT JOIN tavro_ven.ordem_venda ov ON ov.id_ordem_venda = iv.id_ordem_venda
            LEFT JOIN tavro_fis.pais pa ON pa.id_pais = ov.pais_destino
           WHERE c.id_pedido = pe.id_pedido
          OFFSET 0) ct
      JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
     WHERE pe.origem = 'R' OR cp.operacao IS DISTINCT FROM 'R'
    UNION ALL
    SELECT pe.id_pedido, b.id_boletim_ocorrencia_dev, NULL, NULL,
           COALESCE(CAST(ne.numero_nota AS varchar), CAST(ne.id_nota_entrada AS varchar)),
           il.id_item_lote_devolucao, pe.data_faturamento, -il.peso, il.sequencial_produto,
           e.id_pais, COALESCE(pa.descricao, ''),
           CASE WHEN e.id_entidade IS NULL THEN 'Cliente sem cadastro'
                WHEN e.id_pais IS NULL THEN 'Cliente sem país'
           END
      FROM pedido_periodo pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao il ON il.id_lote_devolucao = ld.id_lote_devolucao
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = e.id_pais
      LEFT JOIN tavro_mat.nota_entrada ne ON ne.id_nota_entrada = b.id_nota_entrada
     WHERE pe.origem IS DISTINCT FROM 'R'
       AND c.uf = 'EX'
),
-- Each document with its product's SIF classification; why the map
-- cannot show it, if so. The user's filters leave the others out.
item AS (
    SELECT m.*, p.codigo_produto,
           cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao AS desc_sif, p.comestivel,
           CASE WHEN inf.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN cs.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                ELSE m.falta
           END AS motivo
      FROM movimento m
      JOIN tavro_ven.produto p ON p.sequencial_produto = m.sequencial_produto
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
     WHERE (CAST(:categoria AS numeric) = 0 OR p.id_categoria_sif = CAST(:categoria AS numeric)
            OR p.id_categoria_sif IS NULL)
       AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric)
            OR inf.codigo_inspecao IS NULL)
       AND (CAST(:destino AS text) = '' OR CAST(m.id_pais AS text) = CAST(:destino AS text) OR m.id_pais IS NULL)
),
-- An item loaded in several containers is in the row of each; the TOTAL
-- counts it once, in the row of its first destination (alphabetically,
-- none last). Its lines of the further containers repeat it.
linha AS (
    SELECT i.*,
           i.motivo IS NULL AND i.id_boletim IS NULL
           AND row_number() OVER (PARTITION BY i.id_item, i.id_boletim IS NULL, i.motivo IS NULL
                                  ORDER BY i.pais_desc NULLS LAST) > 1 AS repetida
      FROM item i
),
-- The map's day: the items of one day of invoicing (whatever the hour the
-- order records),
-- category, SIF group and country. Its descriptions and edibility are the
-- day's highest; its net weight never goes below zero.
dia AS (
    SELECT CAST(i.data_faturamento AS date) AS dia_faturamento, MAX(i.data_faturamento) AS data_faturamento,
           i.id_categoria_sif, i.codigo_inspecao, i.pais_desc,
           MAX(i.descricao) AS descricao, MAX(i.desc_sif) AS desc_sif,
           CASE WHEN bool_or(i.comestivel = 1) THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           SUM(i.quantidade) AS liquido,
           SUM(CASE WHEN i.repetida THEN 0 ELSE i.quantidade END) AS liquido_unico
      FROM linha i
     WHERE i.motivo IS NULL
     GROUP BY CAST(i.data_faturamento AS date), i.id_categoria_sif, i.codigo_inspecao, i.pais_desc
),
-- The plant's SIF number: the chosen company's, the same on every row.
empresa AS (
    SELECT MAX(em.sif) AS sif FROM tavro_fis.empresa em WHERE em.codigo_empresa = CAST(:empresa AS numeric)
)
SELECT i.id_categoria_sif AS ID_CATEGORIA_SIF, COALESCE(x.descricao, i.descricao) AS DESCRICAO,
       i.codigo_inspecao AS CODIGO_INSPECAO, COALESCE(x.desc_sif, i.desc_sif) AS DESC_SIF,
       COALESCE(x.comestivel, CASE WHEN i.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END) AS COMESTIVEL,
       i.pais_desc AS PAIS_DESC, em.sif AS SIF,
       i.quantidade AS QUANTIDADE, i.data_faturamento AS DATA_FATURAMENTO,
       CASE WHEN i.repetida THEN '*' END AS MARCA,
       CASE WHEN i.repetida THEN 0 ELSE i.quantidade END AS QUANTIDADE_UNICA,
       CASE WHEN i.id_boletim IS NULL THEN 'Pedido ' || CAST(i.id_pedido AS varchar)
            ELSE 'Devolução ' || CAST(i.id_boletim AS varchar) || ' (pedido ' || CAST(i.id_pedido AS varchar) || ')'
       END AS DOCUMENTO,
       i.codigo_produto
           || CASE WHEN i.id_boletim IS NULL
                   THEN ', item ' || CAST(i.id_item AS varchar) || ', container ' || i.container || ', invoice ' || i.invoice
                   ELSE COALESCE(', nota de entrada ' || i.nota, '') || ', item devolvido ' || CAST(i.id_item AS varchar)
              END AS DETALHE,
       CAST(i.data_faturamento AS date) AS DIA, i.motivo AS MOTIVO, CAST(NULL AS text) AS REGRA
  FROM linha i
  CROSS JOIN empresa em
  LEFT JOIN dia x ON i.motivo IS NULL
            AND x.dia_faturamento = CAST(i.data_faturamento AS date) AND x.id_categoria_sif = i.id_categoria_sif
            AND x.codigo_inspecao = i.codigo_inspecao AND x.pais_desc = i.pais_desc
UNION ALL
-- A day whose returns outweigh its sales counts zero: the line gives back
-- what the returns took beyond the sales, in the row and in the TOTAL,
-- where each item counts once.
SELECT x.id_categoria_sif, x.descricao, x.codigo_inspecao, x.desc_sif, x.comestivel, x.pais_desc, em.sif,
       GREATEST(-x.liquido, 0), x.data_faturamento, CAST(NULL AS text), GREATEST(-x.liquido_unico, 0),
       'Saldo de ' || to_char(x.dia_faturamento, 'DD/MM/YYYY'),
       'categoria ' || CAST(x.id_categoria_sif AS varchar) || ', grupo SIF ' || CAST(x.codigo_inspecao AS varchar)
           || ', ' || x.pais_desc,
       CAST(x.data_faturamento AS date), NULL, 'Devoluções acima das vendas do dia'
  FROM dia x
  CROSS JOIN empresa em
 WHERE x.liquido < 0 OR x.liquido_unico < 0)SQL";

// Where the international map's documents record one fact twice and the
// records differ: an export order's container without an invoice or
// destination (its items on no map), a return giving back more than its
// order sold, the customer of a return report beside the order's.
const char* const kDevolucoesInternacionaisSql = R"SQL(WITH
-- The orders invoiced in the period, of the companies the user may see.
pedido_periodo AS (
    SELECT pe.id_pedido, pe.id_cliente, pe.origem, pe.id_categoria_pedido, pe.data_faturamento
      FROM tavro_ven.pedido pe
     WHERE pe.situacao = 'F'
       AND (CAST(:empresa AS numeric) = 0 OR pe.codigo_empresa = CAST(:empresa AS numeric))
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
       AND pe.data_faturamento >= CAST(:inicio AS date)
       AND pe.data_faturamento <= CAST(:fim AS date) + interval '23:59:59'
),
-- The containers this map ships abroad, each with its invoice and the
-- invoice's sales order.
embarque AS (
    SELECT 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento,
           CAST(pe.data_faturamento AS date) AS dia, pe.data_faturamento, ct.*
      FROM pedido_periodo pe
      LEFT JOIN tavro_ven.categoria_pedido cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
      -- looked up order by order (OFFSET 0)
      CROSS JOIN LATERAL (
          SELECT COALESCE(c.numero, CAST(c.id_container AS varchar)) AS container, c.id_invoice,
                 iv.id_invoice AS invoice_cadastrada,
                 COALESCE(iv.numero_invoice, CAST(c.id_invoice AS varchar)) AS invoice,
                 iv.id_ordem_venda, ov.id_ordem_venda AS ordem_cadastrada, ov.pais_destino,
                 pa.id_pais
            FROM tavro_ven.container c
            LEFT JOIN tavro_ven.invoice iv ON iv.id_invoice = c.id_invoice
            LEFT JOIN tavro_ven.ordem_venda ov ON ov.id_ordem_venda = iv.id_ordem_venda
            LEFT JOIN tavro_fis.pais pa ON pa.id_pais = ov.pais_destino
           WHERE c.id_pedido = pe.id_pedido
          OFFSET 0) ct
     WHERE pe.origem = 'R' OR cp.operacao IS DISTINCT FROM 'R'
),
-- The returns this map takes off: of the period's orders that are not
-- shipments that came back, reported by a customer whose record is foreign.
devolucao AS (
    SELECT 'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar)
               || ' (pedido ' || CAST(pe.id_pedido AS varchar) || ')' AS documento,
           CAST(pe.data_faturamento AS date) AS dia,
           b.id_boletim_ocorrencia_dev, pe.id_pedido, b.id_cliente, pe.id_cliente AS cliente_pedido,
           e.id_pais, ep.id_pais AS pais_pedido
      FROM pedido_periodo pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
      LEFT JOIN tavro_fin.cliente cp ON cp.id_cliente = pe.id_cliente
      LEFT JOIN tavro_ven.entidade ep ON ep.id_entidade = cp.id_entidade
     WHERE pe.origem IS DISTINCT FROM 'R'
       AND c.uf = 'EX'
       AND (CAST(:destino AS text) = '' OR CAST(e.id_pais AS text) = CAST(:destino AS text))
))SQL";
// The international map's own records that disagree, after the shared ones.
const char* const kDivergenciasInternacionaisSql = R"SQL(
    UNION ALL
    -- An export order's container tells where it went through its invoice
    -- and the invoice's sales order: without them its items are on no map.
    SELECT m.documento, m.dia,
           CASE WHEN m.id_invoice IS NULL
                    THEN 'O container ' || m.container || ' não tem invoice'
                WHEN m.invoice_cadastrada IS NULL
                    THEN 'A invoice ' || m.invoice || ' do container ' || m.container || ' não está cadastrada'
                WHEN m.ordem_cadastrada IS NULL
                    THEN 'A ordem de venda ' || CAST(m.id_ordem_venda AS varchar) || ' da invoice ' || m.invoice
                         || ' (container ' || m.container || ') não está cadastrada'
                WHEN m.pais_destino IS NULL
                    THEN 'A ordem de venda ' || CAST(m.id_ordem_venda AS varchar) || ' da invoice ' || m.invoice
                         || ' (container ' || m.container || ') não tem país de destino'
                ELSE 'O país de destino ' || CAST(m.pais_destino AS varchar) || ' da ordem de venda '
                     || CAST(m.id_ordem_venda AS varchar) || ' (invoice ' || m.invoice || ', container '
                     || m.container || ') não está cadastrado'
           END || ': os itens do pedido faturado não entram em nenhum mapa de vendas' AS texto
      FROM embarque m
     WHERE m.id_pais IS NULL
    UNION ALL
    -- The return report names the customer who gave the goods back: the
    -- order's own customer.
    SELECT d.documento, d.dia,
           'O boletim de devolução é do cliente ' || CAST(d.id_cliente AS varchar)
               || ' (país ' || COALESCE(CAST(d.id_pais AS varchar), 'em branco') || ') e o pedido, do cliente '
               || CAST(d.cliente_pedido AS varchar) || ' (país ' || COALESCE(CAST(d.pais_pedido AS varchar), 'em branco') || ')'
      FROM devolucao d
     WHERE d.id_cliente <> d.cliente_pedido
  ) x
 ORDER BY dia, documento, texto)SQL";

// The label columns both sales maps print, before their destination.
std::vector<RecountColumn> salesLabels()
{
    // These names are the aliases that the final SELECT of both document queries gives its first
    // five columns, in the same order, so renaming one means changing both queries too. The two
    // descriptions and COMESTIVEL come from the `dia` row the item falls in, and from the item
    // itself only when no such row matches. That keeps the lines of a day alike: if one product of
    // a group has comestivel 1 and another 0 on the same day, bool_or gives SIM and both lines say
    // SIM.
    return {{QStringLiteral("ID_CATEGORIA_SIF"), ColumnKind::Number},
            {QStringLiteral("DESCRICAO"), ColumnKind::Text},
            {QStringLiteral("CODIGO_INSPECAO"), ColumnKind::Number},
            {QStringLiteral("DESC_SIF"), ColumnKind::Text},
            {QStringLiteral("COMESTIVEL"), ColumnKind::Text}};
}

// Builds the part of the recount that both maps share. `documents` must be a whole query.
// `returns` must define a `devolucao` with documento, dia, id_pedido and
// id_boletim_ocorrencia_dev, since the shared `devolvido` step reads these four. Each branch in
// `disagreements` must give a document, a day and a text, in that order. The texts have to be
// UTF-8, as they hold accented literals such as NÃO and Devolução that end up in the result; the
// returned design holds its own copies of them.
RecountDesign salesDesign(const std::vector<RecountColumn>& destination, const char* documents, const char* returns,
                          const char* disagreements)
{
    // `marks` and `totals` are left untouched here, since only the international query has the
    // MARCA and QUANTIDADE_UNICA columns; recontagemVendasInternacionais fills them on the copy it
    // gets back. Setting them here would make the state design name columns its query does not
    // return.
    RecountDesign design;
    // Some labels can be null. When a product has no SIF group or category, or the customer or
    // destination is missing, `motivo` gives the first reason that applies; the line stays in the
    // list, but `dia` leaves it out of the day's net. A product lacking both group and category is
    // therefore reported only as without group. The user's filters let through a product without a
    // category or group code and a document without a customer entity or country, so a filtered
    // recount still lists them.
    design.labels = salesLabels();
    // Appended after the shared labels, which is where the queries return them. The destination is
    // also part of the day's key in `dia`, so a negative net in one state or country does not eat
    // into the sales to another: +100 kg in one and -40 kg in the other on the same day give 100
    // and 0, not 60.
    design.labels.insert(design.labels.end(), destination.begin(), destination.end());
    // The sum works on signed lines: sales add, returned items subtract, and the balance line of a
    // day puts back what fell below zero. With 100 kg sold and 130 kg returned on one day, `dia`
    // nets -30 and the balance line adds 30, so the day sums to 0. Another 50 kg sold the next day
    // then leaves 50 in the row. Without the balance line, or with the cut made on the row's total
    // instead of day by day, the result would be 20.
    design.sums = {{QStringLiteral("QUANTIDADE"), ColumnKind::Weight}};
    // The timestamp is that of the order's invoicing, on a returned item's line too, and a balance
    // line carries the latest of its day. `dia` groups by the date alone, so orders invoiced at
    // 08:00 and 15:30 are netted together and the day keeps 15:30. Grouping by the full timestamp
    // would cut each hour at zero by itself and change the weights. The entry note's date of a
    // return on the state map shows in DIA, not here.
    design.latest = {{QStringLiteral("DATA_FATURAMENTO"), ColumnKind::Date, QStringLiteral("Último faturamento")}};
    // The two codes are the part of the day's key that both maps have in common; the rest of it,
    // the destination, differs from one to the other. Neither is null on a line that counts,
    // because `motivo` is set whenever one of them is missing, and this is what lets the queries
    // join their lines to `dia` on these codes with plain equality.
    design.pairBy = {QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("CODIGO_INSPECAO")};
    // The two halves of the query's final UNION ALL are matched by position and take their names
    // from the first: a column added to the document lines needs a counterpart at the same place
    // in the balance lines. MOTIVO can be set only on document lines, REGRA only on balance lines.
    // The query expects :inicio, :fim, :empresa, :categoria, :grupo_sif and :destino. Zero for the
    // company, category or group turns that filter off, though the permission test on the company
    // still applies. The period runs to 23:59:59 of its last day.
    design.documents = QString::fromUtf8(documents);
    // The three pieces are valid SQL only together and in this order: the first opens WITH and
    // closes its last step, the shared one goes on with a comma, adds `devolvido` and opens a
    // subquery, and the last adds UNION ALL branches and closes it. `devolvido` totals all the
    // order's return reports, in the period or not: 100 kg sold against reports of 60 and 50 kg
    // gives 110 > 100, and whichever of the two `devolucao` holds is listed. A product the order
    // did not sell counts as 0 sold, so any positive return of it is listed.
    design.disagreements =
        QString::fromUtf8(returns) + QString::fromUtf8(kDevolvidoSql) + QString::fromUtf8(disagreements);
    return design;
}

} // namespace

// An order without containers counts here, one with containers only when its category's operation
// is R. A null operation is not R, so a container order without a category stays off this map.
// Returns are picked by another date than sales: take 40 kg whose entry note is of the period, for
// an order invoiced before it. The line is filed under that earlier day, where the period has no
// sales, so `dia` nets -40, the balance line adds 40 back and the row's weight does not change.
RecountDesign recontagemVendasEstaduais()
{
    // UF comes from the entity of the order's customer for a sale, but of the return report's
    // customer for a return. If the two differ, the return lowers another row: 100 kg sold to a
    // customer in SP and 40 kg given back by one in MG leave SP at 100 and take the 40 off MG,
    // though not below zero for the day. UF may also be null, so the query joins lines to `dia`
    // with a COALESCE and an IS NULL comparison: plain equality would lose the nulls, and COALESCE
    // alone would match null with blank.
    return salesDesign({{QStringLiteral("UF"), ColumnKind::Text}}, kVendasEstaduaisSql, kDevolucoesEstaduaisSql, kDivergenciasEstaduaisSql);
}

// Here sales and returns are both chosen by the order's invoicing date, so a return counts only if
// its order is in the period, whatever the date of its entry note; the note may be missing and
// serves only the detail text. A return also needs a customer record with UF EX, the opposite of
// the state map's test, under which a null UF stays on the state map. An order of origin R adds
// its weight here, even where the state map takes the same weight off.
RecountDesign recontagemVendasInternacionais()
{
    // SIF is the same on each line, so it does not split rows. The `empresa` step takes a MAX
    // without GROUP BY, which yields one row even if no company matches; the cross join therefore
    // neither drops nor multiplies lines, and SIF is null in that case. Among the disagreements,
    // the check on shipments walks from container to invoice, sales order and country and names
    // the first link that is missing. It does not apply the destination filter, as these
    // containers have no country to compare.
    RecountDesign design = salesDesign({{QStringLiteral("PAIS_DESC"), ColumnKind::Text, QStringLiteral("País Destino")},
                                        {QStringLiteral("SIF"), ColumnKind::Number}},
                                       kVendasInternacionaisSql, kDevolucoesInternacionaisSql,
                                       kDivergenciasInternacionaisSql);
    // The mark goes on the second and further lines of one order item, taken in the order of the
    // country names: an item in two containers, one for Chile and one for Peru, is unmarked under
    // Chile and marked under Peru. Returned items are numbered apart, because their ids come from
    // another table and could equal an order item's, and so are lines with a `motivo`, which would
    // otherwise share the numbering of lines that count. Neither kind is ever marked.
    design.marks = {{QStringLiteral("MARCA"), ColumnKind::Text, QStringLiteral("Marca de item repetido")}};
    // QUANTIDADE repeats an item's weight for each container, so adding up the rows would count it
    // more than once; this column holds 0 on the marked lines. A 1000 kg item bound for Chile and
    // Peru gives 1000 in each row and 1000 in the total. The day's cut is worked out apart for it:
    // with 300 kg of the same group returned from Peru that day, Peru nets 700 in its row but -300
    // here. The balance line then carries 0 in QUANTIDADE and 300 in QUANTIDADE_UNICA, and the
    // total stays at 1000.
    design.totals = {{QStringLiteral("QUANTIDADE_UNICA"), QStringLiteral("QUANTIDADE_UNICA"), ColumnKind::Weight,
                      QStringLiteral("Peso (Kg), cada item uma vez")}};
    return design;
}

// The choice rests on `international` alone, the same flag that `unfinished` binds as :exterior,
// so the recount and the list of orders not invoiced speak of the same map. The result is never
// null and does not depend on the filters: these reach the SQL as parameters, which is why one
// fixed design per map is enough.
const RecountDesign* MapaVendas::recount() const
{
    // Both designs are built on the first call, whichever map asks, and kept for later calls; the
    // language guarantees that concurrent first calls build them only once. They have to be static
    // because the function returns an address: a plain local would be gone by the time the caller
    // reads it.
    static const RecountDesign estaduais = recontagemVendasEstaduais();
    static const RecountDesign internacionais = recontagemVendasInternacionais();
    // The design is shared by all the `MapaVendas` objects of the same variant. It is not the
    // caller's to delete, and the pointer outlives the map it was asked from, staying valid until
    // static objects are destroyed at program exit.
    return m_design.international ? &internacionais : &estaduais;
}

} // namespace pcp063
