/*
 * Turns a caught exception into something the user can act on. Translate looks at the exception's
 * text and takes one of two paths: ordinary errors are worded by a database function and shown in
 * this dialog, while accounting errors are recorded, listed in a separate form and then cleared
 * from the database. The dialog object is filled again for each error, so its memo and
 * sMensagemTecnica hold the latest one shown. The copy command later reads both, which is why they
 * are set before the dialog opens.
 */
#include "host/U_Erro.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounting/U_ProcessarContabilizacaoInconsistencia.h"
#include "db/Query.h"
#include "ui/DialogService.h"

namespace pcp063 {

namespace {

const QString kSqlMensagemErro = QStringLiteral("select tavro.pkg_erro_mensagem_erro(:1) mensagem");
const QString kSqlGravaInconsistencia =
    QStringLiteral("CALL tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia()");
const QString kSqlZeraInconsistencia =
    QStringLiteral("CALL tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia()");
// Has no WHERE: the whole table is emptied, not just the rows of one error.
const QString kSqlApagaInconsistencias = QStringLiteral("DELETE FROM TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO");
const QColor kNavy(0, 0, 128);

// Catches nothing, so a failing statement reaches the caller as an exception.
void execute(const QString& sql)
{
    Query query;
    query.setSqlText(sql);
    query.execSql();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // Frameless means no title bar or close button: the user leaves through OK, the menu, Return
    // or Esc, and paintEvent draws the edge.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    // Child widgets inherit this palette: Text colours the memo, ButtonText the OK button.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, kNavy);
    white.setColor(QPalette::ButtonText, kNavy);
    setPalette(white);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image2->setFixedSize(53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Replaces the text edit's built-in menu with a signal, which opens PopupMenu1 below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->setMinimumSize(380, 110);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setMinimumSize(80, 26);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* copy = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    copy->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    QAction* close = PopupMenu1->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    close->setShortcut(QKeySequence(Qt::Key_Return));
    close->setShortcutContext(Qt::WindowShortcut);
    // A popup menu's shortcut does not fire while the action belongs to the menu alone; adding it
    // to the dialog lets Return close the window with the menu shut.
    addAction(close);
    connect(copy, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
    connect(close, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    auto* text = new QHBoxLayout;
    text->addWidget(Image2, 0, Qt::AlignTop);
    text->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addLayout(text, 1);
    layout->addLayout(buttons);
    resize(480, 200);
}

void TF_Erro::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The frameless dialog's own border, in the text's navy.
    QPainter painter(this);
    // A 2-pixel pen straddles its line, so the 1-pixel inset keeps the stroke inside: at 480
    // pixels wide it covers 0 to 2 and 478 to 480.
    painter.setPen(QPen(kNavy, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void TF_Erro::SpeedButton1Click()
{
    // Ends the modal run but does not delete the dialog, which can be shown again.
    done(QDialog::Accepted);
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E)
{
    const QString raw = QString::fromUtf8(E.what());
    // The marker may stand anywhere in the text but must be in capitals: "ctb_online" goes to
    // showMessage.
    if (raw.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive))
        accountingError();
    else
        showMessage(raw);
}

void TF_Erro::showMessage(const QString& raw)
{
    sMensagemTecnica = raw;
    QString shown;
    try {
        Query query;
        query.setSqlText(kSqlMensagemErro);
        // The error text travels as a parameter, not pasted into the SQL, so quotes in it cannot
        // break the statement.
        query.param(QStringLiteral("1")).setText(raw);
        query.open();
        shown = query.field(QStringLiteral("mensagem")).asString();
    } catch (const std::exception& failure) {
        // The database could not word it (the connection is gone, the
        // function is missing): the user still reads the error itself, and
        // the technical copy carries both.
        shown = raw;
        sMensagemTecnica = raw + QStringLiteral("\r\n\r\nA mensagem não pôde ser traduzida pelo banco de dados: ") +
                           QString::fromUtf8(failure.what());
    }
    // Outside the try, so a failure while showing the dialog is not mistaken for a failed
    // translation.
    Memo1->setPlainText(shown);
    dialogs().execModal(*this);
}

void TF_Erro::accountingError()
{
    execute(kSqlGravaInconsistencia);
    // Shared by the normal and the failing way out. The form goes first, before the rows it lists
    // are deleted; the pointer is nulled so that nothing reaches the deleted form.
    auto finish = [] {
        delete F_ProcessarContabilizacaoInconsistencia;
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        execute(kSqlZeraInconsistencia);
        execute(kSqlApagaInconsistencias);
    };
    try {
        F_ProcessarContabilizacaoInconsistencia = new TF_ProcessarContabilizacaoInconsistencia;
        F_ProcessarContabilizacaoInconsistencia->refresh();
        // With no rows recorded no window opens, yet the clean-up still runs.
        if (F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.recordCount() > 0)
            dialogs().execModal(*F_ProcessarContabilizacaoInconsistencia);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QString shown = Memo1->toPlainText();
    // The memo gives bare line feeds; "a\nb" becomes "a\r\nb", matching the line ends added below.
    shown.replace(u'\n', QStringLiteral("\r\n"));
    const QStringList items = {QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                               QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    // Each item ends its own line, and the empty third one leaves a blank line between the two
    // sections.
    QString text;
    for (const QString& item : items)
        text += item + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
}

} // namespace pcp063
