/*
 * Starts the module and swaps its own database connection for the test's session, then undoes both
 * in reverse order.
 */
#include "tests/support/ModuleSession.h"

#include "host/Library.h"
#include "ui/TDataModule_Library.h"

namespace pcp063::test {

ModuleSession::ModuleSession() : m_host(connectTestDatabase())
{
    ModuleApplication::startUp();
    DataModule_Library->Database1.close();
    DataModule_Library->Database1.adoptHandle(m_host.get());
}

ModuleSession::~ModuleSession()
{
    // Detached while m_host is still open: members are destroyed only after this body.
    DataModule_Library->Database1.detachHandle();
    ModuleApplication::shutDown();
}

} // namespace pcp063::test
