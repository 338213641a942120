#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>
#include <QUrl>

#include "ui/DialogService.h"

namespace pcp063::test {

// Records every dialog the module asks for and answers from a script, so no
// test ever waits on a modal window. Installs itself for its lifetime.
class ScriptedDialogService : public DialogService {
public:
    struct Request {
        QString kind; // "message", "modal", "url"
        MessageKind messageKind = MessageKind::Information;
        QString title;
        QString text;
        int buttons = 0;
        QString objectName; // the modal window's
        bool allowPrintToFile = false;
        int pageCount = 0;
    };

    ScriptedDialogService() { setDialogService(this); }
    ~ScriptedDialogService() override { setDialogService(nullptr); }

    // Answers for the coming message boxes, in order; Ok when none is left.
    std::deque<int> messageAnswers;
    // Runs while a modal window is "shown"; its result is the window's result.
    std::function<int(QDialog&)> onModal;
    bool urlOpens = true;

    std::vector<Request> requests;

    int message(MessageKind kind, const QString& title, const QString& text, int buttons) override;
    int execModal(QDialog& dialog) override;
    bool openUrl(const QUrl& url) override;
    // Answers the print dialog: `onPrint` may set the printer up (a file to
    // print to, a page range); without it the dialog is cancelled.
    std::function<bool(QPrinter&)> onPrint;
    bool printSetup(QPrinter& printer, bool allowPrintToFile, int pageCount) override;
    // Answers the save-file dialog; without it the dialog is cancelled.
    std::function<QString(const QString& initialPath, const QString& defaultSuffix)> onSaveFile;
    QString saveFileName(const QString& initialPath, const QString& defaultSuffix) override;
    // Answers each tick of a running statement; keeps waiting without it.
    std::function<bool(qint64 elapsedMs)> onStatementRunning;
    int statementTicks = 0;
    int statementsEnded = 0;
    bool statementRunning(qint64 elapsedMs) override;
    void statementEnded() override;

    std::vector<Request> messages() const;
};

} // namespace pcp063::test
