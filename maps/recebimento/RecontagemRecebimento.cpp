#include "maps/Recontagem.h"
#include "maps/recebimento/MapaRecebimento.h"

namespace pcp063 {

namespace {

// Every item the company received in the period (to the end of its last
// day) within the user's filters, with what the map prints of it and the
// reason it stays off the map, or none. `%1` picks the senders of one map:
// the interstate map's are those not abroad, together with those without a
// state, which it leaves out; the imports map's are those abroad.
const char* const kItensSql = R"SQL(WITH item AS (
    SELECT rp.id_recepcao_produto, rp.data_recepcao, irp.numero_caixa, irp.peso, p.codigo_produto,
           cs.id_categoria_sif, cs.descricao AS categoria, inf.codigo_inspecao, inf.descricao AS grupo,
           p.comestivel, e.cidade, e.uf, pa.descricao AS pais
      FROM tavro_ven.recepcao_produto rp
      JOIN tavro_fis.empresa em ON em.codigo_empresa = rp.codigo_empresa
      JOIN tavro_ven.item_recepcao_produto irp ON irp.id_recepcao_produto = rp.id_recepcao_produto
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = irp.sequencial_produto
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = e.id_pais
     WHERE rp.data_recepcao >= CAST(:inicio AS date)
       AND rp.data_recepcao <= CAST(:fim AS date) + interval '23:59:59'
       AND (CAST(:empresa AS numeric) = 0 OR rp.codigo_empresa = CAST(:empresa AS numeric))
       AND tavro.permissao_empresa(em.codigo_empresa) = 1
       AND %1
       AND (CAST(:situacao AS text) = ''
            OR (CAST(:situacao AS text) = 'A' AND rp.data_encerramento IS NULL)
            OR (CAST(:situacao AS text) = 'E' AND rp.data_encerramento IS NOT NULL))
       AND (CAST(:tipos AS text) = '' OR rp.tipo_recepcao = ANY (string_to_array(CAST(:tipos AS text), NULL)))
       AND (CAST(:categoria AS numeric) = 0 OR cs.id_categoria_sif = CAST(:categoria AS numeric))
       AND (CAST(:grupo_sif AS numeric) = 0 OR inf.codigo_inspecao = CAST(:grupo_sif AS numeric))
), caixa AS (
    -- The box as stock registered it on receipt: its latest entry lot of
    -- kind REC, with the SIF number of the plant that packed it.
    SELECT DISTINCT ON (le.numero_caixa) le.numero_caixa, le.id_lote_entrada, le.codigo_sif
      FROM tavro_pcp.lote_entrada le
     WHERE le.especie_movimento = 'REC'
       AND le.numero_caixa IN (SELECT numero_caixa FROM item)
     ORDER BY le.numero_caixa, le.id_lote_entrada DESC
), recebido AS (
    SELECT i.data_recepcao AS DATA_RECEPCAO, i.id_categoria_sif AS ID_CATEGORIA_SIF,
           i.categoria AS DESCRICAO, i.codigo_inspecao AS CODIGO_INSPECAO, i.grupo AS DESC_SIF,
           CASE WHEN i.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS COMESTIVEL,
           c.codigo_sif AS SIF, i.cidade AS MUNICIPIO, i.uf AS UF, i.pais AS PAIS, i.peso AS QUANTIDADE,
           'Recepção ' || i.id_recepcao_produto AS DOCUMENTO,
           concat_ws('; ', 'Produto ' || i.codigo_produto, 'caixa ' || i.numero_caixa) AS DETALHE,
           CAST(i.data_recepcao AS date) AS DIA,
           CASE WHEN i.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN i.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN i.uf IS NULL THEN 'Remetente sem UF'
           END AS MOTIVO,
           i.codigo_produto, i.numero_caixa, c.id_lote_entrada
      FROM item i
      LEFT JOIN caixa c ON c.numero_caixa = i.numero_caixa
))SQL";

const char* const kInterestadual = "(e.uf IS NULL OR e.uf <> 'EX')";
const char* const kImportacao = "e.uf = 'EX'";

const char* const kDocumentosInterestadualSql = R"SQL(
SELECT DATA_RECEPCAO, ID_CATEGORIA_SIF, DESCRICAO, CODIGO_INSPECAO, DESC_SIF, COMESTIVEL,
       'ESTABELECIMENTO' AS TIPO_PROCEDENCIA, SIF, MUNICIPIO, UF, QUANTIDADE,
       DOCUMENTO, DETALHE, DIA, MOTIVO, CAST(NULL AS varchar) AS REGRA
  FROM recebido)SQL";

const char* const kDocumentosImportacaoSql = R"SQL(
SELECT DATA_RECEPCAO, ID_CATEGORIA_SIF, DESCRICAO, CODIGO_INSPECAO, DESC_SIF, COMESTIVEL,
       'ESTABELECIMENTO ESTRANGEIRO' AS TIPO_PROCEDENCIA, SIF, PAIS, QUANTIDADE,
       DOCUMENTO, DETALHE, DIA, MOTIVO, CAST(NULL AS varchar) AS REGRA
  FROM recebido)SQL";

// A received box is recorded twice: as the reception's item and as the
// entry lot of kind REC that registered it in stock, with the SIF number
// of the plant that packed it. Boxes on the map without one: the map
// prints no SIF of origin for them. An item without a box number was not
// received as a box and is not one of them.
const char* const kDivergenciasSql = R"SQL(
SELECT DOCUMENTO, DIA,
       'Caixa ' || numero_caixa || ' (produto ' || codigo_produto
           || ') recebida sem lote de entrada de recepção: o mapa deixa em branco o SIF de origem' AS TEXTO
  FROM recebido
 WHERE MOTIVO IS NULL
   AND numero_caixa IS NOT NULL
   AND id_lote_entrada IS NULL
 ORDER BY DIA, DOCUMENTO, numero_caixa)SQL";

RecountDesign recontagemRecebimento(const char* senders, const char* documents)
{
    const QString items = QString::fromUtf8(kItensSql).arg(QString::fromUtf8(senders));
    RecountDesign design;
    design.labels = {
        {QStringLiteral("ID_CATEGORIA_SIF"), ColumnKind::Number},
        {QStringLiteral("DESCRICAO"), ColumnKind::Text},
        {QStringLiteral("CODIGO_INSPECAO"), ColumnKind::Number},
        {QStringLiteral("DESC_SIF"), ColumnKind::Text},
        {QStringLiteral("COMESTIVEL"), ColumnKind::Text},
        {QStringLiteral("TIPO_PROCEDENCIA"), ColumnKind::Text},
        {QStringLiteral("SIF"), ColumnKind::Number},
    };
    design.sums = {{QStringLiteral("QUANTIDADE"), ColumnKind::Weight}};
    design.latest = {{QStringLiteral("DATA_RECEPCAO"), ColumnKind::Date, QStringLiteral("Última recepção")}};
    design.pairBy = {QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("CODIGO_INSPECAO")};
    design.documents = items + QString::fromUtf8(documents);
    design.disagreements = items + QString::fromUtf8(kDivergenciasSql);
    return design;
}

} // namespace

RecountDesign recontagemRecebimentoInterestadual()
{
    RecountDesign design =
        recontagemRecebimento(kInterestadual, kDocumentosInterestadualSql);
    design.labels.push_back({QStringLiteral("MUNICIPIO"), ColumnKind::Text});
    design.labels.push_back({QStringLiteral("UF"), ColumnKind::Text});
    return design;
}

RecountDesign recontagemRecebimentoImportacao()
{
    RecountDesign design = recontagemRecebimento(kImportacao, kDocumentosImportacaoSql);
    design.labels.push_back({QStringLiteral("PAIS"), ColumnKind::Text});
    return design;
}

const RecountDesign* MapaRecebimento::recount() const
{
    static const RecountDesign interestadual = recontagemRecebimentoInterestadual();
    static const RecountDesign importacao = recontagemRecebimentoImportacao();
    return m_design.imports ? &importacao : &interestadual;
}

} // namespace pcp063
