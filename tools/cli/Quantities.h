#pragma once

#include <QString>

namespace pcp063::cli {

// Kilograms as the maps print them and the tool writes them everywhere:
// three decimals after a comma, thousands by points, a space and "kg"
// ("1.234,567 kg").
QString kilogramsText(double kilograms);

// Heads the same way: "1.234 cabeças", "1 cabeça".
QString headsText(double heads);

} // namespace pcp063::cli
