#include "maps/abate/MapaAbate.h"

#include "maps/Cobertura.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"

namespace pcp063 {

using namespace report;

namespace {

const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
const QString kOrderByDate = QStringLiteral("ORDER BY DATA,sequencia,cidade,sexo");
const QString kOrderByTown = QStringLiteral("ORDER BY DATA,cidade,sequencia,sexo");

// Every slaughter lot of the period's days (of the company of its purchase
// order) with the first reason it stays off the map, or none: the map's
// period ends at midnight of its last day, so the rest of that day is a
// reason of its own; the purchase order,
// its production line (a slaughter line) and its adviser must exist, and
// the line must be the one the user chose. An order whose company is blank
// counts as company 0, so it is only in "every company". The lots are not
// materialised: the planner then knows each fact is one row per lot,
// estimates the joins right, and keeps the statement below the server's JIT
// threshold. The map's lots are those whose reason is none, written so the
// planner reckons half of the period's lots (its guess for an unknown truth
// value) rather than one in two hundred (its guess for an unknown value
// being null): with that guess it looked each lot's facts up one by one.
const char* const kFonteSql = R"SQL(WITH fonte AS NOT MATERIALIZED (
    SELECT la.id_lote_abate, la.id_ordem_compra_gado, la.sequencia,
           date_trunc('day', la.data_abate) AS data,
           CASE WHEN la.data_abate > date_trunc('day', :data_final) THEN 'Abatido no último dia após 0h'
                WHEN oc.id_ordem_compra_gado IS NULL THEN 'Lote sem ordem de compra'
                WHEN lp.id_linha_producao IS NULL THEN 'Ordem sem linha de produção'
                WHEN lp.tipo_processo IS DISTINCT FROM 'M' THEN 'Linha de produção não é de abate'
                WHEN ea.id_entidade IS NULL THEN 'Ordem sem assessor'
                WHEN (:id_linha_producao = 0 OR oc.id_linha_producao = :id_linha_producao) IS NOT TRUE
                THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_pec.lote_abate la
      LEFT JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
      LEFT JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = oc.id_linha_producao
      LEFT JOIN tavro_ven.entidade ea ON ea.id_entidade = oc.id_entidade_acessor
     WHERE la.data_abate >= date_trunc('day', :data_inicial)
       AND la.data_abate < date_trunc('day', :data_final) + interval '1 day'
       AND (:codigo_empresa = 0 OR oc.codigo_empresa = :codigo_empresa)
), lote AS NOT MATERIALIZED (
    SELECT * FROM fonte WHERE COALESCE(motivo IS NULL, FALSE)
), categoria AS (
    SELECT cp.id_classificacao_pesagem,
           CASE WHEN eg.descricao LIKE '%PORCO%' OR eg.descricao LIKE '%PORCA%' OR eg.descricao LIKE '%SUINO%'
                THEN CASE eg.sexo WHEN 'F' THEN 'SUINO FÊMEA' WHEN 'M' THEN 'SUINO MACHO' END
                ELSE CASE eg.sexo WHEN 'F' THEN 'BOVINO FÊMEA' WHEN 'M' THEN 'BOVINO MACHO' END
           END AS sexo
      FROM tavro_pec.classificacao_pesagem cp
      JOIN tavro_pec.especie_gado eg ON eg.id_especie_gado = cp.id_especie_gado
))SQL";

// Each fact of the lots of `{lotes}`, one row per lot, in CTEs named with
// `{sufixo}`: carcass weights
// (summed per classification first, so the category is worked out per
// classification, not per carcass), pens, municipalities of origin (a
// municipality counts once per lot however many of its farms sold the
// cattle) and the latest GTA (the highest number; one without a number
// last). An empty dead or emergency count of a pen is none: the other
// still counts. The map reads them for its own lots (a year's
// facts of every lot joined to the map's lots plans badly); the coverage
// account for every lot of the period.
const char* const kFatosSql = R"SQL(, classe{sufixo} AS (
    SELECT c.id_lote_abate, c.id_classificacao_pesagem, SUM(c.peso1 + c.peso2) AS peso, COUNT(*) AS carcacas
      FROM {lotes} l
      JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate
     GROUP BY c.id_lote_abate, c.id_classificacao_pesagem
), carcaca{sufixo} AS (
    SELECT cc.id_lote_abate, SUM(cc.peso) AS peso_total, MAX(k.sexo) AS sexo
      FROM classe{sufixo} cc
      JOIN categoria k ON k.id_classificacao_pesagem = cc.id_classificacao_pesagem
     GROUP BY cc.id_lote_abate
), curral{sufixo} AS (
    SELECT lc.id_lote_abate,
           SUM(lc.quantidade) AS quantidade,
           SUM(COALESCE(lc.quantidade_morto, 0) + COALESCE(lc.quantidade_emergencia, 0)) AS qt_morto
      FROM {lotes} l
      JOIN tavro_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
     GROUP BY lc.id_lote_abate
), municipio{sufixo} AS (
    SELECT DISTINCT l.id_lote_abate, ci.descricao || ' - ' || ci.uf AS cidade
      FROM {lotes} l
      JOIN tavro_pec.recebimento_gado rg ON rg.id_ordem_compra_gado = l.id_ordem_compra_gado
      JOIN tavro_pec.propriedade_rural pr ON pr.id_propriedade_rural = rg.id_propriedade_rural
      JOIN tavro_fin.cep ce ON ce.cep = pr.cep
      JOIN tavro_fin.cidade ci ON ci.id_cidade = ce.id_cidade
), gta{sufixo} AS (
    SELECT DISTINCT ON (gt.id_lote_abate) gt.id_lote_abate, gt.numero_gta, gt.serie
      FROM {lotes} l
      JOIN tavro_pec.gta gt ON gt.id_lote_abate = l.id_lote_abate
     ORDER BY gt.id_lote_abate, gt.numero_gta DESC NULLS LAST, gt.id_gta
))SQL";

// One row per lot and municipality of origin; each weighing counts once in
// its row. A lot's rows after its first municipality repeat its heads,
// weight and dead: they carry the mark MARCA ("*"), and the totals leave
// them out, so each lot counts once.
const char* const kMapaSql = R"SQL(
SELECT l.data AS DATA,
       l.sequencia AS SEQUENCIA,
       o.cidade AS CIDADE,
       c.sexo AS SEXO,
       cu.quantidade AS QUANTIDADE,
       c.peso_total AS PESO_TOTAL,
       cu.qt_morto AS QT_MORTO,
       g.numero_gta AS NUMERO_GTA,
       g.serie AS SERIE,
       CASE WHEN row_number() OVER (PARTITION BY l.id_lote_abate ORDER BY o.cidade) > 1 THEN '*' END AS MARCA
  FROM lote l
  JOIN carcaca c ON c.id_lote_abate = l.id_lote_abate
  JOIN curral cu ON cu.id_lote_abate = l.id_lote_abate
  JOIN municipio o ON o.id_lote_abate = l.id_lote_abate
  LEFT JOIN gta g ON g.id_lote_abate = l.id_lote_abate
/* Clausula ORDER BY */
ORDER BY DATA,sequencia,cidade,sexo)SQL";

// The coverage account: every lot of the period once, with its whole carcass
// weight and its heads, and the reason it is off the map: its own (above),
// or a fact the map needs and it lacks. Of a lot on the map, the weight of
// classifications without a species stays off it. The map's totals count a
// lot once, however many municipalities repeat its row.
const char* const kCoberturaContaSql = R"SQL(, pesagem AS (
    SELECT cc.id_lote_abate, SUM(cc.peso) AS peso, SUM(cc.carcacas) AS carcacas
      FROM classe_fonte cc GROUP BY cc.id_lote_abate
), municipios AS (
    SELECT DISTINCT o.id_lote_abate FROM municipio_fonte o
), gtas AS (
    SELECT g.id_lote_abate,
           string_agg(CAST(g.numero_gta AS varchar) || COALESCE('/' || g.serie, ''), ', '
                      ORDER BY g.numero_gta, g.serie) AS gtas
      FROM fonte f
      JOIN tavro_pec.gta g ON g.id_lote_abate = f.id_lote_abate
     GROUP BY g.id_lote_abate
), origens AS (
    SELECT f.id_lote_abate,
           string_agg(DISTINCT pr.nome || COALESCE(' (' || ci.descricao || ' - ' || ci.uf || ')', ''), ', ') AS origens
      FROM fonte f
      JOIN tavro_pec.recebimento_gado rg ON rg.id_ordem_compra_gado = f.id_ordem_compra_gado
      JOIN tavro_pec.propriedade_rural pr ON pr.id_propriedade_rural = rg.id_propriedade_rural
      LEFT JOIN tavro_fin.cep ce ON ce.cep = pr.cep
      LEFT JOIN tavro_fin.cidade ci ON ci.id_cidade = ce.id_cidade
     GROUP BY f.id_lote_abate
), conta AS (
    SELECT f.sequencia, f.data, COALESCE(p.peso, 0) AS peso, c.peso_total, COALESCE(cu.quantidade, 0) AS cabecas,
           'GTA ' || COALESCE(g.gtas, '-') || '; ' || COALESCE(o.origens, 'sem propriedade') || '; '
               || CAST(COALESCE(p.carcacas, 0) AS varchar) || ' carcaças pesadas' AS detalhe,
           CASE WHEN f.motivo IS NOT NULL THEN f.motivo
                WHEN p.id_lote_abate IS NULL THEN 'Lote sem pesagem de carcaça'
                WHEN c.id_lote_abate IS NULL THEN 'Classificação sem espécie'
                WHEN cu.id_lote_abate IS NULL THEN 'Lote sem currais'
                WHEN m.id_lote_abate IS NULL THEN 'Lote sem município de origem'
           END AS motivo
      FROM fonte f
      LEFT JOIN pesagem p ON p.id_lote_abate = f.id_lote_abate
      LEFT JOIN carcaca_fonte c ON c.id_lote_abate = f.id_lote_abate
      LEFT JOIN curral_fonte cu ON cu.id_lote_abate = f.id_lote_abate
      LEFT JOIN municipios m ON m.id_lote_abate = f.id_lote_abate
      LEFT JOIN gtas g ON g.id_lote_abate = f.id_lote_abate
      LEFT JOIN origens o ON o.id_lote_abate = f.id_lote_abate
))SQL";
const char* const kCoberturaSql = R"SQL(
SELECT c.motivo AS MOTIVO, 'Lote ' || CAST(c.sequencia AS varchar) AS DOCUMENTO, c.data AS DATA,
       CAST(NULL AS numeric) AS PRODUTO,
       CASE WHEN c.motivo IS NULL THEN c.peso_total ELSE c.peso END AS QUANTIDADE, c.cabecas AS CABECAS,
       0 AS AJUSTE, c.sequencia AS SEQUENCIA, c.detalhe AS DETALHE
  FROM conta c
UNION ALL
SELECT 'Classificação sem espécie', 'Lote ' || CAST(c.sequencia AS varchar), c.data, NULL,
       c.peso - c.peso_total, 0, 0, c.sequencia, 'Carcaças de classificação sem espécie'
  FROM conta c
 WHERE c.motivo IS NULL AND c.peso <> c.peso_total)SQL";

QString fatosSql(const char* lotes, const char* sufixo)
{
    return QString::fromUtf8(kFatosSql)
        .replace(QStringLiteral("{lotes}"), QString::fromLatin1(lotes))
        .replace(QStringLiteral("{sufixo}"), QString::fromLatin1(sufixo));
}

const QString kRepeatNote = QStringLiteral(
    "* Lote recebido de mais de um município: a linha repete as cabeças, o peso e os mortos do lote, "
    "que contam uma vez nos totais.");

// Lote, GTA number and series, municipality, category, heads, weight, dead.
const std::vector<MapColumn> kColumns = {
    {"Lote", "SEQUENCIA", 0, 12, Qt::AlignRight},
    {"Número", "NUMERO_GTA", 14, 18, Qt::AlignRight},
    {"Série", "SERIE", 34, 8, Qt::AlignLeft},
    {kCidadeNoMapa, "CIDADE", 44, 48, Qt::AlignLeft},
    {"Categoria", "SEXO", 94, 24, Qt::AlignLeft},
    {"Cabeças", "QUANTIDADE", 120, 14, Qt::AlignRight},
    {"Peso", "PESO_TOTAL", 136, 22, Qt::AlignRight},
    {"Mortos no Estabelecimento", "QT_MORTO", 175, 22.3, Qt::AlignRight},
};
const MapColumn& kHeads = kColumns[5];
const MapColumn& kWeight = kColumns[6];
const MapColumn& kDead = kColumns[7];

Label& boldLabel(Band& band, const QString& name, const QRectF& mm, const QString& text,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    auto& label = band.add<Label>(name, mm, text);
    label.font.bold = true;
    label.alignment = alignment;
    return label;
}

// The sums of heads, weight and dead under their columns, each with a short
// rule above it; restarting with each group of `resetGroup` (empty: never).
void addSums(Band& band, const QString& prefix, const QString& resetGroup)
{
    for (const MapColumn* column : {&kHeads, &kWeight, &kDead}) {
        const QString field = QString::fromLatin1(column->field);
        band.add<Line>(prefix + QStringLiteral("Line") + field, QRectF(column->left, 0.5, column->width, 1));
        auto& sum = band.add<SumField>(prefix + field, QRectF(column->left, 1, column->width, 3.5), field);
        sum.alignment = Qt::AlignRight;
        sum.font.bold = true;
        sum.resetGroup = resetGroup;
        sum.skipWhenField = QStringLiteral("MARCA"); // a lot counts once
        if (column == &kWeight)
            sum.displayFormat = kWeightFormat;
    }
}

} // namespace

MapaAbate::MapaAbate()
{
    Q_RelMapaAbate.setSqlText(QString::fromUtf8(kFonteSql) + fatosSql("lote", "") + QString::fromUtf8(kMapaSql));
    Q_RelMapaAbate.setWithoutJit(true);
    Q_RelMapaAbate.setFieldDisplayFormat(QStringLiteral("PESO_TOTAL"), kWeightFormat);
    m_frame.title = QStringLiteral("Mapa de Abate");
    m_frame.logoName = QStringLiteral("ppImageLogo");
    m_frame.sifLabelName = QStringLiteral("ppLabel1");
    m_frame.userLabelName = QStringLiteral("pplNomeUsuarioMPAbate");
    m_frame.companyCaptionName = QStringLiteral("rlblEmpresa");
    m_frame.periodCaptionName = QStringLiteral("rlblPeriodoAbate");
    m_frame.periodLabel = QStringLiteral("Data de Movimentação:");
    m_frame.linesAbovePeriod = {{QStringLiteral("ppLabelLinhaProducao"), QStringLiteral("Linha de Produção:"),
                                 QStringLiteral("rblLinhaProducaoAbate")}};
    m_frame.pageLabel = QStringLiteral("Página: ");
    buildLayout();
    ppRelAbate.dataPipeline = &ppDBRelAbate;
    ppRelAbate.allowPrintToFile = true;
    ppRelAbate.printerDocumentName = m_frame.title;
    ppRelAbate.beforePrint = [this](Report& report) { ppRelAbateBeforePrint(report); };
}

QString MapaAbate::emptyMessage() const
{
    return QStringLiteral("Mapa de Abate - Nenhuma informação encontrada!");
}

void MapaAbate::setOrderByMunicipio(bool byMunicipio)
{
    QStringList lines = Q_RelMapaAbate.sql();
    qsizetype marker = lines.size();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].contains(kOrderMarker)) {
            marker = i;
            break;
        }
    }
    lines.erase(lines.begin() + marker, lines.end());
    lines << kOrderMarker << (byMunicipio ? kOrderByTown : kOrderByDate);
    Q_RelMapaAbate.setSql(lines);
}

// The map's and its coverage account's parameters, from the filters.
static void bindParams(Query& query, const MapFilters& filters)
{
    query.param(QStringLiteral("id_linha_producao")).setFloat(filters.idLinhaProducao);
    query.param(QStringLiteral("codigo_empresa")).setFloat(filters.codigoEmpresa);
    query.param(QStringLiteral("data_inicial")).setDateTime(filters.dataInicial.startOfDay());
    query.param(QStringLiteral("data_final")).setDateTime(filters.dataFinal.startOfDay());
}

bool MapaAbate::openCoverage(Query& rows, const MapFilters& filters)
{
    static const QString sql =
        coverageStatement(QString::fromUtf8(kFonteSql) + fatosSql("lote", ""), QString::fromUtf8(kMapaSql),
                          fatosSql("fonte", "_fonte") + QString::fromUtf8(kCoberturaContaSql),
                          QString::fromUtf8(kCoberturaSql), weightColumn(), headsColumn(),
                          QStringLiteral("m.MARCA IS NULL"));
    openCoverageRows(rows, sql, [&filters](Query& query) { bindParams(query, filters); });
    return true;
}

void MapaAbate::prepare(const MapFilters& filters)
{
    Q_RelMapaAbate.close();
    // The order is one of the filters: the form and the tool reach it alike.
    setOrderByMunicipio(filters.ordMunicipio);
    bindParams(Q_RelMapaAbate, filters);
    setCaption(ppRelAbate, m_frame.periodCaptionName, periodCaption(filters));
    setCaption(ppRelAbate, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppRelAbate, QStringLiteral("rblLinhaProducaoAbate"), filters.linhaProducao);
    m_codigoEmpresa = filters.codigoEmpresa;
    openStatement(Q_RelMapaAbate);
    showRepeatNote(ppRelAbate, Q_RelMapaAbate);
}

void MapaAbate::ppRelAbateBeforePrint(Report& report)
{
    fillPageFrame(report, m_frame, m_codigoEmpresa);
}

void MapaAbate::buildLayout()
{
    const double width = ppRelAbate.printableRect().width();

    Band& header = ppRelAbate.pageHeader;
    const double top = buildPageFrame(ppRelAbate, m_frame);
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    header.height = top + 1;

    Group& day = ppRelAbate.addGroup(QStringLiteral("ppGroupData"), QStringLiteral("DATA"));
    Band& dayHeader = day.header;
    addGroupBar(dayHeader, QStringLiteral("ppShapeData"), 0.5, width);
    boldLabel(dayHeader, QStringLiteral("ppLabelDataAbate"), QRectF(1, 1.2, 18, 3.5), QStringLiteral("Data Abate:"));
    auto& date = dayHeader.add<DataText>(QStringLiteral("ppDBTextData"), QRectF(20, 1.2, 30, 3.5), QStringLiteral("DATA"));
    date.font.bold = true;
    // "GTA" over the number and series, "Abate" over heads and weight.
    const double gtaLeft = kColumns[1].left;
    const double gtaWidth = kColumns[2].left + kColumns[2].width - gtaLeft;
    boldLabel(dayHeader, QStringLiteral("ppLabelGTA"), QRectF(gtaLeft, 6.5, gtaWidth, 3.5), QStringLiteral("GTA"),
              Qt::AlignHCenter);
    dayHeader.add<Line>(QStringLiteral("ppLineGTA"), QRectF(gtaLeft, 10, gtaWidth, 1));
    const double abateWidth = kWeight.left + kWeight.width - kHeads.left;
    boldLabel(dayHeader, QStringLiteral("ppLabelAbate"), QRectF(kHeads.left, 6.5, abateWidth, 3.5),
              QStringLiteral("Abate"), Qt::AlignHCenter);
    dayHeader.add<Line>(QStringLiteral("ppLineAbate"), QRectF(kHeads.left, 10, abateWidth, 1));
    // The dead column's heading is wider than its numbers.
    std::vector<MapColumn> headings = kColumns;
    MapColumn& dead = headings.back();
    dead.left = kWeight.left + kWeight.width + 1;
    dead.width = kDead.left + kDead.width - dead.left;
    dayHeader.height = addColumnHeadings(dayHeader, 10.4, width, headings, QStringLiteral("ppLineColunas"));

    ppRelAbate.detail.height = 3.8;
    addDetailFields(ppRelAbate.detail, kColumns, QString(), QStringLiteral("PESO_TOTAL"));
    // The mark of a lot's repeated row, just before its municipality.
    addRepeatMark(ppRelAbate.detail, kColumns[3].left - 1.8);

    addSums(day.footer, QStringLiteral("ppDBCalcDia"), day.name);
    day.footer.height = 6;

    Band& summary = ppRelAbate.summary;
    auto& total = boldLabel(summary, QStringLiteral("ppLabelTotal"), QRectF(0, 1, 20, 3.5), QStringLiteral("TOTAL"));
    total.font.pointSize = 6;
    addSums(summary, QStringLiteral("ppDBCalcTotal"), QString());
    summary.height = 6;
    addRepeatNote(summary, width, kRepeatNote);
}

} // namespace pcp063
