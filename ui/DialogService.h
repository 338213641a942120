#pragma once

#include <memory>

#include <QString>
#include <QUrl>

class QDialog;
class QPrinter;
class QProgressDialog;
class QWidget;

namespace pcp063 {

enum class MessageKind { Information, Warning, Error, Confirmation };

// Buttons of a message box; combine with |. The answer is one of them.
enum MessageButton : int {
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    AbortButton = 0x10,
    RetryButton = 0x20,
    IgnoreButton = 0x40,
    AllButton = 0x80,
    NoToAllButton = 0x100,
    YesToAllButton = 0x200,
    HelpButton = 0x400,
};

// Every message box, modal window and hand-over to a desktop program of the
// module goes through this interface. Production shows real Qt dialogs;
// tests install a scripted one that records the requests and answers them.
class DialogService {
public:
    virtual ~DialogService() = default;

    virtual int message(MessageKind kind, const QString& title, const QString& text, int buttons) = 0;
    // Shows `dialog` modally and returns its result code.
    virtual int execModal(QDialog& dialog) = 0;
    // Opens a file or address in the desktop's program for it; false when nothing could.
    virtual bool openUrl(const QUrl& url) = 0;
    // The print dialog for a document of `pageCount` pages; sets the printer
    // up (printer, copies, page range, or a file when `allowPrintToFile`).
    // False when the user cancelled.
    virtual bool printSetup(QPrinter& printer, bool allowPrintToFile, int pageCount) = 0;
    // The save-file dialog; the chosen path (with `defaultSuffix` added when
    // the name has none), or empty when cancelled.
    virtual QString saveFileName(const QString& initialPath, const QString& defaultSuffix) = 0;
    // A statement has been running for `elapsedMs`: a statement that runs
    // longer than a moment shows a progress window with a Cancel button.
    // False when the user cancelled it.
    virtual bool statementRunning(qint64 elapsedMs) = 0;
    virtual void statementEnded() = 0;
};

// Captions of the standard message boxes: titles for a box given none, and
// the buttons. The printable-report base's translation sets them.
struct MessageBoxTexts {
    QString warning = QStringLiteral("Warning");
    QString error = QStringLiteral("Error");
    QString information = QStringLiteral("Information");
    QString confirm = QStringLiteral("Confirm");
    QString yes = QStringLiteral("&Yes");
    QString no = QStringLiteral("&No");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString abort = QStringLiteral("&Abort");
    QString retry = QStringLiteral("&Retry");
    QString ignore = QStringLiteral("&Ignore");
    QString all = QStringLiteral("&All");
    QString noToAll = QStringLiteral("N&o to All");
    QString yesToAll = QStringLiteral("Yes to &All");
    QString help = QStringLiteral("&Help");
};
MessageBoxTexts& messageBoxTexts();

// The service in force: the Qt one unless a test installed another.
DialogService& dialogs();
// Installs `service` (the module does not own it); nullptr restores the Qt one.
void setDialogService(DialogService* service);

// The real dialogs.
class QtDialogService : public DialogService {
public:
    QtDialogService();
    ~QtDialogService() override;
    int message(MessageKind kind, const QString& title, const QString& text, int buttons) override;
    int execModal(QDialog& dialog) override;
    bool openUrl(const QUrl& url) override;
    bool printSetup(QPrinter& printer, bool allowPrintToFile, int pageCount) override;
    QString saveFileName(const QString& initialPath, const QString& defaultSuffix) override;
    bool statementRunning(qint64 elapsedMs) override;
    void statementEnded() override;

private:
    std::unique_ptr<QProgressDialog> m_progress;
};

} // namespace pcp063
