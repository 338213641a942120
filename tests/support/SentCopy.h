#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/support/DatabaseCopy.h"

// The records-of-maps-sent tests' database: a copy of pcp063_bare with the
// module installed, and two of the plant's users.
namespace pcp063::test {

// A login of the ERP's role who sees `companies` and works on every line.
inline void addUser(const DatabaseCopy& db, const QString& user, const QString& companies)
{
    createErpLogin(user);
    run(db.connect().get(),
        QStringLiteral("INSERT INTO tavro.usuario_empresa SELECT '%1', codigo_empresa FROM tavro_fis.empresa "
                       "WHERE codigo_empresa IN (%2);"
                       "INSERT INTO tavro_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                       "SELECT id_linha_producao, '%1' FROM tavro_pcp.usuario_linha_producao WHERE usuario = 'postgres'")
            .arg(user, companies));
}

inline void dropUsers(const QStringList& users)
{
    Connection admin = connectTestDatabase("dbname=postgres");
    for (const QString& user : users)
        run(admin.get(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(user));
}

// The bare ERP database with the module installed and two of its users:
// ana sees company 1, beto company 2 only. Roles belong to the whole
// server and the tests run side by side, so each copy has logins of its own.
class SentCopy : public DatabaseCopy {
public:
    explicit SentCopy(const QString& name)
        : DatabaseCopy(QStringLiteral("pcp063_sent_") + name, QStringLiteral("pcp063_bare")),
          ana(QStringLiteral("pcp063_envio_ana_") + name), beto(QStringLiteral("pcp063_envio_beto_") + name)
    {
        const ToolOutcome install = pcp063({QStringLiteral("--install-database")});
        EXPECT_EQ(install.exitCode, 0) << install.err.toStdString();
        addUser(*this, ana, QStringLiteral("1"));
        addUser(*this, beto, QStringLiteral("2"));
    }
    ~SentCopy() { dropUsers({ana, beto}); }
    const QString ana;
    const QString beto;
};

} // namespace pcp063::test
