#pragma once

#include <QStringList>

#include "maps/Cobertura.h"

namespace pcp063::test {

// "reason:kg" per reason of an account (with ":N heads" where it counts
// heads), then "source|shown|unexplained" in kilograms.
inline QStringList accountLines(const CoverageAccount& account)
{
    QStringList lines;
    for (const CoverageReason& reason : account.reasons) {
        QString line = reason.motivo + u':' + QString::number(reason.grams / 1000.0);
        if (account.countsHeads)
            line += QStringLiteral(":%1 heads").arg(reason.heads);
        lines << line;
    }
    lines << QStringLiteral("%1|%2|%3").arg(account.source / 1000.0).arg(account.shown / 1000.0).arg(account.unexplained() / 1000.0);
    return lines;
}

} // namespace pcp063::test
