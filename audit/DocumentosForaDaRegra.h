#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

#include "maps/RegrasDocumento.h"

namespace pcp063 {

struct MapFilters;

// A document of the period that breaks one of its map's rules, as the
// rule's statement reads it.
struct DocumentOutsideRule {
    QString documento;
    QDate dia;
    double quantidade = 0;
    std::optional<double> referencia;
    QDate outroDia;
    QString detalhe;
    // The rule it breaks, from a statement shared by several rules; empty
    // from a rule's own.
    QString regra;
};

// The documents that break `rule` within `filters`, in the caller's
// session: of a shared statement, those of every rule that shares it.
std::vector<DocumentOutsideRule> documentsOutsideRule(const DocumentRule& rule, const MapFilters& filters);

// Whether `document`, read by `rule`'s statement, breaks `rule` itself.
bool breaks(const DocumentOutsideRule& document, const DocumentRule& rule);

} // namespace pcp063
