#include "maps/RegrasDocumento.h"

#include "db/Query.h"
#include "maps/MapFilters.h"

namespace pcp063 {

namespace {

// `%1`: the map's items, from :desde on; `%2`: how they are read, kept
// (MATERIALIZED) or read again by each use (NOT MATERIALIZED); `%3`: the
// regra column of a statement shared with other rules, and `%4` their
// branches (both empty for the weight rule alone). A group's usual weight
// needs three items: their median stands whatever one of them weighs.
const char* const kPesoForaDoUsualSql = R"SQL(WITH item AS %2 (%1
), antes AS (
    SELECT grupo, percentile_cont(0.5) WITHIN GROUP (ORDER BY peso) AS usual, COUNT(*) AS itens
      FROM item WHERE dia < date_trunc('day', :inicio) AND peso > 0 GROUP BY grupo
), periodo AS (
    SELECT grupo, percentile_cont(0.5) WITHIN GROUP (ORDER BY peso) AS usual, COUNT(*) AS itens
      FROM item
     WHERE dia >= date_trunc('day', :inicio) AND peso > 0
       AND grupo NOT IN (SELECT a.grupo FROM antes a WHERE a.itens >= 3)
     GROUP BY grupo
), usual AS (
    SELECT grupo, usual FROM antes WHERE itens >= 3
    UNION ALL
    SELECT grupo, usual FROM periodo WHERE itens >= 3
)
SELECT %3i.documento, i.dia, i.peso AS quantidade, CAST(u.usual AS numeric) AS referencia,
       CAST(NULL AS timestamp) AS outro_dia, i.detalhe
  FROM item i
  JOIN usual u ON u.grupo = i.grupo
 WHERE i.dia >= date_trunc('day', :inicio)
   AND (i.peso >= 6 * u.usual OR i.peso * 6 <= u.usual)%4
 ORDER BY dia, documento)SQL";

// A rule's branch in a statement shared with the weight rule: `%1` its
// switch name, `%2` its SELECT over `item`.
const char* const kRegraJuntaSql = R"SQL(
UNION ALL
SELECT '%1' AS regra, b.documento, b.dia, b.quantidade, b.referencia, b.outro_dia, b.detalhe
  FROM (%2
       ) b)SQL";

// `%1`: the map's documents of one window `j` (`date BETWEEN j.de AND
// j.ate`, a window at a time, kept apart by OFFSET 0 so that each is read
// by its date's index), the
// days that can hold a slip: the period's days a
// year away with the fortnight around them (their neighbours), and the
// month after the period from today on (before today it is the plant's
// next month, on the next month's map). A document stands alone when its
// day's fortnight either side holds no other: counted per day, so a month
// of boxes is not matched box by box.
const char* const kDataDeslocadaSql = R"SQL(WITH deslocamento AS (
    SELECT date_trunc('day', :inicio) + v.deslocamento AS de,
           date_trunc('day', :fim) + v.deslocamento + interval '23:59:59' AS ate, v.vizinhos
      FROM (VALUES (interval '-1 year', TRUE), (interval '1 year', TRUE), (interval '1 month', FALSE))
           v (deslocamento, vizinhos)
), janela AS (
    SELECT CASE WHEN vizinhos THEN de - interval '15 days' ELSE GREATEST(de, LOCALTIMESTAMP(0)) END AS de,
           CASE WHEN vizinhos THEN ate + interval '15 days' ELSE ate END AS ate
      FROM deslocamento
), documento AS (
    SELECT x.* FROM janela j CROSS JOIN LATERAL (%1
    OFFSET 0) x
), dia AS (
    SELECT date_trunc('day', d.dia) AS dia, COUNT(*) AS documentos FROM documento d GROUP BY 1
), vizinhanca AS (
    SELECT d.dia, (SELECT SUM(o.documentos) FROM dia o
                    WHERE o.dia BETWEEN d.dia - interval '15 days' AND d.dia + interval '15 days') AS documentos
      FROM dia d
)
SELECT d.documento, d.dia, d.quantidade, CAST(NULL AS numeric) AS referencia,
       CAST(NULL AS timestamp) AS outro_dia,
       CASE WHEN d.dia > LOCALTIMESTAMP(0) THEN 'data futura' ELSE 'sem outro documento do mapa perto dela' END AS detalhe
  FROM documento d
  JOIN vizinhanca v ON v.dia = date_trunc('day', d.dia)
 WHERE EXISTS (SELECT 1 FROM deslocamento j WHERE d.dia BETWEEN j.de AND j.ate)
   AND (d.dia > LOCALTIMESTAMP(0) OR v.documentos = 1)
 ORDER BY 2, 1)SQL";

} // namespace

QString documentRuleSwitch(DocumentRule::Kind kind)
{
    switch (kind) {
    case DocumentRule::Kind::UnusualWeight:
        return QStringLiteral("peso-fora-do-usual");
    case DocumentRule::Kind::ImpossibleOrder:
        return QStringLiteral("ordem-impossivel");
    case DocumentRule::Kind::OtherCompany:
        return QStringLiteral("registro-de-outra-empresa");
    case DocumentRule::Kind::ReturnAboveSale:
        return QStringLiteral("devolucao-acima-da-venda");
    case DocumentRule::Kind::DatedAway:
        return QStringLiteral("data-deslocada");
    }
    return QString();
}

namespace {

std::function<void(Query&)> weightBinding(const MapFilters& filters, std::function<void(Query&)> scope)
{
    // The weeks before the period as the review learns a map's weekdays.
    constexpr qint64 kHistoryDays = 28;
    const QDateTime since = filters.dataInicial.addDays(-kHistoryDays).startOfDay();
    return [since, scope = std::move(scope)](Query& query) {
        query.param(QStringLiteral("desde")).setDateTime(since);
        if (scope)
            scope(query);
    };
}

} // namespace

DocumentRule unusualWeightRule(const char* items, const MapFilters& filters, std::function<void(Query&)> scope,
                               QString says, ItemsRead read)
{
    const QString how = read == ItemsRead::PerUse ? QStringLiteral("NOT MATERIALIZED") : QStringLiteral("MATERIALIZED");
    return {DocumentRule::Kind::UnusualWeight,
            QString::fromUtf8(kPesoForaDoUsualSql).arg(QString::fromUtf8(items), how, QString(), QString()),
            weightBinding(filters, std::move(scope)), std::move(says)};
}

std::vector<DocumentRule> unusualWeightRules(const char* items, const MapFilters& filters,
                                             std::function<void(Query&)> scope, QString says,
                                             const std::vector<RuleOnItems>& alongside)
{
    QString branches;
    for (const RuleOnItems& rule : alongside)
        branches += QString::fromUtf8(kRegraJuntaSql).arg(documentRuleSwitch(rule.kind), QString::fromUtf8(rule.branch));
    // Kept: the rules alongside read the items again.
    const QString sql = QString::fromUtf8(kPesoForaDoUsualSql)
                            .arg(QString::fromUtf8(items), QStringLiteral("MATERIALIZED"),
                                 QStringLiteral("'%1' AS regra, ").arg(documentRuleSwitch(DocumentRule::Kind::UnusualWeight)),
                                 branches);
    const auto bind = weightBinding(filters, std::move(scope));
    std::vector<DocumentRule> rules{{DocumentRule::Kind::UnusualWeight, sql, bind, std::move(says)}};
    for (const RuleOnItems& rule : alongside)
        rules.push_back({rule.kind, sql, bind, rule.says});
    return rules;
}

QString datedAwaySql(const char* documents)
{
    return QString::fromUtf8(kDataDeslocadaSql).arg(QString::fromUtf8(documents));
}

} // namespace pcp063
