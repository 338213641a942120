/*
 * Reads the plant's calendar table and its history for one company, and adds days to it. The
 * current rows and both halves of a history row go through plantDayOf(), so a new column has one
 * place to be mapped. readPlantDays() and plantCalendar() are built on readKeptPlantDays(), each
 * leaving out or wrapping what its callers do not need. Adding goes through the AdminSession it is
 * given, with numbered parameters, rather than through Query.
 */
#include "audit/DiasPlanta.h"

#include <map>

#include "db/Errors.h"
#include "db/Query.h"
#include "deploy/AdminSession.h"

namespace pcp063 {

namespace {

// Rows without a date, which are the movable days and the switched-off rules, come before the
// dated ones.
const char* const kReadSql = R"SQL(
SELECT d.dia, d.feriado_movel, d.descricao, d.regra_desligada, d.incluido_por, d.incluido_em
  FROM pcp063.dia_planta d
 WHERE d.codigo_empresa = :codigo_empresa
   AND tavro.permissao_empresa(d.codigo_empresa) = 1
 ORDER BY d.dia NULLS FIRST, d.feriado_movel, d.regra_desligada)SQL";

// The rows as the history's trigger wrote them, each before and after.
const char* const kHistorySql = R"SQL(
SELECT h.operacao,
       CAST(h.antes ->> 'dia' AS date) AS dia_antes, h.antes ->> 'feriado_movel' AS feriado_movel_antes,
       h.antes ->> 'descricao' AS descricao_antes, h.antes ->> 'regra_desligada' AS regra_desligada_antes,
       CAST(h.depois ->> 'dia' AS date) AS dia_depois, h.depois ->> 'feriado_movel' AS feriado_movel_depois,
       h.depois ->> 'descricao' AS descricao_depois, h.depois ->> 'regra_desligada' AS regra_desligada_depois,
       h.feito_por, h.feito_em
  FROM pcp063.dia_planta_historico h
 WHERE CAST(:codigo_empresa AS numeric) IN (CAST(h.antes ->> 'codigo_empresa' AS numeric),
                                            CAST(h.depois ->> 'codigo_empresa' AS numeric))
   AND tavro.permissao_empresa(CAST(:codigo_empresa AS numeric)) = 1
 ORDER BY h.feito_em, h.id_historico)SQL";

// Run with the login's own rights, not the ERP role's: the ERP's owner
// keeps the calendar.
const char* const kAddSql = R"SQL(
INSERT INTO pcp063.dia_planta (codigo_empresa, dia, feriado_movel, descricao)
VALUES (CAST($1 AS numeric), CAST(NULLIF($2, '') AS date), NULLIF($3, ''), $4))SQL";

// The suffix chooses the set of columns: an empty one reads "dia", and "_antes" reads "dia_antes".
PlantDay plantDayOf(const Query& query, const QString& suffix)
{
    return PlantDay{query.field(QStringLiteral("dia") + suffix).asDateTime().date(),
                    query.field(QStringLiteral("feriado_movel") + suffix).asString(),
                    query.field(QStringLiteral("descricao") + suffix).asString(),
                    query.field(QStringLiteral("regra_desligada") + suffix).asString()};
}

// The words are those PostgreSQL gives a trigger for its operation, and they are matched exactly,
// capitals included. An unknown one throws, so that a change is not shown as something it was not.
PlantDayChange::Kind changeKind(const QString& operation)
{
    static const std::map<QString, PlantDayChange::Kind> kinds = {
        {QStringLiteral("INSERT"), PlantDayChange::Kind::Added},
        {QStringLiteral("UPDATE"), PlantDayChange::Kind::Changed},
        {QStringLiteral("DELETE"), PlantDayChange::Kind::Removed},
        {QStringLiteral("TRUNCATE"), PlantDayChange::Kind::Emptied}};
    const auto kind = kinds.find(operation);
    if (kind == kinds.end())
        throw Error(QStringLiteral("the plant's days' history holds an operation '%1' this release does not know")
                        .arg(operation));
    return kind->second;
}

} // namespace

QList<KeptPlantDay> readKeptPlantDays(double company)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kReadSql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    query.open();
    QList<KeptPlantDay> days;
    for (query.first(); !query.eof(); query.next())
        days << KeptPlantDay{plantDayOf(query, QString()), query.field(QStringLiteral("incluido_por")).asString(),
                             query.field(QStringLiteral("incluido_em")).asDateTime()};
    return days;
}

// Drops who added each day and when, and keeps the order of the rows.
QList<PlantDay> readPlantDays(double company)
{
    QList<PlantDay> days;
    for (const KeptPlantDay& kept : readKeptPlantDays(company))
        days << kept.day;
    return days;
}

// One row gives two days, told apart by the suffix of their columns. An operation that
// changeKind() rejects ends the whole read, with no partial list returned.
QList<PlantDayChange> readPlantDayHistory(double company)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kHistorySql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    query.open();
    QList<PlantDayChange> changes;
    for (query.first(); !query.eof(); query.next())
        changes << PlantDayChange{
            changeKind(query.field(QStringLiteral("operacao")).asString()), plantDayOf(query, QStringLiteral("_antes")),
            plantDayOf(query, QStringLiteral("_depois")), query.field(QStringLiteral("feito_por")).asString(),
            query.field(QStringLiteral("feito_em")).asDateTime()};
    return changes;
}

void addPlantDay(deploy::AdminSession& db, double company, const PlantDay& day)
{
    // The fixed format keeps a long company code in plain digits, where the default would turn
    // 1234567 into 1.23457e+06. An invalid date is sent as an empty text, which the statement's
    // NULLIF makes null, as it does an empty movable name. ruleOff is not sent: this adds days,
    // not switched-off rules.
    db.execute(kAddSql, {QString::number(company, 'f', 0), day.day.isValid() ? day.day.toString(Qt::ISODate) : QString(),
                         day.movable, day.description});
}

// Reads the table on each call, so a caller judging many days should keep the calendar it gets.
PlantCalendar plantCalendar(double company)
{
    return PlantCalendar(readPlantDays(company));
}

} // namespace pcp063
