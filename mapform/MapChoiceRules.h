#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace pcp063 {

// The form's boxes that choose a map or one of its variants.
enum class MapBox {
    Abate,                    // ckMapaAbate
    Recebimento,              // CkMapaRecebimento
    RecebimentoInterestadual, // ckInterMapRec
    RecebimentoImportacoes,   // ckImpMapRec
    Vendas,                   // ckMapaVendas
    VendasInterestadual,      // ckEstadualMapaVendas
    VendasInternacional,      // ckInternacionalMapaVendas
    Producao,                 // ckMapaProducao
    Estoque,                  // ckMapaEstoque
    Produtos,                 // ckProdutos
};
inline constexpr std::size_t kMapBoxCount = 10;

// The rules of the map choice, apart from any widget: outside the stock map
// one map and one variant of it at a time, a map's variant ticked for it
// when it has none, the stock map with all its sources and both variants
// of each, the product verification alone.
//
// A box changed by a rule sets off its own rule just as a click does, and
// only when its state really changes; the rules read the boxes as the
// cascade has left them so far. The form reads its boxes in, follows the
// box that changed and puts the result back.
class MapChoice {
public:
    MapChoice() = default;
    explicit MapChoice(const std::array<bool, kMapBoxCount>& ticked) : m_ticked(ticked) {}

    bool ticked(MapBox box) const { return m_ticked[index(box)]; }
    // Ticks or unticks `box`; when that changes it, its rule follows.
    void set(MapBox box, bool ticked);
    // Runs the rule of `box` as it stands now, as a change of it does (the
    // form's start runs each map's rule to put its options in their state).
    void follow(MapBox box);

    // Every box whose rule ran, in the order the rules ran.
    const std::vector<MapBox>& followed() const { return m_followed; }

    // A map whose box opens its options (line, types, fields, ...): they are
    // enabled exactly while that box is ticked.
    static bool hasOptions(MapBox box);
    // The variants between which the sales destination is chosen: changing
    // one empties the destination.
    static bool choosesDestination(MapBox box);

    static std::size_t index(MapBox box) { return static_cast<std::size_t>(box); }

private:
    void untick(std::initializer_list<MapBox> boxes);
    // One variant of a map at a time: `box` just ticked unticks `other`.
    void onlyOne(MapBox box, MapBox other);

    std::array<bool, kMapBoxCount> m_ticked{};
    std::vector<MapBox> m_followed;
};

} // namespace pcp063
