// A small host that loads the module as the ERP does: it opens its own
// database session, writes its connection parameters into the session
// table, loads libpcp063.so, hands the session over with DBSync, opens the
// map form, calls LibExit and unloads the module, and checks that its own
// session is still usable afterwards.

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <libpq-fe.h>

#include "tools/host/HostSession.h"

namespace {

// `form` and `qt` stay free text: an unknown form opens nothing, and an unknown qt creates no
// application.
struct Options {
    QString conninfo;
    QString library;
    int language = 1;
    int company = 1;
    QString form = QStringLiteral("none");  // none, modal, modeless
    QString qt = QStringLiteral("widgets"); // the host's own Qt application: widgets, core or none
    int repeat = 1;
};

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Connection = std::unique_ptr<PGconn, ConnCloser>;

using pcp063::host::exec;

// One full round from session parameters to unloading, giving 0 or 1. `conn` stays open, since
// main owns it and may run another round on it.
int runOnce(PGconn* conn, const Options& options)
{
    if (!pcp063::host::writeSessionParameters(conn, options.language, options.company))
        return 1;
    int status = 0;
    {
        // Lives in its own block so that the library is closed at the closing brace, before the
        // unload message and before another round loads it again.
        pcp063::host::LoadedModule module(options.library);
        if (!module.error().isEmpty()) {
            std::fprintf(stderr, "pcp063-host: %s\n", qPrintable(module.error()));
            return 1;
        }
        // Caught inside the block, while the module is still loaded, because the exception's type
        // and text may live in the module. After a failure control still reaches LibExit, whose
        // pointer would be dead once the block ends.
        try {
            module.DBSync(nullptr, conn, nullptr);
            std::printf("DBSync: the module took over the session\n");
            if (options.form == QStringLiteral("modal")) {
                module.Ex_F_RMapa_SIGSIF_PCP063(nullptr, true);
            } else if (options.form == QStringLiteral("modeless")) {
                module.Ex_F_RMapa_SIGSIF_PCP063(nullptr, false);
                // With qt core or none the cast gives null, so no event loop runs and LibExit
                // follows directly.
                if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                    app->setQuitOnLastWindowClosed(true);
                    // Offscreen nobody can close the window, so a zero timer ends the loop on its
                    // first pass. A direct quit() before exec() would have no effect.
                    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen"))
                        QTimer::singleShot(0, app, &QCoreApplication::quit);
                    app->exec();
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pcp063-host: the module failed: %s\n", e.what());
            status = 1;
        }
        module.LibExit();
    }
    std::printf("LibExit: the module was unloaded\n");
    return status;
}

bool parse(const QStringList& arguments, Options& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads libpcp063.so the way the ERP does."));
    parser.addHelpOption();
    const QCommandLineOption conninfo(QStringLiteral("conninfo"),
                                      QStringLiteral("libpq connection string (default: the PG* environment)"),
                                      QStringLiteral("string"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("path of libpcp063.so"),
                                     QStringLiteral("path"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English"),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("the session's company"),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption form(QStringLiteral("form"), QStringLiteral("none, modal or modeless"),
                                  QStringLiteral("how"), QStringLiteral("none"));
    const QCommandLineOption qt(QStringLiteral("qt"),
                                QStringLiteral("the host's own Qt application: widgets, core or none"),
                                QStringLiteral("kind"), QStringLiteral("widgets"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("load and unload this many times"),
                                    QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions({conninfo, library, language, company, form, qt, repeat});
    // Ends the program itself on --help or an unknown option, so the lines below see only a
    // command line that parsed.
    parser.process(arguments);
    options.conninfo = parser.value(conninfo);
    options.library = parser.isSet(library) ? parser.value(library) : pcp063::host::defaultLibrary();
    options.language = parser.value(language).toInt();
    options.company = parser.value(company).toInt();
    options.form = parser.value(form);
    options.qt = parser.value(qt);
    // toInt gives 0 for text that is not a number, so `--repeat=abc` and `--repeat=-2` both mean
    // one round.
    options.repeat = std::max(1, parser.value(repeat).toInt());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication is built, which picks its platform plugin on
    // construction. A QT_QPA_PLATFORM already set wins.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Copied before Qt gets argc and argv, because its constructors may remove options they
    // recognise.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Options options;
    std::unique_ptr<QCoreApplication> app;
    {
        // The parser needs an application; then the host keeps the kind it was asked for.
        QCoreApplication::setApplicationName(QStringLiteral("pcp063-host"));
        // Only one application object may exist at a time, so this one dies before the real one is
        // made. defaultLibrary relies on it during parsing.
        QCoreApplication parsing(argc, argv);
        parse(arguments, options);
    }
    if (options.qt == QStringLiteral("widgets"))
        app = std::make_unique<QApplication>(argc, argv);
    else if (options.qt == QStringLiteral("core"))
        app = std::make_unique<QCoreApplication>(argc, argv);

    // A failed connection still yields an object that holds the error text and that ConnCloser
    // must free. Declared after `app`, it is closed first.
    Connection conn(PQconnectdb(options.conninfo.toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "pcp063-host: cannot connect: %s", PQerrorMessage(conn.get()));
        return 1;
    }
    std::printf("Connected to %s as %s\n", PQdb(conn.get()), PQuser(conn.get()));
    int status = 0;
    // Stops at the first failure: with repeat 3 and an error in round 2, round 3 never starts.
    for (int i = 0; i < options.repeat && status == 0; ++i)
        status = runOnce(conn.get(), options);
    // Also runs after a failed round, so the session is checked either way.
    if (!exec(conn.get(), "SELECT 1")) {
        std::fprintf(stderr, "pcp063-host: the host's session is no longer usable\n");
        return 1;
    }
    std::printf("The host's session is still open and usable\n");
    return status;
}
