#include "maps/ValoresNeutros.h"
#include "maps/producao/MapaProducao.h"

namespace pcp063 {

namespace {

// The map's fixed operation and movement; its optional filters, none.
constexpr NeutralValue kNeutros[] = {
    {"operacao", NeutralValue::Kind::Text, 0, "P"},
    {"especie_movimento", NeutralValue::Kind::Text, 0, "PRD"},
    {"P_NUMERO_LOTE", NeutralValue::Kind::Number, 0, nullptr},
    {"ID_TABELA_PCP", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_GRUPO", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_FAMILIA", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_FAMILIA_REND", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_LINHA", NeutralValue::Kind::Text, 0, "0"},
};

} // namespace

std::span<const NeutralValue> MapaProducao::neutralValues() const
{
    return kNeutros;
}

std::vector<MapStatement> MapaProducao::checkStatements()
{
    return {neutralStatement(QStringLiteral("automatic statement"), Q_MapaProdAuto.sqlText(), kNeutros),
            neutralStatement(QStringLiteral("manual statement"), Q_MapaProdManual.sqlText(), kNeutros)};
}

QString MapaProducao::contract() const
{
    return {};
}

} // namespace pcp063
