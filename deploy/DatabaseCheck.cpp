#include "deploy/DatabaseCheck.h"

#include <algorithm>

#include "deploy/AdminSession.h"
#include "deploy/ErpContract.h"
#include "deploy/ModuleInstall.h"

namespace pcp063::deploy {

namespace {

const char* const kConnectingRole = R"SQL(
SELECT current_user::text,
       EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1),
       COALESCE(pg_has_role(current_user, (SELECT oid FROM pg_roles WHERE rolname = $1), 'MEMBER'), false))SQL";

const char* const kSchema = R"SQL(
SELECT n.oid IS NOT NULL,
       n.oid IS NOT NULL AND has_schema_privilege($2, n.oid, 'USAGE')
  FROM (SELECT CAST($1 AS text) AS nome) x
  LEFT JOIN pg_namespace n ON n.nspname = x.nome)SQL";

const char* const kRelation = R"SQL(
SELECT c.oid IS NOT NULL,
       c.oid IS NOT NULL AND has_table_privilege($2, c.oid, 'SELECT'),
       c.oid IS NOT NULL AND has_table_privilege($2, c.oid, 'INSERT') AND has_table_privilege($2, c.oid, 'DELETE')
  FROM (SELECT to_regclass($1) AS oid) r
  LEFT JOIN pg_class c ON c.oid = r.oid)SQL";

const char* const kColumn = R"SQL(
SELECT t.typcategory::text, t.typname::text, has_column_privilege($3, a.attrelid, a.attnum, 'SELECT')
  FROM pg_attribute a
  JOIN pg_type t ON t.oid = a.atttypid
 WHERE a.attrelid = to_regclass($1) AND a.attname = $2 AND a.attnum > 0 AND NOT a.attisdropped)SQL";

const char* const kRoutine = R"SQL(
SELECT p.prokind::text, has_function_privilege($2, p.oid, 'EXECUTE')
  FROM pg_proc p
 WHERE p.oid = to_regprocedure($1))SQL";

const char* const kDatabaseSettings = R"SQL(
SELECT current_setting('server_version_num'), current_setting('server_version'),
       pg_encoding_to_char(d.encoding), d.datlocprovider::text, COALESCE(d.daticulocale, ''), d.datcollate,
       current_setting('jit')
  FROM pg_database d
 WHERE d.datname = current_database())SQL";

constexpr unsigned kEverything = kMaps | kFormulario | kSessao | kErros;

bool holds(ValueClass value, const QString& category, const QString& type)
{
    switch (value) {
    case ValueClass::Number:
        return category == u'N';
    case ValueClass::Text:
        return category == u'S';
    case ValueClass::Date:
        return category == u'D';
    case ValueClass::Bytes:
        break;
    }
    return type == QStringLiteral("bytea");
}

CheckLine missing(const QString& kind, const QString& object, const QString& needs, const QString& found,
                  unsigned breaks)
{
    return {kind, object, needs, CheckLine::State::Missing, found, breaks};
}

CheckLine ok(const QString& kind, const QString& object, const QString& needs, const QString& found = QStringLiteral("ok"))
{
    return {kind, object, needs, CheckLine::State::Ok, found, 0};
}

CheckLine warning(const QString& kind, const QString& object, const QString& needs, const QString& found,
                  unsigned affects = 0)
{
    return {kind, object, needs, CheckLine::State::Warning, found, affects};
}

void checkRelations(AdminSession& db, const QString& role, std::vector<CheckLine>& lines)
{
    for (const ContractRelation& relation : erpContract().relations) {
        const bool scratch = relation.access == Access::Scratch;
        const QString kind = scratch ? QStringLiteral("scratch") : QStringLiteral("table");
        const QString needs = scratch ? QStringLiteral("select, insert, delete") : QStringLiteral("select");
        const Rows found = db.query(kRelation, {relation.qualifiedName(), role});
        if (!found.flag(0, 0)) {
            lines.push_back(missing(kind, relation.qualifiedName(), needs,
                                    scratch ? QStringLiteral("missing: run pcp063 --install-database")
                                            : QStringLiteral("missing"),
                                    relation.features));
            continue;
        }
        // Rights on the columns the statements read serve as well as the table's.
        std::vector<CheckLine> columnLines;
        bool columnsReadable = true;
        for (const ContractColumn& column : relation.columns) {
            const QString object = relation.qualifiedName() + u'.' + column.name;
            const QString columnNeeds = valueClassName(column.value);
            const Rows c = db.query(kColumn, {relation.qualifiedName(), column.name, role});
            if (c.count() == 0)
                columnLines.push_back(missing(QStringLiteral("column"), object, columnNeeds, QStringLiteral("missing"),
                                              column.features));
            else if (!holds(column.value, c.text(0, 0), c.text(0, 1)))
                columnLines.push_back(missing(QStringLiteral("column"), object, columnNeeds,
                                              QStringLiteral("wrong type: %1").arg(c.text(0, 1)), column.features));
            else
                columnLines.push_back(ok(QStringLiteral("column"), object, columnNeeds));
            columnsReadable = columnsReadable && (c.count() == 0 || c.flag(0, 2));
        }
        const bool usable = (found.flag(0, 1) || (!scratch && columnsReadable)) && (!scratch || found.flag(0, 2));
        lines.push_back(usable ? ok(kind, relation.qualifiedName(), needs)
                               : missing(kind, relation.qualifiedName(), needs,
                                         QStringLiteral("no access for %1").arg(role), relation.features));
        lines.insert(lines.end(), columnLines.begin(), columnLines.end());
    }
}

void checkRoutines(AdminSession& db, const QString& role, std::vector<CheckLine>& lines)
{
    for (const ContractRoutine& routine : erpContract().routines) {
        const QString kind = routine.procedure ? QStringLiteral("procedure") : QStringLiteral("function");
        const Rows found = db.query(kRoutine, {routine.signature(), role});
        const QString needs = QStringLiteral("execute");
        if (found.count() == 0)
            lines.push_back(missing(kind, routine.signature(), needs, QStringLiteral("missing"), routine.features));
        else if ((found.text(0, 0) == u'p') != routine.procedure)
            lines.push_back(missing(kind, routine.signature(), needs,
                                    routine.procedure ? QStringLiteral("a function, not a procedure")
                                                      : QStringLiteral("not a function"),
                                    routine.features));
        else if (!found.flag(0, 1))
            lines.push_back(missing(kind, routine.signature(), needs, QStringLiteral("no access for %1").arg(role),
                                    routine.features));
        else
            lines.push_back(ok(kind, routine.signature(), needs));
    }
}

// The module's own objects: its version, and the objects behind the
// scratch tables (which every scratch table's user needs).
void checkModule(AdminSession& db, const QString& role, int latestVersion, std::vector<CheckLine>& lines)
{
    const QString needs = QStringLiteral("version %1").arg(latestVersion);
    InstalledModule state;
    try {
        state = installedModule(db);
    } catch (const DatabaseError& e) {
        lines.push_back(warning(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("cannot read its records: %1").arg(e.message())));
        return;
    }
    const QString install = QStringLiteral(": run pcp063 --install-database");
    if (!state.foreign.isEmpty())
        lines.push_back(missing(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("%1 exist and are not the module's").arg(state.foreign.join(u',')),
                                kEverything));
    else if (state.version == 0)
        lines.push_back(missing(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("not installed") + install, kEverything));
    else if (state.unrecorded)
        lines.push_back(warning(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("objects of release %1, unrecorded").arg(state.packageVersion) + install));
    else if (state.version < latestVersion)
        lines.push_back(warning(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("version %1 (release %2)").arg(state.version).arg(state.packageVersion) +
                                    install));
    else if (state.version > latestVersion)
        lines.push_back(warning(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                                QStringLiteral("version %1 (release %2), newer than this tool")
                                    .arg(state.version)
                                    .arg(state.packageVersion)));
    else
        lines.push_back(ok(QStringLiteral("module"), QStringLiteral("pcp063"), needs,
                           QStringLiteral("version %1 (release %2)").arg(state.version).arg(state.packageVersion)));
    if (state.version == 0)
        return;
    for (const QString& name : moduleRelations()) {
        if (db.query(kRelation, {name, role}).flag(0, 0))
            lines.push_back(ok(QStringLiteral("module"), name, QStringLiteral("present")));
        else
            lines.push_back(missing(QStringLiteral("module"), name, QStringLiteral("present"),
                                    QStringLiteral("missing") + install, kEverything));
    }
    for (const QString& signature : moduleRoutines()) {
        const Rows found = db.query(kRoutine, {signature, role});
        if (found.count() == 0)
            lines.push_back(missing(QStringLiteral("module"), signature, QStringLiteral("execute"),
                                    QStringLiteral("missing") + install, kEverything));
        else if (!found.flag(0, 1))
            lines.push_back(missing(QStringLiteral("module"), signature, QStringLiteral("execute"),
                                    QStringLiteral("no access for %1").arg(role), kEverything));
        else
            lines.push_back(ok(QStringLiteral("module"), signature, QStringLiteral("execute")));
    }
}

void checkIndexes(AdminSession& db, std::vector<CheckLine>& lines)
{
    for (const RecommendedIndex& index : erpContract().indexes) {
        const QString object = index.qualifiedTable() + u'(' + index.columns.join(u',') + u')';
        const ExistingIndex existing = existingIndex(db, index);
        if (existing.valid)
            lines.push_back(ok(QStringLiteral("index"), object, QStringLiteral("recommended"),
                               QStringLiteral("ok: %1").arg(existing.name)));
        else
            lines.push_back(warning(QStringLiteral("index"), object, QStringLiteral("recommended"),
                                    existing.name.isEmpty() ? QStringLiteral("missing: the maps run slower")
                                                            : QStringLiteral("invalid: %1").arg(existing.name),
                                    index.features));
    }
}

void checkSettings(AdminSession& db, std::vector<CheckLine>& lines)
{
    const Rows s = db.query(kDatabaseSettings);
    const QString version = s.text(0, 1);
    if (s.text(0, 0).toInt() >= 150000)
        lines.push_back(ok(QStringLiteral("setting"), QStringLiteral("server_version"), QStringLiteral("15 or later"),
                           QStringLiteral("ok: %1").arg(version)));
    else
        lines.push_back(warning(QStringLiteral("setting"), QStringLiteral("server_version"), QStringLiteral("15 or later"),
                                QStringLiteral("%1: not a version the module is tested on").arg(version)));
    const QString encoding = s.text(0, 2);
    if (encoding == QStringLiteral("UTF8"))
        lines.push_back(ok(QStringLiteral("setting"), QStringLiteral("encoding"), QStringLiteral("UTF8"),
                           QStringLiteral("ok: UTF8")));
    else
        lines.push_back(warning(QStringLiteral("setting"), QStringLiteral("encoding"), QStringLiteral("UTF8"),
                                QStringLiteral("%1: texts it cannot hold are refused").arg(encoding)));
    const QString collation = s.text(0, 3) == u'i' ? s.text(0, 4) : s.text(0, 5);
    const bool brazilian = collation.startsWith(QStringLiteral("pt-BR")) || collation.startsWith(QStringLiteral("pt_BR"));
    if (brazilian)
        lines.push_back(ok(QStringLiteral("setting"), QStringLiteral("collation"), QStringLiteral("pt-BR"),
                           QStringLiteral("ok: %1").arg(collation)));
    else
        lines.push_back(warning(QStringLiteral("setting"), QStringLiteral("collation"), QStringLiteral("pt-BR"),
                                QStringLiteral("%1: names sort otherwise than in Portuguese").arg(collation)));
    lines.push_back(ok(QStringLiteral("setting"), QStringLiteral("jit"), QStringLiteral("any"),
                       QStringLiteral("ok: %1 (the maps' statements run without it)").arg(s.text(0, 6))));
}

} // namespace

bool CheckReport::fit() const
{
    return std::none_of(lines.begin(), lines.end(),
                        [](const CheckLine& line) { return line.state == CheckLine::State::Missing; });
}

unsigned CheckReport::broken() const
{
    unsigned features = 0;
    for (const CheckLine& line : lines)
        if (line.state == CheckLine::State::Missing)
            features |= line.breaks;
    return features;
}

QString CheckReport::table() const
{
    const auto state = [](const CheckLine& line) {
        return line.state == CheckLine::State::Warning ? QStringLiteral("WARNING ") + line.found : line.found;
    };
    const auto affects = [](const CheckLine& line) {
        if (line.breaks == 0)
            return QString();
        return (line.state == CheckLine::State::Missing ? QStringLiteral("breaks ") : QStringLiteral("slows "))
               + featureSummary(line.breaks).join(u',');
    };
    qsizetype kindWidth = 4, objectWidth = 6, needsWidth = 5, stateWidth = 5;
    for (const CheckLine& line : lines) {
        kindWidth = std::max(kindWidth, line.kind.size());
        objectWidth = std::max(objectWidth, line.object.size());
        needsWidth = std::max(needsWidth, line.needs.size());
        stateWidth = std::max(stateWidth, state(line).size());
    }
    const auto row = [&](const QString& a, const QString& b, const QString& c, const QString& d, const QString& e) {
        return QStringLiteral("%1  %2  %3  %4  %5")
                   .arg(a, -static_cast<int>(kindWidth))
                   .arg(b, -static_cast<int>(objectWidth))
                   .arg(c, -static_cast<int>(needsWidth))
                   .arg(d, -static_cast<int>(stateWidth))
                   .arg(e)
                   .trimmed() +
               u'\n';
    };
    QString out = row(QStringLiteral("KIND"), QStringLiteral("OBJECT"), QStringLiteral("NEEDS"), QStringLiteral("STATE"),
                      QStringLiteral("EFFECT"));
    for (const CheckLine& line : lines)
        out += row(line.kind, line.object, line.needs, state(line), affects(line));
    return out;
}

CheckReport checkDatabase(AdminSession& db, int latestVersion)
{
    CheckReport report;
    const ErpContract& contract = erpContract();
    const Rows who = db.query(kConnectingRole, {contract.role});
    const QString login = who.text(0, 0);
    const bool roleExists = who.flag(0, 1), member = who.flag(0, 2);
    // The module's statements run under the ERP's role (its own connection
    // enables it; an ERP user is a member); without it, as the login itself.
    report.role = roleExists ? contract.role : login;
    const QString needs = QStringLiteral("%1 may set it").arg(login);
    if (!roleExists)
        report.lines.push_back(missing(QStringLiteral("role"), contract.role, needs, QStringLiteral("missing"), kEverything));
    else if (!member)
        report.lines.push_back(missing(QStringLiteral("role"), contract.role, needs,
                                       QStringLiteral("%1 is not a member").arg(login), kEverything));
    else
        report.lines.push_back(ok(QStringLiteral("role"), contract.role, needs));

    for (const QString& schema : contract.schemas) {
        const Rows found = db.query(kSchema, {schema, report.role});
        const unsigned features = contract.schemaFeatures(schema);
        if (!found.flag(0, 0))
            report.lines.push_back(missing(QStringLiteral("schema"), schema, QStringLiteral("usage"),
                                           QStringLiteral("missing"), features));
        else if (!found.flag(0, 1))
            report.lines.push_back(missing(QStringLiteral("schema"), schema, QStringLiteral("usage"),
                                           QStringLiteral("no access for %1").arg(report.role), features));
        else
            report.lines.push_back(ok(QStringLiteral("schema"), schema, QStringLiteral("usage")));
    }
    checkRelations(db, report.role, report.lines);
    checkRoutines(db, report.role, report.lines);
    checkModule(db, report.role, latestVersion, report.lines);
    checkIndexes(db, report.lines);
    checkSettings(db, report.lines);
    return report;
}

} // namespace pcp063::deploy
