/*
 * Reads and adds the days off of one company in pcp063.dia_planta, and builds from them the
 * calendar that tells its holidays. Reading goes through Query in the caller's session; adding
 * goes through the AdminSession given, so the two may run with different rights.
 */
#include "audit/DiasPlanta.h"

#include "db/Query.h"
#include "deploy/AdminSession.h"

namespace pcp063 {

namespace {

// Movable days have no date, so NULLS FIRST lists them ahead of the dated ones.
const char* const kReadSql = R"SQL(
SELECT d.dia, d.feriado_movel, d.descricao
  FROM pcp063.dia_planta d
 WHERE d.codigo_empresa = :codigo_empresa
   AND tavro.permissao_empresa(d.codigo_empresa) = 1
 ORDER BY d.dia NULLS FIRST, d.feriado_movel)SQL";

// Run with the login's own rights, not the ERP role's: the ERP's owner
// keeps the calendar.
const char* const kAddSql = R"SQL(
INSERT INTO pcp063.dia_planta (codigo_empresa, dia, feriado_movel, descricao)
VALUES (CAST($1 AS numeric), CAST(NULLIF($2, '') AS date), NULLIF($3, ''), $4))SQL";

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

void addPlantDay(deploy::AdminSession& db, double company, const PlantDay& day)
{
    // Format 'f' with no decimals writes 1234567 in full, where the default would give
    // 1.23457e+06. A movable day sends an empty date, which NULLIF in kAddSql turns into null.
    db.execute(kAddSql, {QString::number(company, 'f', 0), day.day.isValid() ? day.day.toString(Qt::ISODate) : QString(),
                         day.movable, day.description});
}

// Reads the table at each call, so a caller with many days to judge should keep the calendar it
// gets.
PlantCalendar plantCalendar(double company)
{
    return PlantCalendar(readPlantDays(company));
}

} // namespace pcp063
