#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace pcp063 {
class Query;
}

namespace pcp063::deploy {

// One statement a map runs, as the map's own unit writes it (":name"
// parameters), and how the database check binds it: neutral values of the
// types the map binds (company 1, one day, no filter), so that the server
// resolves the statement as it does for the map.
struct MapStatement {
    QString label; // which of the map's statements, for the check's line
    QString sql;
    std::function<void(Query&)> bind;
};

struct MapStatements {
    QString map; // the command-line tool's name of the map
    unsigned feature;
    std::vector<MapStatement> statements;
};

// Every map's statements, in the driver's order: the company and line lists
// every run starts from, then the map's own. The production map's templates
// come with every optional filter on, so the objects each filter reads are
// in them too; the stock map has its sources' statements, the write of its
// work table and its read of it.
std::vector<MapStatements> mapStatements();

} // namespace pcp063::deploy
