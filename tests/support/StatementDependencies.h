#pragma once

#include <set>
#include <vector>

#include <QString>

#include <libpq-fe.h>

namespace pcp063::test {

// A database object a statement reaches: a relation (column empty), one of
// its columns, or a function or procedure (arguments as the catalog writes
// them).
struct UsedObject {
    enum class Kind { Relation, Column, Routine };
    Kind kind;
    QString schema;
    QString name;
    QString detail; // the column, or the routine's argument types

    QString text() const;
    friend bool operator<(const UsedObject& a, const UsedObject& b)
    {
        return std::tie(a.kind, a.schema, a.name, a.detail) < std::tie(b.kind, b.schema, b.name, b.detail);
    }
};

// The objects the statement `text` ($n parameters of `types`, 0 for one the
// server infers) depends on, as the server resolves them: the statement is
// made the body of a temporary SQL function, whose recorded dependencies are
// read back, and everything is rolled back. Built-in objects are left out.
// Session commands (SET, transaction control) use nothing. Throws
// std::runtime_error with the server's message.
std::set<UsedObject> objectsUsedBy(PGconn* conn, const QString& text, const std::vector<Oid>& types);

} // namespace pcp063::test
