/*
 * Prints the stock map: rows collected from other map steps are netted per date, category and SIF
 * group and listed by day with totals. The constructor builds the layout once, before there is
 * data; each prepare then collects the rows, opens the query and fills the captions. A session
 * that can write passes the rows through the work table, and one that cannot binds them straight
 * into the reading statement. Both statements return the same columns in the same order, so one
 * layout serves both.
 */
#include "maps/estoque/MapaEstoque.h"

#include "db/Database.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "maps/estoque/StockRows.h"

namespace pcp063 {

using namespace report;

namespace {

// Empties the session's scratch rows and writes the new ones in the same
// statement. The rows travel as seven array parameters, one per column,
// so the statement text never changes and no value is part of it.
const char* const kGravaSql = R"SQL(WITH apagado AS (
    DELETE FROM tavro_ven.mapa_sif_pcp063_tmp
)
INSERT INTO tavro_ven.mapa_sif_pcp063_tmp (data, id_categoria_sif, descricao, codigo_inspecao, descricao_sif,
                                           comestivel, peso)
SELECT * FROM unnest(CAST(:DATA AS timestamp[]), CAST(:ID_CATEGORIA AS numeric[]), CAST(:DESCRICAO AS varchar[]),
                     CAST(:CODIGO_INSP AS numeric[]), CAST(:DESC_SIF AS varchar[]), CAST(:COMESTIVEL AS varchar[]),
                     CAST(:PESO AS numeric[])))SQL";

// Per date, category and SIF group: the largest descriptions and edible
// text ("SIM" sorts after "NÃO"), and the net weight, never below zero.
const char* const kMapaEstSql = R"SQL(SELECT DATA,
       ID_CATEGORIA_SIF,
       MAX(DESCRICAO) AS DESCRICAO,
       CODIGO_INSPECAO,
       MAX(DESCRICAO_SIF) AS DESCRICAO_SIF,
       MAX(COMESTIVEL) AS COMESTIVEL,
       CASE WHEN SUM(PESO) < 0 THEN 0 ELSE SUM(PESO) END AS PESO
  FROM TAVRO_VEN.MAPA_SIF_PCP063_TMP
 GROUP BY DATA, ID_CATEGORIA_SIF, CODIGO_INSPECAO
 ORDER BY DATA, ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

// The same rows summed in one statement over the sources' rows bound as
// arrays, for a session that cannot write (a hot standby): the columns
// typed as the work table types them, so both give the same rows.
const char* const kMapaEstLigadoSql = R"SQL(SELECT DATA,
       ID_CATEGORIA_SIF,
       MAX(DESCRICAO) AS DESCRICAO,
       CODIGO_INSPECAO,
       MAX(DESCRICAO_SIF) AS DESCRICAO_SIF,
       MAX(COMESTIVEL) AS COMESTIVEL,
       CASE WHEN SUM(PESO) < 0 THEN 0 ELSE SUM(PESO) END AS PESO
  FROM (SELECT CAST(m.data AS timestamp(0)) AS data, m.id_categoria_sif, CAST(m.descricao AS varchar(100)) AS descricao,
               m.codigo_inspecao, CAST(m.descricao_sif AS varchar(200)) AS descricao_sif,
               CAST(m.comestivel AS varchar(3)) AS comestivel, m.peso
          FROM unnest(CAST(:DATA AS timestamp[]), CAST(:ID_CATEGORIA AS numeric[]), CAST(:DESCRICAO AS varchar[]),
                      CAST(:CODIGO_INSP AS numeric[]), CAST(:DESC_SIF AS varchar[]), CAST(:COMESTIVEL AS varchar[]),
                      CAST(:PESO AS numeric[]))
               AS m(data, id_categoria_sif, descricao, codigo_inspecao, descricao_sif, comestivel, peso)) TMP
 GROUP BY DATA, ID_CATEGORIA_SIF, CODIGO_INSPECAO
 ORDER BY DATA, ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL";

// Kept apart from the other columns because the day's sum and the final total take their position
// from it too, which keeps the figures aligned under the column.
const MapColumn kWeight{"Peso (Kg)", "PESO", 174.6, 21.5, Qt::AlignRight};

} // namespace

// The weights are summed before the floor at zero applies: 10 and -4 in one group give 6, while 3
// and -5 give 0. The text is built on the first call and lives to the end of the program, so the
// reference stays valid.
const QString& stockScratchReadSql()
{
    static const QString text = QString::fromUtf8(kMapaEstSql);
    return text;
}

// The casts act before the grouping. An explicit cast to varchar(100) cuts longer text without an
// error, and timestamp(0) rounds to the whole second, so rows at 10:00:00.2 and 10:00:00.4 fall
// into one group. A change to the grouping or the columns has to be made in the work table's
// statement as well.
const QString& stockBoundReadSql()
{
    static const QString text = QString::fromUtf8(kMapaEstLigadoSql);
    return text;
}

// The INSERT never refers to the DELETE in its WITH clause, but PostgreSQL runs it to completion
// all the same. Both parts see the table as it stood before the statement, so the DELETE removes
// the earlier rows and leaves the ones being inserted. unnest pairs the arrays by position, so
// their order must match the INSERT's column list.
const QString& stockScratchWriteSql()
{
    static const QString text = QString::fromUtf8(kGravaSql);
    return text;
}

// Runs even when the sources yield no rows: the insert then adds nothing, but the DELETE still
// clears what an earlier preparation left.
void writeStockScratchTable(const std::vector<MapStep*>& sources)
{
    Query grava;
    grava.setSqlText(stockScratchWriteSql());
    bindStockRows(grava, collectStockRows(sources));
    grava.execSql();
}

// The sources are held as plain pointers and read again at each prepare, so they must stay alive
// as long as this map.
MapaEstoque::MapaEstoque(std::vector<MapStep*> sources) : m_sources(std::move(sources))
{
    Q_RelMapaEst.setSqlText(stockScratchReadSql());
    Q_RelMapaEst.setFieldDisplayFormat(QStringLiteral("PESO"), kWeightFormat);

    m_frame.title = QStringLiteral("Mapa de Estoque");
    m_frame.logoName = QStringLiteral("ImageLogoMapaEst");
    m_frame.sifLabelName = QStringLiteral("ppLabel145");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("ppLabel147");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaMapaEst");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoMapaEst");
    // The third text of each entry is the label name by which prepare sets the caption, so a name
    // changed here must change there too.
    m_frame.linesBelowPeriod = {
        {QStringLiteral("ppLabelGrupoSIF"), QStringLiteral("Grupo SIF:"), QStringLiteral("pplGrupoSifMapaEst")},
        {QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"), QStringLiteral("ppCategoriaMapaEst")},
        {QStringLiteral("ppLabelDestino"), QStringLiteral("Destino:"), QStringLiteral("ppDestinoMapaEst")}};
    ppRelMapaEst.dataPipeline = &ppDBRelMapaEst;
    ppRelMapaEst.allowPrintToFile = true;
    ppRelMapaEst.printerDocumentName = m_frame.title;
    // ppRelMapaEstBeforePrint
    ppRelMapaEst.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    // Comes after the frame's fields are set, because the layout is built from them. The print
    // handler above captures this object's address, so the map must stay where it was constructed.
    buildLayout();
}

QString MapaEstoque::emptyMessage() const
{
    return QStringLiteral("Mapa de Estoque - Nenhuma informação encontrada!");
}

void MapaEstoque::prepare(const MapFilters& f)
{
    // Closed first, since the statement's text is about to be replaced.
    Q_RelMapaEst.close();
    // Both branches set the text, as an earlier preparation may have left the other one's. The
    // work table must be written before the query opens, or the map would show the previous rows.
    if (sessionCanWrite()) {
        writeStockScratchTable(m_sources);
        Q_RelMapaEst.setSqlText(stockScratchReadSql());
    } else {
        Q_RelMapaEst.setSqlText(stockBoundReadSql());
        // The array parameters exist only in the bound text, so the values are bound after it is
        // set.
        bindStockRows(Q_RelMapaEst, collectStockRows(m_sources));
    }
    openStatement(Q_RelMapaEst);
    setCaption(ppRelMapaEst, m_frame.companyCaptionName, f.razaoSocial);
    setCaption(ppRelMapaEst, m_frame.periodCaptionName, periodCaption(f));
    setCaption(ppRelMapaEst, QStringLiteral("pplGrupoSifMapaEst"), codeCaption(f.numSIF, f.lbGrupoSIF));
    setCaption(ppRelMapaEst, QStringLiteral("ppCategoriaMapaEst"), codeCaption(f.numCategoria, f.lbCategoria));
    setCaption(ppRelMapaEst, QStringLiteral("ppDestinoMapaEst"), f.lbDestino);
    // Kept because the page frame is filled at print time, when the filters are no longer at hand.
    m_codigoEmpresa = f.codigoEmpresa;
}

void MapaEstoque::buildLayout()
{
    const double width = ppRelMapaEst.printableRect().width();
    Band& header = ppRelMapaEst.pageHeader;
    const double top = buildPageFrame(ppRelMapaEst, m_frame);
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    // The header is at least 43.9 high: a frame ending at 40 still gives 43.9, one ending at 45
    // gives 46.
    header.height = std::max(top + 1, 43.9);

    // Works because both statements sort by DATA first; otherwise a day would break into several
    // groups.
    Group& date = ppRelMapaEst.addGroup(QStringLiteral("ppGroupData"), QStringLiteral("DATA"));
    Band& dateHeader = date.header;
    addGroupBar(dateHeader, QStringLiteral("ppShapeData"), 0.5, width);
    auto& caption = dateHeader.add<Label>(QStringLiteral("ppLabelDataMovimento"), QRectF(1, 1.2, 24, 3.5),
                                          QStringLiteral("Data Movimento:"));
    caption.font.bold = true;
    auto& day = dateHeader.add<DataText>(QStringLiteral("ppDBTextData"), QRectF(25, 1.2, 30, 3.5),
                                         QStringLiteral("DATA"));
    day.alignment = Qt::AlignHCenter;

    const std::vector<MapColumn> fields = {
        {"Categoria", "DESCRICAO", 2.4, 65.0, Qt::AlignLeft},
        {"Grupo SIF", "CODIGO_INSPECAO", 68.0, 13.5, Qt::AlignRight},
        {"Descrição", "DESCRICAO_SIF", 83.1, 59.8, Qt::AlignLeft},
        {"Comestível", "COMESTIVEL", 160.6, 13.0, Qt::AlignHCenter},
        kWeight,
    };
    // The headings have one column more than the data: "Tipo Destino" names no field and goes in
    // at index 3, between the description, which ends at 142.9, and "Comestível", which starts at
    // 160.6.
    std::vector<MapColumn> headings = fields;
    headings.insert(headings.begin() + 3, MapColumn{"Tipo Destino", "", 143.1, 17.0, Qt::AlignLeft});
    dateHeader.height = addColumnHeadings(dateHeader, 7.0, width, headings, QStringLiteral("ppLineColunas"));

    ppRelMapaEst.detail.height = 3.7;
    addDetailFields(ppRelMapaEst.detail, fields, QStringLiteral("DESCRICAO_SIF"), QStringLiteral("PESO"));
    // Fixed text under "Tipo Destino", the same on each row, since the query has no such column.
    ppRelMapaEst.detail.add<Label>(QStringLiteral("ppLabelEstoque"), QRectF(144.5, 0.2, 15, 3.5),
                                   QStringLiteral("ESTOQUE"));

    Band& footer = date.footer;
    footer.add<Line>(QStringLiteral("ppLineDia"), QRectF(kWeight.left, 0.5, kWeight.width, 1));
    // Adds the printed weights, after the floor at zero: groups netting 100 and -5 total 100, not
    // 95.
    auto& daySum = footer.add<SumField>(QStringLiteral("ppDBCalcDia"), QRectF(kWeight.left, 1, kWeight.width, 3.5),
                                        QString::fromLatin1(kWeight.field));
    daySum.alignment = Qt::AlignRight;
    daySum.font.bold = true;
    daySum.displayFormat = kWeightFormat;
    // Restarts the sum with each day; without it the figure would run on across days.
    daySum.resetGroup = date.name;
    footer.height = 5.8;

    addWeightTotal(ppRelMapaEst.summary, kWeight);
}

} // namespace pcp063
