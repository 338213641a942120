// Writes every distinct statement this test executable runs through the
// database layer to a file of its own in the statement log folder, for the
// check that the deployment contract lists every object the statements use.
// Linked into every test executable as an object file, so that it starts
// itself.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include <QDir>
#include <QFile>

#include <unistd.h>

#include "db/Query.h"

namespace {

struct StatementLog {
    StatementLog()
    {
        const QString folder = QString::fromUtf8(PCP063_STATEMENT_LOG);
        if (!QDir().mkpath(folder))
            return;
        path = QDir(folder).filePath(QStringLiteral("%1.log").arg(getpid()));
        pcp063::setStatementObserver([this](const QString& text, const std::vector<Oid>& types) { add(text, types); });
    }

    // One line per statement: the parameters' type oids, a tab, the text in
    // base64 (statements span lines).
    void add(const QString& text, const std::vector<Oid>& types)
    {
        std::string line;
        for (std::size_t i = 0; i < types.size(); ++i)
            line += (i ? "," : "") + std::to_string(types[i]);
        line += '\t' + text.toUtf8().toBase64().toStdString() + '\n';
        std::lock_guard lock(mutex);
        if (!written.insert(line).second)
            return;
        if (FILE* file = std::fopen(QFile::encodeName(path).constData(), "a")) {
            std::fputs(line.c_str(), file);
            std::fclose(file);
        }
    }

    QString path;
    std::mutex mutex;
    std::set<std::string> written;
};

StatementLog g_log;

} // namespace
