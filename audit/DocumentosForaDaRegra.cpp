/*
 * Runs a document rule's statement and turns its rows into records, then tells which rule each one
 * breaks. A statement may serve several rules, so callers pass what documentsOutsideRule() returns
 * through breaks() to keep one rule's documents.
 */
#include "audit/DocumentosForaDaRegra.h"

#include "db/Query.h"
#include "maps/ParametrosFiltros.h"

namespace pcp063 {

std::vector<DocumentOutsideRule> documentsOutsideRule(const DocumentRule& rule, const MapFilters& filters)
{
    Query query;
    query.setSqlText(rule.sql);
    // A rule reads a month or two of a large plant's documents: compiling
    // the statement would take longer than running it.
    query.setWithoutJit(true);
    bindFilterParameters(query, filters);
    if (rule.bindScope)
        rule.bindScope(query);
    query.open();
    std::vector<DocumentOutsideRule> documents;
    // The column's presence is what marks a shared statement; without it regra stays empty.
    const bool shared = query.hasField(QStringLiteral("regra"));
    for (query.first(); !query.eof(); query.next()) {
        // A null reference is kept as absent, since 0 would read as a real quantity.
        const Field reference = query.field(QStringLiteral("referencia"));
        documents.push_back({query.field(QStringLiteral("documento")).asString(),
                             query.field(QStringLiteral("dia")).asDateTime().date(),
                             query.field(QStringLiteral("quantidade")).asFloat(),
                             reference.isNull() ? std::nullopt : std::optional<double>(reference.asFloat()),
                             query.field(QStringLiteral("outro_dia")).asDateTime().date(),
                             query.field(QStringLiteral("detalhe")).asString(),
                             shared ? query.field(QStringLiteral("regra")).asString() : QString()});
    }
    return documents;
}

bool breaks(const DocumentOutsideRule& document, const DocumentRule& rule)
{
    // An empty regra comes from a rule's own statement, whose documents all break that rule.
    return document.regra.isEmpty() || document.regra == documentRuleSwitch(rule.kind);
}

} // namespace pcp063
