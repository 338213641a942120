#pragma once

#include <vector>

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include "tools/cli/CliOptions.h"

namespace pcp063::cli {

// The headings the options are listed under, in the order the help and the
// manual list them.
enum class OptionGroup {
    Run,
    Outputs,
    Filters,
    Coverage,
    DayCheck,
    Review,
    Sent,
    Calendar,
    Reconcile,
    Deployment,
    Other,
};

// What the options read while the command line is parsed: the options
// themselves and what the rules between them need to know afterwards.
struct ParseState {
    CliOptions options;
    QString auditDaysText; // read against the period once it is known
    bool givenDays = false;
    bool givenMonth = false;
    QSet<QString> given; // the options given, by name
};

// How an option is read: `option` is its name as given, `value` its value
// (empty for an option that takes none). Throws UsageError.
using OptionAction = void (*)(ParseState& state, const QString& option, const QString& value);

// One option of the tool. The parser, the help and the manual page are
// all made from these, so what the tool accepts is what it documents.
struct OptionEntry {
    QString name;     // "--map"
    QString alias;    // "-q", or empty
    QString argument; // what the value is called ("NOME"); empty: no value
    OptionGroup group;
    QString description; // one paragraph; the help and the manual wrap it
    OptionAction apply;
    bool hidden = false; // for the build, not for users: in neither listing
    // The options this one goes with: given without any of them, the
    // command line is refused ("--seed vai com --sample-days"). Its
    // description says so, beginning with "com" and naming them.
    QStringList goesWith = {};
};

struct OptionGroupText {
    OptionGroup group;
    QString heading; // the help's line above the group, without its colon
};

// Every option, in the order the help lists them within a group.
const std::vector<OptionEntry>& optionTable();
// Every group, in the order they are listed.
const std::vector<OptionGroupText>& optionGroups();
// The option of that name or alias, or nullptr.
const OptionEntry* findOption(const QString& name);

// A day as ISO writes it or as the plant does (dd/mm/yyyy); UsageError
// naming `option` when it is none.
QDate readDate(const QString& option, const QString& text);

} // namespace pcp063::cli
