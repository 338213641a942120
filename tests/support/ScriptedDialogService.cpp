/*
 * Stands in for the user: each dialog request is first appended to `requests` and then answered
 * from the queue or callback the test has set, or with a fixed default. Nothing is shown from
 * here. Statement ticks and ends are only counted, not recorded as requests.
 */
#include "tests/support/ScriptedDialogService.h"

#include <QDialog>

namespace pcp063::test {

int ScriptedDialogService::message(MessageKind kind, const QString& title, const QString& text, int buttons)
{
    requests.push_back({QStringLiteral("message"), kind, title, text, buttons, {}});
    // Ok is the answer to an unscripted box even when `buttons` does not offer it.
    if (messageAnswers.empty())
        return Ok;
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

int ScriptedDialogService::execModal(QDialog& dialog)
{
    requests.push_back(
        {QStringLiteral("modal"), MessageKind::Information, dialog.windowTitle(), {}, 0, dialog.objectName()});
    // The dialog's own exec() is not called, so only what onModal does to it happens.
    return onModal ? onModal(dialog) : QDialog::Rejected;
}

bool ScriptedDialogService::openUrl(const QUrl& url)
{
    requests.push_back({QStringLiteral("url"), MessageKind::Information, {}, url.toString(), 0, {}});
    return urlOpens;
}

// Copies, in the order asked; boxes requested later do not appear in a result already taken.
std::vector<ScriptedDialogService::Request> ScriptedDialogService::messages() const
{
    std::vector<Request> result;
    for (const Request& r : requests) {
        if (r.kind == QStringLiteral("message"))
            result.push_back(r);
    }
    return result;
}

} // namespace pcp063::test

namespace pcp063::test {

bool ScriptedDialogService::printSetup(QPrinter& printer, bool allowPrintToFile, int pageCount)
{
    Request request{QStringLiteral("print"), MessageKind::Information, {}, {}, 0, {}};
    request.allowPrintToFile = allowPrintToFile;
    request.pageCount = pageCount;
    requests.push_back(request);
    // Without a handler the printer stays untouched.
    return onPrint ? onPrint(printer) : false;
}

} // namespace pcp063::test

namespace pcp063::test {

QString ScriptedDialogService::saveFileName(const QString& initialPath, const QString& defaultSuffix)
{
    // The path is kept as the request's text; the suffix reaches only onSaveFile.
    requests.push_back({QStringLiteral("save"), MessageKind::Information, {}, initialPath, 0, {}});
    return onSaveFile ? onSaveFile(initialPath, defaultSuffix) : QString();
}

} // namespace pcp063::test

namespace pcp063::test {

bool ScriptedDialogService::statementRunning(qint64 elapsedMs)
{
    // Counted before the callback runs, which therefore sees 1 on the first tick.
    ++statementTicks;
    return onStatementRunning ? onStatementRunning(elapsedMs) : true;
}

void ScriptedDialogService::statementEnded()
{
    ++statementsEnded;
}

} // namespace pcp063::test
