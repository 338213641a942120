/*
 * Binds a map's statement with neutral values, so that it can be checked without a user's filters.
 * neutralStatement() packs label, text and a deferred call of bindNeutral(), which looks up each
 * parameter in the map's own list, then in the shared one.
 */
#include "maps/ValoresNeutros.h"

#include <QDate>

#include "db/Errors.h"
#include "db/Query.h"

namespace pcp063 {

namespace {

// The dates' 0 is unused: bindNeutral() gives both the current day, a period of one day.
constexpr NeutralValue kShared[] = {
    {"codigo_empresa", ValueKind::Number, 1, nullptr},
    {"data_inicial", ValueKind::Date, 0, nullptr},
    {"data_final", ValueKind::Date, 0, nullptr},
    {"CODIGO_INSP", ValueKind::Number, 0, nullptr},
    {"CODIGO_CATEGORIA", ValueKind::Number, 0, nullptr},
};

const NeutralValue* find(std::span<const NeutralValue> values, const QString& name)
{
    for (const NeutralValue& v : values)
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

} // namespace

void bindNeutral(Query& query, std::span<const NeutralValue> own)
{
    const QDateTime day = QDate::currentDate().startOfDay();
    for (const QString& name : query.paramNames()) {
        // The map's own list comes first, so it can override a shared value.
        const NeutralValue* value = find(own, name);
        if (!value)
            value = find(kShared, name);
        if (!value)
            throw Error(QStringLiteral("the check has no value for its parameter %1").arg(name));
        Param& param = query.param(name);
        switch (value->kind) {
        case ValueKind::Number:
            param.setFloat(value->number);
            break;
        case ValueKind::Date:
            param.setDateTime(day);
            break;
        case ValueKind::Text:
            param.setText(QString::fromLatin1(value->text));
            break;
        }
    }
}

MapStatement onlyIn(SessionKind kind, MapStatement statement)
{
    statement.runsIn = kind;
    return statement;
}

MapStatement neutralStatement(const QString& label, const QString& sql, std::span<const NeutralValue> own)
{
    // The lambda copies the span, not the values, so the array behind `own` must outlive the
    // statement.
    return {label, sql, [own](Query& query) { bindNeutral(query, own); }};
}

} // namespace pcp063
