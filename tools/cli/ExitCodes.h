#pragma once

#include <vector>

#include <QString>

namespace pcp063::cli {

// The tool's exit status. Scripts test these numbers: they never change.
enum ExitCode : int {
    kOk = 0,
    kFailed = 1,
    kUsage = 2,
    kNoDatabase = 3,
    kRefused = 4,
    kEmptyMap = 5,
    kLeftOut = 6,
    kDatabaseUnfit = 7,  // --check-database: an object the module needs is missing or closed, a map fails; any run: the module's objects missing or older
    kInstallRefused = 8, // --install-database, --uninstall-database: not a database for the module
    kRowsDoNotTie = 9,   // --audit-days, --sample-days: a map's row or total does not tie with its documents
    kReviewFindings = 10, // --review: findings to look at before the maps are sent
    kSentChanged = 11,    // --compare-sent: a map changed since it was sent
    kLoginMayNotSetRole = 12, // --check-database: fit for the ERP's role, but the login may not set it
    kSentRecordsBroken = 13,  // --list-sent, --compare-sent: the records of maps sent do not hold
};

// What each status means, as the help and the manual page say it; one
// entry per status, in order.
struct ExitCodeText {
    ExitCode code;
    QString meaning;
};
const std::vector<ExitCodeText>& exitCodeTexts();

} // namespace pcp063::cli
