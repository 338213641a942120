/*
 * Works out the days a plant does not work. The movable dates are offsets from easterSunday(),
 * which nationalHolidays() merges with the fixed ones, and PlantCalendar sets the plant's own
 * records before that list when asked about a day.
 */
#include "audit/Feriados.h"

#include <algorithm>

namespace pcp063 {

QDate easterSunday(int year)
{
    // The anonymous Gregorian computus (Meeus, Jones, Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2025, h is 23, l is 6 and m is 0: 143 / 31 gives month 4, and 143 % 31 + 1 gives day 20.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QList<Holiday> nationalHolidays(int year, const HolidayChoice& choice)
{
    QList<Holiday> days = {
        {QDate(year, 1, 1), QStringLiteral("Confraternização Universal")},
        {QDate(year, 4, 21), QStringLiteral("Tiradentes")},
        {QDate(year, 5, 1), QStringLiteral("Dia do Trabalho")},
        {QDate(year, 9, 7), QStringLiteral("Independência do Brasil")},
        {QDate(year, 10, 12), QStringLiteral("Nossa Senhora Aparecida")},
        {QDate(year, 11, 2), QStringLiteral("Finados")},
        {QDate(year, 11, 15), QStringLiteral("Proclamação da República")},
        {QDate(year, 12, 25), QStringLiteral("Natal")},
    };
    // The Black Consciousness day is a national holiday from 2024 on.
    if (year >= 2024)
        days << Holiday{QDate(year, 11, 20), QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra")};
    // With Easter on 20 April 2025, Good Friday is 18 April, Carnival 3 and 4 March, and Corpus
    // Christi 19 June.
    const QDate easter = easterSunday(year);
    days << Holiday{easter.addDays(-2), QStringLiteral("Sexta-feira Santa")};
    if (choice.carnival) {
        days << Holiday{easter.addDays(-48), QStringLiteral("Carnaval")};
        days << Holiday{easter.addDays(-47), QStringLiteral("Carnaval")};
    }
    if (choice.corpusChristi)
        days << Holiday{easter.addDays(60), QStringLiteral("Corpus Christi")};
    // The movable days were appended last, so the order has to be restored. Two holidays may share
    // a date, as Good Friday and Tiradentes did on 21 April 2000, and both stay.
    std::sort(days.begin(), days.end(), [](const Holiday& a, const Holiday& b) { return a.day < b.day; });
    return days;
}

const QString kCarnival = QStringLiteral("carnaval");
const QString kCorpusChristi = QStringLiteral("corpus-christi");

// A record is sorted by the first test it meets: a switched-off rule is never taken for a day, and
// a movable name counts before a date.
PlantCalendar::PlantCalendar(const QList<PlantDay>& plantDays)
{
    for (const PlantDay& day : plantDays) {
        if (!day.ruleOff.isEmpty())
            m_rulesOff << day;
        else if (day.movable == kCarnival)
            m_choice.carnival = true;
        else if (day.movable == kCorpusChristi)
            m_choice.corpusChristi = true;
        else if (day.day.isValid())
            m_own << day;
    }
}

// With no rule switched off the list is empty and the answer is true. The name must match exactly.
bool PlantCalendar::runs(const QString& rule) const
{
    return std::none_of(m_rulesOff.begin(), m_rulesOff.end(), [&](const PlantDay& off) { return off.ruleOff == rule; });
}

QString PlantCalendar::holiday(const QDate& day) const
{
    if (!day.isValid())
        return QString();
    // The plant's own days come first, so its description is given even on a national holiday.
    for (const PlantDay& own : m_own)
        if (own.day == day)
            return own.description;
    // A const call may fill m_years here, so threads sharing one calendar need a lock of their
    // own. m_choice is fixed by then, and a kept year does not go stale.
    auto year = m_years.find(day.year());
    if (year == m_years.end())
        year = m_years.emplace(day.year(), nationalHolidays(day.year(), m_choice)).first;
    for (const Holiday& national : year->second)
        if (national.day == day)
            return national.name;
    return QString();
}

} // namespace pcp063
