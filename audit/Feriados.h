#pragma once

#include <map>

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

// A day of the plant's own (a municipal holiday, collective leave), or a
// movable day it keeps every year ("carnaval", "corpus-christi").
struct PlantDay {
    QDate day;       // null for a movable day
    QString movable; // empty for a dated day
    QString description;
};

// The movable days a plant may keep, by the names its records use.
extern const QString kCarnival;
extern const QString kCorpusChristi;

// The days a plant does not work by its calendar: the national holidays
// of every year, the movable days it keeps, and its own days.
class PlantCalendar {
public:
    PlantCalendar() = default;
    explicit PlantCalendar(const QList<PlantDay>& plantDays);

    // The holiday's name, or empty for a day the plant works.
    QString holiday(const QDate& day) const;
    bool isHoliday(const QDate& day) const { return !holiday(day).isEmpty(); }

private:
    HolidayChoice m_choice;
    QList<PlantDay> m_own;
    // The national holidays of each year asked, computed once: a review of
    // a long period asks for every day.
    mutable std::map<int, QList<Holiday>> m_years;
};

} // namespace pcp063
