#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace pcp063 {

// `count` distinct days of the period from `from` to `to`, drawn at random
// from `seed`, in calendar order: the same seed and period draw the same
// days on any machine. The whole period when it has no more days.
QList<QDate> drawDays(const QDate& from, const QDate& to, int count, quint64 seed);
// The same draw from the days of `pool` (in calendar order).
QList<QDate> drawDays(QList<QDate> pool, int count, quint64 seed);

// A seed for a new draw, shown to the user so that it can be repeated.
quint64 newSeed();

// Days written "YYYY-MM-DD[,YYYY-MM-DD...]" (or in the form's dd/MM/yyyy),
// in calendar order without repeats. Throws std::invalid_argument naming
// the first text that is not a date of the period.
QList<QDate> parseDays(const QString& text, const QDate& from, const QDate& to);

} // namespace pcp063
