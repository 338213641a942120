/*
 * Joins two PostgreSQL statements at compile time and hands them out with a description of the
 * columns that rebuild a printed production map. One statement lists documents with the row values
 * they belong to and a MOTIVO, null when the document counts; the other lists boxes whose own
 * records contradict each other. Both begin with the same query parts, so the choice of production
 * lines and the company permission are written once. recontagemProducao() fills the description,
 * whose column names must match the first statement's aliases. MapaProducao::recount() builds it
 * on first use and then gives out that same object.
 */
#include <array>
#include <cstddef>

#include "maps/Recontagem.h"
#include "maps/producao/MapaProducao.h"

namespace pcp063 {

namespace {

// Two texts as one, at compile time: the statements below open alike and
// stay one constant each.
template <std::size_t First, std::size_t Second>
constexpr std::array<char, First + Second - 1> joined(const char (&first)[First], const char (&second)[Second])
{
    // Both array bounds count their literal's closing NUL, and the result needs one, hence the
    // minus one. Joining "ab" (First = 3) and "cde" (Second = 4) gives 6 places: five letters and
    // the NUL. The braces matter too: before C++20 a constexpr function may not declare a variable
    // that is left uninitialised.
    std::array<char, First + Second - 1> text{};
    // Stops short of the first text's NUL: with First = 3 it copies places 0 and 1, and place 2
    // belongs to the first character of the second text. A NUL left at the seam would end the
    // statement there for a reader of C strings, such as QString::fromUtf8 when it is given a bare
    // pointer.
    for (std::size_t i = 0; i + 1 < First; ++i)
        text[i] = first[i];
    // Runs to Second, not Second - 1, so the closing NUL is copied along. With bounds 3 and 4 it
    // writes places 2 to 5, and 5 is the last of the 6. That NUL is what lets data() be passed on
    // below without a length.
    for (std::size_t i = 0; i < Second; ++i)
        text[First - 1 + i] = second[i];
    // Nothing is put between the two texts, so they must fit at the seam. kListasSql ends with the
    // comma after linhas_do_usuario, still inside its WITH; the second text therefore has to begin
    // with the name of another query part, as linhas_escolhidas and caixas do. Beginning it with
    // WITH or SELECT would compile here and fail in the database. Both results are kept in
    // namespace-scope constants, so pointers into them stay valid for the whole run.
    return text;
}

// How both statements open: the typed lists and the lines the user works
// on, read alike by the documents and by the disagreements.
constexpr char kListasSql[] = R"SQL(WITH
-- The typed lists as number arrays; an empty text is an empty list.
listas AS (
    SELECT CAST(string_to_array(COALESCE(CAST(:linhas AS text), ''), ',') AS numeric[]) AS linhas,
           CAST(string_to_array(COALESCE(CAST(:linhas_nao AS text), ''), ',') AS numeric[]) AS linhas_nao,
           CAST(string_to_array(COALESCE(CAST(:grupos_nao AS text), ''), ',') AS numeric[]) AS grupos_nao
),
-- The company's production lines that the session user works on, in a
-- company the user may see.
linhas_do_usuario AS (
    SELECT lp.id_linha_producao
      FROM tavro_pcp.linha_producao lp
      JOIN tavro_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
     WHERE lp.codigo_empresa = CAST(:empresa AS numeric)
       AND tavro.permissao_empresa(e.codigo_empresa) = 1
       AND EXISTS (SELECT 1 FROM tavro_pcp.usuario_linha_producao u
                    WHERE u.id_linha_producao = lp.id_linha_producao
                      AND u.usuario = TRIM(session_user))
),
)SQL";

// The production map's documents: every box and product weighing of the
// period that the company's PCP tables or lines own, and every row of the
// chosen supplement source (stock entries, or items of closed PCP orders),
// each with the printed row it adds to or the reason it stays off.
//
// Weighed production counts only on the production lines the session user
// works on, in a company the user may see; the line lists choose or leave
// out among those lines alone. A list in use whose every line was invalid
// is empty: as the lines to show it lets through nothing it governs, as the
// lines to leave out it leaves out nothing. The period takes its last day
// whole, but for the stock ledger's balance days, which are compared with
// the two midnights as they are.
//
// A printed row is per category, SIF group, descriptions and edible mark;
// the map takes the descriptions and the edible mark per production moment
// of the pair (a box's production time, a weighing's day; the supplement's
// day), the highest, so one edible product marks its companions edible.
// Weighed products are classified under the product's category, shown
// blank when the category is no longer active; the supplement takes only
// active categories, and nothing for a pair with weighed production in the
// period.
constexpr auto kDocumentosSql = joined(kListasSql, R"SQL(linhas_escolhidas AS (
    SELECT l.id_linha_producao FROM linhas_do_usuario l, listas
     WHERE l.id_linha_producao = ANY (listas.linhas)
),
linhas_deixadas AS (
    SELECT l.id_linha_producao FROM linhas_do_usuario l, listas
     WHERE l.id_linha_producao = ANY (listas.linhas_nao)
),
-- Boxes produced in the period on the company's PCP tables, or filed under
-- the company.
caixas AS (
    SELECT 'Caixa ' || CAST(le.numero_caixa AS text) || ' (entrada ' || CAST(le.id_lote_entrada AS text) || ')' AS documento,
           p.codigo_produto AS detalhe,
           le.data_producao AS momento,
           cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao AS desc_sif,
           CASE WHEN p.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           le.peso AS quantidade,
           CASE WHEN pl.sobra_producao = 1 THEN le.peso ELSE 0 END AS peso_sobra,
           CASE
               WHEN p.sequencial_produto IS NULL THEN 'Produto sem cadastro'
               WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
               WHEN m.codigo_material IS NULL THEN 'Produto sem material'
               WHEN pl.id_parametro_lote IS NULL THEN 'Caixa sem parâmetro de lote'
               WHEN it.id_item_tabela_pcp IS NULL THEN 'Caixa sem item de tabela PCP'
               WHEN tp.id_tabela_pcp IS NULL THEN 'Caixa sem tabela PCP'
               WHEN lp.id_linha_producao IS NULL THEN 'Tabela PCP sem linha de produção'
               WHEN lp.codigo_empresa <> CAST(:empresa AS numeric) THEN 'Caixa em tabela PCP de outra empresa'
               WHEN tp.operacao <> 'P' THEN 'Tabela PCP que não é de produção'
               WHEN le.especie_movimento <> 'PRD' THEN 'Caixa recebida, não produzida'
               WHEN le.producao <> 1 THEN 'Caixa fora da produção'
               WHEN le.item_pedido_lote_armazenagem IS NOT NULL THEN 'Caixa de pedido de armazenagem'
               -- cancelled on its production day or before, and not deboned
               -- all the same
               WHEN NOT (le.data_cancelamento IS NULL
                         OR date_trunc('day', le.data_cancelamento) > le.data_producao
                         OR (le.cancelado = 1 AND EXISTS (SELECT 1 FROM tavro_pec.pesagem_desossa d
                                                            WHERE d.id_lote_entrada = le.id_lote_entrada)))
                   THEN 'Caixa cancelada'
               WHEN inf.id_inspecao_federal IS NULL THEN 'Produto sem grupo SIF'
               WHEN inf.codigo_inspecao IS NULL THEN 'Grupo SIF sem código'
               WHEN p.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
               WHEN ((CAST(:lote AS numeric) = 0 OR pl.numero_lote = CAST(:lote AS numeric))
                     AND (CAST(:ordem AS numeric) = 0 OR COALESCE(le.id_tabela_pcp, 0) = CAST(:ordem AS numeric))
                     AND (CAST(:grupo AS numeric) = 0 OR m.codigo_grupo = CAST(:grupo AS numeric))
                     AND (CAST(:familia AS numeric) = 0 OR m.codigo_familia = CAST(:familia AS numeric))
                     AND (CAST(:familia_rend AS numeric) = 0 OR f.codigo_familia = CAST(:familia_rend AS numeric))
                     AND (COALESCE(CAST(:linha_produto AS text), '') = '' OR li.codigo_linha = CAST(:linha_produto AS text))
                     AND (CAST(:usa_linhas AS numeric) = 0
                          OR le.id_linha_producao IN (SELECT id_linha_producao FROM linhas_escolhidas))
                     AND (CAST(:usa_linhas_nao AS numeric) = 0
                          OR le.id_linha_producao NOT IN (SELECT id_linha_producao FROM linhas_deixadas))
                     AND (CAST(:usa_grupos_nao AS numeric) = 0 OR NOT inf.codigo_inspecao = ANY (listas.grupos_nao))
                     AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric))
                     AND (CAST(:categoria AS numeric) = 0 OR p.id_categoria_sif = CAST(:categoria AS numeric))
                    ) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_pcp.lote_entrada le
      CROSS JOIN listas
      LEFT JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
      LEFT JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = tp.id_linha_producao
      LEFT JOIN linhas_do_usuario lu ON lu.id_linha_producao = lp.id_linha_producao
      LEFT JOIN tavro_pcp.familia f ON f.id_familia = tp.id_familia
      LEFT JOIN tavro_pcp.item_tabela_pcp it ON it.id_item_tabela_pcp = le.id_item_tabela_pcp
      LEFT JOIN tavro_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
      LEFT JOIN tavro_mat.material m ON m.codigo_material = p.codigo_material
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
     WHERE le.data_producao >= CAST(:inicio AS date)
       AND le.data_producao <= CAST(:fim AS date) + interval '23:59:59'
       -- the company's lines the user does not work on are another
       -- user's map, as another company's are
       AND (lp.id_linha_producao IS NULL OR lp.codigo_empresa <> CAST(:empresa AS numeric)
            OR lu.id_linha_producao IS NOT NULL)
       -- the company's boxes are told apart while the period's are read
       AND (le.codigo_empresa = CAST(:empresa AS numeric)
            OR le.id_tabela_pcp IN (SELECT t.id_tabela_pcp
                                      FROM tavro_pcp.tabela_pcp t
                                      JOIN tavro_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao
                                     WHERE l.codigo_empresa = CAST(:empresa AS numeric)))
),
-- Weighings of products that are not boxed, on the company's lines; one
-- without a line belongs to the company of its lot.
pesagens AS (
    SELECT 'Pesagem ' || CAST(pp.id_pesagem_produto AS text) AS documento,
           p.codigo_produto AS detalhe,
           date_trunc('day', pp.data_movimento) AS momento,
           cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao AS desc_sif,
           CASE WHEN p.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           pp.peso AS quantidade,
           CASE WHEN pl.sobra_producao = 1 THEN pp.peso ELSE 0 END AS peso_sobra,
           CASE
               WHEN p.sequencial_produto IS NULL THEN 'Produto sem cadastro'
               WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
               WHEN m.codigo_material IS NULL THEN 'Produto sem material'
               WHEN pl.id_parametro_lote IS NULL THEN 'Pesagem sem parâmetro de lote'
               WHEN lp.id_linha_producao IS NULL THEN 'Pesagem sem linha de produção'
               WHEN NOT (pp.data_estorno IS NULL OR date_trunc('day', pp.data_estorno) > pp.data_movimento)
                   THEN 'Pesagem estornada'
               WHEN inf.id_inspecao_federal IS NULL THEN 'Produto sem grupo SIF'
               WHEN inf.codigo_inspecao IS NULL THEN 'Grupo SIF sem código'
               WHEN p.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
               WHEN ((CAST(:lote AS numeric) = 0 OR pl.numero_lote = CAST(:lote AS numeric))
                     AND (CAST(:grupo AS numeric) = 0 OR m.codigo_grupo = CAST(:grupo AS numeric))
                     AND (CAST(:familia AS numeric) = 0 OR m.codigo_familia = CAST(:familia AS numeric))
                     AND (CAST(:familia_rend AS numeric) = 0 OR f.codigo_familia = CAST(:familia_rend AS numeric))
                     AND (COALESCE(CAST(:linha_produto AS text), '') = '' OR li.codigo_linha = CAST(:linha_produto AS text))
                     AND (CAST(:usa_linhas AS numeric) = 0
                          OR COALESCE(pp.id_linha_producao, 0) IN (SELECT id_linha_producao FROM linhas_escolhidas))
                     AND (CAST(:usa_linhas_nao AS numeric) = 0
                          OR COALESCE(pp.id_linha_producao, 0) NOT IN (SELECT id_linha_producao FROM linhas_deixadas))
                     AND (CAST(:usa_grupos_nao AS numeric) = 0 OR NOT inf.codigo_inspecao = ANY (listas.grupos_nao))
                     AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric))
                     AND (CAST(:categoria AS numeric) = 0 OR p.id_categoria_sif = CAST(:categoria AS numeric))
                    ) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_pcp.pesagem_produto pp
      CROSS JOIN listas
      LEFT JOIN tavro_pcp.parametro_lote pl ON pl.id_parametro_lote = pp.id_parametro_lote
      LEFT JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = pp.id_linha_producao
      LEFT JOIN linhas_do_usuario lu ON lu.id_linha_producao = lp.id_linha_producao
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = pp.sequencial_produto
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
      LEFT JOIN tavro_mat.material m ON m.codigo_material = p.codigo_material
      LEFT JOIN tavro_pcp.grupo g ON g.id_grupo = p.id_grupo
      LEFT JOIN tavro_pcp.familia f ON f.id_familia = g.id_familia
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
     WHERE pp.data_movimento >= CAST(:inicio AS date)
       AND pp.data_movimento <= CAST(:fim AS date) + interval '23:59:59'
       -- the company's lines the user does not work on are another
       -- user's map, as another company's are
       AND (lp.id_linha_producao IS NULL OR lp.codigo_empresa <> CAST(:empresa AS numeric)
            OR lu.id_linha_producao IS NOT NULL)
       AND (lp.codigo_empresa = CAST(:empresa AS numeric)
            OR (pp.id_linha_producao IS NULL AND pl.codigo_empresa = CAST(:empresa AS numeric)))
),
-- Automatic supplement, first source: the company's stock entries booked
-- against a PCP table closed in the period, through a current account of
-- the product, on the account's balance day. An entry that reaches several
-- accounts or products counts once, by one that passes when any does.
estoque_em_tabela AS (
    SELECT DISTINCT ON (ce.sequencial_material)
           'Estoque ' || CAST(ce.sequencial_material AS text) AS documento,
           p.sequencial_produto, ccp.data_saldo AS data, ce.quantidade,
           CASE
               WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
               WHEN tp.data_fechamento IS NULL
                    OR tp.data_fechamento < CAST(:inicio AS date)
                    OR tp.data_fechamento > CAST(:fim AS date) + interval '23:59:59' THEN 'Ordem PCP não fechada no período'
               WHEN ((COALESCE(CAST(:linha_produto AS text), '') = '' OR li.codigo_linha = CAST(:linha_produto AS text))
                     AND (CAST(:usa_linhas AS numeric) = 0
                          OR COALESCE(tp.id_linha_producao, 0) IN (SELECT id_linha_producao FROM linhas_escolhidas))
                     AND (CAST(:usa_linhas_nao AS numeric) = 0
                          OR COALESCE(tp.id_linha_producao, 0) NOT IN (SELECT id_linha_producao FROM linhas_deixadas))
                    ) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_ven.conta_corrente_produto ccp
      JOIN tavro_mat.v_conta_corrente_estoque ce ON ce.sequencial_material = ccp.conta_corrente_estoque
      JOIN tavro_ven.produto p ON p.sequencial_produto = ccp.sequencial_produto
                              AND p.codigo_material = ce.codigo_material
      JOIN tavro_pcp.grupo g ON g.id_grupo = p.id_grupo
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = ccp.id_tabela_pcp
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
     WHERE CAST(:tipo_producao AS text) = 'A'
       AND ccp.data_saldo BETWEEN CAST(:inicio AS date) AND CAST(:fim AS date)
       AND ce.operacao = 'E'
       AND ce.codigo_empresa = CAST(:empresa AS numeric)
       AND g.apuracao_rendimento = 'M'
       AND g.codigo_tipo_movimentacao = ccp.codigo_tipo_movimentacao
     ORDER BY ce.sequencial_material, motivo NULLS FIRST, p.sequencial_produto, ccp.id_conta_corrente_produto
),
-- Automatic supplement, second source: the company's stock entries of
-- offal and by-products without any current account, whose PCP group
-- measures its yield by stock movements of the entry's kind, on the
-- entry's balance day.
estoque_subproduto AS (
    SELECT DISTINCT ON (ce.sequencial_material)
           'Estoque ' || CAST(ce.sequencial_material AS text) AS documento,
           p.sequencial_produto, ce.data_saldo AS data, ce.quantidade,
           CASE
               WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
               WHEN (COALESCE(CAST(:linha_produto AS text), '') = '' OR li.codigo_linha = CAST(:linha_produto AS text))
                    IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_mat.v_conta_corrente_estoque ce
      JOIN tavro_ven.produto p ON p.codigo_material = ce.codigo_material
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
     WHERE CAST(:tipo_producao AS text) = 'A'
       AND ce.data_saldo BETWEEN CAST(:inicio AS date) AND CAST(:fim AS date)
       AND ce.operacao = 'E'
       AND ce.codigo_empresa = CAST(:empresa AS numeric)
       AND p.tipo_classificacao IN ('MIU', 'SUB')
       AND NOT EXISTS (SELECT 1 FROM tavro_ven.conta_corrente_produto ccp
                        WHERE ccp.conta_corrente_estoque = ce.sequencial_material)
       AND EXISTS (SELECT 1 FROM tavro_pcp.grupo g
                    WHERE g.id_grupo = p.id_grupo
                      AND g.apuracao_rendimento = 'M'
                      AND g.codigo_tipo_movimentacao = ce.codigo_tipo_movimentacao)
     ORDER BY ce.sequencial_material, motivo NULLS FIRST, p.sequencial_produto
),
-- Manual supplement: what the company's PCP orders programmed and closed
-- in the period produced, of products whose production is booked by hand
-- or on orders the plant booked itself, on the programming day.
itens_de_ordem AS (
    SELECT 'Ordem PCP ' || CAST(tp.id_tabela_pcp AS text) || ' item ' || CAST(it.id_item_tabela_pcp AS text) AS documento,
           p.sequencial_produto, tp.data_programacao AS data, it.quantidade_produzida AS quantidade,
           CASE
               WHEN li.sequencial_linha IS NULL THEN 'Produto sem linha'
               WHEN tp.data_fechamento IS NULL
                    OR tp.data_fechamento < CAST(:inicio AS date)
                    OR tp.data_fechamento > CAST(:fim AS date) + interval '23:59:59' THEN 'Ordem PCP não fechada no período'
               WHEN (COALESCE(CAST(:linha_produto AS text), '') = '' OR li.codigo_linha = CAST(:linha_produto AS text))
                    IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_pcp.tabela_pcp tp
      JOIN tavro_pcp.item_tabela_pcp it ON it.id_tabela_pcp = tp.id_tabela_pcp
      JOIN tavro_ven.produto p ON p.sequencial_produto = it.sequencial_produto
      LEFT JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
     WHERE CAST(:tipo_producao AS text) = 'M'
       AND tp.data_programacao >= CAST(:inicio AS date)
       AND tp.data_programacao <= CAST(:fim AS date) + interval '23:59:59'
       AND it.codigo_empresa = CAST(:empresa AS numeric)
       AND COALESCE(it.quantidade_produzida, 0) <> 0
       AND (p.movimentacao_producao = 'M' OR tp.origem = 'B')
),
-- The supplement's rows, classified under active categories only.
suplemento AS (
    SELECT s.documento, p.codigo_produto AS detalhe, date_trunc('day', s.data) AS momento,
           cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao AS desc_sif,
           CASE WHEN p.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           COALESCE(s.quantidade, 0) AS quantidade,
           0 AS peso_sobra,
           CASE
               WHEN s.motivo IS NOT NULL THEN s.motivo
               WHEN inf.id_inspecao_federal IS NULL THEN 'Produto sem grupo SIF'
               WHEN inf.codigo_inspecao IS NULL THEN 'Grupo SIF sem código'
               WHEN cs.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF ativa'
               WHEN ((CAST(:usa_grupos_nao AS numeric) = 0 OR NOT inf.codigo_inspecao = ANY (listas.grupos_nao))
                     AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric))
                     AND (CAST(:categoria AS numeric) = 0 OR cs.id_categoria_sif = CAST(:categoria AS numeric))
                    ) IS NOT TRUE THEN 'Fora do filtro'
           END AS motivo
      FROM (SELECT * FROM estoque_em_tabela
            UNION ALL SELECT * FROM estoque_subproduto
            UNION ALL SELECT * FROM itens_de_ordem) s
      CROSS JOIN listas
      JOIN tavro_ven.produto p ON p.sequencial_produto = s.sequencial_produto
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
),
documentos AS (
    SELECT FALSE AS suplemento, * FROM caixas
    UNION ALL
    SELECT FALSE, * FROM pesagens
    UNION ALL
    SELECT TRUE, * FROM suplemento
)
SELECT d.id_categoria_sif AS ID_CATEGORIA_SIF,
       CASE WHEN d.motivo IS NULL THEN MAX(d.descricao) FILTER (WHERE d.motivo IS NULL) OVER momento_do_par
            ELSE d.descricao END AS DESCRICAO,
       d.codigo_inspecao AS CODIGO_INSPECAO,
       CASE WHEN d.motivo IS NULL THEN MAX(d.desc_sif) FILTER (WHERE d.motivo IS NULL) OVER momento_do_par
            ELSE d.desc_sif END AS DESC_SIF,
       CASE WHEN d.motivo IS NULL THEN MAX(d.comestivel) FILTER (WHERE d.motivo IS NULL) OVER momento_do_par
            ELSE d.comestivel END AS COMESTIVEL,
       d.quantidade AS QUANTIDADE,
       d.peso_sobra AS PESO_SOBRA,
       d.momento AS DATA_PRODUCAO,
       d.documento AS DOCUMENTO,
       d.detalhe AS DETALHE,
       CAST(d.momento AS date) AS DIA,
       CASE WHEN d.motivo IS NOT NULL THEN d.motivo
            WHEN d.suplemento AND bool_or(NOT d.suplemento AND d.motivo IS NULL) OVER par
                THEN 'Suplemento de par com produção pesada'
       END AS MOTIVO,
       CAST(NULL AS text) AS REGRA
  FROM documentos d
-- the pair as integers, which sort faster; both windows take one sort
WINDOW par AS (PARTITION BY CAST(d.id_categoria_sif AS integer), CAST(d.codigo_inspecao AS integer)),
       momento_do_par AS (PARTITION BY CAST(d.id_categoria_sif AS integer), CAST(d.codigo_inspecao AS integer),
                                        d.suplemento, d.momento))SQL");

// Boxes of the period, within the user's filters, whose records of one fact
// disagree: the cancellation mark and the cancellation date; a cancelled
// box that counts because it was deboned, and the deboning weighed another
// weight than the box; a production day after the label's day; the PCP
// order of the box and that of its order item. Only the boxes where any of
// these can happen are looked at closely.
constexpr auto kDivergenciasSql = joined(kListasSql, R"SQL(caixas AS (
    SELECT le.id_lote_entrada, le.peso, le.cancelado, le.data_cancelamento,
           le.data_producao, le.data_etiqueta, le.id_tabela_pcp, it.id_tabela_pcp AS tabela_do_item,
           'Caixa ' || CAST(le.numero_caixa AS text) || ' (entrada ' || CAST(le.id_lote_entrada AS text) || ')' AS documento,
           (le.data_cancelamento IS NULL
            OR date_trunc('day', le.data_cancelamento) > le.data_producao
            OR (le.cancelado = 1 AND EXISTS (SELECT 1 FROM tavro_pec.pesagem_desossa d
                                              WHERE d.id_lote_entrada = le.id_lote_entrada))) AS conta
      FROM tavro_pcp.lote_entrada le
      CROSS JOIN listas
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp
      JOIN linhas_do_usuario lu ON lu.id_linha_producao = tp.id_linha_producao
      JOIN tavro_pcp.item_tabela_pcp it ON it.id_item_tabela_pcp = le.id_item_tabela_pcp
      JOIN tavro_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
      JOIN tavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto
      JOIN tavro_ven.linha li ON li.sequencial_linha = p.sequencial_linha
      JOIN tavro_mat.material m ON m.codigo_material = p.codigo_material
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_pcp.familia f ON f.id_familia = tp.id_familia
     WHERE le.data_producao >= CAST(:inicio AS date)
       AND le.data_producao <= CAST(:fim AS date) + interval '23:59:59'
       AND (le.cancelado = 1 OR le.data_cancelamento IS NOT NULL
            OR CAST(le.data_producao AS date) > CAST(le.data_etiqueta AS date)
            OR it.id_tabela_pcp <> le.id_tabela_pcp)
       AND tp.operacao = 'P'
       AND le.especie_movimento = 'PRD'
       AND le.producao = 1
       AND le.item_pedido_lote_armazenagem IS NULL
       AND (CAST(:lote AS numeric) = 0 OR pl.numero_lote = CAST(:lote AS numeric))
       AND (CAST(:ordem AS numeric) = 0 OR le.id_tabela_pcp = CAST(:ordem AS numeric))
       AND (CAST(:grupo AS numeric) = 0 OR m.codigo_grupo = CAST(:grupo AS numeric))
       AND (CAST(:familia AS numeric) = 0 OR m.codigo_familia = CAST(:familia AS numeric))
       AND (CAST(:familia_rend AS numeric) = 0 OR f.codigo_familia = CAST(:familia_rend AS numeric))
       AND (COALESCE(CAST(:linha_produto AS text), '') = '' OR li.codigo_linha = CAST(:linha_produto AS text))
       AND (CAST(:usa_linhas AS numeric) = 0
            OR le.id_linha_producao IN (SELECT id_linha_producao FROM linhas_do_usuario
                                         WHERE id_linha_producao = ANY (listas.linhas)))
       AND (CAST(:usa_linhas_nao AS numeric) = 0
            OR le.id_linha_producao NOT IN (SELECT id_linha_producao FROM linhas_do_usuario
                                             WHERE id_linha_producao = ANY (listas.linhas_nao)))
       AND (CAST(:usa_grupos_nao AS numeric) = 0 OR NOT inf.codigo_inspecao = ANY (listas.grupos_nao))
       AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric))
       AND (CAST(:categoria AS numeric) = 0 OR p.id_categoria_sif = CAST(:categoria AS numeric))
)
SELECT c.documento AS DOCUMENTO, CAST(c.data_producao AS date) AS DIA,
       'Caixa marcada como cancelada sem data de cancelamento: o mapa a conta como válida' AS TEXTO
  FROM caixas c
 WHERE c.cancelado = 1 AND c.data_cancelamento IS NULL
UNION ALL
SELECT c.documento, CAST(c.data_producao AS date),
       'Caixa com data de cancelamento ' || to_char(c.data_cancelamento, 'DD/MM/YYYY')
       || ' mas sem a marca de cancelada' || CASE WHEN c.conta THEN '' ELSE ': o mapa não a conta' END
  FROM caixas c
 WHERE c.cancelado = 0 AND c.data_cancelamento IS NOT NULL
UNION ALL
SELECT c.documento, CAST(c.data_producao AS date),
       'Caixa cancelada contada por ter desossa: a caixa pesa '
       || translate(to_char(c.peso, 'FM999,999,999,990.000'), ',.', '.,') || ' kg, a desossa '
       || (SELECT string_agg(COALESCE(translate(to_char(d.peso, 'FM999,999,999,990.000'), ',.', '.,') || ' kg', 'sem peso'),
                             ', ' ORDER BY d.id_pesagem_desossa)
             FROM tavro_pec.pesagem_desossa d
            WHERE d.id_lote_entrada = c.id_lote_entrada)
  FROM caixas c
 WHERE c.cancelado = 1 AND c.data_cancelamento IS NOT NULL
   AND date_trunc('day', c.data_cancelamento) <= c.data_producao
   AND c.conta
   AND NOT EXISTS (SELECT 1 FROM tavro_pec.pesagem_desossa d
                    WHERE d.id_lote_entrada = c.id_lote_entrada AND d.peso = c.peso)
UNION ALL
SELECT c.documento, CAST(c.data_producao AS date),
       'Caixa produzida em ' || to_char(c.data_producao, 'DD/MM/YYYY') || ', '
       || (CAST(c.data_producao AS date) - CAST(c.data_etiqueta AS date))
       || ' dia(s) depois da data da etiqueta ' || to_char(c.data_etiqueta, 'DD/MM/YYYY')
  FROM caixas c
 WHERE c.conta AND CAST(c.data_producao AS date) > CAST(c.data_etiqueta AS date)
UNION ALL
SELECT c.documento, CAST(c.data_producao AS date),
       'Caixa lançada na ordem PCP ' || CAST(c.id_tabela_pcp AS text)
       || ', mas o seu item é da ordem PCP ' || CAST(c.tabela_do_item AS text)
  FROM caixas c
 WHERE c.tabela_do_item <> c.id_tabela_pcp
 ORDER BY 2, 1)SQL");

} // namespace

// Describes how the map's rows are put together again from single documents: which columns name a
// row, which are added up, which gives a latest date, and the two statements to read. It runs no
// query and returns a new object at each call; recount() keeps the one it shares. The column names
// are tied by text alone to the aliases of the final SELECT in kDocumentosSql, so the compiler
// won't notice when an alias is renamed on one side only.
RecountDesign recontagemProducao()
{
    // The design carries the statements with their named placeholders still open. In them a number
    // filter of 0, or a null or empty :linha_produto, means no restriction, while a list applies
    // only when its :usa_ switch is not 0. Lists are numbers parted by commas: '3,5' becomes
    // {3,5}, and a part that is not a number makes the cast, and so the whole statement, fail.
    // :tipo_producao picks the supplement: 'A' reads the stock entries, 'M' the order items, and
    // another value reads neither.
    RecountDesign design;
    // These five columns together tell one printed row from another. The three texts come from a
    // MAX over the counted documents of the same pair and moment, with the supplement kept apart;
    // COMESTIVEL can use MAX because 'SIM' sorts after 'NÃO'. Say a pair has an edible and an
    // inedible box at 08:00 and an inedible one at 09:00: the first two both read 'SIM', the third
    // 'NÃO', so the pair gives two rows. A document with a reason to stay off keeps its own texts
    // and does not influence the others.
    design.labels = {
        {QStringLiteral("ID_CATEGORIA_SIF"), ColumnKind::Number},
        {QStringLiteral("DESCRICAO"), ColumnKind::Text},
        {QStringLiteral("CODIGO_INSPECAO"), ColumnKind::Number},
        {QStringLiteral("DESC_SIF"), ColumnKind::Text},
        {QStringLiteral("COMESTIVEL"), ColumnKind::Text},
    };
    // PESO_SOBRA is a part of QUANTIDADE, not an addition to it: it repeats the weight when the
    // lot parameter has sobra_producao = 1 and is 0 otherwise, as it is for the supplement. Boxes
    // of 20 kg and 15 kg, the second so marked, give 35 and 15. The sums also rely on a stock
    // entry appearing once. If an entry of 100 kg reaches two accounts, one outside the filter,
    // DISTINCT ON with NULLS FIRST keeps the row without a reason, and 100 is added, not 0 or 200.
    design.sums = {
        {QStringLiteral("QUANTIDADE"), ColumnKind::Weight},
        {QStringLiteral("PESO_SOBRA"), ColumnKind::Weight, QStringLiteral("Sobra (Kg)")},
    };
    // The column holds the document's moment, which is a full time for a box but midnight for a
    // weighing or a supplement row. A row with a weighing and a box of 14:30 on the same day
    // therefore has 14:30 as its latest. The same value splits the window momento_do_par, so
    // cutting box times to the day, or leaving weighing times whole, would also change which
    // documents share their descriptions. DIA is the plain date, for use where the time must not
    // matter.
    design.latest = {{QStringLiteral("DATA_PRODUCAO"), ColumnKind::Date, QStringLiteral("Última produção")}};
    // The same two columns as the window par, where one counted weighed document turns the
    // supplement rows of its pair off; change both places together. If pair (2, 7) has a box that
    // counts, its supplement gets 'Suplemento de par com produção pesada'; if its only box is
    // cancelled or outside the filter, the supplement stays. A weighed product under an inactive
    // category falls in a pair with a null category, which blocks nothing, because supplement rows
    // there already carry their own reason. The window casts both codes to integer, which rounds,
    // so they must be whole numbers.
    design.pairBy = {QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("CODIGO_INSPECAO")};
    design.documents = QString::fromUtf8(kDocumentosSql.data());
    // The column conta repeats the cancellation test of the first statement and must change with
    // it, or the texts would say the map counts a box that it leaves out. For a box produced on
    // the 10th at 08:00, a cancellation on the 10th is cut to midnight, which is not after 08:00,
    // so the box counts only if it is marked as cancelled and has a deboning; a cancellation on
    // the 11th leaves it counted. A new kind of disagreement also needs its condition in the OR of
    // caixas, which otherwise drops the box before the new branch sees it.
    design.disagreements = QString::fromUtf8(kDivergenciasSql.data());
    // The two statements return different shapes: the first a row per document, with its MOTIVO
    // and a REGRA that is null but typed as text; the second DOCUMENTO, DIA and TEXTO, named by
    // its first branch alone. One box can appear there several times, for instance marked as
    // cancelled without a date and also produced after its label's day. Weights in those texts are
    // written with a decimal comma by swapping the two marks: 1234.5 becomes '1,234.500' and then
    // '1.234,500'.
    return design;
}

// The answer depends on neither the object nor the user's filters, so different maps of this type
// share one design. What changes from one run to the next has to go in through the statements'
// placeholders, not through this object.
const RecountDesign* MapaProducao::recount() const
{
    // Built at the first call, not at program start, so the work of turning both long statements
    // into QStrings is done once and only if a recount is asked for. The language makes this
    // initialisation happen once even when several threads arrive together; later calls only read,
    // which the const keeps so.
    static const RecountDesign design = recontagemProducao();
    // The caller gets a look at the static object, not ownership: it must not delete it, and may
    // keep the pointer after this MapaProducao is gone, until the program's statics are destroyed.
    // The pointer is never null here.
    return &design;
}

} // namespace pcp063
