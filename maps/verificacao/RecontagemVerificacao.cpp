#include "maps/Recontagem.h"
#include "maps/verificacao/VerificaProdutos.h"

namespace pcp063 {

namespace {

// Every product of the register with the SIF category and group it is
// filed under, and why the list leaves it off, if it does. The list is of
// unblocked products (material of type P, situation D) of an active SIF
// category. A product whose group has an inspection code is listed with
// that code, within the group and category filters; one without is listed
// only when blank groups are asked for, within the category filter, with
// its raw group reference, and never the ERP's product "9991".
const char* const kProdutosSql = R"SQL(SELECT p.codigo_produto AS CODIGO_PRODUTO, p.descricao AS DESC_PROD,
       COALESCE(g.codigo_inspecao, p.id_inspecao_federal) AS CODIGO_INSPECAO,
       c.id_categoria_sif AS ID_CATEGORIA_SIF, c.descricao AS DESC_CAT_SIF,
       CASE WHEN p.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS COMESTIVEL,
       'Produto ' || p.codigo_produto AS DOCUMENTO,
       'sequencial ' || CAST(p.sequencial_produto AS text) AS DETALHE,
       CAST(NULL AS date) AS DIA,
       CASE WHEN m.codigo_material IS NULL OR m.tipo_material <> 'P' THEN 'Material que não é produto'
            WHEN m.situacao <> 'D' THEN 'Produto bloqueado'
            WHEN c.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF ativa'
            WHEN g.codigo_inspecao IS NULL AND CAST(:grupo_em_branco AS numeric) = 0 THEN 'Produto sem grupo SIF'
            WHEN g.codigo_inspecao IS NULL AND p.codigo_produto = '9991' THEN 'Produto 9991 do ERP'
            WHEN CAST(:categoria_produto AS numeric) <> 0
                 AND c.id_categoria_sif <> CAST(:categoria_produto AS numeric) THEN 'Fora do filtro'
            WHEN g.codigo_inspecao IS NOT NULL AND CAST(:grupo_produto AS numeric) <> 0
                 AND g.codigo_inspecao <> CAST(:grupo_produto AS numeric) THEN 'Fora do filtro'
       END AS MOTIVO,
       CAST(NULL AS text) AS REGRA
  FROM tavro_ven.produto p
  LEFT JOIN tavro_mat.v_material m ON m.codigo_material = p.codigo_material
  LEFT JOIN tavro_ven.v_categoria_sif c ON c.id_categoria_sif = p.id_categoria_sif
  LEFT JOIN tavro_pec.inspecao_federal g
         ON g.id_inspecao_federal = p.id_inspecao_federal AND g.codigo_inspecao IS NOT NULL)SQL";

} // namespace

const RecountDesign* VerificaProdutos::recount() const
{
    // A listed product is a row of its own: its code, description, group,
    // category and edibility as the list prints them.
    static const RecountDesign design = [] {
        RecountDesign d;
        d.labels = {{QStringLiteral("CODIGO_PRODUTO"), ColumnKind::Text, QStringLiteral("Código")},
                    {QStringLiteral("DESC_PROD"), ColumnKind::Text, QStringLiteral("Produto")},
                    {QStringLiteral("CODIGO_INSPECAO"), ColumnKind::Number},
                    {QStringLiteral("ID_CATEGORIA_SIF"), ColumnKind::Number},
                    {QStringLiteral("DESC_CAT_SIF"), ColumnKind::Text, QStringLiteral("Categoria")},
                    {QStringLiteral("COMESTIVEL"), ColumnKind::Text}};
        d.pairBy = {QStringLiteral("CODIGO_PRODUTO")};
        d.documents = QString::fromUtf8(kProdutosSql);
        return d;
    }();
    return &design;
}

} // namespace pcp063
