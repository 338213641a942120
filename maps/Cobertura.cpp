/*
 * Checks a map's printed weight against its source rows, in whole grams. coverageStatement builds
 * one SQL text that returns the account's rows with the map's own totals beside them, and
 * openCoverageRows runs such a text. coverageAccount then has the step open its rows, takes the
 * totals from the first one and adds up source weight and reasons row by row. The CoverageAccount
 * methods work only on those finished sums, so they mean something only after coverageAccount has
 * returned true.
 */
#include "maps/Cobertura.h"

#include <algorithm>
#include <cmath>

#include "maps/MapStep.h"

namespace pcp063 {

// Reasons are compared with this by exact text, so a statement must yield the same spelling or its
// filtered rows count as faults. The extern declaration in the header gives this const external
// linkage.
const QString kFilterReason = QStringLiteral("Fora do filtro");

namespace {

// The grams of a plain decimal ("-1234.5678" is -1234567), digit by digit
// (a month's check reads some hundred thousand); false for any other text.
bool plainGrams(const QString& text, Grams& value)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    const bool negative = size > 0 && text[0] == u'-';
    if (negative)
        ++i;
    Grams kg = 0;
    int digits = 0;
    for (; i < size && text[i].isDigit(); ++i, ++digits)
        kg = kg * 10 + text[i].digitValue();
    Grams fraction = 0;
    int places = 0;
    // Digits past the third decimal are read but dropped, not rounded: "1.2349" gives 1234.
    if (i < size && text[i] == u'.')
        for (++i; i < size && text[i].isDigit(); ++i)
            if (places < 3) {
                fraction = fraction * 10 + text[i].digitValue();
                ++places;
            }
    // Anything left unread refuses the text. Fifteen whole digits times 1000 stay below 10^18,
    // which fits a long long. Empty text passes as 0.
    if (i != size || digits > 15)
        return false;
    // Pads short fractions: "1.5" has fraction 5 after one place, becomes 500, and the result is
    // 1500.
    for (; places < 3; ++places)
        fraction *= 10;
    value = negative ? -(kg * 1000 + fraction) : kg * 1000 + fraction;
    return true;
}

} // namespace

Grams grams(const Field& field)
{
    if (field.isNull())
        return 0;
    // The server's text of a numeric is exact; only its digits are read.
    const QString text = field.asString();
    if (Grams value = 0; plainGrams(text, value))
        return value;
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    fraction = (fraction + QStringLiteral("000")).left(3);
    // The sign comes from the text because a whole part of "-0" converts to plain 0 and would lose
    // it.
    const bool negative = whole.startsWith(u'-');
    const Grams kg = std::llabs(whole.toLongLong());
    const Grams value = kg * 1000 + fraction.toLongLong();
    return negative ? -value : value;
}

// `prefix` must already have opened a WITH list, since the text continues it with a comma. The
// caller's SQL pieces are joined with + and never serve as an arg() template, so a percent sign in
// them survives.
QString coverageStatement(const QString& prefix, const QString& mapSelect, const QString& coverageCtes,
                          const QString& coverageSelect, const QString& weightColumn, const QString& headsColumn,
                          const QString& countedRows)
{
    const QString counted = countedRows.isEmpty() ? QString() : QStringLiteral(" FILTER (WHERE %1)").arg(countedRows);
    // SUM over no rows is NULL; COALESCE turns that into 0.
    QString totals = QStringLiteral("COALESCE(SUM(m.%1)%2, 0) AS total_mapa").arg(weightColumn, counted);
    QString columns = QStringLiteral("t.total_mapa AS TOTAL_MAPA");
    if (!headsColumn.isEmpty()) {
        totals += QStringLiteral(", COALESCE(SUM(m.%1)%2, 0) AS total_cabecas").arg(headsColumn, counted);
        columns += QStringLiteral(", t.total_cabecas AS TOTAL_CABECAS");
    }
    // The totals subquery is an aggregate without GROUP BY, so it yields exactly one row and the
    // cross join repeats no account row. Rows without a reason sort first.
    return prefix + QStringLiteral("\n, mapa AS (") + mapSelect + QStringLiteral("\n)") + coverageCtes +
           QStringLiteral("\nSELECT r.*, %1\n  FROM (").arg(columns) + coverageSelect +
           QStringLiteral(") r\n CROSS JOIN (SELECT %1 FROM mapa m) t\n ORDER BY r.motivo NULLS FIRST, r.data, "
                          "r.documento").arg(totals);
}

void openCoverageRows(Query& rows, const QString& sql, const std::function<void(Query&)>& bind)
{
    rows.close();
    rows.setSqlText(sql);
    rows.setWithoutJit(true);
    bind(rows);
    rows.open();
}

// With source 1000, shown 1200 and an adjustment of -200, this gives -200 - (-200) = 0.
Grams CoverageAccount::unexplained() const
{
    Grams left = source - shown;
    for (const CoverageReason& reason : reasons)
        left -= reason.grams;
    return left;
}

long long CoverageAccount::unexplainedHeads() const
{
    long long left = sourceHeads - shownHeads;
    for (const CoverageReason& reason : reasons)
        left -= reason.heads;
    return left;
}

Grams CoverageAccount::leftOutByFault() const
{
    Grams fault = 0;
    for (const CoverageReason& reason : reasons)
        if (reason.motivo != kFilterReason && !reason.rule)
            fault += reason.grams;
    return fault;
}

bool coverageAccount(MapStep& step, const MapFilters& filters, Query& rows, CoverageAccount& account)
{
    // Clears earlier results first, so a false return leaves just the map's name.
    account = CoverageAccount{};
    account.map = step.name();
    if (!step.openCoverage(rows, filters))
        return false;
    const QString headsColumn = step.headsColumn();
    account.countsHeads = !headsColumn.isEmpty();
    // Every row carries the map's totals; without a source row the map has
    // no row either, as it reads nothing but its sources.
    rows.first();
    if (!rows.eof()) {
        account.shown = grams(rows.field(QStringLiteral("TOTAL_MAPA")));
        if (account.countsHeads)
            account.shownHeads = rows.field(QStringLiteral("TOTAL_CABECAS")).asInteger();
    }
    const QString cabecas = QStringLiteral("CABECAS");
    const QString ajuste = QStringLiteral("AJUSTE");
    const bool hasHeads = account.countsHeads && rows.hasField(cabecas);
    const bool hasAdjustments = rows.hasField(ajuste);
    const QString regra = QStringLiteral("REGRA");
    const bool hasRules = rows.hasField(regra);
    for (rows.first(); !rows.eof(); rows.next()) {
        const Grams weight = grams(rows.field(QStringLiteral("QUANTIDADE")));
        const long long heads = hasHeads ? rows.field(cabecas).asInteger() : 0;
        const bool adjustment = hasAdjustments && rows.field(ajuste).asInteger() != 0;
        // An adjustment stays out of the source sums but still reaches its reason below.
        if (!adjustment) {
            account.source += weight;
            account.sourceHeads += heads;
        }
        // No reason means the row is on the map; it counts as source only.
        const Field motivo = rows.field(QStringLiteral("MOTIVO"));
        if (motivo.isNull())
            continue;
        const QString text = motivo.asString();
        auto reason = std::find_if(account.reasons.begin(), account.reasons.end(),
                                   [&](const CoverageReason& r) { return r.motivo == text; });
        // The adjustment and rule flags come from the first row of a reason; later rows add only
        // weight, heads and count. insert returns a fresh iterator, as growth invalidates the old
        // one.
        if (reason == account.reasons.end())
            reason = account.reasons.insert(
                account.reasons.end(),
                CoverageReason{text, 0, 0, 0, adjustment, adjustment || (hasRules && rows.field(regra).asInteger() != 0)});
        reason->grams += weight;
        reason->heads += heads;
        ++reason->rows;
    }
    return true;
}

} // namespace pcp063
