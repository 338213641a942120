#pragma once

#include <QString>

// Counts and weights the way the module's reports write them (countText,
// kilogramsText, kilogramsNumber, countedText).
#include "maps/MapColumns.h"

namespace pcp063::cli {

// Heads and rows, as the tool's lines count them: "1.234 cabeças", "1 linha".
QString headsText(qint64 heads);
QString rowsText(qint64 rows);

} // namespace pcp063::cli
