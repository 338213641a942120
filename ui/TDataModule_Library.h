#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "db/Database.h"
#include "ui/LangDispatcher.h"
#include "ui/Localizer.h"

namespace pcp063 {

// The module's shared services: the connection behind the alias Data_Base,
// the language dispatcher and the localizer of the grid and date widgets.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // `localizerFile` is the translation file of the grid and date widgets;
    // the module's own instance reads the one beside the host program.
    explicit TDataModule_Library(const QString& localizerFile = localizerPath(), QObject* parent = nullptr);
    ~TDataModule_Library() override;

    Database Database1{QStringLiteral("Data_Base")};
    LangDispatcher siLangDispatcher_Main;
    Localizer cxLocalizer;

    // The connection's own parameter list, used only when it connects by
    // itself before the host hands over its session. Deployment values come
    // from the environment: PCP063_SERVER_NAME (a pg_service.conf service or
    // a connection string) and PCP063_USER_NAME; the password stays with
    // libpq's own sources (PGPASSWORD, ~/.pgpass).
    static QStringList designParams();

    // Makes `codigo_empresa` the session's current company.
    void SetEmpresa(double codigo_empresa);

    // A session of the module's own before its first statement: the ERP's
    // database, its role, formats and company (its DEFAULT COMPANY). The
    // maps' session takes it after connecting; so does another session of
    // the module's (the records of maps sent, written on the primary while
    // the maps are read on a replica).
    static void setUpErpSession(Database& sender);

    // The translation file the localizer reads, beside the host program.
    static QString localizerPath();

private:
    void DataModuleCreate(const QString& localizerFile);
    void Database1AfterConnect(Database& sender);
};

// The module's one instance: the entry point makes it at start-up and frees
// it at LibExit; null before and after.
extern TDataModule_Library* DataModule_Library;

// A NAME=VALUE parameter as a number, `fallback` when missing or not a number.
double numericParam(const Database& db, const QString& name, double fallback);

} // namespace pcp063
