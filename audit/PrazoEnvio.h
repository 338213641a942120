#pragma once

#include <QDate>
#include <QString>

#include "audit/Feriados.h"

namespace pcp063 {

// The day by which a period's maps are due at the inspection service: the
// tenth working day (Monday to Friday, not a day off of the plant's
// calendar) of the month after the one the period ends in.
QDate mapsDueDate(const QDate& periodEnd, const PlantCalendar& calendar);

// "Prazo de envio dos mapas: 14/12/2026 (10º dia útil de dezembro)".
QString dueDateLine(const QDate& periodEnd, const PlantCalendar& calendar);

} // namespace pcp063
