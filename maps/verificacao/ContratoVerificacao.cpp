/*
 * Describes the product verification list for checking: one method hands over both variants of its
 * SQL, the other the tables, columns, types and index expected of the database. A column newly
 * read by either variant needs its line in kContrato.
 */
#include "maps/ValoresNeutros.h"
#include "maps/verificacao/VerificaProdutos.h"

namespace pcp063 {

namespace {

// What the list's statements read of the ERP's database.
const char* const kContrato = R"(
table tavro_mat.v_material
    codigo_material                  number
    situacao                         text
    tipo_material                    text
table tavro_pec.inspecao_federal
    codigo_inspecao                  number
    descricao                        text
    id_inspecao_federal              number
table tavro_ven.produto
    codigo_material                  number
    codigo_produto                   text
    comestivel                       number
    data_criacao                     date
    descricao                        text
    id_categoria_sif                 number
    id_inspecao_federal              number
    sequencial_produto               number
table tavro_ven.v_categoria_sif
    descricao                        text
    id_categoria_sif                 number
index pcp063_produto_material tavro_ven.produto(codigo_material)
)";

} // namespace

std::vector<MapStatement> VerificaProdutos::checkStatements()
{
    // Q_MAPA_VerificaProd is not listed, since the constructor and prepare() fill it with the text
    // of one of these two.
    return {neutralStatement(QStringLiteral("comando"), Q_MAPA_VerificaProdSint.sqlText()),
            neutralStatement(QStringLiteral("comando com grupos em branco"), Q_MAPA_VerificaProdTotal.sqlText())};
}

QString VerificaProdutos::contract() const
{
    return QString::fromUtf8(kContrato);
}

} // namespace pcp063
