#pragma once

#include <memory>
#include <vector>

#include "db/Query.h"
#include "maps/MapStep.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

// The stock map ("Mapa de Estoque"): per date, SIF category and group, the
// production and receptions of the run less its sales, cut at zero. It has
// no statement over the movements of its own: it copies the rows of the
// five maps the run has just opened into the session's scratch table
// TAVRO_VEN.MAPA_SIF_PCP063_TMP and reads them back summed; a session that
// cannot write sums the same rows, bound, in one statement.
class MapaEstoque : public MapStep {
public:
    // `sources`: production, interstate and import receptions, state and
    // international sales, each open when this step prepares.
    explicit MapaEstoque(std::vector<MapStep*> sources);

    QString name() const override { return QStringLiteral("estoque"); }
    QStringList selectedBy() const override { return {QStringLiteral("ckMapaEstoque")}; }
    QString emptyMessage() const override;
    std::vector<MapStep*> inputs() const override { return m_sources; }
    bool emptyEndsRun() const override { return true; }
    void prepare(const MapFilters& filters) override;
    Query& query() override { return Q_RelMapaEst; }
    QString weightColumn() const override { return QStringLiteral("PESO"); }
    report::Report& report() override { return ppRelMapaEst; }
    // Its recount nets its sources' recounts.
    const RecountDesign* recount() const override;
    ReviewMeasures reviewMeasures() const override { return {QStringLiteral("kg de saldo"), {}}; }
    // Its sources' statements, the write of its work table and its read of it.
    std::vector<MapStatement> checkStatements() override;
    QString contract() const override;

    Query Q_RelMapaEst;

private:
    void buildLayout();

    std::vector<MapStep*> m_sources;
    PageFrameLayout m_frame;
    report::QueryDataSource ppDBRelMapaEst{Q_RelMapaEst};
    report::Report ppRelMapaEst{QStringLiteral("ppRelMapaEst")};
    double m_codigoEmpresa = 0;
};

// The stock map over the maps of the list before it that feed it
// (`stockSource`), in the order it copies their rows: production,
// receptions, sales.
std::unique_ptr<MapStep> makeMapaEstoque(const std::vector<std::unique_ptr<MapStep>>& before);

// The statement of writeStockScratchTable, its rows as the array
// parameters bindStockRows binds (the database check plans it as well).
const QString& stockScratchWriteSql();

// The read of the work table, summed.
const QString& stockScratchReadSql();

// The stock map's statement of a session that cannot write: its sources'
// rows bound as bindStockRows binds them, summed as the work table's read
// sums them.
const QString& stockBoundReadSql();

// Replaces the session's scratch rows with the rows of `sources` (dates
// from each one's date column, weights signed), in one statement: one round
// trip, all or nothing.
void writeStockScratchTable(const std::vector<MapStep*>& sources);

} // namespace pcp063
