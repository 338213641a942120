// A small host that loads the module as the ERP does: it opens its own
// database session, writes its connection parameters into the session
// table, loads libpcp063.so, hands the session over with DBSync, opens the
// map form, calls LibExit and unloads the module, and checks that its own
// session is still usable afterwards.

#include <dlfcn.h>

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

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using OpenFormFn = void (*)(void*, bool);
using LibExitFn = void (*)();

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

bool exec(PGconn* conn, const char* sql, const std::vector<std::string>& params = {})
{
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    PGresult* result =
        PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "pcp063-host: %s", PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

// The host's connection parameters, as the ERP writes them before DBSync.
// The password is never written: the module's session is the host's own.
bool writeSessionParameters(PGconn* conn, const Options& options)
{
    const std::vector<std::pair<std::string, std::string>> params = {
        {"SERVER NAME", PQdb(conn)},
        {"USER NAME", PQuser(conn)},
        {"NET PROTOCOL", "TNS"},
        {"OPEN MODE", "READ/WRITE"},
        {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"LANGUAGE", std::to_string(options.language)},
        {"DEFAULT COMPANY", std::to_string(options.company)},
    };
    int order = 0;
    for (const auto& [name, value] : params) {
        if (!exec(conn, "INSERT INTO tavro.tavro_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                  {"*BDE*" + name, value, std::to_string(++order)}))
            return false;
    }
    return exec(conn, "CALL tavro.pkg_tavro_set_empresa($1)", {std::to_string(options.company)});
}

QString defaultLibrary()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("libpcp063.so")), here.filePath(QStringLiteral("../libpcp063.so"))}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    // Installed: the module by its soname, on the library path.
    return QStringLiteral("libpcp063.so.0");
}

int runOnce(PGconn* conn, const Options& options)
{
    if (!writeSessionParameters(conn, options))
        return 1;
    void* module = dlopen(options.library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "pcp063-host: cannot load the module: %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(module, "DBSync"));
    auto openForm = reinterpret_cast<OpenFormFn>(dlsym(module, "Ex_F_RMapa_SIGSIF_PCP063"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(module, "LibExit"));
    if (!dbSync || !openForm || !libExit) {
        std::fprintf(stderr, "pcp063-host: the module lacks an export\n");
        dlclose(module);
        return 1;
    }
    int status = 0;
    try {
        dbSync(nullptr, conn, nullptr);
        std::printf("DBSync: the module took over the session\n");
        if (options.form == QStringLiteral("modal")) {
            openForm(nullptr, true);
        } else if (options.form == QStringLiteral("modeless")) {
            openForm(nullptr, false);
            if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                app->setQuitOnLastWindowClosed(true);
                if (qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen"))
                    QTimer::singleShot(0, app, &QCoreApplication::quit);
                app->exec();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pcp063-host: the module failed: %s\n", e.what());
        status = 1;
    }
    libExit();
    dlclose(module);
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
    parser.process(arguments);
    options.conninfo = parser.value(conninfo);
    options.library = parser.isSet(library) ? parser.value(library) : defaultLibrary();
    options.language = parser.value(language).toInt();
    options.company = parser.value(company).toInt();
    options.form = parser.value(form);
    options.qt = parser.value(qt);
    options.repeat = std::max(1, parser.value(repeat).toInt());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Options options;
    std::unique_ptr<QCoreApplication> app;
    {
        // The parser needs an application; then the host keeps the kind it was asked for.
        QCoreApplication::setApplicationName(QStringLiteral("pcp063-host"));
        QCoreApplication parsing(argc, argv);
        parse(arguments, options);
    }
    if (options.qt == QStringLiteral("widgets"))
        app = std::make_unique<QApplication>(argc, argv);
    else if (options.qt == QStringLiteral("core"))
        app = std::make_unique<QCoreApplication>(argc, argv);

    Connection conn(PQconnectdb(options.conninfo.toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "pcp063-host: cannot connect: %s", PQerrorMessage(conn.get()));
        return 1;
    }
    std::printf("Connected to %s as %s\n", PQdb(conn.get()), PQuser(conn.get()));
    int status = 0;
    for (int i = 0; i < options.repeat && status == 0; ++i)
        status = runOnce(conn.get(), options);
    if (!exec(conn.get(), "SELECT 1")) {
        std::fprintf(stderr, "pcp063-host: the host's session is no longer usable\n");
        return 1;
    }
    std::printf("The host's session is still open and usable\n");
    return status;
}
