#pragma once

#include <exception>

#include <QDialog>
#include <QString>

namespace pcp063 {

// The error dialog, the module's exception handler once the host has handed
// over its session. For now it shows the exception's own text in a message
// box titled "Mensagem"; the wording from the database and the accounting
// path come with the dialog's full form.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    void Translate(QObject* Sender, const std::exception& E);

    // The raw message of the last error shown.
    QString sMensagemTecnica;
};

} // namespace pcp063
