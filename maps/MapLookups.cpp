/*
 * Holds the company and slaughter line statements and fetches the descriptions of SIF categories
 * and groups, one value per code, through BuscaValor.
 */
#include "maps/MapLookups.h"

#include "db/U_TAVRO.h"

namespace pcp063 {

const char* const kEmpresaSql = R"SQL(SELECT e.codigo_empresa,
       to_char(e.codigo_empresa, '09') || ' - ' || e.razao_social AS razao_social
  FROM tavro_fis.empresa e
 WHERE tavro.permissao_empresa(e.codigo_empresa) = 1
 ORDER BY e.codigo_empresa)SQL";

// UNION also drops duplicate rows, so a line linked twice to the user is listed once. The row of
// id 0 is there even when the user has no line, and ORDER BY 1 sorts it ahead of positive ids.
const char* const kLinhaSql = R"SQL(SELECT lp.id_linha_producao, lp.descricao
  FROM tavro_pcp.linha_producao lp
  JOIN tavro_pcp.usuario_linha_producao ul ON ul.id_linha_producao = lp.id_linha_producao
 WHERE lp.codigo_empresa = :codigo_empresa
   AND tavro.permissao_empresa(lp.codigo_empresa) = 1
   AND ul.usuario = TRIM(session_user)
   AND lp.tipo_processo = 'M'
UNION
SELECT 0, '<Todas>'
 ORDER BY 1)SQL";

QVariant nomeCategoriaSif(double idCategoriaSif)
{
    return BuscaValor(QStringLiteral("TAVRO_VEN.V_CATEGORIA_SIF"), QStringLiteral("descricao"),
                      QStringLiteral("ID_CATEGORIA_SIF"), QString(), idCategoriaSif);
}

QVariant nomeGrupoSif(double codigoInspecao)
{
    return BuscaValor(QStringLiteral("TAVRO_PEC.INSPECAO_FEDERAL"), QStringLiteral("descricao"),
                      QStringLiteral("codigo_inspecao"), QString(), codigoInspecao);
}

} // namespace pcp063
