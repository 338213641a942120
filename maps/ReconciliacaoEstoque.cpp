/*
 * Nets the stock movements of several source maps in SQL and prints them as a landscape report,
 * with the negative daily nets shown as cuts. `prepare` runs the sources, calls `open` and then
 * fills the captions. `open` gathers the sources' rows once and binds them to both queries, which
 * share the opening of their SQL and so net the same movements by the same rule. The layout is
 * built once, in the constructor, and finds its captions and fields by name, so a name changed in
 * one place must change in the others.
 */
#include "maps/ReconciliacaoEstoque.h"

#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/estoque/StockRows.h"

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

// Continues the WITH list of `kMovimentoSql`, hence the leading comma. The cut is judged per date,
// the totals per pair: with +100 on one day and -30 on the next, SALDO is 70, PESO_CORTADO 30 and
// PESO_NO_MAPA 100. Rows of origem 'V' are negated so that VENDAS reads as a positive weight,
// while SALDO sums every row whatever its origem. The LEFT JOIN keeps pairs without a cut, with 0
// dates, 0 kg and a null CORTES. The translate swaps comma and point: 1,274.233 becomes 1.274,233.
const char* const kReconciliacaoSql = R"SQL(, corte AS (
    -- the dates (with their time of day when they have one) and amounts as
    -- the reports write them: "05/11/2026: 1.274,233"
    SELECT id_categoria_sif, codigo_inspecao, COUNT(*) AS datas, SUM(-saldo) AS peso,
           string_agg(CASE WHEN data = date_trunc('day', data) THEN to_char(data, 'DD/MM/YYYY')
                           ELSE to_char(data, 'DD/MM/YYYY HH24:MI') END || ': ' ||
                      translate(to_char(-saldo, 'FM999,999,999,990.000'), ',.', '.,'), '; ' ORDER BY data) AS texto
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
       COALESCE(c.peso, 0) AS PESO_CORTADO, p.saldo + COALESCE(c.peso, 0) AS PESO_NO_MAPA, c.texto AS CORTES
  FROM par p
  LEFT JOIN corte c ON c.id_categoria_sif = p.id_categoria_sif AND c.codigo_inspecao = p.codigo_inspecao
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

// Also follows `kMovimentoSql`, but goes straight to its SELECT over `dia`, one row per cut. A net
// of exactly zero is not a cut, the same test as in `corte`, so these rows add up to that query's
// PESO_CORTADO.
const char* const kCortesSql = R"SQL(
SELECT data AS DATA, id_categoria_sif AS ID_CATEGORIA_SIF, descricao AS DESCRICAO, codigo_inspecao AS CODIGO_INSPECAO,
       descricao_sif AS DESCRICAO_SIF, saldo AS SALDO, -saldo AS PESO_CORTADO
  FROM dia
 WHERE saldo < 0
 ORDER BY DATA, ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

} // namespace

using namespace report;

// Keeps the source pointers without taking ownership: they must stay valid for as long as
// `prepare` or `open` may be called.
ReconciliacaoEstoque::ReconciliacaoEstoque(std::vector<MapStep*> sources) : m_sources(std::move(sources))
{
    m_frame.title = QStringLiteral("Conciliação do Estoque");
    m_frame.logoName = QStringLiteral("ImageLogoConciliacao");
    m_frame.sifLabelName = QStringLiteral("ppLabelSIFConciliacao");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioConciliacao");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaConciliacao");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoConciliacao");
    // The last name of each entry is the label that `prepare` fills through `setCaption`.
    m_frame.linesBelowPeriod = {
        {QStringLiteral("ppLabelGrupoSIF"), QStringLiteral("Grupo SIF:"), QStringLiteral("pplGrupoSifConciliacao")},
        {QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"), QStringLiteral("ppCategoriaConciliacao")},
        {QStringLiteral("ppLabelDestino"), QStringLiteral("Destino:"), QStringLiteral("ppDestinoConciliacao")}};
    // Set before `buildLayout`, which measures the printable width: the columns reach past 224 and
    // need the wide page.
    ppConciliacaoEstoque.orientation = QPageLayout::Landscape;
    ppConciliacaoEstoque.dataPipeline = &m_pipeline;
    ppConciliacaoEstoque.allowPrintToFile = true;
    ppConciliacaoEstoque.printerDocumentName = m_frame.title;
    // Reads `m_codigoEmpresa` when printing starts, not now, so it gets the company of the latest
    // `prepare`. It captures `this`, so the object must not be moved or copied.
    ppConciliacaoEstoque.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    buildLayout();

    Q_Reconciliacao.setSqlText(QString::fromUtf8(kMovimentoSql) + QString::fromUtf8(kReconciliacaoSql));
    Q_Cortes.setSqlText(QString::fromUtf8(kMovimentoSql) + QString::fromUtf8(kCortesSql));
    // These formats belong to the query fields; the report's own texts and sums get theirs in
    // `buildLayout`.
    for (const char* field : {"PRODUCAO", "RECEBIMENTOS", "VENDAS", "SALDO", "PESO_CORTADO", "PESO_NO_MAPA"})
        Q_Reconciliacao.setFieldDisplayFormat(QString::fromLatin1(field), kWeightFormat);
    for (const char* field : {"SALDO", "PESO_CORTADO"})
        Q_Cortes.setFieldDisplayFormat(QString::fromLatin1(field), kWeightFormat);
}

QString ReconciliacaoEstoque::emptyMessage() const
{
    return QStringLiteral("Conciliação do Estoque - Nenhuma informação encontrada!");
}

void ReconciliacaoEstoque::prepare(const MapFilters& f)
{
    // The sources come first: `open` collects the rows they hold at that moment.
    for (MapStep* source : m_sources)
        source->prepare(f);
    open();
    setCaption(ppConciliacaoEstoque, m_frame.companyCaptionName, f.razaoSocial);
    setCaption(ppConciliacaoEstoque, m_frame.periodCaptionName, periodCaption(f));
    setCaption(ppConciliacaoEstoque, QStringLiteral("pplGrupoSifConciliacao"), codeCaption(f.numSIF, f.lbGrupoSIF));
    setCaption(ppConciliacaoEstoque, QStringLiteral("ppCategoriaConciliacao"),
               codeCaption(f.numCategoria, f.lbCategoria));
    setCaption(ppConciliacaoEstoque, QStringLiteral("ppDestinoConciliacao"), f.lbDestino);
    m_codigoEmpresa = f.codigoEmpresa;
}

void ReconciliacaoEstoque::buildLayout()
{
    const double width = ppConciliacaoEstoque.printableRect().width();
    Band& header = ppConciliacaoEstoque.pageHeader;
    const double top = buildPageFrame(ppConciliacaoEstoque, m_frame);
    // Heading, field, left edge, width and alignment. The last column takes whatever width remains
    // after 224. Right alignment also marks the columns to format and total below, CODIGO_INSPECAO
    // excepted.
    const std::vector<MapColumn> columns = {
        {"Categoria", "DESCRICAO", 0, 30, Qt::AlignLeft},
        {"Grupo SIF", "CODIGO_INSPECAO", 31, 13, Qt::AlignRight},
        {"Descrição", "DESCRICAO_SIF", 46, 49, Qt::AlignLeft},
        {"Produção (Kg)", "PRODUCAO", 96, 20, Qt::AlignRight},
        {"Recebido (Kg)", "RECEBIMENTOS", 117, 20, Qt::AlignRight},
        {"Vendido (Kg)", "VENDAS", 138, 20, Qt::AlignRight},
        {"Saldo (Kg)", "SALDO", 159, 20, Qt::AlignRight},
        {"Cortado (Kg)", "PESO_CORTADO", 180, 20, Qt::AlignRight},
        {"No Mapa (Kg)", "PESO_NO_MAPA", 201, 20, Qt::AlignRight},
        {"Datas cortadas", "CORTES", 224, width - 224, Qt::AlignLeft},
    };
    header.height = addColumnHeadings(header, top, width, columns);
    ppConciliacaoEstoque.detail.height = 3.8;
    // The SIF group's description and the cut dates wrap; the line grows.
    std::vector<MapColumn> fields(columns.begin(), columns.end() - 1);
    // `fields` leaves out CORTES, which is added below as a memo so that its list of dates can
    // wrap.
    addDetailFields(ppConciliacaoEstoque.detail, fields, QStringLiteral("DESCRICAO_SIF"), QString());
    // CODIGO_INSPECAO is right-aligned but is a code, so it gets no weight format.
    for (const MapColumn& column : fields)
        if (column.alignment == Qt::AlignRight && QString::fromLatin1(column.field) != QStringLiteral("CODIGO_INSPECAO"))
            if (auto* text = ppConciliacaoEstoque.find<DataText>(QStringLiteral("ppDBText") +
                                                                 QString::fromLatin1(column.field)))
                text->displayFormat = kWeightFormat;
    ppConciliacaoEstoque.detail.add<DataMemo>(QStringLiteral("ppDBMemoCORTES"), QRectF(224, 0.2, width - 224, 3.5),
                                              QStringLiteral("CORTES"));

    Band& summary = ppConciliacaoEstoque.summary;
    auto& total = summary.add<Label>(QStringLiteral("ppLabelTotal"), QRectF(0, 1, 20, 3.5), QStringLiteral("TOTAL"));
    total.font.pointSize = 6;
    total.font.bold = true;
    // The same test as for the detail: one rule and one sum under each of the six weight columns,
    // none under the SIF group code.
    for (const MapColumn& column : columns) {
        const QString field = QString::fromLatin1(column.field);
        if (column.alignment != Qt::AlignRight || field == QStringLiteral("CODIGO_INSPECAO"))
            continue;
        summary.add<Line>(QStringLiteral("ppLine") + field, QRectF(column.left, 0.5, column.width, 1));
        auto& sum = summary.add<SumField>(QStringLiteral("ppDBCalc") + field,
                                          QRectF(column.left, 1, column.width, 3.5), field);
        sum.alignment = Qt::AlignRight;
        sum.font.bold = true;
        sum.displayFormat = kWeightFormat;
    }
    summary.height = 6;
}

// Can be called again on its own: it takes the sources' rows as they stand, without preparing them
// or touching the captions.
void ReconciliacaoEstoque::open()
{
    const StockRows rows = collectStockRows(m_sources);
    // Both queries get the same `rows`, so the cuts listed match those totalled. Each is closed
    // before binding, so that opening it runs the statement with the new rows.
    for (Query* query : {&Q_Reconciliacao, &Q_Cortes}) {
        query->close();
        bindStockRows(*query, rows);
        query->open();
    }
}

} // namespace pcp063
