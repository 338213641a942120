#pragma once

#include <memory>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/TestDatabase.h"

// The deployment tests' database and tool: a copy of a template database of
// their own, and the command-line tool run on it as a plant's administrator
// or user would. The including test target defines PCP063_CLI_PATH.
namespace pcp063::test {

struct ToolOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// A login of the ERP's role `tavro_user`, made on the server unless it is
// there already. Roles belong to the whole server: the caller drops it.
inline void createErpLogin(const QString& user)
{
    Connection admin = connectTestDatabase("dbname=postgres");
    run(admin.get(), QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                    "CREATE ROLE %1 LOGIN IN ROLE tavro_user; END IF; END $$")
                         .arg(user));
}

// A copy of `templateName` named `name`, dropped again when this goes.
class DatabaseCopy {
public:
    DatabaseCopy(QString name, const QString& templateName) : m_name(std::move(name))
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        run(admin.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, templateName));
    }
    ~DatabaseCopy()
    {
        Connection admin = connectTestDatabase("dbname=postgres");
        run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    DatabaseCopy(const DatabaseCopy&) = delete;
    DatabaseCopy& operator=(const DatabaseCopy&) = delete;

    QString name() const { return m_name; }
    Connection connect(const QString& user = {}) const
    {
        QString conninfo = QStringLiteral("dbname=") + m_name;
        if (!user.isEmpty())
            conninfo += QStringLiteral(" user=") + user;
        return connectTestDatabase(conninfo.toUtf8().constData());
    }
    // The tool on this database, as `user` when given, left running.
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QString& user = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGDATABASE"), m_name);
        if (!user.isEmpty())
            environment.insert(QStringLiteral("PGUSER"), user);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(PCP063_CLI_PATH), arguments);
        return process;
    }
    static ToolOutcome finished(QProcess& process)
    {
        process.waitForFinished(300000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
    // The tool on this database, as `user` when given, to its end.
    ToolOutcome pcp063(const QStringList& arguments, const QString& user = {}) const
    {
        auto process = start(arguments, user);
        return finished(*process);
    }

private:
    QString m_name;
};

} // namespace pcp063::test
