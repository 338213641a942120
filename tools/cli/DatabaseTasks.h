#pragma once

#include "tools/cli/CliOptions.h"

namespace pcp063::cli {

// --check-database, --install-database, --uninstall-database: the exit
// status. Lines for the user go through `say`.
int runDatabaseTask(const CliOptions& options, void (*say)(const QString&));

} // namespace pcp063::cli
