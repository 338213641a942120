/*
 * Keeps the exception's text, read as UTF-8, in sMensagemTecnica and shows it through the dialog
 * service with an Ok button.
 */
#include "forms/U_Erro.h"

#include "host/DialogService.h"

namespace pcp063 {

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E)
{
    sMensagemTecnica = QString::fromUtf8(E.what());
    dialogs().message(MessageKind::Error, windowTitle(), sMensagemTecnica, Ok);
}

} // namespace pcp063
