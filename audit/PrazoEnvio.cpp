/*
 * Finds a period's due date by walking the following month day by day, and words it for print; an
 * invalid period end gives an invalid date and then an empty line.
 */
#include "audit/PrazoEnvio.h"

#include <QLocale>

#include "db/ValueText.h"

namespace pcp063 {

namespace {

constexpr int kWorkingDaysAllowed = 10;

} // namespace

QDate mapsDueDate(const QDate& periodEnd, const PlantCalendar& calendar)
{
    if (!periodEnd.isValid())
        return {};
    QDate day = QDate(periodEnd.year(), periodEnd.month(), 1).addMonths(1);
    for (int working = 0;; day = day.addDays(1)) {
        // The count grows only on weekdays that are not holidays. From Tuesday 01/12/2026 without
        // holidays it is 4 on the 4th, 9 on the 11th and 10 on Monday the 14th.
        if (day.dayOfWeek() <= 5 && !calendar.isHoliday(day) && ++working == kWorkingDaysAllowed)
            return day;
    }
}

QString dueDateLine(const QDate& periodEnd, const PlantCalendar& calendar)
{
    const QDate due = mapsDueDate(periodEnd, calendar);
    if (!due.isValid())
        return QString();
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Prazo de envio dos mapas: %1 (%2º dia útil de %3)")
        .arg(dayText(due))
        .arg(kWorkingDaysAllowed)
        .arg(brazil.monthName(due.month()));
}

} // namespace pcp063
