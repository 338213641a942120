/*
 * Builds the stock map from the earlier steps that feed it, and describes the map for checking:
 * its statements for each kind of session and its work table. The sources are picked and ordered
 * once, at construction; their own check statements come ahead of the map's.
 */
#include <algorithm>

#include "maps/ValoresNeutros.h"
#include "maps/estoque/MapaEstoque.h"
#include "maps/estoque/StockRows.h"

namespace pcp063 {

namespace {

// The map's own work table; what its sources read, they list.
const char* const kContrato = R"(
scratch tavro_ven.mapa_sif_pcp063_tmp
    codigo_inspecao                  number
    comestivel                       text
    data                             date
    descricao                        text
    descricao_sif                    text
    id_categoria_sif                 number
    peso                             number
)";

} // namespace

std::unique_ptr<MapStep> makeMapaEstoque(const std::vector<std::unique_ptr<MapStep>>& before)
{
    // Borrowed pointers: the caller's list keeps owning the steps, which must outlive the stock
    // map.
    std::vector<MapStep*> sources;
    for (const auto& step : before)
        if (step->feedsStockMap())
            sources.push_back(step.get());
    // The rank is the origin's position in "PRV": P gives 0, R 1, V 2, and an origin not found
    // there gives -1 and sorts first. A step that feeds the stock map must have a stock source, as
    // it is dereferenced here.
    const auto rank = [](const MapStep* step) {
        return QStringLiteral("PRV").indexOf(step->stockSource()->origin);
    };
    // Stable, so steps of equal rank keep their order in the caller's list.
    std::stable_sort(sources.begin(), sources.end(),
                     [&rank](const MapStep* a, const MapStep* b) { return rank(a) < rank(b); });
    return std::make_unique<MapaEstoque>(std::move(sources));
}

std::vector<MapStatement> MapaEstoque::checkStatements()
{
    std::vector<MapStatement> statements;
    for (MapStep* source : inputs())
        for (MapStatement s : source->checkStatements()) {
            // Two sources may use the same label; the name tells them apart.
            s.label += QStringLiteral(" de ") + source->name();
            statements.push_back(std::move(s));
        }
    // Collecting from an empty list of sources fills the parameters without involving the real
    // ones.
    const auto noRows = [](Query& query) { bindStockRows(query, collectStockRows({})); };
    // The session kinds mirror the two branches of prepare: write then read the work table, or
    // read the bound rows.
    statements.push_back(onlyIn(SessionKind::Writing,
                                {QStringLiteral("escrita da tabela de trabalho"), stockScratchWriteSql(), noRows}));
    statements.push_back(onlyIn(SessionKind::Writing, neutralStatement(QStringLiteral("comando"), stockScratchReadSql())));
    statements.push_back(onlyIn(SessionKind::ReadOnly, {QStringLiteral("comando"), stockBoundReadSql(), noRows}));
    return statements;
}

QString MapaEstoque::contract() const
{
    return QString::fromUtf8(kContrato);
}

} // namespace pcp063
