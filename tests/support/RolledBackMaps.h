#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "tests/support/TestDatabase.h"

namespace pcp063::test {

// Every map over a session of the test database, in a transaction the test
// rolls back: what a test plants in the plant's documents goes with it.
class RolledBackMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = connectTestDatabase();
        run(host.get(), QStringLiteral("begin"));
        db.adoptHandle(host.get());
        for (const auto& step : steps)
            pointers.push_back(step.get());
    }
    void TearDown() override
    {
        db.detachHandle();
        run(host.get(), QStringLiteral("rollback"));
    }

    Connection host;
    Database db{QStringLiteral("Data_Base")};
    std::vector<std::unique_ptr<MapStep>> steps = makeMapSteps();
    std::vector<MapStep*> pointers;
};

} // namespace pcp063::test
