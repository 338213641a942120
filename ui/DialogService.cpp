/*
 * Shows the module's dialogs through Qt and lets another service take their place. Callers reach
 * the service through dialogs(), which picks the installed one or a shared QtDialogService on
 * every call. Most methods open a modal dialog and turn its outcome into a plain result, while
 * statementRunning and statementEnded share one progress window that lives from the first slow
 * report to the end of the statement.
 */
#include "ui/DialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

namespace pcp063 {

namespace {

// Not owned: an installed service must be replaced, or reset with nullptr, before it is destroyed.
DialogService* g_installed = nullptr;

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageBoxTexts& messageBoxTexts()
{
    static MessageBoxTexts texts;
    return texts;
}

DialogService& dialogs()
{
    static QtDialogService qtDialogs;
    return g_installed ? *g_installed : qtDialogs;
}

void setDialogService(DialogService* service)
{
    g_installed = service;
}

int QtDialogService::message(MessageKind kind, const QString& title, const QString& text, int buttons)
{
    const MessageBoxTexts& texts = messageBoxTexts();
    QString shownTitle = title;
    if (shownTitle.isEmpty()) {
        // The order must follow MessageKind, whose value is the index: Warning is 1 and picks
        // texts.warning.
        const QString titles[] = {texts.information, texts.warning, texts.error, texts.confirm};
        shownTitle = titles[static_cast<int>(kind)];
    }
    QMessageBox box(iconFor(kind), shownTitle, text, QMessageBox::NoButton, QApplication::activeWindow());
    // "All" has no standard button of its own; Qt's "Apply" stands in for it.
    const std::tuple<int, QMessageBox::StandardButton, QString> map[] = {
        {Ok, QMessageBox::Ok, texts.ok},
        {Cancel, QMessageBox::Cancel, texts.cancel},
        {Yes, QMessageBox::Yes, texts.yes},
        {No, QMessageBox::No, texts.no},
        {AbortButton, QMessageBox::Abort, texts.abort},
        {RetryButton, QMessageBox::Retry, texts.retry},
        {IgnoreButton, QMessageBox::Ignore, texts.ignore},
        {AllButton, QMessageBox::Apply, texts.all},
        {NoToAllButton, QMessageBox::NoToAll, texts.noToAll},
        {YesToAllButton, QMessageBox::YesToAll, texts.yesToAll},
        {HelpButton, QMessageBox::Help, texts.help}};
    // `buttons` is a bit mask: Yes | No is 0xC, which matches the 0x4 and 0x8 entries and adds two
    // buttons.
    for (const auto& [ours, qt, caption] : map) {
        if (buttons & ours)
            box.addButton(qt)->setText(caption);
    }
    // A mask with no known bit would leave the box without a button, so it gets OK.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok)->setText(texts.ok);
    const int answer = box.exec();
    // exec() returns Qt's button value; the same table turns it back into ours, so Apply comes
    // back as AllButton. An answer that matches no entry counts as Cancel.
    for (const auto& [ours, qt, caption] : map) {
        if (answer == qt)
            return ours;
    }
    return Cancel;
}

int QtDialogService::execModal(QDialog& dialog)
{
    return dialog.exec();
}

bool QtDialogService::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace pcp063

namespace pcp063 {

bool QtDialogService::printSetup(QPrinter& printer, bool allowPrintToFile, int pageCount)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A page count of 0 or less still gives the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

QString QtDialogService::saveFileName(const QString& initialPath, const QString& defaultSuffix)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!initialPath.isEmpty())
        dialog.selectFile(initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace pcp063

namespace pcp063 {

namespace {

// A statement shorter than this shows no window at all.
constexpr qint64 kProgressDelayMs = 700;

} // namespace

QtDialogService::QtDialogService() = default;
QtDialogService::~QtDialogService() = default;

bool QtDialogService::statementRunning(qint64 elapsedMs)
{
    // A quick statement lets no event through: nothing of the window can
    // run in the middle of it.
    if (elapsedMs < kProgressDelayMs)
        return true;
    if (!m_progress) {
        // Minimum and maximum both 0 make the bar a busy indicator, as the length of a statement
        // is unknown.
        m_progress = std::make_unique<QProgressDialog>(QStringLiteral("Consultando o banco de dados..."),
                                                       QStringLiteral("Cancelar"), 0, 0, QApplication::activeWindow());
        m_progress->setObjectName(QStringLiteral("F_Aguarde"));
        m_progress->setWindowTitle(QStringLiteral("Aguarde"));
        // Events are processed while the statement runs; modality keeps user input from reaching
        // the other windows and starting something in the middle of it.
        m_progress->setWindowModality(Qt::ApplicationModal);
        // The delay has already passed by now, so Qt must not add its own.
        m_progress->setMinimumDuration(0);
        m_progress->show();
    }
    QApplication::processEvents();
    // The pointer is tested again because an event handler may have ended the statement and reset
    // it; that counts as not cancelled.
    return !(m_progress && m_progress->wasCanceled());
}

void QtDialogService::statementEnded()
{
    // Also drops the cancelled state, so the next statement starts afresh. Does nothing when no
    // window was shown.
    m_progress.reset();
}

} // namespace pcp063
