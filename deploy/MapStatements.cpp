#include "deploy/MapStatements.h"

#include <QDate>

#include "db/Errors.h"
#include "db/Query.h"
#include "deploy/ErpContract.h"
#include "maps/MapLookups.h"
#include "maps/MapSteps.h"
#include "maps/MapaEstoque.h"
#include "maps/MapaProducao.h"
#include "maps/StockRows.h"
#include "maps/VerificaProdutos.h"

namespace pcp063::deploy {

namespace {

// The value of every parameter the maps' statements have, typed as each
// map binds it (a number as a float, a date as a date-time, a code as
// text): the type decides which operators and functions the server picks.
// The values are those of a plain run: company 1, the check's day, every
// code filter 0 ("all"), the reception types and states as the form ticks
// them, the sales' fixed order situation and operation.
struct NeutralValue {
    const char* name;
    enum class Kind { Number, Day, Text } kind;
    double number;
    const char* text;
};
constexpr NeutralValue kNeutralValues[] = {
    {"codigo_empresa", NeutralValue::Kind::Number, 1, nullptr},
    {"data_inicial", NeutralValue::Kind::Day, 0, nullptr},
    {"data_final", NeutralValue::Kind::Day, 0, nullptr},
    // Slaughter map.
    {"id_linha_producao", NeutralValue::Kind::Number, 0, nullptr},
    // SIF group and category of every map that has them.
    {"CODIGO_INSP", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_CATEGORIA", NeutralValue::Kind::Number, 0, nullptr},
    // Reception maps: closed receptions of every type.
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
    // Sales maps: every destination.
    {"UF", NeutralValue::Kind::Text, 0, "0"},
    {"PAIS", NeutralValue::Kind::Text, 0, "0"},
    {"SIT_PED", NeutralValue::Kind::Text, 0, "F"},
    {"emp_permissao", NeutralValue::Kind::Number, 1, nullptr},
    {"SIT_OP", NeutralValue::Kind::Text, 0, "R"},
    // Production map: its fixed operation and movement, its optional filters.
    {"operacao", NeutralValue::Kind::Text, 0, "P"},
    {"especie_movimento", NeutralValue::Kind::Text, 0, "PRD"},
    {"P_NUMERO_LOTE", NeutralValue::Kind::Number, 0, nullptr},
    {"ID_TABELA_PCP", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_GRUPO", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_FAMILIA", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_FAMILIA_REND", NeutralValue::Kind::Number, 0, nullptr},
    {"CODIGO_LINHA", NeutralValue::Kind::Text, 0, "0"},
};

void bindNeutral(Query& query)
{
    const QDateTime day = QDate::currentDate().startOfDay();
    for (const QString& name : query.paramNames()) {
        const NeutralValue* value = nullptr;
        for (const NeutralValue& v : kNeutralValues)
            if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
                value = &v;
        if (!value)
            throw Error(QStringLiteral("the check has no value for its parameter %1").arg(name));
        Param& param = query.param(name);
        switch (value->kind) {
        case NeutralValue::Kind::Number:
            param.setFloat(value->number);
            break;
        case NeutralValue::Kind::Day:
            param.setDateTime(day);
            break;
        case NeutralValue::Kind::Text:
            param.setText(QString::fromLatin1(value->text));
            break;
        }
    }
}

MapStatement statement(const QString& label, const QString& sql)
{
    return {label, sql, bindNeutral};
}

// The statements of a map other than the stock map: those whose text the
// run picks from the filters, each; otherwise the step's query as built.
std::vector<MapStatement> ownStatements(MapStep& step)
{
    if (auto* producao = dynamic_cast<MapaProducao*>(&step))
        return {statement(QStringLiteral("automatic statement"), producao->Q_MapaProdAuto.sqlText()),
                statement(QStringLiteral("manual statement"), producao->Q_MapaProdManual.sqlText())};
    if (auto* verifica = dynamic_cast<VerificaProdutos*>(&step))
        return {statement(QStringLiteral("statement"), verifica->Q_MAPA_VerificaProdSint.sqlText()),
                statement(QStringLiteral("statement with blank groups"), verifica->Q_MAPA_VerificaProdTotal.sqlText())};
    return {statement(QStringLiteral("statement"), step.query().sqlText())};
}

} // namespace

std::vector<MapStatements> mapStatements()
{
    const std::vector<MapStatement> lists = {statement(QStringLiteral("company list"), QString::fromUtf8(kEmpresaSql)),
                                             statement(QStringLiteral("line list"), QString::fromUtf8(kLinhaSql))};
    std::vector<MapStatements> maps;
    for (const auto& step : makeMapSteps()) {
        MapStatements map{step->name(), featureOfMap(step->name()), lists};
        if (auto* estoque = dynamic_cast<MapaEstoque*>(step.get())) {
            for (MapStep* source : estoque->inputs())
                for (MapStatement s : ownStatements(*source)) {
                    s.label += QStringLiteral(" of ") + source->name();
                    map.statements.push_back(std::move(s));
                }
            map.statements.push_back({QStringLiteral("work table write"), stockScratchWriteSql(),
                                      [](Query& query) { bindStockRows(query, collectStockRows({})); }});
            map.statements.push_back(statement(QStringLiteral("statement"), estoque->query().sqlText()));
        } else {
            for (MapStatement& s : ownStatements(*step))
                map.statements.push_back(std::move(s));
        }
        maps.push_back(std::move(map));
    }
    return maps;
}

} // namespace pcp063::deploy
