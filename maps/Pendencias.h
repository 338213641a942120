#pragma once

#include <functional>

#include <QString>

namespace pcp063 {

class Query;

// What of a map's period is not finished and so not on it yet (cattle
// received and not slaughtered, a reception not closed, an order not
// invoiced, a PCP table not closed by the period's end), and how the
// review's finding names it.
//
// `sql` returns documento, dia and quantidade, one row per document, over
// the company's period as the maps read it (the first day's midnight to the
// last day's 23:59:59) and the companies the login may see. It takes, by
// name, any of the parameters `bindFilterParameters` sets, and those
// `bindScope` sets: the map's own scope within a statement two maps share.
// Empty: the map has no such documents for these filters.
struct UnfinishedDesign {
    QString sql;
    std::function<void(Query&)> bindScope;
    // How the review's finding names them.
    struct Words {
        QString what;       // after a count: "recepções não encerradas", ...
        QString one;        // a single one: "Uma recepção não encerrada"
        QString dated;      // before their days: "recebidas em"
        QString datedOne;
        QString pending;    // what takes them onto the map: "o mapa as mostra quando forem encerradas"
        QString pendingOne; // the same of a single one
        QString unit = QStringLiteral("kg"); // "kg" or "cab."
    } words;
};

} // namespace pcp063
