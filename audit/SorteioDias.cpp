/*
 * Picks a repeatable sample of calendar days and turns typed day lists into dates. A period is
 * first spelled out as its days and then drawn from by the pool overload, so both share one
 * shuffle. Drawn and typed days alike come back sorted.
 */
#include "audit/SorteioDias.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include <QRandomGenerator>
#include <QStringList>

#include "db/ValueText.h"

namespace pcp063 {

QList<QDate> drawDays(const QDate& from, const QDate& to, int count, quint64 seed)
{
    QList<QDate> days;
    for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1))
        days << day;
    return drawDays(days, count, seed);
}

QList<QDate> drawDays(QList<QDate> days, int count, quint64 seed)
{
    // Sorting first makes the draw depend on the pool's days and the seed, not on the order they
    // came in.
    std::sort(days.begin(), days.end());
    // A partial Fisher-Yates shuffle on a generator whose sequence the C++
    // standard fixes, so a seed draws the same days everywhere.
    std::mt19937_64 generator(seed);
    // A negative count draws nothing; the upper limit also keeps `span` at 1 or more, so the
    // modulo has no zero divisor.
    const qsizetype wanted = std::clamp<qsizetype>(count, 0, days.size());
    for (qsizetype i = 0; i < wanted; ++i) {
        const auto span = static_cast<std::uint64_t>(days.size() - i);
        // With 30 days and i = 2, span is 28 and pick falls in 2..29, so days already drawn stay
        // put.
        const auto pick = i + static_cast<qsizetype>(generator() % span);
        days.swapItemsAt(i, pick);
    }
    days.resize(wanted);
    std::sort(days.begin(), days.end());
    return days;
}

quint64 newSeed()
{
    // Short enough to read out and type again.
    return QRandomGenerator::global()->bounded(1000000u);
}

QList<QDate> parseDays(const QString& text, const QDate& from, const QDate& to)
{
    QList<QDate> days;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        QDate day = QDate::fromString(trimmed, Qt::ISODate);
        if (!day.isValid())
            day = dayFromText(trimmed);
        if (!day.isValid() || day < from || day > to)
            throw std::invalid_argument(
                QStringLiteral("'%1' não é um dia do período de %2 a %3")
                    .arg(trimmed, from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                    .toStdString());
        if (!days.contains(day))
            days << day;
    }
    std::sort(days.begin(), days.end());
    return days;
}

} // namespace pcp063
