#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace pcp063 {

class Query;
struct MapFilters;

// A rule a map's documents keep, which the month's review runs to name, one
// by one, the documents of the period that break it: slips a day's total
// hides in its noise (a weight typed with a digit too many, a box dated
// outside its PCP table's life, a return of more than the order sold).
//
// `sql` returns, one row per document that breaks the rule, documento,
// dia (its date), quantidade (kilograms), referencia (what it should be
// near: the usual weight, what the order sold; null when none), outro_dia
// (the other date of a pair in the wrong order; null when none) and
// detalhe (the product, species or company it is about). It takes by name
// the parameters `bindFilterParameters` sets and those `bindScope` sets.
// Rules of one map that read the same documents may share one statement
// (the same `sql`), which then also returns regra, the switch name of the
// rule each row breaks (`documentRuleSwitch`): the documents are read once
// for all of them.
struct DocumentRule {
    enum class Kind {
        UnusualWeight,   // far outside what the product (species) usually weighs per item
        ImpossibleOrder, // two dates of documents in an order that cannot be
        OtherCompany,    // a register (box, purchase order, table) of another company
        ReturnAboveSale, // more returned of a product than its order sold
        DatedAway,       // dated outside the period by a plausible slip of it
    };
    Kind kind;
    QString sql;
    std::function<void(Query&)> bindScope;
    // The finding's text: %1 documento, %2 quantidade, %3 referencia,
    // %4 outro_dia, %5 detalhe, the quantities as the review writes them.
    QString says;
};

// The name by which a plant switches the rule off in its calendar's table.
QString documentRuleSwitch(DocumentRule::Kind kind);

// The weight rule on `items`, a SELECT of the map's items with documento,
// dia, grupo (the product or species whose usual weight applies), detalhe
// and peso, of the map's scope, from :desde (four weeks before the period,
// which the rule binds with the map's own `scope`) to the period's end. An
// item is far when it weighs six times its group's usual weight or more, or
// a sixth or less: a decimal point or a digit typed wrong (x10, /10,
// x1000), which the plant's own spread of item weights (a box half full)
// never reaches. The usual weight is the median of the weeks before the
// period (as the weekdays a map works are learnt), or of the period itself
// for a group with too few items before it.
//
// `alongside`: rules read in the same statement from the same items, each
// with its own SELECT branch over `item` (the items' own columns, and any
// the map's `items` add for them) returning a rule's columns, documento to
// detalhe; the statement adds regra, and the rules returned, the weight
// rule first, share it and its binding.
struct RuleOnItems {
    DocumentRule::Kind kind;
    const char* branch;
    QString says;
};
//
// `read`: the items kept once and scanned by each use (the default), or read
// again by each use, so that each reads only the columns and days it needs:
// cheaper where the items are quick to find by date and dear to label.
enum class ItemsRead { Once, PerUse };
DocumentRule unusualWeightRule(const char* items, const MapFilters& filters, std::function<void(Query&)> scope,
                               QString says, ItemsRead read = ItemsRead::Once);
std::vector<DocumentRule> unusualWeightRules(const char* items, const MapFilters& filters,
                                             std::function<void(Query&)> scope, QString says,
                                             const std::vector<RuleOnItems>& alongside);

// The dated-away rule's statement around `documents`, a SELECT of the map's
// documents with documento, dia and quantidade dated from `j.de` to `j.ate`
// (one of the windows it reads, given as `j`). It names those dated on a plausible slip
// of a period's day (the same day a year away, or the month after) that lie
// after today or, a year away, stand alone (no other document of the map
// within a fortnight: a month the map did not move): a document a typist
// moved out of the period, which the period's map silently lost.
QString datedAwaySql(const char* documents);

} // namespace pcp063
