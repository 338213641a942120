#include "maps/MapStep.h"

#include "db/Query.h"
#include "maps/Pendencias.h"
#include "maps/RegrasDocumento.h"
#include "maps/ValoresNeutros.h"

namespace pcp063 {

UnfinishedDesign MapStep::unfinished(const MapFilters&) const
{
    return {};
}

std::vector<DocumentRule> MapStep::documentRules(const MapFilters&) const
{
    return {};
}

std::vector<MapStatement> MapStep::checkStatements()
{
    return {neutralStatement(QStringLiteral("comando"), query().sqlText(), neutralValues())};
}

void MapStep::openStatement(Query& query)
{
    // The edited text comes back unless the map has set a text of its own
    // since (the production map copies its template at every run).
    if (m_editedQuery == &query) {
        if (query.sqlText() == m_editedText)
            query.setSqlText(m_uneditedText);
        m_editedQuery = nullptr;
    }
    if (!editStatement) {
        query.open();
        return;
    }
    m_uneditedText = query.sqlText();
    m_editedQuery = &query;
    // The map's own hook rewrites the text as it opens (the production
    // map's optional blocks); the edit applies to what that leaves.
    const std::function<void(Query&)> hook = query.beforeOpen;
    query.beforeOpen = [this, &hook](Query& opening) {
        if (hook)
            hook(opening);
        opening.setSqlText(editStatement(opening.sqlText()));
        m_editedText = opening.sqlText();
    };
    try {
        query.open();
    } catch (...) {
        query.beforeOpen = hook;
        throw;
    }
    query.beforeOpen = hook;
}

} // namespace pcp063
