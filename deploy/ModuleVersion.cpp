#include "deploy/ModuleVersion.h"

#include "db/Query.h"

namespace pcp063::deploy {

namespace {

const char* const kRecordsExist = "SELECT to_regclass('pcp063.migracao') IS NOT NULL AS registrado";
const char* const kInstalledVersion = "SELECT coalesce(max(numero), 0) AS versao FROM pcp063.migracao";

} // namespace

int neededObjectsVersion()
{
    return PCP063_OBJECTS_VERSION;
}

QString moduleObjectsBehind(const QString& connection)
{
    Query query(connection);
    query.setSqlText(QString::fromUtf8(kRecordsExist));
    query.open();
    if (!query.field(QStringLiteral("registrado")).asVariant().toBool())
        return QStringLiteral("os objetos do módulo não estão instalados neste banco: quem administra o banco do ERP "
                              "roda pcp063 --install-database");
    query.setSqlText(QString::fromUtf8(kInstalledVersion));
    query.open();
    const int installed = static_cast<int>(query.field(QStringLiteral("versao")).asInteger());
    if (installed >= neededObjectsVersion())
        return QString();
    return QStringLiteral("os objetos do módulo neste banco estão na versão %1, e esta versão do módulo precisa da %2: "
                          "quem administra o banco do ERP roda pcp063 --install-database, que os atualiza")
        .arg(installed)
        .arg(neededObjectsVersion());
}

} // namespace pcp063::deploy
