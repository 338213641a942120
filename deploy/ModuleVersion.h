#pragma once

#include <QString>

namespace pcp063::deploy {

// Whether the module's record of its scripts (pcp063.migracao) exists: one
// true or false; and the last script it records, its number and release.
extern const char* const kModuleRecordsExistSql;
extern const char* const kLastMigrationSql;

// The version of the module's objects this build's statements need: the
// number of its last migration script.
int neededObjectsVersion();

// Why the session's database cannot serve this build's statements: the
// module's objects are not installed there, or are of an older version
// (the package upgraded, `pcp063 --install-database` not run yet); empty
// when they can. The maps would otherwise fail on a missing column or
// function, which tells a plant nothing.
QString moduleObjectsBehind(const QString& connection = QStringLiteral("Data_Base"));

} // namespace pcp063::deploy
