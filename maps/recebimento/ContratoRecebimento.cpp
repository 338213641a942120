#include "maps/ValoresNeutros.h"
#include "maps/recebimento/MapaRecebimento.h"

namespace pcp063 {

namespace {

// Closed receptions of every type.
constexpr NeutralValue kNeutros[] = {
    {"abertos", NeutralValue::Kind::Number, 0, nullptr},
    {"encerrados", NeutralValue::Kind::Number, 1, nullptr},
    {"Todos1", NeutralValue::Kind::Number, 1, nullptr},
    {"Todos2", NeutralValue::Kind::Number, 0, nullptr},
    {"TRANSF_P", NeutralValue::Kind::Number, 1, nullptr},
    {"RETORNO_E", NeutralValue::Kind::Number, 1, nullptr},
    {"TRANSF_T", NeutralValue::Kind::Number, 1, nullptr},
    {"COMP_P", NeutralValue::Kind::Number, 1, nullptr},
    {"RETORNO_A", NeutralValue::Kind::Number, 1, nullptr},
    {"PROD_R", NeutralValue::Kind::Number, 1, nullptr},
};

} // namespace

std::span<const NeutralValue> MapaRecebimento::neutralValues() const
{
    return kNeutros;
}

QString MapaRecebimento::contract() const
{
    return {};
}

} // namespace pcp063
