/*
 * Answers the module's requests for message boxes, modal windows, opening addresses and printer
 * setup with Qt's own dialogs. Callers go through dialogs(), which returns the service installed
 * by setDialogService or, without one, a shared Qt service made on first use.
 */
#include "host/DialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace pcp063 {

namespace {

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

DialogService& dialogs()
{
    static QtDialogService qtDialogs;
    return g_installed ? *g_installed : qtDialogs;
}

void setDialogService(DialogService* service)
{
    // Null brings the Qt service back. The object is not deleted here, so it must outlive its time
    // as the installed service.
    g_installed = service;
}

// The buttons are bit flags: Yes | No adds two buttons, and 0 gives a lone Ok. An answer that
// matches no entry of the map counts as Cancel.
int QtDialogService::message(MessageKind kind, const QString& title, const QString& text, int buttons)
{
    QMessageBox box(iconFor(kind), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    const std::pair<int, QMessageBox::StandardButton> map[] = {
        {Ok, QMessageBox::Ok}, {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes}, {No, QMessageBox::No}};
    for (const auto& [ours, qt] : map) {
        if (buttons & ours)
            box.addButton(qt);
    }
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    const int answer = box.exec();
    for (const auto& [ours, qt] : map) {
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
    // An unknown count of 0 gives the range 1 to 1, not an inverted one.
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace pcp063
