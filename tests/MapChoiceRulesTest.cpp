#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapform/MapChoiceRules.h"

using namespace pcp063;

namespace {

// The boxes by the names the form gives them.
const char* boxName(MapBox box)
{
    static const char* const names[] = {
        "ckMapaAbate",          "CkMapaRecebimento",         "ckInterMapRec",  "ckImpMapRec",   "ckMapaVendas",
        "ckEstadualMapaVendas", "ckInternacionalMapaVendas", "ckMapaProducao", "ckMapaEstoque", "ckProdutos"};
    return names[static_cast<int>(box)];
}

using Boxes = std::set<MapBox>;

std::string names(const Boxes& boxes)
{
    std::string text;
    for (MapBox box : boxes)
        text += std::string(text.empty() ? "" : " ") + boxName(box);
    return text.empty() ? "(none)" : text;
}

constexpr MapBox A = MapBox::Abate, R = MapBox::Recebimento, RI = MapBox::RecebimentoInterestadual,
                 RM = MapBox::RecebimentoImportacoes, V = MapBox::Vendas, VE = MapBox::VendasInterestadual,
                 VI = MapBox::VendasInternacional, P = MapBox::Producao, E = MapBox::Estoque, PR = MapBox::Produtos;
const Boxes kStart = {RM, VI};                     // the form as it opens
const Boxes kStock = {R, RI, RM, V, VE, VI, P, E}; // the stock map and all it reads
const Boxes kMapsWithOptions = {A, R, V, P};

struct Case {
    const char* what;
    Boxes before;
    MapBox box;
    bool ticked;
    Boxes after;
    bool clearsDestination = false;
};

MapChoice choiceOf(const Boxes& ticked)
{
    std::array<bool, kMapBoxCount> states{};
    for (MapBox box : ticked)
        states[MapChoice::index(box)] = true;
    return MapChoice(states);
}

Boxes tickedIn(const MapChoice& choice)
{
    Boxes ticked;
    for (std::size_t i = 0; i < kMapBoxCount; ++i)
        if (choice.ticked(static_cast<MapBox>(i)))
            ticked.insert(static_cast<MapBox>(i));
    return ticked;
}

} // namespace

// A box ticked or unticked (by a click or by a rule) sets off its rule;
// the boxes end as the form has always left them.
TEST(MapChoiceRules, EachBoxTickedOrUntickedLeavesTheBoxesAsTheFormAlwaysHas)
{
    const Case cases[] = {
        // outside the stock map, one map at a time
        {"slaughter alone", {V, VI, RM}, A, true, {A, VI, RM}},
        {"slaughter off", {A, RM, VI}, A, false, {RM, VI}},
        {"reception alone", {A, RM, VI}, R, true, {R, RM, VI}},
        {"reception without a variant gets imports", {A}, R, true, {R, RM}},
        {"reception keeps its interstate variant", {P, RI}, R, true, {R, RI}},
        {"reception off", {R, RM, VI}, R, false, {RM, VI}},
        {"sales without a variant gets international", {P, RM}, V, true, {V, VI, RM}, true},
        {"sales keeps its interstate variant", {R, RM, VE}, V, true, {V, VE, RM}},
        {"sales off", {V, VI, RM}, V, false, {VI, RM}},
        {"production alone", {R, RM, VI}, P, true, {P, RM, VI}},
        {"production off", {P, RM, VI}, P, false, {RM, VI}},
        {"products alone", {A, RM, VI}, PR, true, {PR, RM, VI}},
        {"products off", {PR, RM, VI}, PR, false, {RM, VI}},
        // one variant at a time
        {"interstate receptions, not imports", {R, RM}, RI, true, {R, RI}},
        {"imports, not interstate receptions", {R, RI}, RM, true, {R, RM}},
        {"interstate sales, not international", {V, VI}, VE, true, {V, VE}, true},
        {"international sales, not interstate", {V, VE}, VI, true, {V, VI}, true},
        {"a sales variant off empties the destination", {V, VE, VI, E}, VE, false, {V, VI, E}, true},
        // the stock map and its sources
        {"stock ticks every source and variant", kStart, E, true, kStock, true},
        {"stock keeps the slaughter map", {A, RM, VI}, E, true, {A, R, RI, RM, V, VE, VI, P, E}, true},
        {"stock ends the products check", {PR}, E, true, kStock, true},
        {"stock off unticks every source and variant", kStock, E, false, {}, true},
        {"stock off keeps the slaughter map", {A, R, RI, RM, V, VE, VI, P, E}, E, false, {A}, true},
        {"with stock, slaughter unticks nothing", kStock, A, true, {A, R, RI, RM, V, VE, VI, P, E}},
        {"with stock, slaughter off", {A, R, RI, RM, V, VE, VI, P, E}, A, false, kStock},
        {"with stock, reception off alone", kStock, R, false, {RI, RM, V, VE, VI, P, E}},
        {"with stock, reception on unticks nothing", {RI, RM, V, VE, VI, P, E}, R, true, kStock},
        {"with stock, reception on without a variant", {V, VE, VI, P, E}, R, true, {R, RM, V, VE, VI, P, E}},
        {"with stock, sales off alone", kStock, V, false, {R, RI, RM, VE, VI, P, E}},
        {"with stock, sales on unticks nothing", {R, RI, RM, VE, VI, P, E}, V, true, kStock},
        {"with stock, production off alone", kStock, P, false, {R, RI, RM, V, VE, VI, E}},
        {"with stock, production on unticks nothing", {R, RI, RM, V, VE, VI, E}, P, true, kStock},
        {"with stock, both reception variants stay", {R, RM, V, VE, VI, P, E}, RI, true, kStock},
        {"with stock, both sales variants stay", {R, RI, RM, V, VI, P, E}, VE, true, kStock, true},
        {"with stock, a variant off alone", kStock, RI, false, {R, RM, V, VE, VI, P, E}},
        // the products check while the stock map is ticked: the stock map's
        // rule unticks the products box itself on the way
        {"products with stock leaves every box unticked", kStock, PR, true, {}, true},
        {"products with stock and slaughter too", {A, R, RI, RM, V, VE, VI, P, E}, PR, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapChoice choice = choiceOf(c.before);
        choice.set(c.box, c.ticked);
        EXPECT_EQ(names(tickedIn(choice)), names(c.after));

        // The form puts the options of each map whose rule ran in the
        // state of its box; the others stay as they were, open while
        // their box was ticked.
        Boxes open;
        for (MapBox map : kMapsWithOptions)
            if (c.before.count(map))
                open.insert(map);
        bool cleared = false;
        for (MapBox box : choice.followed()) {
            if (MapChoice::hasOptions(box)) {
                if (choice.ticked(box))
                    open.insert(box);
                else
                    open.erase(box);
            }
            cleared = cleared || MapChoice::choosesDestination(box);
        }
        Boxes expectedOpen;
        for (MapBox map : kMapsWithOptions)
            if (c.after.count(map))
                expectedOpen.insert(map);
        EXPECT_EQ(names(open), names(expectedOpen));
        EXPECT_EQ(cleared, c.clearsDestination);
    }
}

// A box set to the state it has raises nothing; the rule of a box followed
// as it stands (the form's start) runs once, for that box alone.
TEST(MapChoiceRules, OnlyARealChangeRaisesARule)
{
    MapChoice unchanged = choiceOf({A, RM, VI});
    unchanged.set(A, true);
    unchanged.set(P, false);
    EXPECT_TRUE(unchanged.followed().empty());

    for (MapBox map : {A, R, V, P}) {
        SCOPED_TRACE(boxName(map));
        MapChoice start = choiceOf(kStart);
        start.follow(map);
        EXPECT_EQ(start.followed(), std::vector<MapBox>{map});
        EXPECT_EQ(names(tickedIn(start)), names(kStart));
    }
}

// Every box the cascade changes raises its own rule, in the order the form
// has always raised them: stock off unticks its sources one by one.
TEST(MapChoiceRules, TheCascadeRaisesEachChangedBoxsRuleInOrder)
{
    MapChoice choice = choiceOf(kStock);
    choice.set(E, false);
    EXPECT_EQ(choice.followed(), (std::vector<MapBox>{E, R, RI, RM, V, VE, VI, P}));

    MapChoice products = choiceOf({A, RM, VI});
    products.set(PR, true);
    EXPECT_EQ(products.followed(), (std::vector<MapBox>{PR, A}));
}
