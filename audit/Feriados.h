#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace pcp063 {

// A day the plant does not work by the country's calendar.
struct Holiday {
    QDate day;
    QString name;
};

// The days a plant may choose to keep besides the national holidays:
// Carnival (Monday and Tuesday) and Corpus Christi are optional days off
// for the federal government, and many plants work them.
struct HolidayChoice {
    bool carnival = false;
    bool corpusChristi = false;
};

// Easter Sunday of `year` in the Gregorian calendar.
QDate easterSunday(int year);

// Brazil's national holidays of `year`, fixed and movable (Good Friday, and
// the optional days the plant keeps), in calendar order.
QList<Holiday> nationalHolidays(int year, const HolidayChoice& choice = {});

} // namespace pcp063
