#include "maps/ValoresNeutros.h"
#include "maps/vendas/MapaVendas.h"

namespace pcp063 {

namespace {

// Every destination; the sales' fixed order situation and operation.
constexpr NeutralValue kNeutros[] = {
    {"UF", NeutralValue::Kind::Text, 0, "0"},
    {"PAIS", NeutralValue::Kind::Text, 0, "0"},
    {"SIT_PED", NeutralValue::Kind::Text, 0, "F"},
    {"emp_permissao", NeutralValue::Kind::Number, 1, nullptr},
    {"SIT_OP", NeutralValue::Kind::Text, 0, "R"},
};

} // namespace

std::span<const NeutralValue> MapaVendas::neutralValues() const
{
    return kNeutros;
}

QString MapaVendas::contract() const
{
    return {};
}

} // namespace pcp063
