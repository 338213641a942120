#pragma once

#include <QString>
#include <QStringList>

namespace pcp063 {

// A statement text with its ":name" parameters turned into the server's "$n"
// placeholders. Names are matched without regard to case; a name that occurs
// several times is one parameter. "::" stands for a literal colon. Quoted
// literals, quoted identifiers and comments are copied untouched.
struct ParsedSql {
    QString serverText; // the text sent to the server
    QStringList names;  // parameter names in order of first occurrence, as first written
};

ParsedSql parseSqlParameters(const QString& text);

} // namespace pcp063
