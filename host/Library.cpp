/*
 * Starts and stops the module inside a host program, takes over the host's database connection and
 * opens the map window. The entry points call startUp, which does its work once, so they need no
 * fixed order between them; shutDown undoes it all. DBSync also installs the error handler and
 * sets the language, both of which rest on objects made by startUp.
 */
#include "host/Library.h"

#include <QApplication>
#include <QGuiApplication>

#include "db/Errors.h"
#include "db/StatementWait.h"
#include "db/U_TAVRO.h"
#include "db/ValueText.h"
#include "deploy/ModuleVersion.h"
#include "host/QtTranslation.h"
#include "host/U_Erro.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"
#include "ui/TDataModule_Library.h"

namespace pcp063 {

TF_Erro* F_Erro = nullptr;
TF_RMapa_SIGSIF_PCP063* F_RMapa_SIGSIF_PCP063 = nullptr;

namespace {

ModuleApplication* g_application = nullptr;

// While a statement runs the window stays alive and offers to cancel it.
class DialogStatementWait : public StatementWait {
public:
    bool keepWaiting(std::chrono::milliseconds elapsed) override { return dialogs().statementRunning(elapsed.count()); }
    void finished() override { dialogs().statementEnded(); }
};
DialogStatementWait g_statementWait;

// Server and local clocks may differ by at most 0.125 day.
constexpr qint64 kClockToleranceMs = 3LL * 60 * 60 * 1000;

// QApplication keeps references to its argc and argv for its whole life.
int g_argc = 1;
char g_arg0[] = "pcp063";
char* g_argv[] = {g_arg0, nullptr};

// True when the module had to create the QApplication itself.
bool ensureQApplication()
{
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing) {
        if (!qobject_cast<QApplication*>(existing))
            throw Error(QStringLiteral(
                "The host runs a QCoreApplication or QGuiApplication; the module's windows need a QApplication"));
        // False tells shutDown to leave the application alone, since the host owns it.
        return false;
    }
    // Without a display Qt would abort the whole host: fall back to drawing
    // off screen, which still lets the module print and write files.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pointer need not be kept: QCoreApplication::instance() finds the object again when
    // shutDown deletes it.
    new QApplication(g_argc, g_argv);
    return true;
}

// The global is cleared before the delete, so code run by the destructor finds null instead of a
// half-destroyed object. Null input is fine.
template <typename T> void freeGlobal(T*& reference) noexcept
{
    T* object = reference;
    reference = nullptr;
    delete object;
}

} // namespace

ModuleApplication* ModuleApplication::instance()
{
    return g_application;
}

ModuleApplication::ModuleApplication(bool ownsQApplication) : m_ownsQApplication(ownsQApplication)
{
    setObjectName(QStringLiteral("Application"));
}

// Kept windows go first, while the shared forms and the data module still exist; a window already
// destroyed reads as null from its QPointer. The Qt texts were built on the data module's
// dispatcher, so they go before it, and the data module goes last.
ModuleApplication::~ModuleApplication()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        delete window.data();
    m_qtTexts.reset();
    freeGlobal(F_PesquisaGlobal);
    freeGlobal(F_PesquisaGlobal2);
    freeGlobal(F_PesquisaGlobal5);
    freeGlobal(F_PesquisaGlobal5Report);
    freeGlobal(F_Erro);
    freeGlobal(DataModule_Library);
}

void ModuleApplication::keepWindow(QWidget* window)
{
    m_windows.append(QPointer<QWidget>(window));
}

// g_application is set before the forms are made, so if one constructor throws, shutDown can free
// those already created and the next call starts afresh.
void ModuleApplication::startUp()
{
    if (g_application)
        return;
    const bool owns = ensureQApplication();
    g_application = new ModuleApplication(owns);
    try {
        F_PesquisaGlobal = new TF_PesquisaGlobal;
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
        F_Erro = new TF_Erro;
        DataModule_Library = new TDataModule_Library;
        g_application->m_qtTexts = std::make_unique<QtOwnTexts>(DataModule_Library->siLangDispatcher_Main);
    } catch (...) {
        shutDown();
        throw;
    }
    formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    setStatementWait(&g_statementWait);
}

// Loading does not create a QApplication: without one from the host, start-up waits for the first
// DBSync or map call.
void ModuleApplication::startUpAtLoad() noexcept
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    guarded([] { startUp(); });
}

// The hooks are removed first because the error handler uses F_Erro, which is about to be freed.
// Ownership is read before the object holding it is deleted. A second call finds no application
// and returns.
void ModuleApplication::shutDown() noexcept
{
    setExceptionHandler(nullptr);
    setStatementWait(nullptr);
    F_RMapa_SIGSIF_PCP063 = nullptr;
    ModuleApplication* application = g_application;
    g_application = nullptr;
    if (!application)
        return;
    const bool owns = application->m_ownsQApplication;
    delete application;
    if (owns)
        delete QCoreApplication::instance();
}

// The handle is adopted twice: first so that the session's parameters can be read, then again once
// they are set on the closed connection.
void DBSync(PGconn* hostHandle)
{
    ModuleApplication::startUp();
    setExceptionHandler([](const std::exception& e) { F_Erro->Translate(nullptr, e); });
    Database& db = DataModule_Library->Database1;
    db.close();
    db.adoptHandle(hostHandle);
    const QString hostParams = ParametrosSessao();
    // The parameter list may only change while the connection is closed;
    // detaching leaves the host's own connection open.
    db.detachHandle();
    db.setParams(hostParams.split(u'\n', Qt::SkipEmptyParts));
    db.adoptHandle(hostHandle);
    bool ok = false;
    const int language = db.paramValue(QStringLiteral("LANGUAGE")).toInt(&ok);
    // A LANGUAGE that is missing or not a number fails toInt, and Portuguese is used.
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(ok ? language : LangDispatcher::kPortuguese);
}

bool clocksAgree(const QDateTime& server, const QDateTime& local)
{
    // The sign does not matter and the limit itself is accepted: 3 hours is 10,800,000 ms, so a
    // local clock exactly 3 hours ahead or behind still agrees.
    return std::abs(server.msecsTo(local)) <= kClockToleranceMs;
}

void Ex_F_RMapa_SIGSIF_PCP063(bool modal)
{
    ModuleApplication::startUp();
    auto form = std::make_unique<TF_RMapa_SIGSIF_PCP063>();
    F_RMapa_SIGSIF_PCP063 = form.get();
    QDateTime server;
    try {
        server = DataServidor();
        if (const QString behind = deploy::moduleObjectsBehind(); !behind.isEmpty())
            throw Error(behind);
    } catch (...) {
        F_RMapa_SIGSIF_PCP063 = nullptr;
        throw;
    }
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        // The window is registered before the unique_ptr lets go of it, so it has an owner at each
        // step; from here on the ModuleApplication destructor frees it.
        ModuleApplication::instance()->keepWindow(form.get());
        form.release()->show();
        return;
    }
    // In the modal case clocks too far apart bring only the warning, and the form is destroyed
    // without being shown.
    if (!clocksAgree(server, local)) {
        dialogs().message(MessageKind::Warning, QApplication::applicationDisplayName(),
                          QStringLiteral("Data/hora do servidor é muito diferente do computador local."), Ok);
    } else {
        dialogs().execModal(*form);
    }
    F_RMapa_SIGSIF_PCP063 = nullptr;
}

void LibExit() noexcept
{
    ModuleApplication::shutDown();
}

} // namespace pcp063
