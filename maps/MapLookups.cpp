/*
 * Holds the SQL behind the company and slaughter line lists, and finds the name that belongs to a
 * code. The look-ups all go through BuscaValor, giving it a table, the column wanted, the key
 * column, an optional extra condition and the key's value. Codes that are unique only within a
 * company or a family use the extra condition for that second key. Countries are checked as text
 * first, since their code arrives as typed.
 */
#include "maps/MapLookups.h"

#include <QRegularExpression>

#include "db/U_TAVRO.h"
#include "db/ValueText.h"

namespace pcp063 {

// The pattern '09' pads the code with a zero, so company 1 is listed as 01. The server's
// permission function decides which rows come back.
const char* const kEmpresaSql = R"SQL(SELECT e.codigo_empresa,
       to_char(e.codigo_empresa, '09') || ' - ' || e.razao_social AS razao_social
  FROM tavro_fis.empresa e
 WHERE tavro.permissao_empresa(e.codigo_empresa) = 1
 ORDER BY e.codigo_empresa)SQL";

// UNION also drops duplicates, so a line linked twice to the user is listed once. Sorting by the
// id puts row 0 ahead of positive ids, and the slaughter map's statement takes 0 as no line
// filter.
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

// The lot number is looked up within one company, whose code is written into the condition as
// text.
QVariant nomeLote(double codigoEmpresa, double numeroLote)
{
    return BuscaValor(QStringLiteral("TAVRO_PCP.PARAMETRO_LOTE"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("NUMERO_LOTE"), QStringLiteral(" codigo_empresa = ") + shortestNumber(codigoEmpresa),
                      numeroLote);
}

QVariant nomeFamilia(double codigoFamilia)
{
    return BuscaValor(QStringLiteral("TAVRO_MAT.FAMILIA"), QStringLiteral("Nome"), QStringLiteral("codigo_familia"),
                      QString(), codigoFamilia);
}

// Reads TAVRO_PCP.FAMILIA, while nomeFamilia reads TAVRO_MAT.FAMILIA. Both key columns are called
// codigo_familia, so the same number can name different things in each.
QVariant nomeFamiliaRendimento(double codigoFamilia)
{
    return BuscaValor(QStringLiteral("TAVRO_PCP.FAMILIA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_FAMILIA"), QString(), codigoFamilia);
}

// The group is the key and the family the extra condition; swapping the arguments would look up
// another group.
QVariant nomeGrupo(double codigoFamilia, double codigoGrupo)
{
    return BuscaValor(QStringLiteral("TAVRO_MAT.GRUPO"), QStringLiteral("Nome"), QStringLiteral("codigo_grupo"),
                      QStringLiteral("codigo_familia = ") + shortestNumber(codigoFamilia), codigoGrupo);
}

QVariant nomeOrdemPcp(double idTabelaPcp)
{
    return BuscaValor(QStringLiteral("TAVRO_PCP.TABELA_PCP"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("ID_TABELA_PCP"), QString(), idTabelaPcp);
}

bool isCountryNumber(const QString& destino)
{
    // Nine digits at most keep the number within a 32-bit integer. "105" matches; "SP", "-1" and
    // an empty text do not.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    return number.match(destino).hasMatch();
}

QVariant nomeEstado(const QString& uf)
{
    return BuscaValor(QStringLiteral("tavro_mat.estado"), QStringLiteral("nome"), QStringLiteral("uf"), QString(), uf);
}

QVariant nomePais(const QString& idPais)
{
    if (!isCountryNumber(idPais))
        return QVariant();
    return BuscaValor(QStringLiteral("tavro_fis.pais"), QStringLiteral("descricao"), QStringLiteral("id_pais"),
                      QString(), idPais);
}

} // namespace pcp063
