/*
 * Builds the lines shown when the database cannot be reached: the error, the settings tried and
 * how to set them. connectionFailureLines gathers the PG* variables that are set and, when given,
 * --db, which connectionText has libpq parse so that secret values are replaced before the text is
 * joined.
 */
#include "tools/cli/ConnectionSettings.h"

#include <libpq-fe.h>

namespace pcp063::cli {

namespace {

// --db as its keywords and values, the password's value left out; a text
// libpq cannot read is not repeated at all (it might hold one).
QString connectionText(const QString& database)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(database.toUtf8().constData(), &error);
    if (!options) {
        // libpq allocates the message, so it is freed here although it is not shown.
        PQfreemem(error);
        return QStringLiteral("(um texto que o libpq não lê)");
    }
    QStringList parts;
    // The array ends at an entry with a null keyword; a null value marks a keyword the text did
    // not set.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        // libpq marks fields to be hidden with a dispchar of "*", which covers secrets under other
        // keywords, such as sslpassword.
        const bool secret = keyword == QStringLiteral("password") || QByteArray(option->dispchar) == "*";
        parts << keyword + u'=' + (secret ? QStringLiteral("(omitida)") : QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return parts.join(u' ');
}

} // namespace

QStringList connectionFailureLines(const QString& error, const QProcessEnvironment& environment,
                                   const QString& database)
{
    QStringList tried;
    // PGPASSWORD is left out of this list, so its value is never printed.
    for (const char* name : {"PGHOST", "PGPORT", "PGSERVICE", "PGDATABASE", "PGUSER"}) {
        const QString variable = QString::fromLatin1(name);
        if (environment.contains(variable))
            tried << variable + u'=' + environment.value(variable);
    }
    if (!database.isEmpty())
        tried << QStringLiteral("--db ") + connectionText(database);
    // simplified() folds libpq's message, often of several lines, into one.
    return {
        QStringLiteral("não foi possível conectar ao banco: %1").arg(error.simplified()),
        tried.isEmpty() ? QStringLiteral("tentado com os padrões do libpq: nenhum de PGHOST, PGPORT, PGSERVICE, "
                                         "PGDATABASE, PGUSER definido, nem --db")
                        : QStringLiteral("tentado com ") + tried.join(QStringLiteral(", ")),
        QStringLiteral("defina PGHOST, PGPORT, PGDATABASE e PGUSER (ou PGSERVICE, em ~/.pg_service.conf) ou --db "
                       "\"service=NOME\"; a senha fica em ~/.pgpass"),
    };
}

} // namespace pcp063::cli
