/*
 * Describes to a database check what the production map needs: the tables, columns and indexes its
 * statements rely on, and a harmless value for parameters a check has no user filter for. The
 * statements themselves come from the two template queries that the constructor fills, so they can
 * be listed without preparing or opening the map. Each one is given in two forms, one per kind of
 * session, because the value lists reach the server differently in each. The neutral values serve
 * both forms and are also handed out on their own.
 */
#include <utility>

#include "maps/ValoresNeutros.h"
#include "maps/producao/MapaProducao.h"
#include "maps/producao/MapaProducaoSql.h"

namespace pcp063 {

namespace {

// What the map's statements and its recount read of the ERP's database.
const char* const kContrato = R"(
table tavro_fis.empresa
    sif                              number
table tavro_mat.material
    codigo_material                  number
table tavro_mat.v_conta_corrente_estoque
    codigo_empresa                   number
    codigo_material                  number
    codigo_tipo_movimentacao         number
    data_saldo                       date
    operacao                         text
    quantidade                       number
    sequencial_material              number
table tavro_pcp.familia
    codigo_familia                   number
    id_familia                       number
table tavro_pcp.grupo
    apuracao_rendimento              text
    codigo_tipo_movimentacao         number
    id_familia                       number
    id_grupo                         number
table tavro_pcp.item_tabela_pcp
    codigo_empresa                   number
    id_item_tabela_pcp               number
    id_processo                      number
    id_tabela_pcp                    number
    quantidade_produzida             number
    sequencial_produto               number
table tavro_pcp.lote_entrada
    cancelado                        number
    codigo_empresa                   number
    data_cancelamento                date
    data_etiqueta                    date
    data_producao                    date
    especie_movimento                text
    id_item_tabela_pcp               number
    id_linha_producao                number
    id_local_producao                number
    id_lote_entrada                  number
    id_parametro_lote                number
    id_tabela_pcp                    number
    item_pedido_lote_armazenagem     number
    peso                             number
    producao                         number
    sequencial_produto               number
table tavro_pcp.parametro_lote
    codigo_empresa                   number
    id_parametro_lote                number
    sobra_producao                   number
table tavro_pcp.pesagem_produto
    data_estorno                     date
    data_movimento                   date
    id_linha_producao                number
    id_parametro_lote                number
    id_pesagem_produto               number
    peso                             number
    sequencial_produto               number
table tavro_pcp.processo
    id_processo                      number
table tavro_pcp.tabela_pcp
    codigo_empresa                   number
    data_fechamento                  date
    data_programacao                 date
    id_familia                       number
    id_linha_producao                number
    id_tabela_pcp                    number
    operacao                         text
    origem                           text
table tavro_pec.inspecao_federal
    codigo_inspecao                  number
    descricao                        text
    id_inspecao_federal              number
table tavro_pec.pesagem_desossa
    id_lote_entrada                  number
    id_pesagem_desossa               number
    peso                             number
table tavro_ven.conta_corrente_produto
    codigo_tipo_movimentacao         number
    conta_corrente_estoque           number
    data_saldo                       date
    id_conta_corrente_produto        number
    id_tabela_pcp                    number
    sequencial_produto               number
table tavro_ven.linha
    sequencial_linha                 number
table tavro_ven.produto
    codigo_material                  number
    comestivel                       number
    id_categoria_sif                 number
    id_grupo                         number
    id_inspecao_federal              number
    movimentacao_producao            text
    sequencial_linha                 number
    sequencial_produto               number
    tipo_classificacao               text
table tavro_ven.v_categoria_sif
    descricao                        text
    id_categoria_sif                 number
index pcp063_pesagem_desossa_lote tavro_pec.pesagem_desossa(id_lote_entrada)
index pcp063_conta_corrente_produto_estoque tavro_ven.conta_corrente_produto(conta_corrente_estoque)
index pcp063_produto_material tavro_ven.produto(codigo_material)
index pcp063_lote_entrada_producao tavro_pcp.lote_entrada(data_producao)
index pcp063_pesagem_produto_movimento tavro_pcp.pesagem_produto(data_movimento)
index pcp063_tabela_pcp_fechamento tavro_pcp.tabela_pcp(data_fechamento)
index pcp063_item_tabela_pcp_tabela tavro_pcp.item_tabela_pcp(id_tabela_pcp)
index pcp063_parametro_lote_numero tavro_pcp.parametro_lote(numero_lote)
index pcp063_conta_corrente_estoque_saldo tavro_mat.conta_corrente_estoque(data_saldo)
)";

// The map's fixed operation and movement; its optional filters, none.
constexpr NeutralValue kNeutros[] = {
    {"operacao", ValueKind::Text, 0, "P"},
    {"especie_movimento", ValueKind::Text, 0, "PRD"},
    {"P_NUMERO_LOTE", ValueKind::Number, 0, nullptr},
    {"ID_TABELA_PCP", ValueKind::Number, 0, nullptr},
    {"CODIGO_GRUPO", ValueKind::Number, 0, nullptr},
    {"CODIGO_FAMILIA", ValueKind::Number, 0, nullptr},
    {"CODIGO_FAMILIA_REND", ValueKind::Number, 0, nullptr},
    {"CODIGO_LINHA", ValueKind::Text, 0, "0"},
    {"VALORES_1", ValueKind::Text, 0, "{}"},
    {"VALORES_2", ValueKind::Text, 0, "{}"},
    {"VALORES_3", ValueKind::Text, 0, "{}"},
};

} // namespace

// The names in this table have to match, letter for letter, those that MapaProducao.cpp binds:
// "operacao" and "especie_movimento" from bindCommon, with the same "P" and "PRD", and the rest
// from Q_RelMapaProdBeforeOpen. The company, the dates, the SIF group and the category are bound
// there too but have no entry here. CODIGO_LINHA is text, and its "0" is the value the hook takes
// as no line chosen. The three VALORES entries are empty PostgreSQL arrays, "{}", the shape a
// bound value list has without elements.
std::span<const NeutralValue> MapaProducao::neutralValues() const
{
    // The span points into a constant table with static lifetime, so it stays valid after the map
    // is gone and the caller owns nothing.
    return kNeutros;
}

// A session that cannot write runs the statements with their lists bound.
std::vector<MapStatement> MapaProducao::checkStatements()
{
    // Ends with four entries, in this order: automatic for a writing session, automatic for a
    // read-only one, then the same two for manual.
    std::vector<MapStatement> statements;
    // The texts are read from the templates and not from Q_RelMapaProd, whose text is whatever the
    // last prepare chose and already fits one kind of session.
    for (const auto& [label, text] : {std::pair{QStringLiteral("comando automático"), Q_MapaProdAuto.sqlText()},
                                      std::pair{QStringLiteral("comando manual"), Q_MapaProdManual.sqlText()}}) {
        // The template goes in as it stands, as forSession passes it on when the lists are not
        // bound.
        statements.push_back(onlyIn(SessionKind::Writing, neutralStatement(label, text, kNeutros)));
        // Same label and same neutral values as the entry above; only the text differs, rewritten
        // by the function forSession uses, so that what is checked is what a read-only run opens.
        // VALORES_1 to VALORES_3 matter in this form.
        statements.push_back(onlyIn(SessionKind::ReadOnly, neutralStatement(label, withBoundValueLists(text), kNeutros)));
    }
    return statements;
}

// One declaration per line: a "table" line opens a table, the indented lines after it give its
// columns with their type, and an "index" line names an index with its table and column. When a
// statement or the recount starts to read another column, it has to be added to this text, or the
// contract no longer covers what the map reads.
QString MapaProducao::contract() const
{
    // The text begins with a line break, since the raw string opens right before one.
    return QString::fromUtf8(kContrato);
}

} // namespace pcp063
