#pragma once

#include <vector>

#include <QString>

namespace pcp063::deploy {

class AdminSession;

// One line of the database check: an object or setting, what the module
// needs of it, what the database has, and what breaks without it.
struct CheckLine {
    // Missing: the object is missing or closed to the ERP's role, or a map's
    // statements fail under it; every member of the role is hit. Refused:
    // what the login running the check may not do itself (become the ERP's
    // role); the database may still serve the role's members.
    enum class State { Ok, Warning, Missing, Refused };
    QString kind; // login, papel, esquema, tabela, coluna, função, procedimento, módulo, índice, configuração, mapa
    QString object;
    QString needs;
    State state = State::Ok;
    QString found;       // "ok", or what is wrong
    unsigned breaks = 0; // features it breaks (missing, refused) or slows (index)
};

struct CheckReport {
    QString login; // the role that ran the check
    QString role;  // the role whose rights were checked
    std::vector<CheckLine> lines;

    // True when no line is missing: every map, the form and the error
    // dialog can run for a member of the ERP's role.
    bool fit() const;
    // The features some missing line breaks.
    unsigned broken() const;
    // True when the login may become the ERP's role, as the module does.
    bool loginMaySetRole() const;
    // The table, a line per object, columns aligned.
    QString table() const;
};

// Checks the database `db` is connected to against the contract, for the
// role the module runs its statements under (the ERP's role, as the
// module's own connection enables it): every object present, of the type
// the statements need, usable by that role; the module's own objects and
// their version, the recommended indexes, the settings that matter, the
// schemas of the ERP's sessions' search path that others may create in. The
// catalog is read by name, so the role's rights are told whatever the
// login's own; what only the login's own rights could read is a line
// saying so. Then each map's statements are planned (EXPLAIN, never run)
// as that role in a transaction that is rolled back, which finds what the
// catalog's rights do not show: a view whose owner lost a right, a
// function of another signature. Whether the login may become the role is
// a line of its own.
CheckReport checkDatabase(AdminSession& db, int latestVersion);

} // namespace pcp063::deploy
