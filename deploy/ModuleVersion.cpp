/*
 * Compares the highest migration number recorded in the connected database with the number this
 * build was compiled for, and words the difference for the user. The existence query has to run
 * first, because selecting from a missing table would raise an SQL error.
 */
#include "deploy/ModuleVersion.h"

#include "db/Query.h"

namespace pcp063::deploy {

// to_regclass gives NULL for a missing name instead of failing, so this yields true or false.
const char* const kModuleRecordsExistSql = "SELECT to_regclass('pcp063.migracao') IS NOT NULL";

const char* const kLastMigrationSql = R"SQL(
SELECT numero, versao_pacote FROM pcp063.migracao ORDER BY numero DESC LIMIT 1)SQL";

int neededObjectsVersion()
{
    return PCP063_OBJECTS_VERSION;
}

QString moduleObjectsBehind(const QString& connection)
{
    Query query(connection);
    query.setSqlText(QString::fromUtf8(kModuleRecordsExistSql));
    query.open();
    if (!query.field(0).asVariant().toBool())
        return QStringLiteral("os objetos do módulo não estão instalados neste banco: quem administra o banco do ERP "
                              "roda pcp063 --install-database");
    query.setSqlText(QString::fromUtf8(kLastMigrationSql));
    query.open();
    // No recorded migration counts as version 0.
    const int installed = query.eof() ? 0 : static_cast<int>(query.field(0).asInteger());
    // A newer database passes too: 7 installed with 5 needed returns an empty string.
    if (installed >= neededObjectsVersion())
        return QString();
    return QStringLiteral("os objetos do módulo neste banco estão na versão %1, e esta versão do módulo precisa da %2: "
                          "quem administra o banco do ERP roda pcp063 --install-database, que os atualiza")
        .arg(installed)
        .arg(neededObjectsVersion());
}

} // namespace pcp063::deploy
