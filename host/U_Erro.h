#pragma once

#include <exception>

#include <QDialog>
#include <QString>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace pcp063 {

// The error dialog and the module's exception handler once the host has
// handed over its session: the database words the message the user reads;
// accounting errors ("CTB_ONLINE") open the list of the inconsistencies
// recorded instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    void Translate(QObject* Sender, const std::exception& E);

    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;

    // The raw message of the last error shown, for the technical copy.
    QString sMensagemTecnica;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMessage(const QString& raw);
    void accountingError();
};

} // namespace pcp063
