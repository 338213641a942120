/*
 * Prepares a PostgreSQL session and loads the module for a program that hosts it. A host calls
 * writeSessionParameters, which sends its statements through exec and stops at the first failure,
 * then builds a LoadedModule from a path such as defaultLibrary gives and checks error() before
 * calling an export. No transaction is opened here, so whether rows inserted before a failure
 * remain depends on the caller's.
 */
#include "tools/host/HostSession.h"

#include <dlfcn.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pcp063::host {

bool exec(PGconn* conn, const char* sql, const std::vector<std::string>& params)
{
    // These pointers borrow the strings' buffers, so `params` must stay unchanged until
    // PQexecParams returns.
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    PGresult* result =
        PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s", qPrintable(QCoreApplication::applicationName()), PQresultErrorMessage(result));
    // The error text belongs to the result, so it is printed before this frees it.
    PQclear(result);
    return ok;
}

bool writeSessionParameters(PGconn* conn, int language, int company)
{
    const std::vector<std::pair<std::string, std::string>> params = {
        {"SERVER NAME", PQdb(conn)},
        {"USER NAME", PQuser(conn)},
        {"NET PROTOCOL", "TNS"},
        {"OPEN MODE", "READ/WRITE"},
        {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"LANGUAGE", std::to_string(language)},
        {"DEFAULT COMPANY", std::to_string(company)},
    };
    int order = 0;
    for (const auto& [name, value] : params) {
        // Rows are numbered from 1 in list order: "*BDE*SERVER NAME" gets 1 and "*BDE*DEFAULT
        // COMPANY" gets 7.
        if (!exec(conn, "INSERT INTO tavro.tavro_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                  {"*BDE*" + name, value, std::to_string(++order)}))
            return false;
    }
    return exec(conn, "CALL tavro.pkg_tavro_set_empresa($1)", {std::to_string(company)});
}

QString defaultLibrary()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("libpcp063.so")), here.filePath(QStringLiteral("../libpcp063.so"))}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    // Installed: the module by its soname, on the library path.
    return QStringLiteral("libpcp063.so.0");
}

LoadedModule::LoadedModule(const QString& path)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QStringLiteral("não foi possível carregar o módulo: %1").arg(QString::fromLocal8Bit(dlerror()));
        return;
    }
    DBSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(m_handle, "DBSync"));
    Ex_F_RMapa_SIGSIF_PCP063 = reinterpret_cast<void (*)(void*, bool)>(dlsym(m_handle, "Ex_F_RMapa_SIGSIF_PCP063"));
    LibExit = reinterpret_cast<void (*)()>(dlsym(m_handle, "LibExit"));
    // The handle stays open when an export is missing; the destructor closes it.
    if (!DBSync || !Ex_F_RMapa_SIGSIF_PCP063 || !LibExit)
        m_error = QStringLiteral("falta ao módulo uma de suas funções exportadas");
}

LoadedModule::~LoadedModule()
{
    if (m_handle)
        dlclose(m_handle);
}

} // namespace pcp063::host
