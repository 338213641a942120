#include "tools/cli/Quantities.h"

#include "report/DisplayFormat.h"

namespace pcp063::cli {

QString countText(qint64 count)
{
    return formatFloat(QStringLiteral("#,0;-#,0"), static_cast<double>(count));
}

QString kilogramsNumber(double kilograms)
{
    return formatFloat(QStringLiteral("#,0.000;-#,0.000"), kilograms);
}

QString kilogramsText(double kilograms)
{
    return kilogramsNumber(kilograms) + QStringLiteral(" kg");
}

QString headsText(qint64 heads)
{
    return countText(heads) +
           (heads == 1 ? QStringLiteral(" cabeça") : QStringLiteral(" cabeças"));
}

} // namespace pcp063::cli
