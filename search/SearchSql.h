#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "db/Query.h"

namespace pcp063 {

class Query;

// How the search dialogs turn a search into SQL. The caller's statement is
// wrapped between marker comments; a search puts its WHERE line after the
// WHERE marker, an ordering replaces everything from the ORDER BY marker on.
// The typed word always reaches the database as the bound parameter
// `:valor_pesquisa`, never as SQL text.

extern const QString kWhereMarker;   // "/* Clausula WHERE */"
extern const QString kOrderByMarker; // "/* Clausula ORDER BY */"
extern const QString kSearchParameter;
// Closes the subquery that holds the caller's statement; PostgreSQL wants
// the subquery named.
extern const QString kSubqueryEnd; // ") pesquisa"

enum class CaseChoice { Upper, Lower, AsTyped };

// Text as the searches compare it, the typed word and the column alike:
// in capitals, the accented letters of Portuguese (and the other Latin-1
// vowels, Ç and Ñ) plain, so that "miú", "MIU" and "Miú" all find "MIÚDOS".
// Every other character stays as it is, LIKE's "%", "_" and backslash too.
QString searchFolded(const QString& text);
// The same fold over an SQL text expression, with built-ins only: the
// server's upper() and a translate() of both cases' accented letters, so
// that a database whose character type leaves accented letters alone in
// upper() folds them all the same.
QString searchFoldedSql(const QString& expression);

// A column name as an SQL identifier: in double quotes, inner quotes doubled.
QString quotedIdentifier(const QString& name);

// "WHERE <column expression> <comparison>" for the operator's text ("Contendo",
// "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"), and the value to
// bind (trimmed). Capitals and small letters both compare the column and the
// word folded (searchFolded), so either finds a name whatever the case and
// accents typed; "as typed" compares them as they are. LIKE has no escape
// character, so a backslash is searched for as typed.
struct SearchCondition {
    QString whereLine;
    QString value;
};
SearchCondition searchCondition(const QString& column, const QString& operatorText, const QString& typed,
                                CaseChoice choice);

// True when the search compares the column itself with the value (a
// comparison operator with the case kept), so that the value must be one the
// column's type takes.
bool comparesColumnAsIs(const QString& operatorText, CaseChoice choice);
// The value as the server reads one of a column of `kind`: a number with "."
// for decimals (integers whole and within their type), a date as yyyy-mm-dd
// from "dd/mm/yyyy"; nothing when the text is none.
std::optional<QString> comparableValue(FieldKind kind, const QString& value);

// Puts `whereLine` right after the (last) WHERE marker, dropping an earlier
// condition between the WHERE and the ORDER BY markers.
void placeWhere(QStringList& lines, const QString& whereLine);
// Replaces everything from the (last) ORDER BY marker on by the marker and
// "ORDER BY <column>".
void placeOrderBy(QStringList& lines, const QString& column);

} // namespace pcp063
