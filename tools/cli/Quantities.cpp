/*
 * Joins a count to its singular or plural Portuguese noun, leaving number formatting to
 * countedText.
 */
#include "tools/cli/Quantities.h"

namespace pcp063::cli {

QString headsText(qint64 heads)
{
    return countedText(heads, QStringLiteral("cabeça"), QStringLiteral("cabeças"));
}

QString rowsText(qint64 rows)
{
    return countedText(rows, QStringLiteral("linha"), QStringLiteral("linhas"));
}

} // namespace pcp063::cli
