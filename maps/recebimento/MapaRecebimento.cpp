/*
 * Builds the two reception maps, from SQL text to printed page. Each factory fills a `Design` with
 * item names and statements; the constructor then sets up the query and lays out the report once.
 * For each run `prepare` binds the filters, updates the captions and marks and opens the query,
 * whose rows reach the report through the pipeline. The page frame is filled just before printing,
 * from the company code `prepare` kept. The coverage account has its own statement but shares the
 * map's source rows and parameter binding.
 */
#include "maps/recebimento/MapaRecebimento.h"

#include "maps/Cobertura.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "maps/ParametrosFiltros.h"

namespace pcp063 {

using namespace report;

namespace {

// Every item of the company's receptions in the period within the map's
// scope (`%1`: the senders it covers), with the reason it stays out of the
// map, or none. The map sums the items without a reason; the coverage
// account lists them all, so the two cannot tell different stories. A
// sender without a state is in the interstate map's scope and out of its
// rows; a product without a SIF group code or an active category is in no
// reception map; the user's filters come last.
const char* const kFonteSql = R"SQL(WITH fonte AS (
    SELECT rp.id_recepcao_produto, irp.id_item_recepcao_produto, rp.data_recepcao, irp.sequencial_produto,
           cs.id_categoria_sif, inf.id_inspecao_federal, inf.codigo_inspecao, p.comestivel, irp.numero_caixa, e.cidade, e.uf, e.id_pais, irp.peso,
           CASE WHEN inf.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN cs.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN e.uf IS NULL THEN 'Remetente sem UF'
                WHEN ((:abertos = 1 AND rp.data_encerramento IS NULL)
                      OR (:encerrados = 1 AND rp.data_encerramento IS NOT NULL)
                      OR :Todos1 = 0) IS NOT TRUE
                  OR ((rp.tipo_recepcao = 'E' AND :TRANSF_P = 1)
                      OR (rp.tipo_recepcao = 'N' AND :RETORNO_E = 1)
                      OR (rp.tipo_recepcao = 'X' AND :TRANSF_T = 1)
                      OR (rp.tipo_recepcao = 'C' AND :COMP_P = 1)
                      OR (rp.tipo_recepcao = 'A' AND :RETORNO_A = 1)
                      OR (rp.tipo_recepcao = 'R' AND :PROD_R = 1)
                      OR :Todos2 = 0) IS NOT TRUE
                  OR (:CODIGO_INSP = 0 OR inf.codigo_inspecao = :CODIGO_INSP) IS NOT TRUE
                  OR (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA) IS NOT TRUE
                THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_ven.item_recepcao_produto irp
      JOIN tavro_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = irp.sequencial_produto
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
     WHERE %1
       AND (:codigo_empresa = 0 OR rp.codigo_empresa = :codigo_empresa)
       AND rp.data_recepcao >= date_trunc('day', :data_inicial)
       AND rp.data_recepcao <= date_trunc('day', :data_final) + interval '23:59:59'
       AND rp.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
), item AS (
    SELECT * FROM fonte WHERE motivo IS NULL
), origem AS (
    SELECT DISTINCT ON (le.numero_caixa) le.numero_caixa, le.codigo_sif
      FROM tavro_pcp.lote_entrada le
     WHERE le.especie_movimento = 'REC'
       AND le.numero_caixa IN (SELECT i.numero_caixa FROM item i)
     ORDER BY le.numero_caixa, le.id_lote_entrada DESC
))SQL";

// The senders each map covers: Brazilian ones (and those without a state,
// which the interstate map leaves out for want of one), foreign ones.
const char* const kEscopoInterestadual = "e.uf IS DISTINCT FROM 'EX'";
// The two scopes split the senders without overlap. A state of 'SP' is interstate and 'EX' is
// imports; a missing state is interstate too, because NULL IS DISTINCT FROM 'EX' is true while
// NULL = 'EX' is not. The sender is left-joined, so a reception whose sender is not found also has
// no state and lands in the interstate scope.
const char* const kEscopoImportacao = "e.uf = 'EX'";

// Receptions from Brazilian senders, summed per category, SIF group,
// edibility, origin SIF number and town, keeping the latest reception date.
// The origin SIF number of each box (its latest entry lot of kind "REC") is
// read in one pass for the period's boxes; the weights are summed per row
// ids first and named after.
const char* const kInterestadualSql = R"SQL(, soma AS (
    SELECT i.id_categoria_sif, i.id_inspecao_federal, i.comestivel, o.codigo_sif, i.cidade, i.uf,
           MAX(i.data_recepcao) AS data_recepcao, SUM(i.peso) AS quantidade
      FROM item i
      LEFT JOIN origem o ON o.numero_caixa = i.numero_caixa
     GROUP BY i.id_categoria_sif, i.id_inspecao_federal, i.comestivel, o.codigo_sif, i.cidade, i.uf
))SQL";
// Second grouping, over the printed values instead of the row ids. The 6 in GROUP BY is the
// position of COMESTIVEL, so a column inserted before it must move that number. An edibility of 0
// and a missing one are separate rows in `soma` but both print 'NÃO': 100 kg and 50 kg become one
// line of 150 kg. The inner joins drop no weight, since `item` holds only rows whose group and
// category were found.
const char* const kInterestadualSelectSql = R"SQL(
SELECT MAX(s.data_recepcao) AS DATA_RECEPCAO,
       s.id_categoria_sif AS ID_CATEGORIA_SIF,
       cs.descricao AS DESCRICAO,
       inf.codigo_inspecao AS CODIGO_INSPECAO,
       inf.descricao AS DESC_SIF,
       CASE WHEN s.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS COMESTIVEL,
       'ESTABELECIMENTO' AS TIPO_PROCEDENCIA,
       s.codigo_sif AS SIF,
       s.cidade AS MUNICIPIO,
       s.uf AS UF,
       SUM(s.quantidade) AS QUANTIDADE
  FROM soma s
  JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = s.id_inspecao_federal
  JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = s.id_categoria_sif
 GROUP BY s.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao, 6, s.codigo_sif, s.cidade, s.uf
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

// Receptions from abroad, the same way, per country of the sender (empty
// when its register has none).
const char* const kImportacaoSql = R"SQL(, soma AS (
    SELECT i.id_categoria_sif, i.id_inspecao_federal, i.comestivel, o.codigo_sif, pa.descricao AS pais,
           MAX(i.data_recepcao) AS data_recepcao, SUM(i.peso) AS quantidade
      FROM item i
      LEFT JOIN origem o ON o.numero_caixa = i.numero_caixa
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = i.id_pais
     GROUP BY i.id_categoria_sif, i.id_inspecao_federal, i.comestivel, o.codigo_sif, pa.descricao
))SQL";
// COMESTIVEL is the sixth column here as well, which GROUP BY refers to by position. `soma`
// already groups by the country's name, not its id, so two countries registered under one name
// share a line. PAIS takes the place of MUNICIPIO and UF, and the layout must ask for the matching
// fields.
const char* const kImportacaoSelectSql = R"SQL(
SELECT MAX(s.data_recepcao) AS DATA_RECEPCAO,
       s.id_categoria_sif AS ID_CATEGORIA_SIF,
       cs.descricao AS DESCRICAO,
       inf.codigo_inspecao AS CODIGO_INSPECAO,
       inf.descricao AS DESC_SIF,
       CASE WHEN s.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS COMESTIVEL,
       'ESTABELECIMENTO ESTRANGEIRO' AS TIPO_PROCEDENCIA,
       s.codigo_sif AS SIF,
       s.pais AS PAIS,
       SUM(s.quantidade) AS QUANTIDADE
  FROM soma s
  JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = s.id_inspecao_federal
  JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = s.id_categoria_sif
 GROUP BY s.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao, 6, s.codigo_sif, s.pais
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

// The coverage account of either map: every item in its scope, with its
// reception, date, product, weight and reason (none: shown on the map).
const char* const kCoberturaSql = R"SQL(
SELECT f.motivo AS MOTIVO, CAST(f.id_recepcao_produto AS varchar) AS DOCUMENTO, f.data_recepcao AS DATA,
       f.sequencial_produto AS PRODUTO, f.peso AS QUANTIDADE,
       f.id_categoria_sif AS ID_CATEGORIA_SIF, f.codigo_inspecao AS CODIGO_INSPECAO,
       'Item ' || CAST(f.id_item_recepcao_produto AS varchar)
           || COALESCE(', caixa ' || CAST(f.numero_caixa AS varchar), '') AS DETALHE
  FROM fonte f)SQL";

// The scope is put in before any other text is appended, so `arg` sees only the source statement,
// where %1 is the single marker. Another percent sign followed by a digit in that text would be
// taken for a marker as well.
QString fonteSql(const char* escopo)
{
    return QString::fromUtf8(kFonteSql).arg(QString::fromLatin1(escopo));
}

// The map's statement and its account's, from the scope and the map's sums.
void setStatements(MapaRecebimento::Design& d, const char* escopo, const char* soma, const char* select)
{
    // The source text ends after the `origem` block without a comma and the sums start with one,
    // so joined they form a single WITH list that still needs a final SELECT.
    const QString prefix = fonteSql(escopo) + QString::fromUtf8(soma);
    d.sql = prefix + QString::fromUtf8(select);
    // The account's SELECT reads `fonte`, which the prefix defines, so both statements judge the
    // same rows by the same reasons. QUANTIDADE is the weight column's name in both SELECTs and
    // has to stay equal in them.
    d.coverageSql = coverageStatement(prefix, QString::fromUtf8(select), QString(), QString::fromUtf8(kCoberturaSql),
                                      QStringLiteral("QUANTIDADE"));
}

// Type check marks left to right, with the filter each one shows.
const char* const kTypeCaptions[] = {"Transferência Produto", "Transferência Triangular", "Produto Rastreado",
                                     "Retorno Estoque",       "Compra de Produtos",       "Retorno de Armazenagem"};

// The statement compares these parameters with exactly 1 or 0, so a mark must not be bound as any
// other number.
double flag(bool ticked)
{
    return ticked ? 1 : 0;
}

} // namespace

// `m_report` takes its name from `m_design`, not from the parameter, which has been moved from by
// then. This relies on `m_design` being declared before `m_report` in the class, since members are
// initialized in declaration order.
MapaRecebimento::MapaRecebimento(Design design) : m_design(std::move(design)), m_report(m_design.reportName)
{
    m_query.setSqlText(m_design.sql);
    m_query.setWithoutJit(true);
    m_query.setFieldDisplayFormat(QStringLiteral("QUANTIDADE"), kWeightFormat);
    m_report.orientation = QPageLayout::Landscape;
    // The report keeps a pointer to a member of this object, and the hook below captures `this`,
    // so the object must stay at one address for as long as the report is used.
    m_report.dataPipeline = &m_pipeline;
    m_report.allowPrintToFile = true;
    m_report.printerDocumentName = m_design.frame.title;
    // ppRelRecEstBeforePrint / ppRelRecImpBeforePrint
    m_report.beforePrint = [this](Report& report) { beforePrint(report); };
    // The layout takes its width from the report's printable area, so it comes after the
    // orientation is set.
    buildLayout();
}

// The map's and its coverage account's parameters, from the filters.
static void bindParams(Query& query, const MapFilters& f)
{
    const auto set = [&](const char* name, double value) { query.param(QString::fromLatin1(name)).setFloat(value); };
    set("codigo_empresa", f.codigoEmpresa);
    // Both dates are bound as the start of their day; the statement itself extends the last one by
    // 23:59:59. A period of 1 to 31 March thus runs from 1 March 00:00:00 to 31 March 23:59:59,
    // and adding the day's end here too would have no effect, as the statement truncates first.
    query.param(QStringLiteral("data_inicial")).setDateTime(f.dataInicial.startOfDay());
    query.param(QStringLiteral("data_final")).setDateTime(f.dataFinal.startOfDay());
    set("CODIGO_INSP", f.numSIF);
    set("CODIGO_CATEGORIA", f.numCategoria);
    set("abertos", flag(f.chkAbertos));
    set("encerrados", flag(f.chkEncerrados));
    // A filter on the situation, on the type: as the recount and the
    // unfinished receptions take them.
    set("Todos1", receptionSituation(f).isEmpty() ? 0 : 1);
    set("Todos2", receptionTypes(f).isEmpty() ? 0 : 1);
    set("TRANSF_P", flag(f.chkTransP));
    set("RETORNO_E", flag(f.chkRetEst));
    set("TRANSF_T", flag(f.chkTransTri));
    set("COMP_P", flag(f.chkComp));
    set("RETORNO_A", flag(f.chkRetArm));
    set("PROD_R", flag(f.chkProdRast));
}

// Independent of `prepare`: it fills the caller's query and leaves the map's own untouched.
// Binding through the same function keeps the account under the map's filters. The lambda holds
// the filters by reference, so it may run only while the caller's object exists.
bool MapaRecebimento::openCoverage(Query& rows, const MapFilters& f)
{
    openCoverageRows(rows, m_design.coverageSql, [&f](Query& query) { bindParams(query, f); });
    return true;
}

// May be called again with other filters: the layout stays, and the parameters, captions and marks
// are all set anew, so nothing of an earlier selection remains on the page.
void MapaRecebimento::prepare(const MapFilters& f)
{
    // Rows of an earlier run are closed before the parameters change under them.
    m_query.close();
    bindParams(m_query, f);

    setCaption(m_report, m_design.frame.companyCaptionName, f.razaoSocial);
    setCaption(m_report, m_design.frame.periodCaptionName, periodCaption(f));
    setCaption(m_report, m_design.groupCaption, codeCaption(f.numSIF, f.lbGrupoSIF));
    setCaption(m_report, m_design.categoryCaption, codeCaption(f.numCategoria, f.lbCategoria));
    // The order must be that of `Design::checkMarks`, because the loop pairs the two by index:
    // position 3, for example, is `chkTransTri` here and the triangular transfer's box there.
    const bool marks[] = {f.chkAbertos, f.chkEncerrados, f.chkTransP, f.chkTransTri,
                          f.chkProdRast, f.chkRetEst,     f.chkComp,   f.chkRetArm};
    // A name with no check box in the report is skipped without an error, so a mistyped name shows
    // up only as a mark that never changes.
    for (std::size_t i = 0; i < m_design.checkMarks.size(); ++i)
        if (auto* mark = m_report.find<CheckBox>(m_design.checkMarks[i]))
            mark->checked = marks[i];
    // Kept because the print hook receives the report but not the filters.
    m_codigoEmpresa = f.codigoEmpresa;
    // Opened last, once all parameters are bound.
    openStatement(m_query);
}

void MapaRecebimento::beforePrint(Report& report)
{
    // Uses the company code of the latest `prepare`; before the first one it is 0.
    fillPageFrame(report, m_design.frame, m_codigoEmpresa);
}

// Runs once, from the constructor. `top` is the running vertical position in the page header: the
// frame gives its start, each line of marks moves it down, and the column headings take what
// follows, so the order of the calls is the order on the page.
void MapaRecebimento::buildLayout()
{
    const double width = m_report.printableRect().width();
    Band& header = m_report.pageHeader;
    double top = buildPageFrame(m_report, m_design.frame);

    // "Tipo:" with the six type marks, "Situação:" with the two situation marks.
    const auto markLine = [&](const QString& label, const std::vector<std::pair<QString, QString>>& marks) {
        // The item's name is built from the label's first four characters: "Tipo:" gives
        // `ppLabelTipo` and "Situação:" gives `ppLabelSitu`. Another label starting with the same
        // four would get a name already in use.
        auto& caption = header.add<Label>(QStringLiteral("ppLabel") + label.left(4), QRectF(0, top, 30, 3.5), label);
        caption.font.italic = true;
        caption.alignment = Qt::AlignRight;
        double left = 31;
        for (const auto& [name, text] : marks) {
            auto& mark = header.add<CheckBox>(name, QRectF(left, top, 40, 3.5), text);
            mark.font.italic = true;
            // A box is 40 wide and the step is 42, leaving a gap of 2. The six type marks start at
            // 31, 73, 115, 157, 199 and 241, so the last one ends at 281.
            left += 42;
        }
        top += 4;
    };
    std::vector<std::pair<QString, QString>> types;
    // The design lists the type marks in the driver's order; print them in
    // the layout's order.
    const std::size_t printedOrder[] = {2, 3, 4, 5, 6, 7};
    // Caption i belongs to check mark i + 2, as positions 0 and 1 are the situation marks: i = 2
    // joins "Produto Rastreado" to `checkMarks[4]`. Changing the order of the captions means
    // changing `printedOrder` with them, or a box would print under another type's text.
    for (std::size_t i = 0; i < 6; ++i)
        types.emplace_back(m_design.checkMarks[printedOrder[i]], QString::fromUtf8(kTypeCaptions[i]));
    markLine(QStringLiteral("Tipo:"), types);
    markLine(QStringLiteral("Situação:"), {{m_design.checkMarks[0], QStringLiteral("Abertos")},
                                            {m_design.checkMarks[1], QStringLiteral("Encerrados")}});
    top += 1;

    const bool imports = m_design.imports;
    // Each entry gives heading, field, left edge, width and alignment. The field must be a column
    // name of the map's SELECT. Each column starts 2 after the end of the one before: the first
    // covers 0 to 40 and the next begins at 42.
    std::vector<MapColumn> columns = {
        {"Categoria", "DESCRICAO", 0, 40, Qt::AlignLeft},
        {"Grupo SIF", "CODIGO_INSPECAO", 42, 16, Qt::AlignRight},
        {"Descrição", "DESC_SIF", 60, 66, Qt::AlignLeft},
        {"Comestível", "COMESTIVEL", 128, 16, imports ? Qt::AlignLeft : Qt::AlignHCenter},
        {"Tipo de Procedência", "TIPO_PROCEDENCIA", 146, 46, Qt::AlignLeft},
        {"SIF Origem", "SIF", 194, 16, imports ? Qt::AlignRight : Qt::AlignHCenter},
    };
    // Both variants fill the same space, 212 to 254: one country column of 42, or a town of 32, a
    // gap of 2 and a state of 8. That lets the weight column start at 256 in either map.
    if (imports) {
        columns.push_back({"Pais", "PAIS", 212, 42, Qt::AlignLeft});
    } else {
        columns.push_back({"Município", "MUNICIPIO", 212, 32, Qt::AlignLeft});
        columns.push_back({"UF", "UF", 246, 8, Qt::AlignLeft});
    }
    // The weight takes whatever width is left, so the printable area has to be wider than 256; at
    // 280 the column would get 24. It is kept in a variable because the summary's total is placed
    // from the same column.
    const MapColumn weight{"Peso (Kg)", "QUANTIDADE", 256, width - 256, Qt::AlignRight};
    columns.push_back(weight);

    // The headings go in after every column has been added and use the final `top`; the header's
    // height comes from their result.
    header.height = addColumnHeadings(header, top, width, columns);
    m_report.detail.height = 3.8;
    // The SIF group's description wraps and the line grows with it.
    addDetailFields(m_report.detail, columns, QStringLiteral("DESC_SIF"), QStringLiteral("QUANTIDADE"));
    addWeightTotal(m_report.summary, weight);
}

// The scope, sums and SELECT given to `setStatements` belong together, and `imports` keeps its
// default of false, which selects the town and state columns this SELECT returns.
std::unique_ptr<MapStep> makeMapaRecebimentoInterestadual()
{
    MapaRecebimento::Design d;
    d.name = QStringLiteral("recebimento-interestadual");
    d.selectingBox = QStringLiteral("ckInterMapRec");
    d.emptyMessage = QStringLiteral("Mapa de Recebimentos Estaduais - Nenhuma informação encontrada!");
    d.queryName = QStringLiteral("Q_RelMapaRecEst");
    d.reportName = QStringLiteral("ppRelRecEst");
    setStatements(d, kEscopoInterestadual, kInterestadualSql, kInterestadualSelectSql);
    d.frame.title = QStringLiteral("Mapa de Recebimento de Produtos e Matéria-Prima Interestadual");
    d.frame.logoName = QStringLiteral("ppImageLogoRecEst");
    d.frame.sifLabelName = QStringLiteral("ppLabel19");
    d.frame.userLabelName = QStringLiteral("ppLabel26");
    d.frame.companyCaptionName = QStringLiteral("ppDescEmpresaRelEst");
    d.frame.periodCaptionName = QStringLiteral("ppPeriodoRelEst");
    d.groupCaption = QStringLiteral("ppGrupoSIFRelEst");
    d.categoryCaption = QStringLiteral("ppCategoriaRelRecEst");
    // Both caption names must be assigned before this line, which reads their current values. The
    // same names are used by `prepare` to write the chosen group and category.
    d.frame.linesBelowPeriod = {{QStringLiteral("ppLabelGrupoSIF"), QStringLiteral("Grupo SIF:"), d.groupCaption},
                                {QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"), d.categoryCaption}};
    // Abertos and Encerrados first, then the six types in the order `prepare` and `buildLayout`
    // index them.
    d.checkMarks = {QStringLiteral("myCkAbertosEst"),        QStringLiteral("myCkEncerradosEst"),
                    QStringLiteral("myckTransfProdEst"),     QStringLiteral("myCkTransfTriangularEst"),
                    QStringLiteral("myCkProdRastreadoEst"),  QStringLiteral("myCkRetEstoqueEst"),
                    QStringLiteral("myCkCompProdutosEst"),   QStringLiteral("myCkRetArmEst")};
    return std::make_unique<MapaRecebimento>(std::move(d));
}

// Differs from the interstate factory in its names, its statements and the `imports` switch; the
// check marks follow the same order of eight.
std::unique_ptr<MapStep> makeMapaRecebimentoImportacao()
{
    MapaRecebimento::Design d;
    d.name = QStringLiteral("recebimento-importacao");
    d.selectingBox = QStringLiteral("ckImpMapRec");
    d.emptyMessage = QStringLiteral("Mapa de Recebimentos Importação - Nenhuma informação encontrada!");
    d.queryName = QStringLiteral("Q_RelMapaRecImp");
    d.reportName = QStringLiteral("ppRelRecImp");
    setStatements(d, kEscopoImportacao, kImportacaoSql, kImportacaoSelectSql);
    d.frame.title = QStringLiteral("Mapa de Recebimento de Produtos e Matéria-Prima Importação");
    d.frame.logoName = QStringLiteral("ppImageLogoRecImp");
    d.frame.sifLabelName = QStringLiteral("ppLabel42");
    d.frame.userLabelName = QStringLiteral("ppLabel64");
    d.frame.companyCaptionName = QStringLiteral("pplblDescEmpresaRelImp");
    d.frame.periodCaptionName = QStringLiteral("pplblDescPeriodoRelImp");
    d.groupCaption = QStringLiteral("pplbGrupoSIFRelImp");
    d.categoryCaption = QStringLiteral("pplCategoriaRelRecImp");
    d.frame.linesBelowPeriod = {{QStringLiteral("ppLabelGrupoSIF"), QStringLiteral("Grupo SIF:"), d.groupCaption},
                                {QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"), d.categoryCaption}};
    d.checkMarks = {QStringLiteral("ckAbertosImp"),       QStringLiteral("CkEncerradosImp"),
                    QStringLiteral("ckTransfProdImp"),    QStringLiteral("ckTransfTriangularImp"),
                    QStringLiteral("ckProdRastreadoImp"), QStringLiteral("ckRetEstoqueImp"),
                    QStringLiteral("ckCompProdutosImp"),  QStringLiteral("ckRetArmImp")};
    // Must go with the imports statements set above. Left false, the layout would ask for
    // MUNICIPIO and UF, which this SELECT does not return, and the contract, the recount and the
    // unfinished receptions would be those of the interstate map.
    d.imports = true;
    return std::make_unique<MapaRecebimento>(std::move(d));
}

} // namespace pcp063
