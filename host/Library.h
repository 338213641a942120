#pragma once

#include <memory>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <libpq-fe.h>

namespace pcp063 {

class TF_Erro;
class TF_RMapa_SIGSIF_PCP063;
class QtOwnTexts;

// The module-wide objects, alive from start-up to LibExit (the search
// dialogs and the data module are declared by their own rooms).
extern TF_Erro* F_Erro;
// The map form most recently opened by the entry point.
extern TF_RMapa_SIGSIF_PCP063* F_RMapa_SIGSIF_PCP063;

// The module's application object: owns the module-wide objects and every
// window the module leaves open, and the QApplication when the module had
// to create one.
class ModuleApplication : public QObject {
    Q_OBJECT
public:
    static ModuleApplication* instance();

    // Creates the module-wide objects in their fixed order; does nothing when
    // they exist. Needs a QApplication: uses the host's, creates one when the
    // process has no Qt application at all, and refuses a QCoreApplication
    // or QGuiApplication.
    static void startUp();
    // Start-up at load time, only when the host already runs a QApplication;
    // otherwise it waits for the first export call. Never throws.
    static void startUpAtLoad() noexcept;
    // Frees every window and object of the module in creation order, then
    // the QApplication if the module created it.
    static void shutDown() noexcept;

    // A non-modal window that lives until shutDown.
    void keepWindow(QWidget* window);
    bool ownsQApplication() const { return m_ownsQApplication; }

private:
    explicit ModuleApplication(bool ownsQApplication);
    ~ModuleApplication() override;

    bool m_ownsQApplication;
    QVector<QPointer<QWidget>> m_windows;
    std::unique_ptr<QtOwnTexts> m_qtTexts;
};

// The three exports' work, callable without the loaded library.
void DBSync(PGconn* hostHandle);
void Ex_F_RMapa_SIGSIF_PCP063(bool modal);
// The modal map form opens only while the server's clock and the local one
// are at most three hours apart (exactly three hours passes).
bool clocksAgree(const QDateTime& server, const QDateTime& local);
void LibExit() noexcept;

} // namespace pcp063
