#pragma once

#include <QString>
#include <QStringList>

namespace pcp063::deploy {

class AdminSession;

// The module's objects as the catalog has them now, found by their names:
// its relations with what goes with each (indexes, sequences, the storage
// of long values), their row types and its functions.
struct ModuleObjects {
    QStringList relations; // oids
    QStringList lockable;  // the tables and views among them, views first, as a statement names them
    QStringList types;     // oids
    QStringList routines;  // oids
};
// `relations` as "schema.name", `routines` as "schema.name(argument types)".
ModuleObjects moduleObjects(AdminSession& db, const QStringList& relations, const QStringList& routines);

// What outside the module holds on to its objects: objects that depend on
// them (a view or a temporary view of another session, a function, a
// column default, a constraint: anything not the module's own), which a
// removal would have to drop with them; and sessions that hold or wait for
// a lock on them, which a removal would wait for while every session that
// comes after queues behind it.
struct ObjectsInUse {
    QStringList dependents;  // each object, whose it is and what of the module's it depends on
    QStringList lockHolders; // each session and the objects it locks
    bool empty() const { return dependents.isEmpty() && lockHolders.isEmpty(); }
    QString text() const;
};
ObjectsInUse objectsInUse(AdminSession& db, const ModuleObjects& objects);
// The first half alone: what depends on the objects.
QStringList dependents(AdminSession& db, const ModuleObjects& objects);

// The sessions other than this one that hold or wait for a lock on any of
// `relations` (oids), each with the login, application, state and since
// when, and the relations it locks.
QStringList lockHolders(AdminSession& db, const QStringList& relations);

} // namespace pcp063::deploy
