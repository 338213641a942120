/*
 * Works out which map boxes end up ticked after one of them changes. A change enters through set,
 * which stores the new state and calls follow; follow runs that box's rule, and the rule changes
 * further boxes through set again, so one click can run a chain of rules. They all work on the
 * same m_ticked, and follow logs each run in m_followed.
 */
#include "mapform/MapChoiceRules.h"

namespace pcp063 {

void MapChoice::set(MapBox box, bool ticked)
{
    // An unchanged box stops here, which ends the chain where two rules point at each other, as
    // those of Abate and Recebimento do.
    if (m_ticked[index(box)] == ticked)
        return;
    m_ticked[index(box)] = ticked;
    follow(box);
}

void MapChoice::untick(std::initializer_list<MapBox> boxes)
{
    for (MapBox box : boxes)
        set(box, false);
}

void MapChoice::onlyOne(MapBox box, MapBox other)
{
    if (ticked(box) && ticked(other) && !ticked(MapBox::Estoque))
        set(other, false);
}

void MapChoice::follow(MapBox box)
{
    m_followed.push_back(box);
    const bool on = ticked(box);
    // The stock map reads the other maps: with it ticked they go together.
    const bool alone = on && !ticked(MapBox::Estoque);
    switch (box) {
    case MapBox::Abate:
        if (alone)
            untick({MapBox::Recebimento, MapBox::Vendas, MapBox::Producao, MapBox::Produtos});
        break;
    case MapBox::Recebimento:
        if (!on)
            break;
        // The variant is settled before the other maps go. With only Abate ticked, ticking
        // Recebimento runs the rules of Recebimento, RecebimentoImportacoes and Abate, in that
        // order.
        if (!ticked(MapBox::RecebimentoInterestadual) && !ticked(MapBox::RecebimentoImportacoes))
            set(MapBox::RecebimentoImportacoes, true);
        if (!ticked(MapBox::Estoque))
            untick({MapBox::Abate, MapBox::Vendas, MapBox::Producao, MapBox::Produtos});
        break;
    case MapBox::Vendas:
        if (!on)
            break;
        if (!ticked(MapBox::VendasInterestadual) && !ticked(MapBox::VendasInternacional))
            set(MapBox::VendasInternacional, true);
        if (!ticked(MapBox::Estoque))
            untick({MapBox::Abate, MapBox::Recebimento, MapBox::Producao, MapBox::Produtos});
        break;
    case MapBox::Producao:
        if (alone)
            untick({MapBox::Abate, MapBox::Recebimento, MapBox::Vendas, MapBox::Produtos});
        break;
    case MapBox::Estoque:
        // Estoque's own state is already stored, so while it is ticked the sources' rules neither
        // untick each other nor drop a variant. Abate is not in this list and keeps its state.
        for (MapBox source :
             {MapBox::Recebimento, MapBox::RecebimentoInterestadual, MapBox::RecebimentoImportacoes, MapBox::Vendas,
              MapBox::VendasInterestadual, MapBox::VendasInternacional, MapBox::Producao})
            set(source, on);
        set(MapBox::Produtos, false);
        break;
    case MapBox::Produtos:
        if (on)
            untick({MapBox::Recebimento, MapBox::Vendas, MapBox::Producao, MapBox::Estoque, MapBox::Abate});
        break;
    case MapBox::RecebimentoInterestadual:
        onlyOne(box, MapBox::RecebimentoImportacoes);
        break;
    case MapBox::RecebimentoImportacoes:
        onlyOne(box, MapBox::RecebimentoInterestadual);
        break;
    case MapBox::VendasInterestadual:
        onlyOne(box, MapBox::VendasInternacional);
        break;
    case MapBox::VendasInternacional:
        onlyOne(box, MapBox::VendasInterestadual);
        break;
    }
}

bool MapChoice::hasOptions(MapBox box)
{
    return box == MapBox::Abate || box == MapBox::Recebimento || box == MapBox::Vendas || box == MapBox::Producao;
}

bool MapChoice::choosesDestination(MapBox box)
{
    return box == MapBox::VendasInterestadual || box == MapBox::VendasInternacional;
}

} // namespace pcp063
