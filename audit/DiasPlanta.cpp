#include "audit/DiasPlanta.h"

#include "db/Query.h"

namespace pcp063 {

namespace {

const char* const kReadSql = R"SQL(
SELECT d.dia, d.feriado_movel, d.descricao
  FROM pcp063.dia_planta d
 WHERE d.codigo_empresa = :codigo_empresa
   AND tavro.permissao_empresa(d.codigo_empresa) = 1
 ORDER BY d.dia NULLS FIRST, d.feriado_movel)SQL";

const char* const kAddSql = R"SQL(
INSERT INTO pcp063.dia_planta (codigo_empresa, dia, feriado_movel, descricao)
VALUES (:codigo_empresa, CAST(:dia AS date), :feriado_movel, :descricao))SQL";

} // namespace

QList<PlantDay> readPlantDays(double company)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kReadSql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    query.open();
    QList<PlantDay> days;
    for (query.first(); !query.eof(); query.next())
        days << PlantDay{query.field(QStringLiteral("dia")).asDateTime().date(),
                         query.field(QStringLiteral("feriado_movel")).asString(),
                         query.field(QStringLiteral("descricao")).asString()};
    return days;
}

void addPlantDay(double company, const PlantDay& day)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kAddSql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    if (day.day.isValid())
        query.param(QStringLiteral("dia")).setText(day.day.toString(Qt::ISODate));
    else
        query.param(QStringLiteral("dia")).setNull();
    if (day.movable.isEmpty())
        query.param(QStringLiteral("feriado_movel")).setNull();
    else
        query.param(QStringLiteral("feriado_movel")).setText(day.movable);
    query.param(QStringLiteral("descricao")).setText(day.description);
    query.execSql();
}

PlantCalendar plantCalendar(double company)
{
    return PlantCalendar(readPlantDays(company));
}

} // namespace pcp063
