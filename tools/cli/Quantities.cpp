#include "tools/cli/Quantities.h"

#include "report/DisplayFormat.h"

namespace pcp063::cli {

QString kilogramsText(double kilograms)
{
    return formatFloat(QStringLiteral("#,0.000;-#,0.000"), kilograms) + QStringLiteral(" kg");
}

QString headsText(double heads)
{
    return formatFloat(QStringLiteral("#,0;-#,0"), heads) +
           (heads == 1 ? QStringLiteral(" cabeça") : QStringLiteral(" cabeças"));
}

} // namespace pcp063::cli
