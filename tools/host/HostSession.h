#pragma once

// What a host of the module does around the module's exports: its own
// session's parameters written into the session table before DBSync, and
// the module loaded and reached by its three exports.

#include <string>
#include <vector>

#include <QString>

#include <libpq-fe.h>

namespace pcp063::host {

// Runs `sql` with `params` bound; false (the server's message on standard
// error) when it fails.
bool exec(PGconn* conn, const char* sql, const std::vector<std::string>& params = {});

// The host's connection parameters, as the ERP writes them before DBSync.
// The password is never written: the module's session is the host's own.
bool writeSessionParameters(PGconn* conn, int language, int company);

// libpcp063.so beside the program (or one folder up), else by its soname.
QString defaultLibrary();

// The module loaded with dlopen and its exports; unloads on destruction.
class LoadedModule {
public:
    explicit LoadedModule(const QString& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // Empty when the module loaded with all its exports; else why not.
    QString error() const { return m_error; }

    void (*DBSync)(void*, void*, void*) = nullptr;
    void (*Ex_F_RMapa_SIGSIF_PCP063)(void*, bool) = nullptr;
    void (*LibExit)() = nullptr;

private:
    void* m_handle = nullptr;
    QString m_error;
};

} // namespace pcp063::host
