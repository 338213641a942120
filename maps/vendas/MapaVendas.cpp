#include "maps/vendas/MapaVendas.h"

#include "maps/Cobertura.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "maps/ParametrosFiltros.h"

namespace pcp063 {

using namespace report;

namespace {

// Both sales maps read one text: the source rows of the map (`%1`: its
// invoiced order items and returns, each with the link it may lack in
// `falta`), every one with the first reason it stays off the map, or none;
// `%2` is the destination filter's parameter. The map sums the rows without
// a reason; the coverage account lists them all. The map's rows are those
// whose reason is none, written so the planner reckons half of the rows (its
// guess for an unknown truth value) rather than one in two hundred (its
// guess for an unknown value being null), which made it sort and nest.
//
// A product's SIF group and active category are read once per product
// (`produto_sif`), not once per item: a year has a quarter of a million
// items and each look-up the items pass through costs as much as reading
// them.
const char* const kFonteSql = R"SQL(WITH produto_sif AS (
    SELECT p.sequencial_produto, p.comestivel, cs.id_categoria_sif, cs.descricao,
           inf.codigo_inspecao, inf.descricao AS desc_sif
      FROM tavro_ven.produto p
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
), fonte AS (
    SELECT m.*,
           CASE WHEN m.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN m.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN m.falta IS NOT NULL THEN m.falta
                WHEN (:CODIGO_INSP = 0 OR m.codigo_inspecao = :CODIGO_INSP) IS NOT TRUE
                  OR (:CODIGO_CATEGORIA = 0 OR m.id_categoria_sif = :CODIGO_CATEGORIA) IS NOT TRUE
                  OR (:%2 = '0' OR m.destino_codigo = :%2) IS NOT TRUE
                THEN 'Fora do filtro'
           END AS motivo
      FROM (%1) m
), item AS (
    SELECT f.*, row_number() OVER (PARTITION BY f.item ORDER BY f.destino NULLS LAST) > 1 AS repetida
      FROM fonte f
     WHERE COALESCE(f.motivo IS NULL, FALSE)
), diario AS (
    SELECT MAX(i.data_faturamento) AS data_faturamento, i.id_categoria_sif, i.codigo_inspecao, i.destino,
           MAX(i.descricao) AS descricao, MAX(i.desc_sif) AS desc_sif,
           CASE WHEN MAX(i.comestivel) = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           SUM(i.quantidade) AS liquido,
           COALESCE(SUM(i.quantidade) FILTER (WHERE i.repetida), 0) AS repetido
      FROM item i
     GROUP BY CAST(i.data_faturamento AS date), i.id_categoria_sif, i.codigo_inspecao, i.destino
))SQL";

// State sales. Invoiced order items count once each: positive, or negative
// for an order of origin "R"; a container order only when its category's
// operation is SIT_OP (else it is an export). Returns of customers who are
// not foreign ("EX") are subtracted by the date of their entry note, under
// the order's invoicing date. The destination is the customer's state
// (blank when its register has none).
//
// The period's orders are chosen, with their customer's state, before their
// items are read, and kept apart (OFFSET 0) so that the planner does not
// push the container and category tests and the customer's look-ups past
// the items: a year has four items to an order. The containers are those of
// the period's orders: a day's map must not read a year's containers.
const char* const kEstaduaisFonteSql = R"SQL(
    SELECT 'P' || CAST(ip.id_item_pedido AS varchar) AS item, 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento,
           pe.data_faturamento, ip.sequencial_produto AS produto, p.id_categoria_sif, p.descricao,
           p.codigo_inspecao, p.desc_sif, pe.uf AS destino, pe.uf AS destino_codigo, p.comestivel,
           CASE WHEN pe.origem = 'R' THEN -ip.quantidade_peso ELSE ip.quantidade_peso END AS quantidade,
           CASE WHEN pe.id_entidade IS NULL THEN 'Cliente sem cadastro' END AS falta
      FROM (SELECT pe.id_pedido, pe.data_faturamento, pe.origem, e.id_entidade, e.uf
              FROM tavro_ven.pedido pe
              LEFT JOIN (SELECT DISTINCT ct.id_pedido
                           FROM tavro_ven.container ct
                           JOIN tavro_ven.pedido cpe ON cpe.id_pedido = ct.id_pedido
                          WHERE cpe.data_faturamento >= date_trunc('day', :data_inicial)
                            AND cpe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59') ct
                     ON ct.id_pedido = pe.id_pedido
              LEFT JOIN (SELECT DISTINCT cp.id_categoria_pedido FROM tavro_ven.categoria_pedido cp
                          WHERE cp.operacao = :SIT_OP) cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
              LEFT JOIN tavro_fin.cliente c ON c.id_cliente = pe.id_cliente
              LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
             WHERE pe.situacao = :SIT_PED
               AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
               AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                          WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
               AND pe.data_faturamento >= date_trunc('day', :data_inicial)
               AND pe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59'
               AND (ct.id_pedido IS NULL OR cp.id_categoria_pedido IS NOT NULL)
            OFFSET 0) pe
      JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
      LEFT JOIN produto_sif p ON p.sequencial_produto = ip.sequencial_produto
    UNION ALL
    SELECT 'D' || CAST(ild.id_item_lote_devolucao AS varchar),
           'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar),
           pe.data_faturamento, ild.sequencial_produto, p.id_categoria_sif, p.descricao,
           p.codigo_inspecao, p.desc_sif, e.uf, e.uf, p.comestivel, -ild.peso,
           CASE WHEN e.id_entidade IS NULL THEN 'Cliente sem cadastro' END
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_mat.nota_entrada ne ON ne.id_nota_entrada = b.id_nota_entrada
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN produto_sif p ON p.sequencial_produto = ild.sequencial_produto
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf IS DISTINCT FROM 'EX'
       AND ne.data_entrada >= date_trunc('day', :data_inicial)
       AND ne.data_entrada <= date_trunc('day', :data_final) + interval '23:59:59'
)SQL";

// International sales. Order items of container orders count once per
// container of the order, towards the destination country of the
// container's invoice's sales order (a container without one keeps its
// count off the map); an order of origin other than "R" only when its
// category's operation is not SIT_OP. Returns of foreign customers are
// subtracted per their entity's country (one without a country is left
// out), by the order's invoicing date. The category test is a join (to each
// category once), not a sub-query: a sub-query in the orders' filter keeps
// the server from sharing the scan among its workers.
const char* const kInternacionaisFonteSql = R"SQL(
    SELECT 'P' || CAST(ip.id_item_pedido AS varchar) AS item, 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento,
           pe.data_faturamento, ip.sequencial_produto AS produto, p.id_categoria_sif, p.descricao,
           p.codigo_inspecao, p.desc_sif, pa.descricao AS destino,
           CAST(pa.id_pais AS text) AS destino_codigo, p.comestivel, ip.quantidade_peso AS quantidade,
           CASE WHEN pa.id_pais IS NULL THEN 'Container sem país de destino' END AS falta
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
      JOIN tavro_ven.container ct ON ct.id_pedido = pe.id_pedido
      LEFT JOIN (SELECT DISTINCT cp.id_categoria_pedido FROM tavro_ven.categoria_pedido cp
                  WHERE cp.operacao = :SIT_OP) cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
      LEFT JOIN tavro_ven.invoice iv ON iv.id_invoice = ct.id_invoice
      LEFT JOIN tavro_ven.ordem_venda ov ON ov.id_ordem_venda = iv.id_ordem_venda
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = ov.pais_destino
      LEFT JOIN produto_sif p ON p.sequencial_produto = ip.sequencial_produto
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND pe.data_faturamento >= date_trunc('day', :data_inicial)
       AND pe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59'
       AND (pe.origem = 'R' OR cp.id_categoria_pedido IS NULL)
    UNION ALL
    SELECT 'D' || CAST(ild.id_item_lote_devolucao AS varchar),
           'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar),
           pe.data_faturamento, ild.sequencial_produto, p.id_categoria_sif, p.descricao,
           p.codigo_inspecao, p.desc_sif, pa.descricao, CAST(e.id_pais AS text), p.comestivel, -ild.peso,
           CASE WHEN e.id_entidade IS NULL THEN 'Cliente sem cadastro'
                WHEN e.id_pais IS NULL THEN 'Cliente sem país' END
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN produto_sif p ON p.sequencial_produto = ild.sequencial_produto
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = e.id_pais
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf = 'EX'
       AND pe.data_faturamento >= date_trunc('day', :data_inicial)
       AND pe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59'
)SQL";

// Each day's net per category, SIF group and state is cut at zero before
// the days are added up.
const char* const kEstaduaisSql = R"SQL(
SELECT MAX(d.data_faturamento) AS DATA_FATURAMENTO,
       d.id_categoria_sif AS ID_CATEGORIA_SIF,
       d.descricao AS DESCRICAO,
       d.codigo_inspecao AS CODIGO_INSPECAO,
       d.desc_sif AS DESC_SIF,
       d.destino AS UF,
       d.comestivel AS COMESTIVEL,
       SUM(GREATEST(d.liquido, 0)) AS QUANTIDADE
  FROM diario d
 GROUP BY d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif, d.destino, d.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO, UF)SQL";

// The same per destination country, with the company's SIF number. An item
// of an order loaded in several containers counts in the row of each (the
// rows of its further containers carry the mark MARCA, "*"); the TOTAL adds
// QUANTIDADE_UNICA, where each item counts once.
const char* const kInternacionaisSql = R"SQL(
SELECT MAX(d.data_faturamento) AS DATA_FATURAMENTO,
       d.id_categoria_sif AS ID_CATEGORIA_SIF,
       d.descricao AS DESCRICAO,
       d.codigo_inspecao AS CODIGO_INSPECAO,
       d.desc_sif AS DESC_SIF,
       d.comestivel AS COMESTIVEL,
       d.destino AS PAIS_DESC,
       (SELECT em.sif FROM tavro_fis.empresa em WHERE em.codigo_empresa = :codigo_empresa) AS SIF,
       SUM(GREATEST(d.liquido, 0)) AS QUANTIDADE,
       CASE WHEN SUM(d.repetido) <> 0 THEN '*' END AS MARCA,
       SUM(GREATEST(d.liquido - d.repetido, 0)) AS QUANTIDADE_UNICA
  FROM diario d
 GROUP BY d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif, d.destino, d.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO, PAIS_DESC)SQL";

// The coverage account of either map: each item or returned item once, with
// its reason when no row of it reaches the map; the map's own addition as an
// adjustment: each day whose returns outran its sales, printed as zero. The
// totals count an item once, however many containers carry it.
const char* const kCoberturaContaSql = R"SQL(, conta AS (
    SELECT f.item, MIN(f.documento) AS documento, MIN(f.data_faturamento) AS data, MIN(f.produto) AS produto,
           MIN(f.quantidade) AS quantidade, MIN(f.motivo) AS motivo,
           MIN(f.id_categoria_sif) AS id_categoria_sif, MIN(f.codigo_inspecao) AS codigo_inspecao,
           COUNT(*) FILTER (WHERE f.motivo IS NULL) AS vezes
      FROM fonte f
     GROUP BY f.item
))SQL";
const char* const kCoberturaSql = R"SQL(
SELECT CASE WHEN c.vezes = 0 THEN c.motivo END AS MOTIVO, c.documento AS DOCUMENTO, c.data AS DATA,
       c.produto AS PRODUTO, c.quantidade AS QUANTIDADE, 0 AS AJUSTE,
       c.id_categoria_sif AS ID_CATEGORIA_SIF, c.codigo_inspecao AS CODIGO_INSPECAO,
       CASE WHEN c.item LIKE 'D%' THEN 'Item devolvido ' ELSE 'Item ' END || substr(c.item, 2) AS DETALHE
  FROM conta c
UNION ALL
SELECT 'Devoluções acima das vendas do dia',
       'Grupo ' || CAST(d.codigo_inspecao AS varchar) || ' ' || COALESCE(d.destino, ''),
       d.data_faturamento, NULL, d.liquido - d.repetido, 1, d.id_categoria_sif, d.codigo_inspecao,
       'Devoluções do dia acima das vendas: o mapa mostra zero'
  FROM diario d
 WHERE d.liquido - d.repetido < 0)SQL";

// What the TOTAL adds: the international map counts an item once however
// many containers carry it.
QString totalColumn(const MapaVendas::Design& d)
{
    return d.international ? QStringLiteral("QUANTIDADE_UNICA") : QStringLiteral("QUANTIDADE");
}

QString fonteSql(const char* rows, const QString& destinationParameter)
{
    return QString::fromUtf8(kFonteSql).arg(QString::fromUtf8(rows), destinationParameter);
}

// The map's statement and its account's, from its source rows and its sums.
void setStatements(MapaVendas::Design& d, const char* rows, const char* select)
{
    const QString prefix = fonteSql(rows, d.destinationParameter);
    d.sql = prefix + QString::fromUtf8(select);
    d.coverageSql = coverageStatement(prefix, QString::fromUtf8(select), QString::fromUtf8(kCoberturaContaSql),
                                      QString::fromUtf8(kCoberturaSql), totalColumn(d));
}

} // namespace

MapaVendas::MapaVendas(Design design) : m_design(std::move(design)), m_report(m_design.reportName)
{
    m_query.setSqlText(m_design.sql);
    m_query.setWithoutJit(true);
    m_query.setFieldDisplayFormat(QStringLiteral("QUANTIDADE"), kWeightFormat);
    m_report.dataPipeline = &m_pipeline;
    m_report.allowPrintToFile = true;
    m_report.printerDocumentName = m_design.frame.title;
    // ppRelVendEstBeforePrint / ppRelVendIntBeforePrint
    m_report.beforePrint = [this](Report& report) { fillPageFrame(report, m_design.frame, m_codigoEmpresa); };
    buildLayout();
}

// The destination as the statements compare it: "0" for every one, else
// as the recount takes it ("076" is country 76, as the form's check finds
// it; a state's letters as typed).
static QString destinationCode(const QString& typed)
{
    const QString code = destination(typed);
    return code.isEmpty() ? QStringLiteral("0") : code;
}

// The map's and its coverage account's parameters, from the filters.
void MapaVendas::bindParams(Query& query, const MapFilters& f) const
{
    query.param(QStringLiteral("codigo_empresa")).setFloat(f.codigoEmpresa);
    query.param(QStringLiteral("data_inicial")).setDateTime(f.dataInicial.startOfDay());
    query.param(QStringLiteral("data_final")).setDateTime(f.dataFinal.startOfDay());
    query.param(QStringLiteral("CODIGO_INSP")).setFloat(f.numSIF);
    query.param(QStringLiteral("CODIGO_CATEGORIA")).setFloat(f.numCategoria);
    query.param(m_design.destinationParameter).setText(destinationCode(f.destino));
    query.param(QStringLiteral("SIT_PED")).setText(QStringLiteral("F"));
    query.param(QStringLiteral("emp_permissao")).setFloat(1);
    query.param(QStringLiteral("SIT_OP")).setText(QStringLiteral("R"));
}

QString MapaVendas::weightColumn() const
{
    return totalColumn(m_design);
}

bool MapaVendas::openCoverage(Query& rows, const MapFilters& f)
{
    openCoverageRows(rows, m_design.coverageSql, [&](Query& query) { bindParams(query, f); });
    return true;
}

void MapaVendas::prepare(const MapFilters& f)
{
    m_query.close();
    bindParams(m_query, f);

    setCaption(m_report, m_design.frame.companyCaptionName, f.razaoSocial);
    setCaption(m_report, m_design.frame.periodCaptionName, periodCaption(f));
    setCaption(m_report, m_design.groupCaption, codeCaption(f.numSIF, f.lbGrupoSIF));
    setCaption(m_report, m_design.categoryCaption, codeCaption(f.numCategoria, f.lbCategoria));
    setCaption(m_report, m_design.destinationCaption, f.lbDestino);
    m_codigoEmpresa = f.codigoEmpresa;
    openStatement(m_query);
    if (m_design.international)
        showRepeatNote(m_report, m_query);
}

void MapaVendas::buildLayout()
{
    const double width = m_report.printableRect().width();
    Band& header = m_report.pageHeader;
    const double top = buildPageFrame(m_report, m_design.frame);

    std::vector<MapColumn> columns = {
        {"Categoria", "DESCRICAO", 0, 32, Qt::AlignLeft},
        {"Grupo SIF", "CODIGO_INSPECAO", 34, 12, Qt::AlignRight},
        {"Descrição", "DESC_SIF", 48, 56, Qt::AlignLeft},
        {"Comestível", "COMESTIVEL", 106, 14, Qt::AlignLeft},
    };
    if (m_design.international) {
        columns.push_back({"Pais Destino", "PAIS_DESC", 121, 37, Qt::AlignLeft});
        columns.push_back({"Origem (SIF)", "SIF", 158, 16, Qt::AlignRight});
    } else {
        columns.push_back({"UF Destino", "UF", 121, 20, Qt::AlignLeft});
    }
    const MapColumn weight{"Peso (Kg)", "QUANTIDADE", 175, width - 175, Qt::AlignRight};
    columns.push_back(weight);

    header.height = addColumnHeadings(header, top, width, columns);
    m_report.detail.height = 3.8;
    // The SIF group's description wraps and the line grows with it.
    addDetailFields(m_report.detail, columns, QStringLiteral("DESC_SIF"), QStringLiteral("QUANTIDADE"));
    if (!m_design.international) {
        addWeightTotal(m_report.summary, weight);
        return;
    }
    // A row that holds items of further containers is marked before its
    // country, and the TOTAL counts each item once.
    addRepeatMark(m_report.detail, 119.4);
    MapColumn once = weight;
    once.field = "QUANTIDADE_UNICA";
    addWeightTotal(m_report.summary, once);
    addRepeatNote(m_report.summary, width,
                  QStringLiteral("* Pedido em mais de um container: a linha soma seus itens uma vez por container; "
                                 "o TOTAL conta cada item uma vez."));
}

namespace {

MapaVendas::Design salesDesign(bool international)
{
    MapaVendas::Design d;
    d.international = international;
    d.frame.boldSif = true;
    d.frame.linesBelowPeriod = {{QStringLiteral("ppLabelGrupoSIF"), QStringLiteral("Grupo SIF:"), {}},
                                {QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"), {}},
                                {QStringLiteral("ppLabelDestino"), QStringLiteral("Destino:"), {}}};
    return d;
}

} // namespace

std::unique_ptr<MapStep> makeMapaVendasEstaduais()
{
    MapaVendas::Design d = salesDesign(false);
    d.name = QStringLiteral("vendas-estaduais");
    d.selectingBox = QStringLiteral("ckEstadualMapaVendas");
    d.emptyMessage = QStringLiteral("Mapa de Vendas Estaduais - Nenhuma informação encontrada!");
    d.reportName = QStringLiteral("ppRelVendEst");
    d.destinationParameter = QStringLiteral("UF");
    setStatements(d, kEstaduaisFonteSql, kEstaduaisSql);
    d.frame.title = QStringLiteral("Mapa de Vendas Interestadual");
    d.frame.logoName = QStringLiteral("ImageLogoVendEst");
    d.frame.sifLabelName = QStringLiteral("ppLabel49");
    d.frame.userLabelName = QStringLiteral("ppLabel94");
    d.frame.companyCaptionName = QStringLiteral("pplDescEmpresaVendEst");
    d.frame.periodCaptionName = QStringLiteral("pplDescPeriodoVendEst");
    d.groupCaption = QStringLiteral("ppGrupoSIFVendEst");
    d.categoryCaption = QStringLiteral("ppCategoriaVendEst");
    d.destinationCaption = QStringLiteral("ppDestinoVendEst");
    d.frame.linesBelowPeriod[0].captionName = d.groupCaption;
    d.frame.linesBelowPeriod[1].captionName = d.categoryCaption;
    d.frame.linesBelowPeriod[2].captionName = d.destinationCaption;
    return std::make_unique<MapaVendas>(std::move(d));
}

std::unique_ptr<MapStep> makeMapaVendasInternacionais()
{
    MapaVendas::Design d = salesDesign(true);
    d.name = QStringLiteral("vendas-internacionais");
    d.selectingBox = QStringLiteral("ckInternacionalMapaVendas");
    d.emptyMessage = QStringLiteral("Mapa de Vendas Internacionais - Nenhuma informação encontrada!");
    d.reportName = QStringLiteral("ppRelVendInt");
    d.destinationParameter = QStringLiteral("PAIS");
    setStatements(d, kInternacionaisFonteSql, kInternacionaisSql);
    d.frame.title = QStringLiteral("Mapa de Vendas Internacional");
    d.frame.logoName = QStringLiteral("ImageLogoVendInt");
    d.frame.sifLabelName = QStringLiteral("ppLabel100");
    d.frame.userLabelName = QStringLiteral("ppLabel102");
    d.frame.companyCaptionName = QStringLiteral("pplDescEmpresaVendInt");
    d.frame.periodCaptionName = QStringLiteral("pplDescPeriodoVendInt");
    d.groupCaption = QStringLiteral("pplGrupoSifVendInt1");
    d.categoryCaption = QStringLiteral("ppCategoriaVendInt");
    d.destinationCaption = QStringLiteral("ppDestinoVendInt");
    d.frame.linesBelowPeriod[0].captionName = d.groupCaption;
    d.frame.linesBelowPeriod[1].captionName = d.categoryCaption;
    d.frame.linesBelowPeriod[2].captionName = d.destinationCaption;
    return std::make_unique<MapaVendas>(std::move(d));
}

} // namespace pcp063
