/*
 * Asks a map step how its unfinished documents are found, runs that statement with the filters
 * bound, and returns the documents with the words that describe them.
 */
#include "audit/DocumentosPendentes.h"

#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/ParametrosFiltros.h"
#include "maps/Pendencias.h"

namespace pcp063 {

UnfinishedDocuments unfinishedDocuments(const MapStep& step, const MapFilters& filters)
{
    const UnfinishedDesign design = step.unfinished(filters);
    UnfinishedDocuments unfinished{design.words, {}};
    // No statement means nothing to look for: the words still go back, with an empty list and
    // without a query.
    if (design.sql.isEmpty())
        return unfinished;
    Query query;
    query.setSqlText(design.sql);
    // A year's orders scanned for the period's open ones: compiling the
    // statement would take longer than running it.
    query.setWithoutJit(true);
    bindFilterParameters(query, filters);
    // Binds the further parameters of statements that have them, before the query opens.
    if (design.bindScope)
        design.bindScope(query);
    query.open();
    for (query.first(); !query.eof(); query.next())
        unfinished.documents.push_back({query.field(QStringLiteral("documento")).asString(),
                                        query.field(QStringLiteral("dia")).asDateTime().date(),
                                        query.field(QStringLiteral("quantidade")).asFloat()});
    return unfinished;
}

} // namespace pcp063
