#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "deploy/MapStatements.h"
#include "maps/ValoresNeutros.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// The plan of the map's own statement, in the test database's session, as
// the planner draws it when every path but an index is priced out: an item
// read from the table then shows as an index scan rather than an index-only
// one.
QStringList planThroughIndexes(PGconn* conn, const QString& mapName)
{
    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(conn);
    // Plans are no statements of the module's for the contract's check.
    const StatementObserver logged = setStatementObserver({});
    QStringList lines;
    for (const deploy::MapStatements& map : deploy::mapStatements()) {
        if (map.map != mapName)
            continue;
        for (const MapStatement& statement : map.statements) {
            if (statement.label != QStringLiteral("comando"))
                continue;
            Query plan;
            plan.setSqlText(QStringLiteral("EXPLAIN (COSTS OFF) ") + statement.sql);
            statement.bind(plan);
            plan.open();
            for (plan.first(); !plan.eof(); plan.next())
                lines << plan.field(0).asString().trimmed();
        }
    }
    setStatementObserver(logged);
    db.detachHandle();
    return lines;
}

} // namespace

// A month's reception and sales items are reached through their receptions
// and orders, one probe each, only while the items' index holds every
// column the map reads of them; a column read besides sends every probe to
// the table, and the planner back to hashing a year's items.
TEST(ItemIndexPlans, TheMapsReadTheirItemsFromTheItemsIndexAlone)
{
    struct Case {
        const char* map;
        const char* itemScan; // how the plan names the items' table
        const char* expected;
    };
    const Case cases[] = {
        {"recebimento-interestadual", " on item_recepcao_produto ",
         "Index Only Scan using pcp063_item_recepcao_produto_itens on item_recepcao_produto "},
        {"recebimento-importacao", " on item_recepcao_produto ",
         "Index Only Scan using pcp063_item_recepcao_produto_itens on item_recepcao_produto "},
        {"vendas-estaduais", " on item_pedido ", "Index Only Scan using pcp063_item_pedido_itens on item_pedido "},
        {"vendas-internacionais", " on item_pedido ", "Index Only Scan using pcp063_item_pedido_itens on item_pedido "},
    };
    test::Connection conn = test::connectTestDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        run(conn.get(), QStringLiteral("BEGIN"));
        run(conn.get(), QStringLiteral("SET LOCAL enable_seqscan = off"));
        run(conn.get(), QStringLiteral("SET LOCAL enable_bitmapscan = off"));
        const QStringList plan = planThroughIndexes(conn.get(), QString::fromLatin1(c.map));
        run(conn.get(), QStringLiteral("ROLLBACK"));
        int itemScans = 0;
        for (const QString& line : plan) {
            if (!line.contains(QString::fromLatin1(c.itemScan)))
                continue;
            ++itemScans;
            EXPECT_TRUE(line.contains(QString::fromLatin1(c.expected))) << line.toStdString();
        }
        EXPECT_GE(itemScans, 1) << plan.join(u'\n').toStdString();
    }
}
