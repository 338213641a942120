#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pcp063::cli {

// What to tell when the database cannot be reached: the settings the
// connection was made with (the PG* variables that pick the server, the
// database and the login, as set in `environment`, and --db when given,
// never a password) and one line on how to set them.
QStringList connectionFailureLines(const QString& error, const QProcessEnvironment& environment,
                                   const QString& database);

} // namespace pcp063::cli
