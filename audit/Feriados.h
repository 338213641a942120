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
// movable day it keeps every year ("carnaval", "corpus-christi"); or, in
// the same table, a rule of the month's review the plant switched off (a
// plant that works some Sundays switches off "dia-nao-trabalhado").
struct PlantDay {
    QDate day;       // null for a movable day or a rule
    QString movable; // empty for a dated day or a rule
    QString description;
    QString ruleOff = QString(); // the rule switched off; empty for a day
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

    // Whether the review runs `rule`: unless the plant switched it off.
    bool runs(const QString& rule) const;
    // The rules the plant switched off, each with its reason.
    const QList<PlantDay>& rulesOff() const { return m_rulesOff; }

private:
    HolidayChoice m_choice;
    QList<PlantDay> m_own;
    QList<PlantDay> m_rulesOff;
    // The national holidays of each year asked, computed once: a review of
    // a long period asks for every day.
    mutable std::map<int, QList<Holiday>> m_years;
};

} // namespace pcp063
