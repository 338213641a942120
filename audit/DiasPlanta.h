#pragma once

#include <QDateTime>
#include <QList>

#include "audit/Feriados.h"

namespace pcp063 {

// The plant's own days off, kept in the module's table of them: a
// company's municipal holidays and collective leave, and the movable days
// it keeps. Read in the caller's session; a login that may not see the
// company reads none.
QList<PlantDay> readPlantDays(double company);

// A day as the table keeps it, with the login that added it and when: the
// database's own, whatever the writer gave (since version 6 of the module's
// objects; a day kept before says what its writer gave).
struct KeptPlantDay {
    PlantDay day;
    QString addedBy;
    QDateTime addedAt;
};
QList<KeptPlantDay> readKeptPlantDays(double company);

// One change of a company's days as the table's history holds it, the
// database's login and clock: the day before it (changed, removed or
// emptied) and after it (added or changed).
struct PlantDayChange {
    enum class Kind { Added, Changed, Removed, Emptied };
    Kind kind = Kind::Added;
    PlantDay before;
    PlantDay after;
    QString by;
    QDateTime at;
};
// Oldest first. A change that moved a day from one company to another is
// both companies'.
QList<PlantDayChange> readPlantDayHistory(double company);

namespace deploy {
class AdminSession;
}

// Adds a day to `company`'s calendar in the login's own session. The ERP's
// owner may; a member of the ERP's role may not, and the database says so.
void addPlantDay(deploy::AdminSession& db, double company, const PlantDay& day);

// The calendar the review judges `company`'s days by.
PlantCalendar plantCalendar(double company);

} // namespace pcp063
