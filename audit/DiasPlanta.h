#pragma once

#include <QList>

#include "audit/Feriados.h"

namespace pcp063 {

// The plant's own days off, kept in the module's table of them: a
// company's municipal holidays and collective leave, and the movable days
// it keeps. Read in the caller's session; a login that may not see the
// company reads none.
QList<PlantDay> readPlantDays(double company);

namespace deploy {
class AdminSession;
}

// Adds a day to `company`'s calendar in the login's own session. The ERP's
// owner may; a member of the ERP's role may not, and the database says so.
void addPlantDay(deploy::AdminSession& db, double company, const PlantDay& day);

// The calendar the review judges `company`'s days by.
PlantCalendar plantCalendar(double company);

} // namespace pcp063
