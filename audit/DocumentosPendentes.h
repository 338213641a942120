#pragma once

#include <vector>

#include "maps/Pendencias.h"

#include <QDate>
#include <QString>

namespace pcp063 {

class MapStep;
struct MapFilters;

// A document of the period that a map leaves off because it is not
// finished: cattle received and not slaughtered, a reception not closed,
// an order not invoiced, a PCP table not closed by the period's end.
struct UnfinishedDocument {
    QString documento;
    QDate dia;
    double quantidade = 0; // kilograms, or heads for cattle
};

// What is unfinished of one map in the period, as the finding names it.
struct UnfinishedDocuments {
    UnfinishedDesign::Words words;
    std::vector<UnfinishedDocument> documents;
};

// The unfinished documents of `step` (`MapStep::unfinished`) within
// `filters`' company, period and the map's own scope. None for a map
// without such documents (the stock map follows its sources), or when the
// user's filters take the unfinished ones onto the map (open receptions).
UnfinishedDocuments unfinishedDocuments(const MapStep& step, const MapFilters& filters);

} // namespace pcp063
