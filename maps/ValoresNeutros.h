#pragma once

#include <functional>
#include <span>

#include <QString>

#include "db/ValueText.h"

namespace pcp063 {

class Query;

// One statement a map runs, as the map's own unit writes it (":name"
// parameters), and how the database check binds it: neutral values of the
// types the map binds (company 1, one day, no filter), so that the server
// resolves the statement as it does for the map.
// A map runs some statements only in a session that can write (its
// scratch tables), and others in their place only in one that cannot (a
// hot standby); the check plans those of its session's kind.
enum class SessionKind { Any, Writing, ReadOnly };

struct MapStatement {
    QString label; // which of the map's statements, for the check's line
    QString sql;
    std::function<void(Query&)> bind;
    SessionKind runsIn = SessionKind::Any;
};

// `statement`, run only in sessions of kind `kind`.
MapStatement onlyIn(SessionKind kind, MapStatement statement);

// The value of a parameter, typed as the map binds it (a number as a float,
// a date as a date-time, a code as text): the type decides which operators
// and functions the server picks. The values are those of a plain run.
struct NeutralValue {
    const char* name;
    ValueKind kind;
    double number;
    const char* text;
};

// Binds every parameter of `query` from `own` or from the values every map
// shares: company 1, the check's day, every SIF group and category. Throws
// when a parameter has neither.
void bindNeutral(Query& query, std::span<const NeutralValue> own);
MapStatement neutralStatement(const QString& label, const QString& sql, std::span<const NeutralValue> own = {});

} // namespace pcp063
