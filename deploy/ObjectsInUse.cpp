#include "deploy/ObjectsInUse.h"

#include "deploy/AdminSession.h"

namespace pcp063::deploy {

namespace {

// The module's relations by name and what goes with each (its indexes, the
// sequences it owns, its storage of long values: what the catalog records
// as depending on it automatically or internally), their row types and
// their array types, and the module's functions by signature.
const char* const kModuleObjects = R"SQL(
WITH RECURSIVE relacao(oid) AS (
    SELECT c.oid
      FROM pg_catalog.pg_class c
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname || '.' || c.relname = ANY (CAST($1 AS text[]))
    UNION
    SELECT d.objid
      FROM pg_catalog.pg_depend d
      JOIN relacao r ON r.oid = d.refobjid
     WHERE d.classid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass)
       AND d.refclassid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass)
       AND d.deptype IN ('a', 'i'))
SELECT 'relation', CAST(c.oid AS text), CAST(c.relkind AS text), CAST(CAST(c.oid AS pg_catalog.regclass) AS text),
       CAST(pg_catalog.has_table_privilege(c.oid, 'UPDATE, DELETE, TRUNCATE') AS text)
  FROM relacao r
  JOIN pg_catalog.pg_class c ON c.oid = r.oid
UNION ALL
SELECT 'type', CAST(t.oid AS text), '', '', ''
  FROM pg_catalog.pg_type t
 WHERE t.typrelid IN (SELECT oid FROM relacao)
UNION ALL
SELECT 'type', CAST(t.typarray AS text), '', '', ''
  FROM pg_catalog.pg_type t
 WHERE t.typrelid IN (SELECT oid FROM relacao) AND t.typarray <> 0
UNION ALL
SELECT 'routine', CAST(p.oid AS text), '', '', ''
  FROM pg_catalog.pg_proc p
  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname || '.' || p.proname || '(' || pg_catalog.oidvectortypes(p.proargtypes) || ')'
       = ANY (CAST($2 AS text[])))SQL";

// What depends on the module's relations `$1`, types `$2` and functions
// `$3` and is not one of them, as the object that holds it: the view of a
// rule, the table of a column default, a trigger or a policy, the table or
// domain of a constraint; anything else as itself. With what of the
// module's it depends on, its owner (name and oid) and its schema.
const char* const kDependents = R"SQL(
WITH proprio(classid, objid) AS (
    SELECT CAST('pg_catalog.pg_class' AS pg_catalog.regclass), pg_catalog.unnest(CAST($1 AS oid[]))
    UNION ALL
    SELECT CAST('pg_catalog.pg_type' AS pg_catalog.regclass), pg_catalog.unnest(CAST($2 AS oid[]))
    UNION ALL
    SELECT CAST('pg_catalog.pg_proc' AS pg_catalog.regclass), pg_catalog.unnest(CAST($3 AS oid[]))),
dependente AS (
    SELECT DISTINCT COALESCE(h.classid, d.classid) AS classid, COALESCE(h.objid, d.objid) AS objid,
           d.refclassid, d.refobjid
      FROM pg_catalog.pg_depend d
      JOIN proprio p ON p.classid = d.refclassid AND p.objid = d.refobjid
      LEFT JOIN LATERAL (
          SELECT CAST('pg_catalog.pg_class' AS pg_catalog.regclass), r.ev_class
            FROM pg_catalog.pg_rewrite r
           WHERE d.classid = CAST('pg_catalog.pg_rewrite' AS pg_catalog.regclass) AND r.oid = d.objid
          UNION ALL
          SELECT CAST('pg_catalog.pg_class' AS pg_catalog.regclass), a.adrelid
            FROM pg_catalog.pg_attrdef a
           WHERE d.classid = CAST('pg_catalog.pg_attrdef' AS pg_catalog.regclass) AND a.oid = d.objid
          UNION ALL
          SELECT CAST('pg_catalog.pg_class' AS pg_catalog.regclass), t.tgrelid
            FROM pg_catalog.pg_trigger t
           WHERE d.classid = CAST('pg_catalog.pg_trigger' AS pg_catalog.regclass) AND t.oid = d.objid
          UNION ALL
          SELECT CAST('pg_catalog.pg_class' AS pg_catalog.regclass), y.polrelid
            FROM pg_catalog.pg_policy y
           WHERE d.classid = CAST('pg_catalog.pg_policy' AS pg_catalog.regclass) AND y.oid = d.objid
          UNION ALL
          SELECT CASE WHEN k.conrelid <> 0 THEN CAST('pg_catalog.pg_class' AS pg_catalog.regclass)
                      ELSE CAST('pg_catalog.pg_type' AS pg_catalog.regclass) END,
                 CASE WHEN k.conrelid <> 0 THEN k.conrelid ELSE k.contypid END
            FROM pg_catalog.pg_constraint k
           WHERE d.classid = CAST('pg_catalog.pg_constraint' AS pg_catalog.regclass) AND k.oid = d.objid
             AND (k.conrelid <> 0 OR k.contypid <> 0)) AS h(classid, objid) ON true
     WHERE d.deptype IN ('n', 'a'))
SELECT pg_catalog.pg_describe_object(x.classid, x.objid, 0),
       pg_catalog.string_agg(DISTINCT pg_catalog.pg_describe_object(x.refclassid, x.refobjid, 0), ', '),
       COALESCE(CAST(pg_catalog.pg_get_userbyid(COALESCE(c.relowner, f.proowner, t.typowner)) AS text), ''),
       COALESCE(CAST(COALESCE(c.relowner, f.proowner, t.typowner) AS text), ''),
       COALESCE(CAST(n.nspname AS text), '')
  FROM dependente x
  LEFT JOIN pg_catalog.pg_class c
         ON x.classid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass) AND c.oid = x.objid
  LEFT JOIN pg_catalog.pg_proc f
         ON x.classid = CAST('pg_catalog.pg_proc' AS pg_catalog.regclass) AND f.oid = x.objid
  LEFT JOIN pg_catalog.pg_type t
         ON x.classid = CAST('pg_catalog.pg_type' AS pg_catalog.regclass) AND t.oid = x.objid
  LEFT JOIN pg_catalog.pg_namespace n ON n.oid = COALESCE(c.relnamespace, f.pronamespace, t.typnamespace)
 WHERE NOT EXISTS (SELECT 1 FROM proprio p WHERE p.classid = x.classid AND p.objid = x.objid)
 GROUP BY x.classid, x.objid, c.relowner, f.proowner, t.typowner, n.nspname
 ORDER BY 1)SQL";

// The session whose temporary schema is pg_temp_`$1`: the one whose
// transaction has that backend number, when it is in one; otherwise the
// catalog does not tell which, and the sessions of the objects' owner `$2`
// are named. Columns as kLockHolders' first five.
const char* const kTemporarySchemaSessions = R"SQL(
WITH transacao AS (
    SELECT l.pid
      FROM pg_catalog.pg_locks l
     WHERE l.locktype = 'virtualxid' AND pg_catalog.split_part(l.virtualxid, '/', 1) = $1)
SELECT CAST(a.pid AS text), a.usename, a.application_name, a.state,
       pg_catalog.to_char(COALESCE(a.xact_start, a.state_change), 'YYYY-MM-DD HH24:MI:SS')
  FROM pg_catalog.pg_stat_activity a
 WHERE a.datname = pg_catalog.current_database() AND a.pid <> pg_catalog.pg_backend_pid()
   AND (a.pid IN (SELECT pid FROM transacao)
        OR (NOT EXISTS (SELECT 1 FROM transacao) AND a.usesysid = CAST(NULLIF($2, '') AS oid)))
 ORDER BY a.pid)SQL";

// Every session but this one holding or waiting for a lock on the
// relations `$1`: its process (none for a prepared transaction), login,
// application, state and since when (its transaction's start), and the
// relations with the lock's mode (a table's indexes, locked with it, only
// when nothing else is). A background vacuum gives way to a waiting lock
// by itself, and is left out.
const char* const kLockHolders = R"SQL(
SELECT COALESCE(CAST(x.pid AS text), ''), a.usename, a.application_name, a.state,
       pg_catalog.to_char(COALESCE(a.xact_start, a.state_change), 'YYYY-MM-DD HH24:MI:SS'),
       COALESCE(pg_catalog.string_agg(DISTINCT x.trava, ', ') FILTER (WHERE NOT x.de_indice),
                pg_catalog.string_agg(DISTINCT x.trava, ', '))
  FROM (SELECT l.pid,
               CAST(CAST(l.relation AS pg_catalog.regclass) AS text) || ' (' || l.mode
                   || CASE WHEN l.granted THEN '' ELSE ', waiting' END || ')' AS trava,
               COALESCE(c.relkind IN ('i', 'I', 't'), false) AS de_indice
          FROM pg_catalog.pg_locks l
          LEFT JOIN pg_catalog.pg_class c ON c.oid = l.relation
         WHERE l.locktype = 'relation'
           AND l.database = (SELECT d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database())
           AND l.relation = ANY (CAST($1 AS oid[]))
           AND l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid()) x
  LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = x.pid
 WHERE x.pid IS NULL OR a.usesysid IS NOT NULL
 GROUP BY x.pid, a.usename, a.application_name, a.state, a.xact_start, a.state_change
 ORDER BY x.pid)SQL";

// An array literal of `items`, each quoted: signatures hold commas and spaces.
QString arrayLiteral(const QStringList& items)
{
    QStringList quoted;
    for (QString item : items)
        quoted << u'"' + item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    return u'{' + quoted.join(u',') + u'}';
}

// "processo 123 (login ana, aplicação psql, idle in transaction desde
// 2026-11-30 08:00:00)" from the five columns at `column`: process, login,
// application, state and since when. What the server hides from a login
// without the right to see other sessions is left out.
QString session(const Rows& rows, int row, int column)
{
    if (rows.isNull(row, column) || rows.text(row, column).isEmpty())
        return QStringLiteral("uma transação preparada");
    QStringList about;
    if (!rows.isNull(row, column + 1))
        about << QStringLiteral("login ") + rows.text(row, column + 1);
    if (!rows.isNull(row, column + 2) && !rows.text(row, column + 2).isEmpty())
        about << QStringLiteral("aplicação ") + rows.text(row, column + 2);
    if (!rows.isNull(row, column + 3))
        about << rows.text(row, column + 3) + (rows.isNull(row, column + 4)
                                                   ? QString()
                                                   : QStringLiteral(" desde ") + rows.text(row, column + 4));
    return QStringLiteral("processo %1%2")
        .arg(rows.text(row, column),
             about.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(about.join(QStringLiteral(", "))));
}

// Whose a dependent is: in a temporary schema, the session it dies with;
// elsewhere its owner.
QString whose(AdminSession& db, const QString& owner, const QString& ownerOid, const QString& schema)
{
    static const QString temporary = QStringLiteral("pg_temp_");
    if (!schema.startsWith(temporary))
        return owner.isEmpty() ? QString() : QStringLiteral("pertencente a ") + owner;
    const Rows sessions = db.query(kTemporarySchemaSessions, {schema.mid(temporary.size()), ownerOid});
    QStringList named;
    for (int row = 0; row < sessions.count(); ++row)
        named << session(sessions, row, 0);
    if (named.isEmpty())
        return QStringLiteral("um objeto temporário de %1, cuja sessão já não está conectada").arg(owner);
    if (named.size() == 1)
        return QStringLiteral("um objeto temporário do ") + named.front();
    return QStringLiteral("um objeto temporário de uma das sessões de %1: %2")
        .arg(owner, named.join(QStringLiteral(", ")));
}

} // namespace

ModuleObjects moduleObjects(AdminSession& db, const QStringList& relations, const QStringList& routines)
{
    ModuleObjects objects;
    QStringList tables;
    const Rows rows = db.query(kModuleObjects, {arrayLiteral(relations), arrayLiteral(routines)});
    for (int row = 0; row < rows.count(); ++row) {
        const QString what = rows.text(row, 0), oid = rows.text(row, 1), kind = rows.text(row, 2);
        if (what == QStringLiteral("relation")) {
            objects.relations << oid;
            // What the login may not lock itself (the module's role's own
            // tables, which the schema's owner drops all the same) is
            // locked by its drop, under the same time limit.
            if (rows.text(row, 4) != u't')
                continue;
            if (kind == u'v')
                objects.lockable << rows.text(row, 3);
            else if (kind == u'r')
                tables << rows.text(row, 3);
        } else if (what == QStringLiteral("type")) {
            objects.types << oid;
        } else {
            objects.routines << oid;
        }
    }
    objects.lockable << tables;
    return objects;
}

QString ObjectsInUse::text() const
{
    QStringList parts;
    if (!dependents.isEmpty())
        parts << QStringLiteral("objetos que não são do módulo dependem dos objetos dele: ") +
                     dependents.join(QStringLiteral("; "));
    if (!lockHolders.isEmpty())
        parts << QStringLiteral("sessões têm ou esperam bloqueios nos objetos dele: ") +
                     lockHolders.join(QStringLiteral("; "));
    return parts.join(QStringLiteral("; e "));
}

ObjectsInUse objectsInUse(AdminSession& db, const ModuleObjects& objects)
{
    return {dependents(db, objects), lockHolders(db, objects.relations)};
}

QStringList dependents(AdminSession& db, const ModuleObjects& objects)
{
    QStringList named;
    const Rows rows =
        db.query(kDependents, {u'{' + objects.relations.join(u',') + u'}', u'{' + objects.types.join(u',') + u'}',
                               u'{' + objects.routines.join(u',') + u'}'});
    for (int row = 0; row < rows.count(); ++row) {
        const QString owner = whose(db, rows.text(row, 2), rows.text(row, 3), rows.text(row, 4));
        named << QStringLiteral("%1%2 depende de %3")
                     .arg(rows.text(row, 0), owner.isEmpty() ? QString() : QStringLiteral(", %1,").arg(owner),
                          rows.text(row, 1));
    }
    return named;
}

QStringList lockHolders(AdminSession& db, const QStringList& relations)
{
    QStringList holders;
    const Rows rows = db.query(kLockHolders, {u'{' + relations.join(u',') + u'}'});
    for (int row = 0; row < rows.count(); ++row)
        holders << QStringLiteral("%1 em %2").arg(session(rows, row, 0), rows.text(row, 5));
    return holders;
}

} // namespace pcp063::deploy
