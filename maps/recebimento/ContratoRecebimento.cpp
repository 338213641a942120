/*
 * Lists the tables, columns and indexes of the ERP's database that the reception maps rely on, and
 * gives a fixed set of parameter values for their statements. The contract is plain text,
 * assembled on each call from a part for both maps and a part added for imports. The parameter
 * values are one constant table shared by both maps. Neither method touches a query or changes the
 * object.
 */
#include "maps/ValoresNeutros.h"
#include "maps/recebimento/MapaRecebimento.h"

namespace pcp063 {

namespace {

// What both reception maps' statements and recounts read of the ERP's database,
const char* const kContratoComum = R"(
table tavro_fis.empresa
    sif                              number
table tavro_pcp.lote_entrada
    codigo_empresa                   number
    codigo_sif                       number
    especie_movimento                text
    id_lote_entrada                  number
    numero_caixa                     number
table tavro_pec.inspecao_federal
    codigo_inspecao                  number
    descricao                        text
    id_inspecao_federal              number
table tavro_ven.entidade
    cidade                           text
    id_entidade                      number
    id_pais                          number
    uf                               text
table tavro_ven.item_recepcao_produto
    id_item_recepcao_produto         number
    id_recepcao_produto              number
    numero_caixa                     number
    peso                             number
    sequencial_produto               number
table tavro_ven.produto
    comestivel                       number
    id_categoria_sif                 number
    id_inspecao_federal              number
    sequencial_produto               number
table tavro_ven.recepcao_produto
    codigo_empresa                   number
    data_encerramento                date
    data_recepcao                    date
    id_entidade                      number
    id_recepcao_produto              number
    tipo_recepcao                    text
table tavro_ven.v_categoria_sif
    descricao                        text
    id_categoria_sif                 number
index pcp063_recepcao_produto_data tavro_ven.recepcao_produto(data_recepcao)
# A reception's items with every column the maps read of them: read from
# the index alone, a month's items are reached through its receptions at a
# fraction of what hashing a year's items costs, which the planner then sees.
index pcp063_item_recepcao_produto_itens tavro_ven.item_recepcao_produto(id_recepcao_produto,sequencial_produto,numero_caixa,peso,id_item_recepcao_produto)
index pcp063_lote_entrada_caixa tavro_pcp.lote_entrada(numero_caixa)
)";

// and what the imports map reads besides.
const char* const kContratoImportacao = R"(
table tavro_fis.pais
    descricao                        text
    id_pais                          number
)";

// Closed receptions of every type.
constexpr NeutralValue kNeutros[] = {
    {"abertos", ValueKind::Number, 0, nullptr},
    {"encerrados", ValueKind::Number, 1, nullptr},
    {"Todos1", ValueKind::Number, 1, nullptr},
    {"Todos2", ValueKind::Number, 0, nullptr},
    {"TRANSF_P", ValueKind::Number, 1, nullptr},
    {"RETORNO_E", ValueKind::Number, 1, nullptr},
    {"TRANSF_T", ValueKind::Number, 1, nullptr},
    {"COMP_P", ValueKind::Number, 1, nullptr},
    {"RETORNO_A", ValueKind::Number, 1, nullptr},
    {"PROD_R", ValueKind::Number, 1, nullptr},
};

} // namespace

std::span<const NeutralValue> MapaRecebimento::neutralValues() const
{
    return kNeutros;
}

QString MapaRecebimento::contract() const
{
    // The imports map's statement joins `tavro_fis.pais` for the sender's country, so that table
    // is appended when the design is the imports one. The common part ends with a line break,
    // which keeps the appended table on a line of its own.
    return QString::fromUtf8(kContratoComum) + (m_design.imports ? QString::fromUtf8(kContratoImportacao) : QString());
}

} // namespace pcp063
