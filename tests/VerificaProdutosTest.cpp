#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/verificacao/VerificaProdutos.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;

namespace {

// On the demo register: materials 37, 74, ... are blocked and 41, 82, ...
// are not products; product 97 and 199 have no SIF group, 98 and "9991"
// (299) an unknown one, 196 a group without an inspection code.
class VerificaProdutosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        db.adoptHandle(host.get());
        filters.numCategoriaProd = 0;
        filters.numSIFProd = 0;
    }
    void TearDown() override { db.detachHandle(); }
    QList<int> products()
    {
        list.prepare(filters);
        QList<int> out;
        Query& q = list.query();
        for (q.first(); !q.eof(); q.next())
            out << static_cast<int>(q.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat());
        return out;
    }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    VerificaProdutos list;
    MapFilters filters;
};

TEST_F(VerificaProdutosTest, ListsUnblockedProductsAndWidensToBlankGroups)
{
    const QList<int> valid = products();
    for (int p : valid)
        EXPECT_TRUE(p % 37 != 0 && p % 41 != 0) << p; // blocked materials and non-products left out
    for (int p : {97, 98, 196, 199, 299})
        EXPECT_FALSE(valid.contains(p)) << p;
    EXPECT_FALSE(list.report().find<report::CheckBox>(QStringLiteral("ckSIFBrRel"))->checked);

    filters.sifEmBranco = true;
    const QList<int> all = products();
    for (int p : {97, 98, 196, 199}) // no group, an unknown one, one without a code
        EXPECT_TRUE(all.contains(p)) << p;
    EXPECT_FALSE(all.contains(299)); // "9991" never among the blank ones
    EXPECT_EQ(all.size(), valid.size() + 4);
    EXPECT_TRUE(list.report().find<report::CheckBox>(QStringLiteral("ckSIFBrRel"))->checked);

    // a SIF group code given: the blank ones still listed, the others narrowed
    filters.numSIFProd = 1010;
    const QList<int> narrowed = products();
    EXPECT_LT(narrowed.size(), all.size());
    EXPECT_TRUE(narrowed.contains(196));
}

} // namespace
