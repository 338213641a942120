/*
 * Decides from the PostgreSQL catalog whether the schema pcp063 and its record tables may be read,
 * and words each objection for the user. One query returns the schema's row first and then the
 * relations by name, each with its kind, owner and a trust flag, and a loop turns those rows into
 * reasons. The record tables themselves are not selected from, so a caller has to run this before
 * its first read of them.
 */
#include "deploy/TrustedRecords.h"

#include <QStringList>

#include "deploy/AdminSession.h"

namespace pcp063::deploy {

namespace {

// The schema pcp063 (no kind) and the relations named `$1` in it: the
// owner, and whether it is one the deployment trusts. The owner of the
// ERP's schema `$2` and the login, for the message.
const char* const kRecordOwners = R"SQL(
WITH confiavel AS (
    SELECT r.oid
      FROM pg_catalog.pg_roles r
     WHERE r.rolsuper OR r.rolname = CURRENT_USER
        OR r.oid = (SELECT e.nspowner FROM pg_catalog.pg_namespace e WHERE e.nspname = $2))
SELECT o.objeto, o.tipo, pg_catalog.pg_get_userbyid(o.dono), o.dono IN (SELECT oid FROM confiavel),
       COALESCE((SELECT pg_catalog.pg_get_userbyid(e.nspowner) FROM pg_catalog.pg_namespace e WHERE e.nspname = $2), '?'),
       CAST(CURRENT_USER AS text)
  FROM (SELECT 0 AS ordem, CAST(n.nspname AS text) AS objeto, '' AS tipo, n.nspowner AS dono
          FROM pg_catalog.pg_namespace n
         WHERE n.nspname = 'pcp063'
        UNION ALL
        SELECT 1, n.nspname || '.' || c.relname, CAST(c.relkind AS text), c.relowner
          FROM pg_catalog.pg_class c
          JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname = 'pcp063' AND c.relname = ANY (CAST($1 AS text[]))) o
 ORDER BY o.ordem, o.objeto)SQL";

// A PostgreSQL array literal, cast to text[] in the query. A name without a relation yields no
// row, so a table that does not exist is no objection.
const char* const kRecordTables = "{migracao,indice,envio}";
// If no schema has this name, its owner is NULL in the query: only superusers and the login then
// count as trusted, and the message shows '?' as the owner.
const char* const kErpSchema = "tavro";

QString kindName(const QString& relkind)
{
    // An empty string has no front(), so a space stands in and reaches the generic wording below.
    switch (relkind.isEmpty() ? u' ' : relkind.front().unicode()) {
    case u'v':
        return QStringLiteral("uma view");
    case u'm':
        return QStringLiteral("uma view materializada");
    case u'p':
        return QStringLiteral("uma tabela particionada");
    case u'f':
        return QStringLiteral("uma tabela externa");
    case u'S':
        return QStringLiteral("uma sequência");
    case u'i':
    case u'I':
        return QStringLiteral("um índice");
    case u'c':
        return QStringLiteral("um tipo composto");
    }
    return QStringLiteral("uma relação do tipo ") + relkind;
}

} // namespace

QString untrustedRecords(AdminSession& db)
{
    const Rows owners = db.query(kRecordOwners, {QString::fromLatin1(kRecordTables), QString::fromLatin1(kErpSchema)});
    QStringList reasons;
    for (int row = 0; row < owners.count(); ++row) {
        const QString object = owners.text(row, 0), kind = owners.text(row, 1), owner = owners.text(row, 2);
        // Only the schema's row has an empty kind.
        const bool schema = kind.isEmpty();
        // The owner is judged before the kind, so a view of an untrusted owner gives one reason,
        // not two; a view (kind 'v') of a trusted owner is refused for its kind.
        if (!owners.flag(row, 3)) {
            reasons << QStringLiteral("%1%2 pertence a %3, não a você, nem a um superusuário ou ao dono do esquema %4 do "
                                      "ERP (%5): não é do módulo, e nada nele foi lido")
                           .arg(schema ? QStringLiteral("o esquema ") : QString(), object, owner,
                                QString::fromLatin1(kErpSchema), owners.text(row, 4));
            // What a schema of another owner holds is that owner's, whoever made it.
            if (schema)
                break;
        } else if (!schema && kind != u'r') {
            reasons << QStringLiteral("%1 é %2, não uma tabela: não é do módulo, e não foi lido")
                           .arg(object, kindName(kind));
        }
    }
    return reasons.join(QStringLiteral("; "));
}

} // namespace pcp063::deploy
