/*
 * Runs one deployment step on the database and turns its outcome into an exit status.
 * runDatabaseTask reads the migrations, opens an administrator's session and either hands it to
 * check, which only reports, or to a ModuleInstaller, which installs or uninstalls. A failed
 * connection and a refused installation become statuses of their own; other errors pass to the
 * caller as exceptions.
 */
#include "tools/cli/DatabaseTasks.h"

#include <cstdio>

#include <QDir>
#include <QFile>

#include "db/Errors.h"
#include "db/PrintableText.h"
#include "deploy/AdminSession.h"
#include "deploy/DatabaseCheck.h"
#include "deploy/ErpContract.h"
#include "deploy/ModuleInstall.h"
#include "tools/cli/ConnectionSettings.h"
#include "tools/cli/ExitCodes.h"

namespace pcp063::cli {

using namespace pcp063::deploy;

namespace {

QByteArray uninstallScript(const QString& folder)
{
    // The script is read from the same folder as the migrations, and an unreadable one throws
    // before the installer exists.
    QFile file(QDir(folder).filePath(QStringLiteral("uninstall.sql")));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("não foi possível ler %1: %2").arg(file.fileName(), file.errorString()));
    return file.readAll();
}

// Exit 7 only for what breaks the maps for the ERP's role's members; a login
// that may not become the role itself gets 12 on a database that is
// otherwise fit, so an administrator who is no member still learns whether
// the database serves the members.
int check(AdminSession& db, int latestVersion, void (*say)(const QString&))
{
    const CheckReport report = checkDatabase(db, latestVersion);
    std::fputs(printableLines(report.table()).toUtf8().constData(), stdout);
    // Flushed so that the table is out before the lines sent through `say`, which may use another
    // stream.
    std::fflush(stdout);
    const QString loginLine = QStringLiteral("%1: %2 não pode assumir %3; precisa receber %3 para rodar os mapas")
                                  .arg(db.databaseName(), report.login, report.role);
    // Tested before the login's right to the role: when both fail, both are told, but the status
    // is kDatabaseUnfit.
    if (!report.fit()) {
        say(QStringLiteral("%1: objetos faltando ou fechados a %2; eles quebram: %3")
                .arg(db.databaseName(), report.role, featureLabels(report.broken()).join(QStringLiteral(", "))));
        if (!report.loginMaySetRole())
            say(loginLine);
        return kDatabaseUnfit;
    }
    // The objects are all there, but the maps' statements were not planned as the role, and the
    // message says so rather than claim that each map can run.
    if (!report.loginMaySetRole()) {
        say(QStringLiteral("%1: cada objeto de que os mapas precisam está lá para %2 (os seus comandos não foram planejados como %2)")
                .arg(db.databaseName(), report.role));
        say(loginLine);
        return kLoginMayNotSetRole;
    }
    say(QStringLiteral("%1: cada mapa pode rodar (direitos conferidos para %2)").arg(db.databaseName(), report.role));
    return kOk;
}

} // namespace

int runDatabaseTask(const CliOptions& options, void (*say)(const QString&))
{
    const QString folder = migrationsFolder();
    std::vector<Migration> migrations = readMigrations(folder);
    // Taken before `migrations` is moved into the installer below. The last entry counts as the
    // newest version, so the order of the list matters.
    const int latest = migrations.back().number;
    std::unique_ptr<AdminSession> db;
    // The try covers only the opening of the session, so a DatabaseError from a later step is not
    // reported as a failed connection.
    try {
        db = std::make_unique<AdminSession>(options.database);
    } catch (const DatabaseError& e) {
        for (const QString& line : connectionFailureLines(e.message(), QProcessEnvironment::systemEnvironment(), options.database))
            say(line);
        return kNoDatabase;
    }
    if (options.databaseTask == CliOptions::DatabaseTask::Check)
        return check(*db, latest, say);
    // The installer works on the session behind `db`, which is declared earlier and so outlives
    // it.
    ModuleInstaller installer(*db, std::move(migrations), uninstallScript(folder), QStringLiteral(PCP063_VERSION),
                              [say](const QString& line) { say(line); });
    // Only a refusal is caught here; it carries its own message for the user.
    try {
        if (options.databaseTask == CliOptions::DatabaseTask::Install)
            installer.install(options.withIndexes);
        else
            installer.uninstall(options.dropSentRecords);
    } catch (const InstallRefused& e) {
        say(e.message());
        return kInstallRefused;
    }
    return kOk;
}

} // namespace pcp063::cli
