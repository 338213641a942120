#include "ui/TDataModule_Library.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "db/Query.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

const QString kSqlErpSchema =
    QStringLiteral("select current_database() as banco, CAST(to_regnamespace('tavro') IS NOT NULL AS integer) as erp");
const QString kSqlSetRole = QStringLiteral("SET ROLE tavro_user");
const QString kSqlNlsParameters = QStringLiteral("CALL tavro.set_nls_parameters()");
const QString kSqlSetEmpresa = QStringLiteral("CALL tavro.pkg_tavro_set_empresa(:empresa)");

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

void setEmpresa(double codigo_empresa, const QString& database = QStringLiteral("Data_Base"))
{
    Query query(database);
    query.setSqlText(kSqlSetEmpresa);
    query.param(QStringLiteral("empresa")).setFloat(codigo_empresa);
    query.execSql();
}

} // namespace

double numericParam(const Database& db, const QString& name, double fallback)
{
    bool ok = false;
    const double value = db.paramValue(name).trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

TDataModule_Library::TDataModule_Library(const QString& localizerFile, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.setParams(designParams());
    Database1.afterConnect = [this](Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate(localizerFile);
}

TDataModule_Library::~TDataModule_Library()
{
    // An adopted session belongs to the host: detach it, never close it.
    Database1.close();
}

QStringList TDataModule_Library::designParams()
{
    return {
        QStringLiteral("SERVER NAME=") + environment("PCP063_SERVER_NAME"),
        QStringLiteral("USER NAME=") + environment("PCP063_USER_NAME"),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

QString TDataModule_Library::localizerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DataModuleCreate(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    // A broken file is reported, and the widgets keep their built-in texts.
    guarded([&] {
        cxLocalizer.loadFromFile(path);
        cxLocalizer.selectLanguage(1);
        cxLocalizer.setActive(true);
    });
}

// Without a configured server libpq's defaults pick some database, often
// one that is not the ERP's: say which one it was and what names the server,
// rather than the server's bare "role does not exist".
static void requireErpDatabase(Database& sender)
{
    Query query(sender.databaseName());
    query.setSqlText(kSqlErpSchema);
    query.open();
    if (query.field(QStringLiteral("erp")).asInteger() == 1)
        return;
    // The setting itself is not shown: a connection string may hold a password.
    const bool configured = !sender.paramValue(QStringLiteral("SERVER NAME")).trimmed().isEmpty();
    throw Error(QStringLiteral("O módulo chegou ao banco \"%1\" em %2, que não é um banco do ERP: não tem o "
                               "esquema tavro. A configuração PCP063_SERVER_NAME diz qual é o servidor do ERP (um "
                               "serviço do pg_service.conf ou uma string de conexão); %3")
                    .arg(query.field(QStringLiteral("banco")).asString(),
                         QString::fromLocal8Bit(PQhost(sender.connection())),
                         configured ? QStringLiteral("confira para onde ela aponta.")
                                    : QStringLiteral("ela não está definida, e os padrões da libpq foram usados.")));
}

void TDataModule_Library::Database1AfterConnect(Database& sender)
{
    setUpErpSession(sender);
}

void TDataModule_Library::setUpErpSession(Database& sender)
{
    requireErpDatabase(sender);
    // PostgreSQL roles have no activation password: SET ROLE takes none, and
    // the deployment's role password setting (PCP063_ROLE_PASSWORD) is not read.
    Query query(sender.databaseName());
    query.setSqlText(kSqlSetRole);
    query.execSql();
    query.setSqlText(kSqlNlsParameters);
    query.execSql();
    setEmpresa(numericParam(sender, QStringLiteral("DEFAULT COMPANY"), 1), sender.databaseName());
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    setEmpresa(codigo_empresa);
}

} // namespace pcp063
