#pragma once

#include <QString>

namespace pcp063::cli {

// A count (rows, heads, pages) with thousands by points: "1.234".
QString countText(qint64 count);

// Kilograms as the maps print them, without the unit: "1.234,567".
QString kilogramsNumber(double kilograms);

// Kilograms as the maps print them and the tool writes them everywhere:
// three decimals after a comma, thousands by points, a space and "kg"
// ("1.234,567 kg").
QString kilogramsText(double kilograms);

// Heads the same way: "1.234 cabeças", "1 cabeça".
QString headsText(qint64 heads);

} // namespace pcp063::cli
