#include "maps/ReconciliacaoEstoque.h"

#include "maps/MapColumns.h"
#include "maps/StockRows.h"

namespace pcp063 {

namespace {

// The stock map's movements as it nets them: per date, category and SIF
// group (an empty category or group is 0, as in its scratch rows).
const char* const kMovimentoSql = R"SQL(WITH movimento AS (
    SELECT *
      FROM unnest(CAST(:DATA AS timestamp[]), CAST(:ID_CATEGORIA AS numeric[]), CAST(:DESCRICAO AS varchar[]),
                  CAST(:CODIGO_INSP AS numeric[]), CAST(:DESC_SIF AS varchar[]), CAST(:ORIGEM AS varchar[]),
                  CAST(:PESO AS numeric[]))
           AS m(data, id_categoria_sif, descricao, codigo_inspecao, descricao_sif, origem, peso)
), dia AS (
    SELECT data, id_categoria_sif, codigo_inspecao, MAX(descricao) AS descricao,
           MAX(descricao_sif) AS descricao_sif, SUM(peso) AS saldo
      FROM movimento
     GROUP BY data, id_categoria_sif, codigo_inspecao
))SQL";

const char* const kReconciliacaoSql = R"SQL(, corte AS (
    SELECT id_categoria_sif, codigo_inspecao, COUNT(*) AS datas, SUM(-saldo) AS peso
      FROM dia
     WHERE saldo < 0
     GROUP BY id_categoria_sif, codigo_inspecao
), par AS (
    SELECT id_categoria_sif, codigo_inspecao, MAX(descricao) AS descricao, MAX(descricao_sif) AS descricao_sif,
           COALESCE(SUM(peso) FILTER (WHERE origem = 'P'), 0) AS producao,
           COALESCE(SUM(peso) FILTER (WHERE origem = 'R'), 0) AS recebimentos,
           COALESCE(-SUM(peso) FILTER (WHERE origem = 'V'), 0) AS vendas,
           SUM(peso) AS saldo
      FROM movimento
     GROUP BY id_categoria_sif, codigo_inspecao
)
SELECT p.id_categoria_sif AS ID_CATEGORIA_SIF, p.descricao AS DESCRICAO, p.codigo_inspecao AS CODIGO_INSPECAO,
       p.descricao_sif AS DESCRICAO_SIF, p.producao AS PRODUCAO, p.recebimentos AS RECEBIMENTOS,
       p.vendas AS VENDAS, p.saldo AS SALDO, COALESCE(c.datas, 0) AS DATAS_CORTADAS,
       COALESCE(c.peso, 0) AS PESO_CORTADO, p.saldo + COALESCE(c.peso, 0) AS PESO_NO_MAPA
  FROM par p
  LEFT JOIN corte c ON c.id_categoria_sif = p.id_categoria_sif AND c.codigo_inspecao = p.codigo_inspecao
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

const char* const kCortesSql = R"SQL(
SELECT data AS DATA, id_categoria_sif AS ID_CATEGORIA_SIF, descricao AS DESCRICAO, codigo_inspecao AS CODIGO_INSPECAO,
       descricao_sif AS DESCRICAO_SIF, saldo AS SALDO, -saldo AS PESO_CORTADO
  FROM dia
 WHERE saldo < 0
 ORDER BY DATA, ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

} // namespace

ReconciliacaoEstoque::ReconciliacaoEstoque(std::vector<MapStep*> sources) : m_sources(std::move(sources))
{
    Q_Reconciliacao.setSqlText(QString::fromUtf8(kMovimentoSql) + QString::fromUtf8(kReconciliacaoSql));
    Q_Cortes.setSqlText(QString::fromUtf8(kMovimentoSql) + QString::fromUtf8(kCortesSql));
    for (const char* field : {"PRODUCAO", "RECEBIMENTOS", "VENDAS", "SALDO", "PESO_CORTADO", "PESO_NO_MAPA"})
        Q_Reconciliacao.setFieldDisplayFormat(QString::fromLatin1(field), kWeightFormat);
    for (const char* field : {"SALDO", "PESO_CORTADO"})
        Q_Cortes.setFieldDisplayFormat(QString::fromLatin1(field), kWeightFormat);
}

void ReconciliacaoEstoque::open()
{
    const StockRows rows = collectStockRows(m_sources);
    for (Query* query : {&Q_Reconciliacao, &Q_Cortes}) {
        query->close();
        bindStockRows(*query, rows);
        query->open();
    }
}

} // namespace pcp063
