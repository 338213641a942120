#include "maps/abate/MapaAbate.h"
#include "maps/Recontagem.h"

namespace pcp063 {

namespace {

// The slaughter lots of the period as the map's rules see them: each lot
// with its facts (carcass weight and category, pens, GTA) and the reason
// it stays off the map, or none. The period takes its last day whole, so
// that a lot slaughtered after that day's midnight is listed with its
// reason. A lot belongs to the company of its purchase order; one without
// an order, or whose order names no company, to the lot's own company.
// The lots are read once; each fact is then read for them alone.
const char* const kLotesSql = R"SQL(WITH lote AS MATERIALIZED (
    SELECT la.id_lote_abate, la.sequencia, la.data_abate, CAST(la.data_abate AS date) AS dia,
           la.id_ordem_compra_gado, oc.id_ordem_compra_gado AS ordem, oc.codigo_empresa AS empresa_ordem,
           lp.id_linha_producao AS linha, lp.tipo_processo, ass.id_entidade AS assessor,
           'Lote ' || la.sequencia || ' (' || la.id_lote_abate || ')' AS documento
      FROM tavro_pec.lote_abate la
      LEFT JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
      LEFT JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = oc.id_linha_producao
      LEFT JOIN tavro_ven.entidade ass ON ass.id_entidade = oc.id_entidade_acessor
     WHERE la.data_abate >= CAST(:inicio AS date)
       AND la.data_abate < CAST(:fim AS date) + 1
       AND (CAST(:empresa AS numeric) = 0
            OR oc.codigo_empresa = CAST(:empresa AS numeric)
            OR (oc.codigo_empresa IS NULL AND la.codigo_empresa = CAST(:empresa AS numeric)))
       AND (CAST(:linha_abate AS numeric) = 0 OR oc.id_linha_producao = CAST(:linha_abate AS numeric))
), carcacas AS (
    -- The lot's weighed carcasses. Weight and category come from those
    -- whose classification names a species; the category shown is the
    -- highest text among them (a pig by its species' name, else cattle).
    SELECT cp.id_lote_abate, count(*) AS pesadas, count(eg.id_especie_gado) AS classificadas,
           sum(CASE WHEN eg.id_especie_gado IS NOT NULL THEN cp.peso1 + cp.peso2 END) AS peso,
           max(CASE WHEN eg.descricao LIKE '%PORCO%' OR eg.descricao LIKE '%PORCA%' OR eg.descricao LIKE '%SUINO%'
                    THEN CASE eg.sexo WHEN 'F' THEN 'SUINO FÊMEA' WHEN 'M' THEN 'SUINO MACHO' END
                    ELSE CASE eg.sexo WHEN 'F' THEN 'BOVINO FÊMEA' WHEN 'M' THEN 'BOVINO MACHO' END
               END) AS sexo
      FROM tavro_pec.carcaca_pesagem cp
      LEFT JOIN tavro_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = cp.id_classificacao_pesagem
      LEFT JOIN tavro_pec.especie_gado eg ON eg.id_especie_gado = cl.id_especie_gado
     WHERE cp.id_lote_abate IN (SELECT id_lote_abate FROM lote)
     GROUP BY cp.id_lote_abate
), currais AS (
    -- The heads in the lot's pens and those that did not reach the line:
    -- found dead, or slaughtered in emergency (an empty count is none).
    SELECT cu.id_lote_abate, sum(cu.quantidade) AS cabecas,
           sum(COALESCE(cu.quantidade_morto, 0)) AS morto,
           sum(COALESCE(cu.quantidade_emergencia, 0)) AS emergencia
      FROM tavro_pec.lote_abate_curral cu
     WHERE cu.id_lote_abate IN (SELECT id_lote_abate FROM lote)
     GROUP BY cu.id_lote_abate
), gtas AS (
    -- The lot's highest GTA number with the series of its first record of
    -- that number, and all its GTAs to name the lot by.
    SELECT g.id_lote_abate, max(g.numero_gta) AS numero_gta,
           (array_agg(g.serie ORDER BY g.numero_gta DESC, g.id_gta))[1] AS serie,
           string_agg(g.numero_gta || COALESCE('-' || g.serie, ''), ', ' ORDER BY g.numero_gta DESC, g.id_gta)
               AS todas
      FROM tavro_pec.gta g
     WHERE g.id_lote_abate IN (SELECT id_lote_abate FROM lote)
     GROUP BY g.id_lote_abate
), origem AS (
    -- The municipalities the order's cattle came from, by the farms of its
    -- receipts. The lot is printed once per municipality, each time with
    -- its whole weight and heads, however many farms of it sold the cattle.
    SELECT DISTINCT rg.id_ordem_compra_gado, ci.descricao || ' - ' || ci.uf AS cidade
      FROM tavro_pec.recebimento_gado rg
      JOIN tavro_pec.propriedade_rural pr ON pr.id_propriedade_rural = rg.id_propriedade_rural
      JOIN tavro_fin.cep ce ON ce.cep = pr.cep
      JOIN tavro_fin.cidade ci ON ci.id_cidade = ce.id_cidade
     WHERE rg.id_ordem_compra_gado IN (SELECT ordem FROM lote)
), lote_fato AS (
    SELECT l.*, c.pesadas, c.peso, c.sexo, cu.cabecas, cu.morto, cu.emergencia, g.numero_gta, g.serie, g.todas,
           CASE WHEN l.data_abate > CAST(:fim AS date) THEN 'Abatido no último dia após 0h'
                WHEN l.ordem IS NULL THEN 'Lote sem ordem de compra'
                WHEN CAST(:empresa AS numeric) <> 0 AND l.empresa_ordem IS NULL THEN 'Ordem de compra sem empresa'
                WHEN l.linha IS NULL THEN 'Ordem sem linha de produção'
                WHEN l.tipo_processo <> 'M' THEN 'Linha de produção não é de abate'
                WHEN l.assessor IS NULL THEN 'Ordem sem assessor'
                WHEN c.id_lote_abate IS NULL THEN 'Lote sem pesagem de carcaça'
                WHEN c.classificadas = 0 THEN 'Classificação sem espécie'
                WHEN cu.id_lote_abate IS NULL THEN 'Lote sem currais'
                WHEN com_origem.id_ordem_compra_gado IS NULL THEN 'Lote sem município de origem'
           END AS motivo
      FROM lote l
      LEFT JOIN carcacas c ON c.id_lote_abate = l.id_lote_abate
      LEFT JOIN currais cu ON cu.id_lote_abate = l.id_lote_abate
      LEFT JOIN gtas g ON g.id_lote_abate = l.id_lote_abate
      LEFT JOIN (SELECT DISTINCT id_ordem_compra_gado FROM origem) com_origem
             ON com_origem.id_ordem_compra_gado = l.ordem
))SQL";

// One row per printed row: a lot on the map once per municipality of
// origin; a lot off the map once, with its reason. A lot counts once in the
// totals, on the row of its first municipality in alphabetical order; its
// other rows repeat it and carry the mark "*".
const char* const kDocumentosSql = R"SQL(, linha AS (
    SELECT d.*, o.cidade,
           o.cidade IS NOT NULL AND o.cidade > min(o.cidade) OVER (PARTITION BY d.id_lote_abate) AS repete
      FROM lote_fato d
      LEFT JOIN origem o ON o.id_ordem_compra_gado = d.ordem AND d.motivo IS NULL
)
SELECT d.dia AS DATA, d.sequencia AS SEQUENCIA, d.numero_gta AS NUMERO_GTA, d.serie AS SERIE,
       d.cidade AS CIDADE, d.sexo AS SEXO,
       d.cabecas AS QUANTIDADE, d.peso AS PESO_TOTAL, d.morto + d.emergencia AS QT_MORTO,
       CASE WHEN d.repete THEN '*' END AS MARCA,
       CASE WHEN d.repete THEN 0 ELSE d.cabecas END AS CABECAS_DO_LOTE,
       CASE WHEN d.repete THEN 0 ELSE d.peso END AS PESO_DO_LOTE,
       CASE WHEN d.repete THEN 0 ELSE d.morto + d.emergencia END AS MORTOS_DO_LOTE,
       d.documento AS DOCUMENTO,
       concat_ws('; ', 'Ordem de compra ' || d.id_ordem_compra_gado, 'GTA ' || d.todas) AS DETALHE,
       d.dia AS DIA, d.motivo AS MOTIVO, CAST(NULL AS varchar) AS REGRA
  FROM linha d)SQL";

// The ERP counts a lot's heads three times: in its pens, in its weighed
// carcasses (each head that reached the line: the pens' heads less the
// dead and the emergency slaughters) and in the cattle received on its
// purchase order. Every lot on the map whose counts differ. An order
// slaughtered in several lots (of any day) received the heads of them all.
const char* const kDivergenciasSql = R"SQL(, recebido AS (
    SELECT rg.id_ordem_compra_gado, sum(rg.quantidade) AS cabecas
      FROM tavro_pec.recebimento_gado rg
     WHERE rg.id_ordem_compra_gado IN (SELECT ordem FROM lote)
     GROUP BY rg.id_ordem_compra_gado
), ordem AS (
    SELECT la.id_ordem_compra_gado, count(DISTINCT la.id_lote_abate) AS lotes, sum(cu.quantidade) AS cabecas
      FROM tavro_pec.lote_abate la
      JOIN tavro_pec.lote_abate_curral cu ON cu.id_lote_abate = la.id_lote_abate
     WHERE la.id_ordem_compra_gado IN (SELECT ordem FROM lote)
     GROUP BY la.id_ordem_compra_gado
), contagem AS (
    SELECT d.documento, d.dia, d.sequencia, d.ordem, COALESCE(d.cabecas, 0) AS cabecas, d.pesadas, d.morto,
           d.emergencia, COALESCE(r.cabecas, 0) AS recebidas, o.lotes, COALESCE(o.cabecas, 0) AS cabecas_ordem
      FROM lote_fato d
      JOIN ordem o ON o.id_ordem_compra_gado = d.ordem
      LEFT JOIN recebido r ON r.id_ordem_compra_gado = d.ordem
     WHERE d.motivo IS NULL
)
SELECT c.documento AS DOCUMENTO, c.dia AS DIA,
       'Lote ' || c.sequencia || ': ' || c.cabecas || ' cabeças nos currais, '
           || c.pesadas || ' carcaças pesadas'
           || COALESCE(' (' || NULLIF(concat_ws(', ',
                                                CASE WHEN c.morto = 1 THEN '1 morto'
                                                     WHEN c.morto > 1 THEN c.morto || ' mortos' END,
                                                CASE WHEN c.emergencia > 0
                                                     THEN c.emergencia || ' de emergência' END), '') || ')', '')
           || ', ' || c.recebidas || ' recebidas na ordem de compra ' || c.ordem
           || CASE WHEN c.lotes > 1
                   THEN ', que tem ' || c.lotes || ' lotes com ' || c.cabecas_ordem || ' cabeças nos currais'
                   ELSE '' END AS TEXTO
  FROM contagem c
 WHERE c.pesadas <> c.cabecas - c.morto - c.emergencia
    OR c.recebidas <> c.cabecas_ordem
 ORDER BY c.dia, c.sequencia, c.documento)SQL";

} // namespace

RecountDesign recontagemAbate()
{
    RecountDesign design;
    design.labels = {
        {QStringLiteral("DATA"), ColumnKind::Date},
        {QStringLiteral("SEQUENCIA"), ColumnKind::Number, QStringLiteral("Lote")},
        {QStringLiteral("NUMERO_GTA"), ColumnKind::Number, QStringLiteral("GTA")},
        {QStringLiteral("SERIE"), ColumnKind::Text, QStringLiteral("Série")},
        {QStringLiteral("CIDADE"), ColumnKind::Text, QString::fromUtf8(kCidadeNaConferencia)},
        {QStringLiteral("SEXO"), ColumnKind::Text, QStringLiteral("Categoria")},
    };
    design.sums = {
        {QStringLiteral("QUANTIDADE"), ColumnKind::Count},
        {QStringLiteral("PESO_TOTAL"), ColumnKind::Weight, QStringLiteral("Peso (Kg)")},
        {QStringLiteral("QT_MORTO"), ColumnKind::Count, QStringLiteral("Mortos")},
    };
    design.marks = {{QStringLiteral("MARCA"), ColumnKind::Text, QStringLiteral("Marca de lote repetido")}};
    design.totals = {
        {QStringLiteral("QUANTIDADE"), QStringLiteral("CABECAS_DO_LOTE"), ColumnKind::Count, QStringLiteral("Cabeças")},
        {QStringLiteral("PESO_TOTAL"), QStringLiteral("PESO_DO_LOTE"), ColumnKind::Weight, QStringLiteral("Peso (Kg)")},
        {QStringLiteral("QT_MORTO"), QStringLiteral("MORTOS_DO_LOTE"), ColumnKind::Count, QStringLiteral("Mortos")},
    };
    design.pairBy = {QStringLiteral("DATA"), QStringLiteral("SEQUENCIA")};
    design.dayColumn = QStringLiteral("DATA");
    design.documents = QString::fromUtf8(kLotesSql) + QString::fromUtf8(kDocumentosSql);
    design.disagreements = QString::fromUtf8(kLotesSql) + QString::fromUtf8(kDivergenciasSql);
    return design;
}

const RecountDesign* MapaAbate::recount() const
{
    static const RecountDesign design = recontagemAbate();
    return &design;
}

} // namespace pcp063
