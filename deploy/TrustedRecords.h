#pragma once

#include <QString>

namespace pcp063::deploy {

class AdminSession;

// The check, the install and the removal read the module's records in its
// schema pcp063 (pcp063.migracao, pcp063.indice, pcp063.envio), often as
// the ERP's owner or a superuser. Reading a relation can run its owner's
// code with the reader's rights (a view's functions, a table's policies),
// and a schema of that name may be made by anyone who may create schemas
// in the database. So the schema and each of those relations count as the
// module's only while they belong to the owner of the ERP's schema tavro,
// to a superuser or to the login itself (the install makes them as the
// login that runs it), and each relation is a plain table.
//
// Told from the catalog alone, before any of them is read. Empty when
// nothing of them is untrusted (or there is no schema pcp063); else why,
// naming each object and its owner.
QString untrustedRecords(AdminSession& db);

} // namespace pcp063::deploy
