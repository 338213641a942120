/*
 * Declares what the two sales maps need from the database, as plain text naming tables, typed
 * columns and indexes, and the fixed values for some of their statements' parameters. The text is
 * a common part followed by one of two additions, chosen by the design's international flag, while
 * the parameter values are one list for both maps. Both must keep step with the sales statements
 * and with the values bindParams gives them.
 */
#include "maps/ValoresNeutros.h"
#include "maps/vendas/MapaVendas.h"

namespace pcp063 {

namespace {

// What both sales maps' statements and recounts read of the ERP's database,
const char* const kContratoComum = R"(
table tavro_fin.cliente
    id_cliente                       number
    id_entidade                      number
    uf                               text
table tavro_fis.empresa
    sif                              number
table tavro_pec.inspecao_federal
    codigo_inspecao                  number
    descricao                        text
    id_inspecao_federal              number
table tavro_ven.boletim_ocorrencia_dev
    id_boletim_ocorrencia_dev        number
    id_cliente                       number
    id_pedido                        number
table tavro_ven.categoria_pedido
    id_categoria_pedido              number
    operacao                         text
table tavro_ven.container
    id_container                     number
    id_pedido                        number
    numero                           text
table tavro_ven.entidade
    id_entidade                      number
table tavro_ven.item_lote_devolucao
    id_item_lote_devolucao           number
    id_lote_devolucao                number
    peso                             number
    sequencial_produto               number
table tavro_ven.item_pedido
    id_item_pedido                   number
    id_pedido                        number
    quantidade_peso                  number
    sequencial_produto               number
table tavro_ven.lote_devolucao
    id_boletim_ocorrencia_dev        number
    id_lote_devolucao                number
table tavro_ven.pedido
    codigo_empresa                   number
    data_faturamento                 date
    data_pedido                      date
    id_categoria_pedido              number
    id_pedido                        number
    origem                           text
    situacao                         text
table tavro_ven.produto
    comestivel                       number
    id_categoria_sif                 number
    id_inspecao_federal              number
    sequencial_produto               number
table tavro_ven.v_categoria_sif
    descricao                        text
    id_categoria_sif                 number
index pcp063_pedido_faturamento tavro_ven.pedido(data_faturamento)
# An order's items with every column the maps read of them: read from the
# index alone, a month's items are reached through its orders at a fraction
# of what hashing a year's items costs, which the planner then sees.
index pcp063_item_pedido_itens tavro_ven.item_pedido(id_pedido,id_item_pedido,sequencial_produto,quantidade_peso)
index pcp063_boletim_pedido tavro_ven.boletim_ocorrencia_dev(id_pedido)
index pcp063_lote_devolucao_boletim tavro_ven.lote_devolucao(id_boletim_ocorrencia_dev)
index pcp063_item_lote_devolucao_lote tavro_ven.item_lote_devolucao(id_lote_devolucao)
)";

// what the state map reads besides,
const char* const kContratoEstaduais = R"(
table tavro_mat.nota_entrada
    data_entrada                     date
    id_nota_entrada                  number
    numero_nota                      number
table tavro_ven.boletim_ocorrencia_dev
    id_nota_entrada                  number
table tavro_ven.entidade
    uf                               text
table tavro_ven.pedido
    id_cliente                       number
index pcp063_nota_entrada_data tavro_mat.nota_entrada(data_entrada)
)";

// and what the international map reads besides.
const char* const kContratoInternacionais = R"(
table tavro_fis.pais
    descricao                        text
    id_pais                          number
table tavro_ven.container
    id_invoice                       number
table tavro_ven.entidade
    id_pais                          number
table tavro_ven.invoice
    id_invoice                       number
    id_ordem_venda                   number
    numero_invoice                   text
table tavro_ven.ordem_venda
    id_ordem_venda                   number
    pais_destino                     number
index pcp063_container_pedido tavro_ven.container(id_pedido)
index pcp063_invoice_ordem_venda tavro_ven.invoice(id_ordem_venda)
)";

// Every destination; the sales' fixed order situation and operation.
constexpr NeutralValue kNeutros[] = {
    {"UF", ValueKind::Text, 0, "0"},
    {"PAIS", ValueKind::Text, 0, "0"},
    {"SIT_PED", ValueKind::Text, 0, "F"},
    {"emp_permissao", ValueKind::Number, 1, nullptr},
    {"SIT_OP", ValueKind::Text, 0, "R"},
};

} // namespace

// The span points at a constant array with static storage, so it stays valid after the call and
// callers have nothing to free.
std::span<const NeutralValue> MapaVendas::neutralValues() const
{
    // Both maps get the same list, so each also receives the other's destination name: PAIS for
    // the state map, UF for the international one. The destination "0" is text even for a country,
    // since the statements compare the parameter with '0' and then let every destination through.
    // "F", 1 and "R" repeat what bindParams sets, so a change there belongs here too. The company,
    // SIF group, category and date parameters have no entry.
    return kNeutros;
}

// The text is put together anew on each call and depends only on the design, not on filters or on
// an open query.
QString MapaVendas::contract() const
{
    // Each part begins and ends with a line break, so joining them cannot run two declarations
    // together. A table may appear twice in the result with different columns: tavro_ven.entidade
    // has id_entidade in the common part and uf in the state part. A column that only one map
    // reads goes in that map's part, or the other map would declare it as well. The entry note's
    // date index is in the state part because only that map picks returns by entry date; the
    // international one picks them by the order's invoicing date, which the common part already
    // indexes.
    return QString::fromUtf8(kContratoComum) +
           QString::fromUtf8(m_design.international ? kContratoInternacionais : kContratoEstaduais);
}

} // namespace pcp063
