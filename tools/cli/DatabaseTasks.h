#pragma once

#include "tools/cli/CliOptions.h"

namespace pcp063::cli {

enum : int { kDatabaseUnfit = 7, kInstallRefused = 8 };

// --check-database, --install-database, --uninstall-database: the exit
// status. Lines for the user go through `say`.
int runDatabaseTask(const CliOptions& options, void (*say)(const QString&));

} // namespace pcp063::cli
