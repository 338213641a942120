#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "db/Errors.h"

namespace pcp063::deploy {

class AdminSession;
struct ModuleObjects;
struct RecommendedIndex;

// The database is not one the module's objects can go into (or come out of).
class InstallRefused : public Error {
public:
    using Error::Error;
};

// One script of the module's objects in the migrations folder, named
// NNNN-what.sql; version N of the objects is scripts 1 to N applied in order.
struct Migration {
    int number;
    QString name;
    QByteArray sql;
};

// share/pcp063/migrations beside the running program's bin folder (the
// package's layout, and the build tree's).
QString migrationsFolder();
// The folder's scripts in order. Throws Error when the folder holds none,
// a number twice or leaves one out.
std::vector<Migration> readMigrations(const QString& folder);

// The objects the module puts into the ERP's database, by name; the install
// refuses a database where any of them exists without being the module's.
QStringList moduleRelations();
QStringList moduleRoutines();
// The module's functions that only its own functions and rules call.
QStringList moduleInnerRoutines();
// The role of the module's own that owns its functions that run with their
// owner's rights. Roles belong to the whole server: every database with the
// module shares it.
QString sessionRole();

// What of the module a database holds.
struct InstalledModule {
    int version = 0;            // the last script applied; 0: none
    QString packageVersion;     // the release that applied it
    bool unrecorded = false;    // the first release's objects, from before versions were recorded
    QStringList foreign;        // module names taken by objects that are not the module's
    bool foreignSchema = false; // a schema pcp063 without the module's records
    // A schema pcp063 that holds only the records of maps sent a removal
    // kept, the installing login's own: an install takes them back.
    bool keptSentRecords = false;
    // The owner of kept records when it is another login than the
    // installing one (then foreignSchema too).
    QString sentRecordsOwner;
    // Why the schema pcp063 or a record in it is not to be read (its owner,
    // its kind); then nothing of it was read, and foreignSchema is set.
    QString untrusted;
};
InstalledModule installedModule(AdminSession& db);

// The index that serves `index` (same leading columns, no predicate),
// whatever its name; name empty when there is none.
struct ExistingIndex {
    QString name;
    bool valid = false;
};
ExistingIndex existingIndex(AdminSession& db, const RecommendedIndex& index);

// Installs, upgrades and removes the module's objects. Every step is told
// through `report`, a line at a time.
class ModuleInstaller {
public:
    ModuleInstaller(AdminSession& db, std::vector<Migration> migrations, QByteArray uninstallScript,
                    QString packageVersion, std::function<void(const QString&)> report);

    // Brings the objects to the last script's version in one transaction,
    // then (withIndexes) builds the recommended indexes the database lacks,
    // each without blocking writers. The whole run holds the install's lock.
    // Running it again changes nothing. No statement waits for a lock longer
    // than a few seconds: then the install stops (InstallRefused), naming the
    // sessions it waited for.
    void install(bool withIndexes);
    // Removes what the install put there and is still as it left it: the
    // indexes it built, the objects, its own records, its schema and role.
    // The records of the maps sent are the plant's evidence: they stay,
    // closed to the ERP's role, with the schema that holds them, unless
    // `dropSentRecords`. Refused (InstallRefused), with nothing changed,
    // while objects that are not the module's depend on its objects or other
    // sessions lock them, naming each. No statement waits for a lock longer
    // than a few seconds; a removal stopped after its first change says
    // what it changed and what is left.
    void uninstall(bool dropSentRecords = false);

private:
    void refuseUnfitDatabase(const InstalledModule& state);
    bool prepareSessionRole();
    void installObjects();
    void buildIndexes();
    void dropRetiredIndexes();
    void buildIndex(const RecommendedIndex& index, const QString& definition);
    QStringList dropBuiltIndexes();
    void refuseWhileInUse(const ModuleObjects& objects, const QString& left);
    void removeInOneTransaction(const ModuleObjects& objects, const QStringList& droppedIndexes,
                                const std::function<void()>& steps);
    void keepOrDropSentRecords(bool drop);
    void dropSchema();
    void dropSessionRole();

    AdminSession& m_db;
    std::vector<Migration> m_migrations;
    QByteArray m_uninstallScript;
    QString m_packageVersion;
    std::function<void(const QString&)> m_report;
};

} // namespace pcp063::deploy
