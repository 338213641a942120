// The module's three C exports. Each runs the module's own function and lets
// only exceptions derived from std::exception reach the host.

#include "pcp063.h"

#include <QCoreApplication>
#include <QtGlobal>

#include "db/Errors.h"
#include "host/Library.h"

namespace {

template <typename Action> void exportCall(Action&& action)
{
    try {
        action();
    } catch (const pcp063::Abort&) {
        // The user was already told; the host has nothing to report.
    } catch (const std::exception&) {
        throw;
    } catch (...) {
        throw pcp063::Error(QStringLiteral("Erro desconhecido dentro do módulo"));
    }
}

__attribute__((constructor)) void onLoad()
{
    pcp063::ModuleApplication::startUpAtLoad();
}

// A host that unloads the module without LibExit would leave windows whose
// code is gone; free them while the code is still mapped. At process exit
// the host's QApplication may already be gone, and then nothing of Qt may
// be touched any more.
__attribute__((destructor)) void onUnload()
{
    if (QCoreApplication::instance())
        pcp063::LibExit();
}

} // namespace

extern "C" {

void DBSync(void* /*reserved1*/, void* hostHandle, void* /*reserved3*/)
{
    exportCall([&] { pcp063::DBSync(static_cast<PGconn*>(hostHandle)); });
}

void Ex_F_RMapa_SIGSIF_PCP063(void* /*reserved*/, bool modal)
{
    exportCall([&] { pcp063::Ex_F_RMapa_SIGSIF_PCP063(modal); });
}

void LibExit(void)
{
    pcp063::LibExit();
}

} // extern "C"
