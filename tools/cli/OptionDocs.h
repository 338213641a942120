#pragma once

#include <utility>
#include <vector>

#include <QString>

namespace pcp063::cli {

// A map as the listings name it: its name for --map and its title.
using MapName = std::pair<QString, QString>;

// The help, listing `maps` in the driver's order; made, like the parser
// and the manual page, from the option table and the exit codes' table.
QString helpText(const std::vector<MapName>& maps);

// The manual page pcp063(1) in troff, from the same tables as the help.
QString manualPage(const std::vector<MapName>& maps, const QString& version);

// `text` broken into lines of at most `width` characters at spaces (a
// word longer than the width stands on a line of its own).
QStringList wrapped(const QString& text, int width);

} // namespace pcp063::cli
