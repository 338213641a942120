#pragma once

#include <vector>

#include <QString>

namespace pcp063::deploy {

class AdminSession;

// One line of the database check: an object or setting, what the module
// needs of it, what the database has, and what breaks without it.
struct CheckLine {
    enum class State { Ok, Warning, Missing };
    QString kind;   // schema, table, column, function, procedure, role, module, index, setting
    QString object;
    QString needs;
    State state = State::Ok;
    QString found;  // "ok", or what is wrong
    unsigned breaks = 0; // features it breaks (missing) or slows (index)
};

struct CheckReport {
    QString role;  // the role whose rights were checked
    std::vector<CheckLine> lines;

    // True when no line is missing: every map, the form and the error
    // dialog can run.
    bool fit() const;
    // The features some missing line breaks.
    unsigned broken() const;
    // The table, a line per object, columns aligned.
    QString table() const;
};

// Reads the catalog of the database `db` is connected to and checks it
// against the contract: every object present, of the type the statements
// need, usable by the role the module runs its statements under (the ERP's
// role, as the module's own connection enables it), the module's own objects
// and their version, the recommended indexes, the settings that matter.
CheckReport checkDatabase(AdminSession& db, int latestVersion);

} // namespace pcp063::deploy
