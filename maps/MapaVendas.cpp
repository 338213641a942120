/*
 * Produces two printed sales maps, one by state and one by destination country, from one class
 * whose differences sit in a Design: SQL text, destination parameter, object names and a flag that
 * picks the columns. A factory fills the Design, and the constructor lays the report out from it
 * once. For a run, prepare binds the filters, writes the captions and opens the query; the
 * before-print handler later adds the user, logo and SIF number. Labels are found by object name,
 * so the names prepare uses must be the ones the layout created.
 */
#include "maps/MapaVendas.h"

#include "maps/MapColumns.h"
#include "maps/MapFilters.h"

namespace pcp063 {

using namespace report;

namespace {

// State sales. Invoiced order items count once each: positive, or negative
// for an order of origin "R"; a container order only when its category's
// operation is SIT_OP (else it is an export). Returns of customers who are
// not foreign ("EX") are subtracted by the date of their entry note, under
// the order's invoicing date. Each day's net per category, SIF group and
// state is cut at zero before the days are added up.
const char* const kEstaduaisSql = R"SQL(WITH venda AS (
    SELECT pe.data_faturamento, cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao,
           inf.descricao AS desc_sif, e.uf, p.comestivel,
           CASE WHEN pe.origem = 'R' THEN -ip.quantidade_peso ELSE ip.quantidade_peso END AS quantidade
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
      JOIN tavro_ven.produto p ON p.sequencial_produto = ip.sequencial_produto
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
      JOIN tavro_fin.cliente c ON c.id_cliente = pe.id_cliente
      JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND inf.codigo_inspecao IS NOT NULL
       AND (:CODIGO_INSP = 0 OR inf.codigo_inspecao = :CODIGO_INSP)
       AND (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA)
       AND pe.data_faturamento >= date_trunc('day', :data_inicial)
       AND pe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59'
       AND (:UF = '0' OR e.uf = :UF)
       AND (NOT EXISTS (SELECT 1 FROM tavro_ven.container ct WHERE ct.id_pedido = pe.id_pedido)
            OR EXISTS (SELECT 1 FROM tavro_ven.categoria_pedido cp
                        WHERE cp.id_categoria_pedido = pe.id_categoria_pedido AND cp.operacao = :SIT_OP))
), devolucao AS (
    SELECT pe.data_faturamento, cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao,
           inf.descricao AS desc_sif, e.uf, p.comestivel, -ild.peso AS quantidade
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_mat.nota_entrada ne ON ne.id_nota_entrada = b.id_nota_entrada
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
      JOIN tavro_ven.produto p ON p.sequencial_produto = ild.sequencial_produto
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND inf.codigo_inspecao IS NOT NULL
       AND (:CODIGO_INSP = 0 OR inf.codigo_inspecao = :CODIGO_INSP)
       AND (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA)
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf IS DISTINCT FROM 'EX'
       AND ne.data_entrada >= date_trunc('day', :data_inicial)
       AND ne.data_entrada <= date_trunc('day', :data_final) + interval '23:59:59'
       AND (:UF = '0' OR e.uf = :UF)
), diario AS (
    SELECT m.data_faturamento, m.id_categoria_sif, m.codigo_inspecao, m.uf,
           MAX(m.descricao) AS descricao, MAX(m.desc_sif) AS desc_sif,
           CASE WHEN MAX(m.comestivel) = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           GREATEST(SUM(m.quantidade), 0) AS quantidade
      FROM (SELECT * FROM venda UNION ALL SELECT * FROM devolucao) m
     GROUP BY m.data_faturamento, m.id_categoria_sif, m.codigo_inspecao, m.uf
)
SELECT MAX(d.data_faturamento) AS DATA_FATURAMENTO,
       d.id_categoria_sif AS ID_CATEGORIA_SIF,
       d.descricao AS DESCRICAO,
       d.codigo_inspecao AS CODIGO_INSPECAO,
       d.desc_sif AS DESC_SIF,
       d.uf AS UF,
       d.comestivel AS COMESTIVEL,
       SUM(d.quantidade) AS QUANTIDADE
  FROM diario d
 GROUP BY d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif, d.uf, d.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO, UF)SQL";

// International sales. Order items count once per container of the order,
// towards the destination country of the container's invoice's sales order
// (an order without a known destination country is left out); an order of
// origin other than "R" only when its category's operation is not SIT_OP.
// Returns of foreign customers are subtracted per their entity's country
// (an entity without a country is left out), by the order's invoicing date.
const char* const kInternacionaisSql = R"SQL(WITH venda AS (
    SELECT pe.data_faturamento, cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao,
           inf.descricao AS desc_sif, pa.descricao AS pais_desc, p.comestivel, ip.quantidade_peso AS quantidade
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
      JOIN tavro_ven.produto p ON p.sequencial_produto = ip.sequencial_produto
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
      JOIN tavro_ven.container ct ON ct.id_pedido = pe.id_pedido
      JOIN tavro_ven.invoice iv ON iv.id_invoice = ct.id_invoice
      JOIN tavro_ven.ordem_venda ov ON ov.id_ordem_venda = iv.id_ordem_venda
      JOIN tavro_fis.pais pa ON pa.id_pais = ov.pais_destino
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND inf.codigo_inspecao IS NOT NULL
       AND (:CODIGO_INSP = 0 OR inf.codigo_inspecao = :CODIGO_INSP)
       AND (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA)
       AND pe.data_faturamento >= date_trunc('day', :data_inicial)
       AND pe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59'
       AND (:PAIS = '0' OR CAST(pa.id_pais AS text) = :PAIS)
       AND (pe.origem = 'R'
            OR NOT EXISTS (SELECT 1 FROM tavro_ven.categoria_pedido cp
                            WHERE cp.id_categoria_pedido = pe.id_categoria_pedido AND cp.operacao = :SIT_OP))
), devolucao AS (
    SELECT pe.data_faturamento, cs.id_categoria_sif, cs.descricao, inf.codigo_inspecao,
           inf.descricao AS desc_sif, pa.descricao AS pais_desc, p.comestivel, -ild.peso AS quantidade
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
      JOIN tavro_ven.produto p ON p.sequencial_produto = ild.sequencial_produto
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = e.id_pais
     WHERE pe.situacao = :SIT_PED
       AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = :emp_permissao)
       AND inf.codigo_inspecao IS NOT NULL
       AND (:CODIGO_INSP = 0 OR inf.codigo_inspecao = :CODIGO_INSP)
       AND (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA)
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf = 'EX'
       AND pe.data_faturamento >= date_trunc('day', :data_inicial)
       AND pe.data_faturamento <= date_trunc('day', :data_final) + interval '23:59:59'
       AND e.id_pais IS NOT NULL
       AND (:PAIS = '0' OR CAST(e.id_pais AS text) = :PAIS)
), diario AS (
    SELECT m.data_faturamento, m.id_categoria_sif, m.codigo_inspecao, m.pais_desc,
           MAX(m.descricao) AS descricao, MAX(m.desc_sif) AS desc_sif,
           CASE WHEN MAX(m.comestivel) = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           GREATEST(SUM(m.quantidade), 0) AS quantidade
      FROM (SELECT * FROM venda UNION ALL SELECT * FROM devolucao) m
     GROUP BY m.data_faturamento, m.id_categoria_sif, m.codigo_inspecao, m.pais_desc
)
SELECT MAX(d.data_faturamento) AS DATA_FATURAMENTO,
       d.id_categoria_sif AS ID_CATEGORIA_SIF,
       d.descricao AS DESCRICAO,
       d.codigo_inspecao AS CODIGO_INSPECAO,
       d.desc_sif AS DESC_SIF,
       d.comestivel AS COMESTIVEL,
       d.pais_desc AS PAIS_DESC,
       (SELECT em.sif FROM tavro_fis.empresa em WHERE em.codigo_empresa = :codigo_empresa) AS SIF,
       SUM(d.quantidade) AS QUANTIDADE
  FROM diario d
 GROUP BY d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif, d.pais_desc, d.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO, PAIS_DESC)SQL";

} // namespace

// The layout is made here from the Design, before any filter is known. The initialiser of m_report
// reads m_design.reportName, because the parameter has been moved from by then, so m_design must
// be declared ahead of m_report in the class. The report keeps a pointer to m_pipeline and a
// handler that captures this, so the object must stay at one address; both factories create it in
// place with make_unique.
MapaVendas::MapaVendas(Design design) : m_design(std::move(design)), m_report(m_design.reportName)
{
    m_query.setSqlText(m_design.sql);
    m_query.setWithoutJit(true);
    // Both SQL texts name the net weight QUANTIDADE, so one format setting serves both maps.
    // Renaming the alias means changing it here and in buildLayout too.
    m_query.setFieldDisplayFormat(QStringLiteral("QUANTIDADE"), kWeightFormat);
    m_report.dataPipeline = &m_pipeline;
    m_report.allowPrintToFile = true;
    m_report.printerDocumentName = m_design.frame.title;
    // ppRelVendEstBeforePrint / ppRelVendIntBeforePrint
    m_report.beforePrint = [this](Report& report) { fillPageFrame(report, m_design.frame, m_codigoEmpresa); };
    // Runs once per object. prepare changes texts and data but no positions, so the columns keep
    // the printable width found at this moment.
    buildLayout();
}

// Readies the map for one run and can be called again with other filters: the parameters are all
// rebound, the captions rewritten, and the query opened last. A company, group or category of 0
// lifts its condition, because the SQL tests for 0 before it compares the column.
void MapaVendas::prepare(const MapFilters& f)
{
    // Closed first, so that the open at the end runs the statement with the new values instead of
    // keeping the rows of the run before.
    m_query.close();
    // 0 stands for all companies, but within a limit: the SQL still keeps just those for which
    // permissao_empresa returns emp_permissao, bound to 1 below. A company chosen by its code goes
    // through the same test.
    m_query.param(QStringLiteral("codigo_empresa")).setFloat(f.codigoEmpresa);
    // Both ends are sent as midnight and the SQL adds 23:59:59 to the final one. A period of 1 to
    // 31 March therefore runs from 1 March 00:00:00 to 31 March 23:59:59, and the same day given
    // twice covers that whole day.
    m_query.param(QStringLiteral("data_inicial")).setDateTime(f.dataInicial.startOfDay());
    m_query.param(QStringLiteral("data_final")).setDateTime(f.dataFinal.startOfDay());
    m_query.param(QStringLiteral("CODIGO_INSP")).setFloat(f.numSIF);
    m_query.param(QStringLiteral("CODIGO_CATEGORIA")).setFloat(f.numCategoria);
    const QString destination = f.destino.trimmed();
    // The SQL reads '0' as every destination, so a blank filter has to become '0'; an empty text
    // would be compared with the column instead of lifting the condition. A typed " SP " is bound
    // as "SP" and keeps that state alone.
    m_query.param(m_design.destinationParameter).setText(destination.isEmpty() ? QStringLiteral("0") : destination);
    // Applied to the sales and to the returns, so a return counts only when its order is in this
    // situation too.
    m_query.param(QStringLiteral("SIT_PED")).setText(QStringLiteral("F"));
    m_query.param(QStringLiteral("emp_permissao")).setFloat(1);
    // The two maps use this value in opposite ways. Take an order with a container and an origin
    // other than 'R': if its category's operation is R, it is a state sale and stays out of the
    // international map; with another operation it is left out of the state map and counts as
    // international, provided the container leads to a destination country. The origin is a
    // different column, compared with a literal in the SQL, so a change here does not alter that
    // test.
    m_query.param(QStringLiteral("SIT_OP")).setText(QStringLiteral("R"));

    // setCaption passes over a name the report does not have, so a Design name that differs from
    // the one in its frame leaves that caption blank without any error.
    setCaption(m_report, m_design.frame.companyCaptionName, f.razaoSocial);
    setCaption(m_report, m_design.frame.periodCaptionName, periodCaption(f));
    setCaption(m_report, m_design.groupCaption, codeCaption(f.numSIF, f.lbGrupoSIF));
    setCaption(m_report, m_design.categoryCaption, codeCaption(f.numCategoria, f.lbCategoria));
    // The destination filter is text, not a number, so its caption is the label alone, without the
    // code in front that codeCaption adds.
    setCaption(m_report, m_design.destinationCaption, f.lbDestino);
    // Kept for the before-print handler, which receives no MapFilters and looks up the SIF number
    // by this code.
    m_codigoEmpresa = f.codigoEmpresa;
    m_query.open();
}

// Works from the top of the page down. The frame comes first, because it returns where the column
// headings may begin; the headings then give the header its height, and the detail line and the
// summary follow. Headings and detail fields take the same column list, so a column added to it
// appears in both.
void MapaVendas::buildLayout()
{
    const double width = m_report.printableRect().width();
    Band& header = m_report.pageHeader;
    const double top = buildPageFrame(m_report, m_design.frame);

    // Each entry holds the heading, the query field, the left edge, the width and the alignment. A
    // column must end before the next one begins: 0 + 32 stays short of 34, and 106 + 14 = 120
    // short of 121. These four fields are selected by both SQL texts.
    std::vector<MapColumn> columns = {
        {"Categoria", "DESCRICAO", 0, 32, Qt::AlignLeft},
        {"Grupo SIF", "CODIGO_INSPECAO", 34, 12, Qt::AlignRight},
        {"Descrição", "DESC_SIF", 48, 56, Qt::AlignLeft},
        {"Comestível", "COMESTIVEL", 106, 14, Qt::AlignLeft},
    };
    // The flag must agree with the SQL of the same Design: PAIS_DESC and SIF are selected by the
    // international text alone, UF by the state text alone. The country ends at 121 + 37 = 158,
    // exactly where the SIF column starts, and that one ends at 174, just short of the weight at
    // 175.
    if (m_design.international) {
        columns.push_back({"Pais Destino", "PAIS_DESC", 121, 37, Qt::AlignLeft});
        columns.push_back({"Origem (SIF)", "SIF", 158, 16, Qt::AlignRight});
    } else {
        columns.push_back({"UF Destino", "UF", 121, 20, Qt::AlignLeft});
    }
    // Takes what is left of the line: a printable width of 200 mm gives it 25 mm, and a page of
    // 175 mm or less would leave it no room. It has its own variable because the summary's total
    // is built from the same column.
    const MapColumn weight{"Peso (Kg)", "QUANTIDADE", 175, width - 175, Qt::AlignRight};
    columns.push_back(weight);

    header.height = addColumnHeadings(header, top, width, columns);
    m_report.detail.height = 3.8;
    // The SIF group's description wraps and the line grows with it.
    addDetailFields(m_report.detail, columns, QStringLiteral("DESC_SIF"), QStringLiteral("QUANTIDADE"));
    addWeightTotal(m_report.summary, weight);
}

namespace {

// Holds what both maps share. The three filter lines get their fixed labels here but no caption
// names; each factory has to fill those in by index, in this order: group, category, destination.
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
    // This text cuts each invoicing date at zero separately. With 100 kg sold and 150 kg returned
    // under one date and 80 kg sold under the next, the line shows 0 + 80 = 80, not 30. A date
    // with nothing but returns also gives 0. The edible mark is settled per date as well, SIM when
    // the highest comestivel is 1, and is part of the outer grouping, so dates that differ in it
    // come out as separate lines.
    d.sql = QString::fromUtf8(kEstaduaisSql);
    // Must be the name of the placeholder in kEstaduaisSql, where it is compared with the uf of
    // the customer's entity.
    d.destinationParameter = QStringLiteral("UF");
    d.frame.title = QStringLiteral("Mapa de Vendas Interestadual");
    d.frame.logoName = QStringLiteral("ImageLogoVendEst");
    d.frame.sifLabelName = QStringLiteral("ppLabel49");
    d.frame.userLabelName = QStringLiteral("ppLabel94");
    d.frame.companyCaptionName = QStringLiteral("pplDescEmpresaVendEst");
    d.frame.periodCaptionName = QStringLiteral("pplDescPeriodoVendEst");
    d.groupCaption = QStringLiteral("ppGrupoSIFVendEst");
    d.categoryCaption = QStringLiteral("ppCategoriaVendEst");
    d.destinationCaption = QStringLiteral("ppDestinoVendEst");
    // The names have to be the same in both places: buildPageFrame creates the labels under the
    // frame's names, and prepare writes to them under the Design's own.
    d.frame.linesBelowPeriod[0].captionName = d.groupCaption;
    d.frame.linesBelowPeriod[1].captionName = d.categoryCaption;
    d.frame.linesBelowPeriod[2].captionName = d.destinationCaption;
    // The Design must be complete by now, since the constructor at once takes the SQL, the report
    // name and the layout from it. Later changes to it would not move or rename anything already
    // built.
    return std::make_unique<MapaVendas>(std::move(d));
}

// Follows the steps of the state factory with the international flag set, which brings in the
// country and SIF columns in place of the state.
std::unique_ptr<MapStep> makeMapaVendasInternacionais()
{
    MapaVendas::Design d = salesDesign(true);
    d.name = QStringLiteral("vendas-internacionais");
    d.selectingBox = QStringLiteral("ckInternacionalMapaVendas");
    d.emptyMessage = QStringLiteral("Mapa de Vendas Internacionais - Nenhuma informação encontrada!");
    d.reportName = QStringLiteral("ppRelVendInt");
    // Returns are dated differently from the state text: here they are selected by the order's
    // invoicing date, there by the date of the entry note. A return entered in April for an order
    // invoiced in March is thus picked up by the March run of this map, but by the April run of
    // the state map.
    d.sql = QString::fromUtf8(kInternacionaisSql);
    // The SQL compares this with the country's id written as text, so the destination filter has
    // to carry the id, such as "55", and not the country's name.
    d.destinationParameter = QStringLiteral("PAIS");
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
