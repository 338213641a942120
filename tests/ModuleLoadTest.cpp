// The built libpcp063.so, loaded and unloaded the way the ERP does it.
#include <dlfcn.h>

#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"

using namespace pcp063::test;

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using OpenFormFn = void (*)(void*, bool);
using LibExitFn = void (*)();

// The members initialise in the order they are declared, so the handle must stay first: each
// symbol lookup reads it, and a failed load leaves all three functions null instead of looking
// them up. RTLD_NOW makes an unresolved symbol fail here rather than at its first call.
struct Module {
    void* handle = dlopen(PCP063_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    DBSyncFn dbSync = handle ? reinterpret_cast<DBSyncFn>(dlsym(handle, "DBSync")) : nullptr;
    OpenFormFn openForm = handle ? reinterpret_cast<OpenFormFn>(dlsym(handle, "Ex_F_RMapa_SIGSIF_PCP063")) : nullptr;
    LibExitFn libExit = handle ? reinterpret_cast<LibExitFn>(dlsym(handle, "LibExit")) : nullptr;
    ~Module()
    {
        if (handle)
            dlclose(handle);
    }
};

TEST(ModuleLoad, LoadSyncExitAndUnloadRepeatedlyLeaveNothingBehind)
{
    Connection host = connectTestDatabase();
    const auto widgetsBefore = QApplication::allWidgets().size();
    for (int round = 0; round < 5; ++round) {
        // One row goes in per round and the table must be empty after the fifth, so rows left
        // behind by any round show up in the final count.
        run(host.get(), QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) "
                                       "values ('*BDE*LANGUAGE', '2', 1)"));
        // Scoped to the loop body: the destructor closes the library at the end of each round,
        // before the next one opens it again.
        Module module;
        ASSERT_NE(module.handle, nullptr) << dlerror();
        ASSERT_TRUE(module.dbSync && module.openForm && module.libExit);
        // the host runs a QApplication: the module started at load time
        EXPECT_GT(QApplication::allWidgets().size(), widgetsBefore);
        module.dbSync(nullptr, host.get(), nullptr);
        module.openForm(nullptr, false);
        module.libExit();
        // Checked while the library is still loaded, so the windows must be gone through LibExit
        // itself, not through the unloading.
        EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
    }
    // PQstatus only reports the state libpq last recorded; the query after it proves that the
    // session still answers.
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(scalar(host.get(), QStringLiteral("select count(*) from tavro.tavro_session")), QStringLiteral("0"));
}

TEST(ModuleLoad, UnloadingWithoutLibExitStillFreesTheModulesWindows)
{
    Connection host = connectTestDatabase();
    const auto widgetsBefore = QApplication::allWidgets().size();
    {
        // The inner block ends the module's life before the widgets are counted, with dlclose as
        // the only cleanup.
        Module module;
        ASSERT_NE(module.handle, nullptr) << dlerror();
        module.dbSync(nullptr, host.get(), nullptr);
        module.openForm(nullptr, false);
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
}

TEST(ModuleLoad, ErrorsReachTheHostAsStandardExceptions)
{
    Module module;
    ASSERT_NE(module.handle, nullptr) << dlerror();
    // The exception is caught while the module is still loaded, since its type and message may
    // live in the library.
    try {
        module.dbSync(nullptr, nullptr, nullptr);
        FAIL() << "DBSync accepted a null handle";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Conexão com o banco inválida: nenhuma foi passada");
    }
    module.libExit();
}

QString runHost(const QStringList& arguments, int& exitCode)
{
    QProcess host;
    // Error output is merged in, so the tests can search one text for everything the host prints.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(PCP063_HOST_PATH),
               QStringList{QStringLiteral("--library"), QStringLiteral(PCP063_MODULE_PATH)} + arguments);
    host.waitForFinished(60000);
    // A crash becomes -1, distinct from the 0 and 1 the tests expect.
    exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    return QString::fromUtf8(host.readAll());
}

// Needs a separate process, because this one already runs a QApplication.
TEST(ModuleLoad, AHostWithoutQtGetsTheModulesOwnApplication)
{
    int exitCode = 0;
    const QString output = runHost({QStringLiteral("--qt"), QStringLiteral("none"), QStringLiteral("--form"),
                                    QStringLiteral("modeless"), QStringLiteral("--repeat"), QStringLiteral("3")},
                                   exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("LibExit: the module was unloaded")), 3);
    EXPECT_TRUE(output.contains(QStringLiteral("The host's session is still open and usable")));
}

TEST(ModuleLoad, AHostWithOnlyACoreApplicationGetsAClearError)
{
    int exitCode = 0;
    const QString output = runHost({QStringLiteral("--qt"), QStringLiteral("core")}, exitCode);
    EXPECT_EQ(exitCode, 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(
        "the module failed: The host runs a QCoreApplication or QGuiApplication; the module's windows need a "
        "QApplication")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("The host's session is still open and usable")));
}

} // namespace
