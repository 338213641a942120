/*
 * Produces the slaughter map: a query with a row per lot and town of origin, printed under one
 * heading per day with daily and overall sums. The constructor loads the statement, describes the
 * page frame and builds the layout from both the frame and the column table. For a run, prepare
 * binds the filters, sets the captions, keeps the company's code and opens the query. That code is
 * used again when the report is about to print, to fill in the page frame. The sort order can be
 * switched by rewriting the end of the statement.
 */
#include "maps/MapaAbate.h"

#include "maps/MapColumns.h"
#include "maps/MapFilters.h"

namespace pcp063 {

using namespace report;

namespace {

// Must match the marker line in the statement below letter for letter: setOrderByMunicipio looks
// for it to know where the ORDER BY starts.
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
// Both orders start with DATA because the report groups by it; with another column first, one day
// could break into several groups. They differ in whether the lot or the town comes next.
const QString kOrderByDate = QStringLiteral("ORDER BY DATA,sequencia,cidade,sexo");
const QString kOrderByTown = QStringLiteral("ORDER BY DATA,cidade,sequencia,sexo");

// One row per lot and municipality of origin. Each lot of the period is
// read once for each of its facts: carcass weights (summed per
// classification first, so the category is worked out per classification,
// not per carcass), pens and GTA; a municipality counts once per lot however
// many of its farms sold the cattle, so each weighing counts once in its
// row. The lots are not materialised: the planner then knows each fact is
// one row per lot, estimates the joins right, and keeps the statement below
// the server's JIT threshold. An order whose company is blank counts as
// company 0, so it is only in "every company".
const char* const kMapaAbateSql = R"SQL(WITH lote AS NOT MATERIALIZED (
    SELECT la.id_lote_abate, la.id_ordem_compra_gado, la.sequencia,
           date_trunc('day', la.data_abate) AS data
      FROM tavro_pec.lote_abate la
      JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
      JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = oc.id_linha_producao
      JOIN tavro_ven.entidade ea ON ea.id_entidade = oc.id_entidade_acessor
     WHERE la.data_abate >= date_trunc('day', :data_inicial)
       AND la.data_abate <= date_trunc('day', :data_final)
       AND (:codigo_empresa = 0 OR oc.codigo_empresa = :codigo_empresa)
       AND (:id_linha_producao = 0 OR oc.id_linha_producao = :id_linha_producao)
       AND lp.tipo_processo = 'M'
), categoria AS (
    SELECT cp.id_classificacao_pesagem,
           CASE WHEN eg.descricao LIKE '%PORCO%' OR eg.descricao LIKE '%PORCA%' OR eg.descricao LIKE '%SUINO%'
                THEN CASE eg.sexo WHEN 'F' THEN 'SUINO FÊMEA' WHEN 'M' THEN 'SUINO MACHO' END
                ELSE CASE eg.sexo WHEN 'F' THEN 'BOVINO FÊMEA' WHEN 'M' THEN 'BOVINO MACHO' END
           END AS sexo
      FROM tavro_pec.classificacao_pesagem cp
      JOIN tavro_pec.especie_gado eg ON eg.id_especie_gado = cp.id_especie_gado
)
SELECT l.data AS DATA,
       l.sequencia AS SEQUENCIA,
       o.cidade AS CIDADE,
       c.sexo AS SEXO,
       cu.quantidade AS QUANTIDADE,
       c.peso_total AS PESO_TOTAL,
       cu.qt_morto AS QT_MORTO,
       g.numero_gta AS NUMERO_GTA,
       g.serie AS SERIE
  FROM lote l
  JOIN (SELECT cc.id_lote_abate, SUM(cc.peso) AS peso_total, MAX(k.sexo) AS sexo
          FROM (SELECT c.id_lote_abate, c.id_classificacao_pesagem, SUM(c.peso1 + c.peso2) AS peso
                  FROM lote l
                  JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate
                 GROUP BY c.id_lote_abate, c.id_classificacao_pesagem) cc
          JOIN categoria k ON k.id_classificacao_pesagem = cc.id_classificacao_pesagem
         GROUP BY cc.id_lote_abate) c ON c.id_lote_abate = l.id_lote_abate
  JOIN (SELECT lc.id_lote_abate,
               SUM(lc.quantidade) AS quantidade,
               SUM(lc.quantidade_morto + lc.quantidade_emergencia) AS qt_morto
          FROM lote l
          JOIN tavro_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
         GROUP BY lc.id_lote_abate) cu ON cu.id_lote_abate = l.id_lote_abate
  JOIN (SELECT DISTINCT l.id_lote_abate, ci.descricao || ' - ' || ci.uf AS cidade
          FROM lote l
          JOIN tavro_pec.recebimento_gado rg ON rg.id_ordem_compra_gado = l.id_ordem_compra_gado
          JOIN tavro_pec.propriedade_rural pr ON pr.id_propriedade_rural = rg.id_propriedade_rural
          JOIN tavro_fin.cep ce ON ce.cep = pr.cep
          JOIN tavro_fin.cidade ci ON ci.id_cidade = ce.id_cidade) o ON o.id_lote_abate = l.id_lote_abate
  LEFT JOIN (SELECT DISTINCT ON (gt.id_lote_abate) gt.id_lote_abate, gt.numero_gta, gt.serie
               FROM lote l
               JOIN tavro_pec.gta gt ON gt.id_lote_abate = l.id_lote_abate
              ORDER BY gt.id_lote_abate, gt.numero_gta DESC, gt.id_gta) g ON g.id_lote_abate = l.id_lote_abate
/* Clausula ORDER BY */
ORDER BY DATA,sequencia,cidade,sexo)SQL";

const QColor kSilver(192, 192, 192);

// Lote, GTA number and series, municipality, category, heads, weight, dead.
const std::vector<MapColumn> kColumns = {
    {"Lote", "SEQUENCIA", 0, 12, Qt::AlignRight},
    {"Número", "NUMERO_GTA", 14, 18, Qt::AlignRight},
    {"Série", "SERIE", 34, 8, Qt::AlignLeft},
    {"Municipio - UF", "CIDADE", 44, 48, Qt::AlignLeft},
    {"Categoria", "SEXO", 94, 24, Qt::AlignLeft},
    {"Cabeças", "QUANTIDADE", 120, 14, Qt::AlignRight},
    {"Peso", "PESO_TOTAL", 136, 22, Qt::AlignRight},
    {"Mortos no Estabelecimento", "QT_MORTO", 175, 22.3, Qt::AlignRight},
};
// These refer to columns by position, as buildLayout does for the GTA columns (1 and 2). Inserting
// or moving a column in kColumns means changing these indexes too, or the sums land under the
// wrong headings.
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
        // The prefix keeps names apart: the day's weight is ppDBCalcDiaPESO_TOTAL with the rule
        // ppDBCalcDiaLinePESO_TOTAL, and the summary's start with ppDBCalcTotal.
        band.add<Line>(prefix + QStringLiteral("Line") + field, QRectF(column->left, 0.5, column->width, 1));
        auto& sum = band.add<SumField>(prefix + field, QRectF(column->left, 1, column->width, 3.5), field);
        sum.alignment = Qt::AlignRight;
        sum.font.bold = true;
        sum.resetGroup = resetGroup;
        // Comparing addresses works because kWeight is a reference to the very element of kColumns
        // that the loop points at. Heads and dead are counts and keep the default format.
        if (column == &kWeight)
            sum.displayFormat = kWeightFormat;
    }
}

} // namespace

MapaAbate::MapaAbate()
{
    // The text has accented literals such as 'SUINO FÊMEA', hence UTF-8. Weights, pens and town
    // are inner joins, so a lot lacking one of them gives no row; a lot without a GTA keeps its
    // row with those columns null. A lot with several categories shows the greatest text: of
    // 'BOVINO FÊMEA' and 'BOVINO MACHO', the latter.
    Q_RelMapaAbate.setSqlText(QString::fromUtf8(kMapaAbateSql));
    Q_RelMapaAbate.setWithoutJit(true);
    Q_RelMapaAbate.setFieldDisplayFormat(QStringLiteral("PESO_TOTAL"), kWeightFormat);
    m_frame.title = QStringLiteral("Mapa de Abate");
    m_frame.logoName = QStringLiteral("ppImageLogo");
    m_frame.sifLabelName = QStringLiteral("ppLabel1");
    m_frame.userLabelName = QStringLiteral("pplNomeUsuarioMPAbate");
    m_frame.companyCaptionName = QStringLiteral("rlblEmpresa");
    m_frame.periodCaptionName = QStringLiteral("rlblPeriodoAbate");
    m_frame.periodLabel = QStringLiteral("Data de Movimentação:");
    // The last name is the caption that prepare fills with the chosen production line; the two
    // must stay the same.
    m_frame.linesAbovePeriod = {{QStringLiteral("ppLabelLinhaProducao"), QStringLiteral("Linha de Produção:"),
                                 QStringLiteral("rblLinhaProducaoAbate")}};
    m_frame.pageLabel = QStringLiteral("Página: ");
    // Comes after the frame's fields are set, because buildPageFrame reads them while the layout
    // is built.
    buildLayout();
    ppRelAbate.dataPipeline = &ppDBRelAbate;
    ppRelAbate.allowPrintToFile = true;
    ppRelAbate.printerDocumentName = m_frame.title;
    // The handler captures `this`, so the map must stay at the same address while its report is in
    // use; makeMapSteps keeps it behind a unique_ptr.
    ppRelAbate.beforePrint = [this](Report& report) { ppRelAbateBeforePrint(report); };
}

QString MapaAbate::emptyMessage() const
{
    return QStringLiteral("Mapa de Abate - Nenhuma informação encontrada!");
}

// Cuts the statement at the marker and writes the marker and the chosen ORDER BY back. Since the
// marker is restored, the method can be called repeatedly without the text growing. It does not
// open the query itself.
void MapaAbate::setOrderByMunicipio(bool byMunicipio)
{
    QStringList lines = Q_RelMapaAbate.sql();
    // Without a marker nothing is cut, and the marker and order are added at the end.
    qsizetype marker = lines.size();
    // Searches from the end, where the marker stands, so the last occurrence is the one used.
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

void MapaAbate::prepare(const MapFilters& filters)
{
    Q_RelMapaAbate.close();
    // In the statement, 0 for the line or for the company switches that condition off.
    Q_RelMapaAbate.param(QStringLiteral("id_linha_producao")).setFloat(filters.idLinhaProducao);
    Q_RelMapaAbate.param(QStringLiteral("codigo_empresa")).setFloat(filters.codigoEmpresa);
    // Both bounds are passed as the start of their day, matching the date_trunc in the statement.
    Q_RelMapaAbate.param(QStringLiteral("data_inicial")).setDateTime(filters.dataInicial.startOfDay());
    Q_RelMapaAbate.param(QStringLiteral("data_final")).setDateTime(filters.dataFinal.startOfDay());
    setCaption(ppRelAbate, m_frame.periodCaptionName, periodCaption(filters));
    setCaption(ppRelAbate, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppRelAbate, QStringLiteral("rblLinhaProducaoAbate"), filters.linhaProducao);
    // Kept because the print handler receives only the report, not the filters.
    m_codigoEmpresa = filters.codigoEmpresa;
    Q_RelMapaAbate.open();
}

void MapaAbate::ppRelAbateBeforePrint(Report& report)
{
    fillPageFrame(report, m_frame, m_codigoEmpresa);
}

void MapaAbate::buildLayout()
{
    // Bars and full-width rules follow the paper's printable width, while the columns have fixed
    // places, the last ending at 175 + 22.3 = 197.3 mm.
    const double width = ppRelAbate.printableRect().width();

    Band& header = ppRelAbate.pageHeader;
    // The frame tells where it ends; the rule goes there and the band closes 1 mm lower.
    const double top = buildPageFrame(ppRelAbate, m_frame);
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    header.height = top + 1;

    // A new group starts when DATA changes, which relies on the query being sorted by day first.
    Group& day = ppRelAbate.addGroup(QStringLiteral("ppGroupData"), QStringLiteral("DATA"));
    Band& dayHeader = day.header;
    // The bar covers 0.5 to 5.5 mm, and the label and date on it 1.2 to 4.7 mm.
    auto& bar = dayHeader.add<Shape>(QStringLiteral("ppShapeData"), QRectF(0, 0.5, width, 5));
    bar.fill = kSilver;
    bar.border = false;
    boldLabel(dayHeader, QStringLiteral("ppLabelDataAbate"), QRectF(1, 1.2, 18, 3.5), QStringLiteral("Data Abate:"));
    auto& date = dayHeader.add<DataText>(QStringLiteral("ppDBTextData"), QRectF(20, 1.2, 30, 3.5), QStringLiteral("DATA"));
    date.font.bold = true;
    // "GTA" over the number and series, "Abate" over heads and weight.
    const double gtaLeft = kColumns[1].left;
    // From the left of the number to the right of the series: 34 + 8 - 14 = 28 mm, so the heading
    // is centred over 14 to 42.
    const double gtaWidth = kColumns[2].left + kColumns[2].width - gtaLeft;
    boldLabel(dayHeader, QStringLiteral("ppLabelGTA"), QRectF(gtaLeft, 6.5, gtaWidth, 3.5), QStringLiteral("GTA"),
              Qt::AlignHCenter);
    dayHeader.add<Line>(QStringLiteral("ppLineGTA"), QRectF(gtaLeft, 10, gtaWidth, 1));
    // Likewise 136 + 22 - 120 = 38 mm, from the heads' left edge to the weight's right edge.
    const double abateWidth = kWeight.left + kWeight.width - kHeads.left;
    boldLabel(dayHeader, QStringLiteral("ppLabelAbate"), QRectF(kHeads.left, 6.5, abateWidth, 3.5),
              QStringLiteral("Abate"), Qt::AlignHCenter);
    dayHeader.add<Line>(QStringLiteral("ppLineAbate"), QRectF(kHeads.left, 10, abateWidth, 1));
    // The dead column's heading is wider than its numbers.
    std::vector<MapColumn> headings = kColumns;
    // Only the copy is changed, so the detail fields and sums keep the narrow column. The heading
    // starts 1 mm after the weight, at 159, and is 197.3 - 159 = 38.3 mm wide: its right edge
    // still lines up with the numbers.
    MapColumn& dead = headings.back();
    dead.left = kWeight.left + kWeight.width + 1;
    dead.width = kDead.left + kDead.width - dead.left;
    // The headings start just below the two short rules at 10 mm. Their own rule is at 14.4, and
    // the returned 15.4 becomes the band's height.
    dayHeader.height = addColumnHeadings(dayHeader, 10.4, width, headings, QStringLiteral("ppLineColunas"));

    // The fields end at 0.2 + 3.5 = 3.7 mm, just inside the band.
    ppRelAbate.detail.height = 3.8;
    // The empty memo name means no column wraps; a long town name gets no taller line.
    addDetailFields(ppRelAbate.detail, kColumns, QString(), QStringLiteral("PESO_TOTAL"));

    // The group's own name makes these sums start again each day. The same call for the summary
    // passes an empty name, so its sums run over the whole report.
    addSums(day.footer, QStringLiteral("ppDBCalcDia"), day.name);
    day.footer.height = 6;

    Band& summary = ppRelAbate.summary;
    auto& total = boldLabel(summary, QStringLiteral("ppLabelTotal"), QRectF(0, 1, 20, 3.5), QStringLiteral("TOTAL"));
    total.font.pointSize = 6;
    addSums(summary, QStringLiteral("ppDBCalcTotal"), QString());
    // Sums and label end at 4.5 mm, which leaves 1.5 mm free below them, as in the day's footer.
    summary.height = 6;
}

} // namespace pcp063
