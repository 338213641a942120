#pragma once

#include "tests/support/TestDatabase.h"

namespace pcp063::test {

// The module started as a host starts it, on a session of the test database
// that it adopts as the host's; stopped again when this goes.
class ModuleSession {
public:
    ModuleSession();
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    PGconn* host() const { return m_host.get(); }

private:
    Connection m_host;
};

} // namespace pcp063::test
