#include "maps/ValoresNeutros.h"
#include "maps/abate/MapaAbate.h"

namespace pcp063 {

namespace {

// Every slaughter line.
constexpr NeutralValue kNeutros[] = {
    {"id_linha_producao", NeutralValue::Kind::Number, 0, nullptr},
};

} // namespace

std::span<const NeutralValue> MapaAbate::neutralValues() const
{
    return kNeutros;
}

QString MapaAbate::contract() const
{
    return {};
}

} // namespace pcp063
