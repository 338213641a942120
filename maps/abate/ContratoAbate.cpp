/*
 * Supplies two things the slaughter map declares about itself: the tables, columns, types and
 * indexes it expects in the database, as plain text, and the neutral value of its production line
 * parameter. Both are constants handed out by MapaAbate's methods, so no query runs here. A change
 * to the map's SQL that reads another column or adds a parameter of its own has to be matched
 * here.
 */
#include "maps/ValoresNeutros.h"
#include "maps/abate/MapaAbate.h"

namespace pcp063 {

namespace {

// What the map's statements and its recount read of the ERP's database.
const char* const kContrato = R"(
table tavro_fin.cep
    cep                              text
    id_cidade                        number
table tavro_fin.cidade
    descricao                        text
    id_cidade                        number
    uf                               text
table tavro_fis.empresa
    sif                              number
table tavro_pec.carcaca_pesagem
    id_classificacao_pesagem         number
    id_lote_abate                    number
    peso1                            number
    peso2                            number
    sequencia_carcaca                number
table tavro_pec.classificacao_pesagem
    id_classificacao_pesagem         number
    id_especie_gado                  number
table tavro_pec.especie_gado
    descricao                        text
    id_especie_gado                  number
    sexo                             text
table tavro_pec.gta
    id_gta                           number
    id_lote_abate                    number
    numero_gta                       number
    serie                            text
table tavro_pec.lote_abate
    codigo_empresa                   number
    data_abate                       date
    id_lote_abate                    number
    id_ordem_compra_gado             number
    sequencia                        number
table tavro_pec.lote_abate_curral
    id_lote_abate                    number
    quantidade                       number
    quantidade_emergencia            number
    quantidade_morto                 number
table tavro_pec.ordem_compra_gado
    codigo_empresa                   number
    id_entidade_acessor              number
    id_linha_producao                number
    id_ordem_compra_gado             number
table tavro_pec.propriedade_rural
    cep                              text
    id_propriedade_rural             number
    nome                             text
table tavro_pec.recebimento_gado
    data_recebimento                 date
    id_ordem_compra_gado             number
    id_propriedade_rural             number
    quantidade                       number
table tavro_ven.entidade
    id_entidade                      number
index pcp063_lote_abate_data tavro_pec.lote_abate(data_abate)
index pcp063_carcaca_pesagem_lote tavro_pec.carcaca_pesagem(id_lote_abate)
index pcp063_lote_abate_curral_lote tavro_pec.lote_abate_curral(id_lote_abate)
index pcp063_gta_lote tavro_pec.gta(id_lote_abate)
index pcp063_recebimento_gado_ordem tavro_pec.recebimento_gado(id_ordem_compra_gado)
)";

// Every slaughter line.
constexpr NeutralValue kNeutros[] = {
    {"id_linha_producao", ValueKind::Number, 0, nullptr},
};

} // namespace

// The 0 makes the test `:id_linha_producao = 0 OR ...` true, so no lot is dropped for its line.
// Company and dates are not listed because bindNeutral() finds them among the shared values. The
// span points to a constant array that lasts as long as the program, so a statement may keep it.
std::span<const NeutralValue> MapaAbate::neutralValues() const
{
    return kNeutros;
}

// The raw string opens with a line break, so the first line of the returned text is empty; column
// lines are indented under their table.
QString MapaAbate::contract() const
{
    return QString::fromUtf8(kContrato);
}

} // namespace pcp063
