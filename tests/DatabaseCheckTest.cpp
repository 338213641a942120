// The database check as the people who run it: logins with and without the
// ERP's role or rights of their own, and damage the catalog's rights do not
// show (a view whose owner lost a right, a function whose result changed).
// Each test works on its own copy of pcp063_bare with the module installed,
// and runs the tool as a process, as a plant does.
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/support/DatabaseCopy.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063::test;

namespace {

using Outcome = ToolOutcome;

// Roles of the test (cluster-wide, so pcp063_-named), dropped when this
// goes: declared before the databases they hold rights in, which go first.
class TestRoles {
public:
    ~TestRoles()
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        for (const QString& name : m_names)
            run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
    }
    void create(const QString& name, const QString& options)
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
        run(admin.get(), QStringLiteral("CREATE ROLE %1 %2").arg(name, options));
        m_names << name;
    }

private:
    QStringList m_names;
};

// A copy of the bare ERP database with the module installed.
class InstalledCopy : public DatabaseCopy {
public:
    explicit InstalledCopy(const QString& name)
        : DatabaseCopy(QStringLiteral("pcp063_check_") + name, QStringLiteral("pcp063_bare"))
    {
        const Outcome install = pcp063({QStringLiteral("--install-database")});
        if (install.exitCode != 0)
            ADD_FAILURE() << "install: " << install.err.toStdString();
    }
    void sql(const QString& statements) const { run(connect().get(), statements); }
    Outcome check(const QString& user = {}) const { return pcp063({QStringLiteral("--check-database")}, user); }
};

const QStringList kMaps = {QStringLiteral("abate"),
                           QStringLiteral("recebimento-interestadual"),
                           QStringLiteral("recebimento-importacao"),
                           QStringLiteral("vendas-estaduais"),
                           QStringLiteral("vendas-internacionais"),
                           QStringLiteral("producao"),
                           QStringLiteral("estoque"),
                           QStringLiteral("verificacao-produtos")};

// The table's row of `object` of `kind`, from its needs on, its columns
// two spaces apart; empty when there is none.
QString row(const QString& table, const QString& kind, const QString& object)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1 +%2  +(.*)$").arg(QRegularExpression::escape(kind), QRegularExpression::escape(object)),
        QRegularExpression::MultilineOption);
    static const QRegularExpression padding(QStringLiteral("   +"));
    return pattern.match(table).captured(1).replace(padding, QStringLiteral("  "));
}

// The rows that break something for the role's members.
int breakingRows(const QString& table)
{
    int count = 0;
    for (const QString& line : table.split(u'\n'))
        if (line.contains(QStringLiteral("  quebra ")) && !line.endsWith(QStringLiteral(" para este login")))
            ++count;
    return count;
}

int serverVersion()
{
    return scalar(connectTestDatabase().get(), QStringLiteral("SHOW server_version_num")).toInt();
}

} // namespace

// Whoever runs the check gets the table and a line about their own
// membership; the rights of tavro_user are told as they are, whatever the
// login's own. Exit 0 for a login that may set tavro_user on a fit database,
// 12 for one that may not (the database is fit for the role's members).
TEST(DatabaseCheck, EachLoginLearnsWhetherItMaySetTheErpRoleAndWhatTheRoleHas)
{
    TestRoles roles;
    InstalledCopy db(QStringLiteral("logins"));
    const QString erpSchemas =
        QStringLiteral("tavro, tavro_fis, tavro_pcp, tavro_pec, tavro_ven, tavro_mat, tavro_fin");
    roles.create(QStringLiteral("pcp063_check_nobody"), QStringLiteral("LOGIN"));
    roles.create(QStringLiteral("pcp063_check_admin"), QStringLiteral("LOGIN"));
    db.sql(QStringLiteral("GRANT USAGE ON SCHEMA %1, pcp063 TO pcp063_check_admin;"
                          "GRANT SELECT ON ALL TABLES IN SCHEMA pcp063 TO pcp063_check_admin")
               .arg(erpSchemas));
    roles.create(QStringLiteral("pcp063_check_member"), QStringLiteral("LOGIN IN ROLE tavro_user"));
    const bool setOption = serverVersion() >= 160000;
    if (setOption) {
        roles.create(QStringLiteral("pcp063_check_noset"), QStringLiteral("LOGIN"));
        db.sql(QStringLiteral("GRANT tavro_user TO pcp063_check_noset WITH SET FALSE"));
    }

    const struct {
        const char* login;
        int exitCode;
        const char* refused;  // why the login may not set tavro_user; null: it may
        bool readsEverything; // no row says the login may not read something
    } cases[] = {
        // No right of its own on the ERP's schemas, no membership.
        {"pcp063_check_nobody", 12, "pcp063_check_nobody não é membro de tavro_user", false},
        // The ERP's administrator: reads every schema, is no member.
        {"pcp063_check_admin", 12, "pcp063_check_admin não é membro de tavro_user", true},
        {"pcp063_check_member", 0, nullptr, true},
        // A member that may not become the role (PostgreSQL 16 and later).
        {"pcp063_check_noset", 12, "pcp063_check_noset é membro de tavro_user sem o direito de assumi-lo", true},
    };
    for (const auto& c : cases) {
        const QString login = QString::fromLatin1(c.login);
        if (login == QStringLiteral("pcp063_check_noset") && !setOption)
            continue;
        SCOPED_TRACE(c.login);
        const Outcome check = db.check(login);
        const std::string table = check.out.toStdString() + check.err.toStdString();
        const QString refused = QString::fromUtf8(c.refused);
        EXPECT_EQ(check.exitCode, c.exitCode) << table;
        EXPECT_TRUE(check.out.startsWith(QStringLiteral("TIPO "))) << table;
        EXPECT_FALSE(check.err.contains(QStringLiteral("permission denied"))) << table;
        EXPECT_EQ(row(check.out, QStringLiteral("login"), login),
                  c.refused
                      ? QStringLiteral("pode assumir tavro_user  %1  quebra todos os mapas,formulário,sessão,erros para este login")
                            .arg(refused)
                      : QStringLiteral("pode assumir tavro_user  ok"))
            << table;
        EXPECT_EQ(check.err.contains(login + QStringLiteral(" não pode assumir tavro_user; precisa receber tavro_user")),
                  c.refused != nullptr)
            << table;
        EXPECT_EQ(check.out.contains(QStringLiteral("sem direito de ler o esquema")), !c.readsEverything) << table;
        if (!c.readsEverything) {
            EXPECT_TRUE(row(check.out, QStringLiteral("módulo"), QStringLiteral("pcp063"))
                            .contains(QRegularExpression(QStringLiteral(
                                "^versão \\d+  AVISO impossível saber: sem direito de ler o esquema pcp063$"))))
                << table;
        }

        // The role's rights, told whatever the login's own.
        EXPECT_EQ(breakingRows(check.out), 0) << table;
        EXPECT_EQ(row(check.out, QStringLiteral("esquema"), QStringLiteral("tavro_pec")), QStringLiteral("usage  ok"))
            << table;
        EXPECT_EQ(row(check.out, QStringLiteral("tabela"), QStringLiteral("tavro_ven.invoice")),
                  QStringLiteral("select  ok"))
            << table;
        EXPECT_EQ(row(check.out, QStringLiteral("tabela de trabalho"), QStringLiteral("tavro.clausula_in")),
                  QStringLiteral("select, insert, delete  ok"))
            << table;
        for (const QString& map : kMaps)
            EXPECT_EQ(row(check.out, QStringLiteral("mapa"), map),
                      c.refused ? QStringLiteral("planeja como tavro_user  AVISO não rodado: ") + refused
                                : QStringLiteral("planeja como tavro_user  ok"))
                << map.toStdString() << "\n"
                << table;
    }
}

// A view the maps read whose owner lost its right on the table under it
// still passes the catalog's rights (tavro_user may read the view), but no
// longer works for tavro_user: the maps that read it fail, the others not.
TEST(DatabaseCheck, AViewThatNoLongerWorksForTheErpRoleFailsTheMapsThatReadIt)
{
    const struct {
        const char* view;
        const char* table; // under the view
        QStringList failing;
    } cases[] = {
        {"tavro_mat.v_material", "material", {QStringLiteral("verificacao-produtos")}},
        {"tavro_ven.v_categoria_sif", "categoria_sif", kMaps.mid(1)},
    };
    TestRoles roles;
    InstalledCopy db(QStringLiteral("views"));
    // An owner with no right of its own: the view reads its table with them.
    roles.create(QStringLiteral("pcp063_check_owner"), QStringLiteral("NOLOGIN"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        db.sql(QStringLiteral("ALTER VIEW %1 OWNER TO pcp063_check_owner").arg(QString::fromLatin1(c.view)));
        const Outcome check = db.check();
        const std::string table = check.out.toStdString() + check.err.toStdString();
        EXPECT_EQ(check.exitCode, 7) << table;
        EXPECT_EQ(row(check.out, QStringLiteral("tabela"), QString::fromLatin1(c.view)), QStringLiteral("select  ok"))
            << table;
        for (const QString& map : kMaps) {
            const QString line = row(check.out, QStringLiteral("mapa"), map);
            if (c.failing.contains(map)) {
                EXPECT_TRUE(line.contains(QRegularExpression(
                    QStringLiteral("^planeja como tavro_user  falha: permission denied for table %1 .*  quebra %2$")
                        .arg(QString::fromLatin1(c.table), map))))
                    << map.toStdString() << ": " << line.toStdString() << "\n"
                    << table;
            } else {
                EXPECT_EQ(line, QStringLiteral("planeja como tavro_user  ok")) << map.toStdString() << "\n" << table;
            }
        }
        // Nothing but those maps is reported broken.
        EXPECT_EQ(breakingRows(check.out), static_cast<int>(c.failing.size())) << table;
        EXPECT_TRUE(check.err.contains(QStringLiteral("eles quebram: ") + c.failing.join(QStringLiteral(", ")))) << table;
        db.sql(QStringLiteral("ALTER VIEW %1 OWNER TO postgres").arg(QString::fromLatin1(c.view)));
    }
    // Owned again by the ERP's owner, the views work again.
    EXPECT_EQ(db.check().exitCode, 0);
}

// A function whose arguments are still those the statements call it with
// but whose result changed is named with its result and what it breaks.
TEST(DatabaseCheck, AFunctionWhoseResultChangedIsNamed)
{
    InstalledCopy db(QStringLiteral("result"));
    db.sql(QStringLiteral("DROP FUNCTION tavro.pkg_tavro_get_empresa();"
                          "CREATE FUNCTION tavro.pkg_tavro_get_empresa() RETURNS text LANGUAGE sql STABLE"
                          "    AS $$ SELECT current_setting('tavro.empresa', true) $$;"
                          "GRANT EXECUTE ON FUNCTION tavro.pkg_tavro_get_empresa() TO tavro_user"));
    const Outcome check = db.check();
    const std::string table = check.out.toStdString() + check.err.toStdString();
    EXPECT_EQ(check.exitCode, 7) << table;
    EXPECT_EQ(row(check.out, QStringLiteral("função"), QStringLiteral("tavro.pkg_tavro_get_empresa()")),
              QStringLiteral("execute  retorna text, não numeric  quebra todos os mapas,formulário"))
        << table;
    EXPECT_EQ(breakingRows(check.out), 1) << table;
}

// Where others than a schema's owner may create in a schema of the search
// path the ERP's sessions start with (public always), a member's operator
// or function whose argument types match exactly wins over the catalog's in
// others' statements: a warning naming the schema, who may create there and
// CVE-2018-1058's remedy. A warning only: the exit code stays 0.
TEST(DatabaseCheck, ASchemaOnTheSearchPathThatOthersMayCreateInIsAWarning)
{
    TestRoles roles;
    InstalledCopy db(QStringLiteral("path"));
    const QString member = QStringLiteral("pcp063_check_path_member");
    roles.create(member, QStringLiteral("LOGIN IN ROLE tavro_user"));
    const auto open = [](const QString& who, const QString& schema, const QString& grantee) {
        return QStringLiteral("create: só o dono  AVISO aberto a CREATE para %1 no search_path: uma função ou um "
                              "operador criado ali pode tomar o lugar do catálogo nas sessões dos outros "
                              "(CVE-2018-1058); REVOKE CREATE ON SCHEMA %2 FROM %3, e dê às funções do ERP que o "
                              "módulo chama (tavro.permissao_empresa acima de todas) um search_path fixo")
            .arg(who, schema, grantee);
    };
    const QString closed = QStringLiteral("create: só o dono  ok");
    const QString shared = QStringLiteral("Pcp063 Comum");
    const struct {
        QString change; // to the copy, before the check; each case after the one before
        QString login;  // empty: postgres
        QString schema;
        QString row; // empty: no row
    } cases[] = {
        // As PostgreSQL 15 makes a database; a superuser's own right is no warning.
        {QString(), QString(), QStringLiteral("public"), closed},
        {QString(), member, QStringLiteral("public"), closed},
        // A cluster upgraded from PostgreSQL 14 or older.
        {QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC"), member, QStringLiteral("public"),
         open(QStringLiteral("PUBLIC"), QStringLiteral("public"), QStringLiteral("PUBLIC"))},
        {QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC; GRANT CREATE ON SCHEMA public TO tavro_user"),
         QString(), QStringLiteral("public"),
         open(QStringLiteral("tavro_user"), QStringLiteral("public"), QStringLiteral("tavro_user"))},
        // A schema of the login's own path, its name quoted there: open to the login alone.
        {QStringLiteral("REVOKE CREATE ON SCHEMA public FROM tavro_user; CREATE SCHEMA \"%1\";"
                        "GRANT USAGE, CREATE ON SCHEMA \"%1\" TO %2;"
                        "ALTER ROLE %2 IN DATABASE %3 SET search_path = \"$user\", \"%1\", public")
             .arg(shared, member, db.name()),
         member, shared, open(member, u'"' + shared + u'"', member)},
        {QString(), member, QStringLiteral("public"), closed},
        // Not on the path of the login that runs the check.
        {QString(), QString(), shared, QString()},
        // The login's own schema is its own to create in.
        {QStringLiteral("ALTER SCHEMA \"%1\" OWNER TO %2").arg(shared, member), member, shared, closed},
        // "$user" is the login: a schema of its name, not its own, open to all.
        {QStringLiteral("CREATE SCHEMA %1; GRANT CREATE ON SCHEMA %1 TO PUBLIC").arg(member), member, member,
         open(QStringLiteral("PUBLIC"), member, QStringLiteral("PUBLIC"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.change + u' ' + c.login).toStdString());
        if (!c.change.isEmpty())
            db.sql(c.change);
        const Outcome check = db.check(c.login);
        const std::string table = check.out.toStdString() + check.err.toStdString();
        EXPECT_EQ(check.exitCode, 0) << table;
        EXPECT_EQ(row(check.out, QStringLiteral("esquema"), c.schema), c.row) << table;
    }
}
