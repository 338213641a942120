/*
 * Builds the preview window around a report viewer and ties the viewer to the page field, paging
 * buttons, zoom list, popup menu and status line. Showing the window moves the focus to the page
 * field, and that focus starts generating the report, once per showing, with Executed as the flag.
 * From then on the viewer's signals write the page number and status, while the field sends page
 * numbers back. The field's key handler also scrolls and turns pages, so the zoom list returns the
 * focus to it after a choice.
 */
#include "forms/U_Preview.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/NumEdit.h"
#include "db/Errors.h"
#include "db/ValueText.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

TF_Preview* F_Preview = nullptr;

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                        QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    // A click must leave the focus in the page field: its key handler scrolls the viewer, and its
    // exit handler jumps to the page typed there.
    button->setFocusPolicy(Qt::NoFocus);
    if (!caption.isEmpty()) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The bar is 55 pixels high and its layout keeps 2 above and 2 below, which leaves 51: a
        // captioned button of 50 just fits. Raise the bar's height along with this one.
        button->setMinimumHeight(50);
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
        button->setPalette(p);
    }
    return button;
}

QWidget* captionedGroup(QWidget* parent, QLabel* caption, const QList<QWidget*>& widgets)
{
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(2);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (QWidget* w : widgets)
        row->addWidget(w);
    // The widgets arrive as children of the tool bar. Adding their row to the group's layout makes
    // the group their parent, so they are shown and freed with it.
    column->addLayout(row);
    // The group keeps its controls side by side; the tool bar's spare room
    // goes to its end.
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return group;
}

// The zoom list's items, in their order, with what each does to the viewer.
struct ZoomItem {
    const char16_t* text;
    report::ReportViewer::ZoomSetting setting;
    int percentage;
};
// The percentage counts only in rows whose setting is Percentage; the 0 of the first two rows is
// never used. AdrockComboBox1Change finds a row by its text and stops at the first match, so no
// two rows may share a text. Two texts may share a zoom, as "Tamanho Normal" and "100%" do.
constexpr ZoomItem kZoomItems[] = {
    {u"Largura da Página", report::ReportViewer::ZoomSetting::PageWidth, 0},
    {u"Página Inteira", report::ReportViewer::ZoomSetting::WholePage, 0},
    {u"Tamanho Normal", report::ReportViewer::ZoomSetting::Percentage, 100},
    {u"10%", report::ReportViewer::ZoomSetting::Percentage, 10},
    {u"25%", report::ReportViewer::ZoomSetting::Percentage, 25},
    {u"50%", report::ReportViewer::ZoomSetting::Percentage, 50},
    {u"75%", report::ReportViewer::ZoomSetting::Percentage, 75},
    {u"100%", report::ReportViewer::ZoomSetting::Percentage, 100},
    {u"150%", report::ReportViewer::ZoomSetting::Percentage, 150},
};

} // namespace

// Makes the controls first, then lays them out, and connects the handlers last, so that setting
// the initial values calls none of them.
TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(55);
    B_Sair = toolButton(toolBar, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                        QStyle::SP_DialogCloseButton);
    B_Imprime = toolButton(toolBar, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"), QStyle::SP_FileDialogContentsView);
    Label2 = new QLabel(QStringLiteral("Paginação"), toolBar);
    SpeedButton3 = toolButton(toolBar, QStringLiteral("SpeedButton3"), {}, QStringLiteral("Primeira página"),
                              QStyle::SP_MediaSkipBackward);
    SpeedButton4 = toolButton(toolBar, QStringLiteral("SpeedButton4"), {}, QStringLiteral("Página anterior"),
                              QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(toolBar);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    NumEdit1->setFont(pageFont);
    NumEdit1->setFixedWidth(60);
    SpeedButton5 = toolButton(toolBar, QStringLiteral("SpeedButton5"), {}, QStringLiteral("Próxima página"),
                              QStyle::SP_MediaSeekForward);
    SpeedButton6 = toolButton(toolBar, QStringLiteral("SpeedButton6"), {}, QStringLiteral("Última página"),
                              QStyle::SP_MediaSkipForward);
    Label3 = new QLabel(QStringLiteral("Zoom"), toolBar);
    AdrockComboBox1 = new QComboBox(toolBar);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // The first item added moves the list's index from -1 to 0. No handler is connected yet, so
    // this does not touch the viewer, which is created further down.
    for (const ZoomItem& item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf16(item.text));

    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addSpacing(12);
    bar->addWidget(captionedGroup(toolBar, Label2, {SpeedButton3, SpeedButton4, NumEdit1, SpeedButton5, SpeedButton6}));
    bar->addSpacing(12);
    bar->addWidget(captionedGroup(toolBar, Label3, {AdrockComboBox1}));
    bar->addStretch(1);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    L_Status = new QLabel(QStringLiteral("..."), panel);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    // Tall enough for the whole line, descenders included.
    panel->setFixedHeight(L_Status->fontMetrics().height() + 6);
    auto* status = new QHBoxLayout(panel);
    status->setContentsMargins(4, 0, 4, 0);
    status->addWidget(L_Status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(panel);

    setTabOrder(NumEdit1, AdrockComboBox1);
    buildPopupMenu();

    NumEdit1->OnEnter = [this] { NumEdit1Enter(); };
    NumEdit1->OnExit = [this] { NumEdit1Exit(); };
    NumEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); };
    // Qt does not support exceptions that pass through its signal delivery, so the handlers
    // connected here do their work inside guarded.
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            [this] { guarded([this] { ppViewer1PageChange(); }); });
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            [this] { guarded([this] { ppViewer1StatusChange(); }); });
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { AdrockComboBox1Change(); }); });
    // Choosing the item already shown changes no index, and still ends the choice.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this] { guarded([this] { AdrockComboBox1Change(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { guarded([this] { ppViewer1->firstPage(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { guarded([this] { ppViewer1->priorPage(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { guarded([this] { ppViewer1->nextPage(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { guarded([this] { ppViewer1->lastPage(); }); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guarded([this] { ppViewer1->print(); }); });
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
}

TF_Preview::~TF_Preview()
{
    // The page field loses the focus while the window is taken apart; its
    // handlers must not reach this half-destroyed form.
    NumEdit1->OnEnter = nullptr;
    NumEdit1->OnExit = nullptr;
    NumEdit1->OnKeyDown = nullptr;
}

// One helper makes each entry with its shortcut. Printing and closing go through the buttons' own
// click, so button, menu and shortcut share one path, and a disabled button would also stop its
// menu entry.
void TF_Preview::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString& name, const QString& caption, const QKeySequence& shortcut, auto action) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a); // the shortcut works anywhere in the window
        // The action is copied into the slot because the helper has long returned when the entry
        // is triggered.
        connect(a, &QAction::triggered, this, [action] { guarded(action); });
    };
    item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
         [this] { B_Imprime->click(); });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G),
         [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
         [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), [this] { B_Sair->click(); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

// Only hands the report to the viewer and shows the window; generation starts later, when the page
// field gets the focus. The viewer is given the report's address, so the report must stay alive
// until the modal call returns.
void TF_Preview::Execute(report::Report& Report)
{
    ppViewer1->setReport(&Report);
    // Fill the screen also where no window manager maximises windows.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    dialogs().execModal(*this);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow has to run before the focus moves. It clears Executed, and with the flag still set
    // from an earlier showing NumEdit1Enter would return at once and the new report would not be
    // generated.
    guarded([this] { FormShow(); });
    NumEdit1->setFocus(Qt::TabFocusReason);
}

// The blocker lasts until the function ends. Without it, going back from "50%" to the first item
// would run AdrockComboBox1Change, which also moves the focus to the page field before showEvent
// does.
void TF_Preview::FormShow()
{
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1); // the viewer already starts at page width
    AdrockComboBox1->setCurrentIndex(0);
}

// With no report set it returns and leaves Executed false, so a later focus can still start the
// generation.
void TF_Preview::NumEdit1Enter()
{
    if (Executed || !ppViewer1->report())
        return;
    // Once per showing, even when it fails: a report that cannot be made
    // would otherwise fail again each time the field gets the focus back
    // from the message. The preview of a report that failed closes.
    Executed = true;
    try {
        ppViewer1->report()->print();
    } catch (...) {
        // Queued, so the window closes from the event loop and not inside the focus handler that
        // is still running. The exception goes on to the caller, which can then report it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        throw;
    }
}

// Runs both when the field loses the focus and when Enter is pressed in it. In a report of 12
// pages, typing 99 shows page 12, and the field is then set to 12.
void TF_Preview::NumEdit1Exit()
{
    // The value goes through its text, as an integer: a page number with
    // decimals is not one.
    const QString text = shortestNumber(NumEdit1->value(), formatSettings().decimalSeparator);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    ppViewer1->gotoPage(page);
    // A number out of the report lands on its first or last page; when that
    // is the page already shown no page change says so: show it here.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1PageChange()
{
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

// A new choice runs this twice, for the index change and for the activation; the second run sets
// the same zoom again. The last line gives the focus back to the page field, so the arrow keys
// scroll the page instead of changing the zoom.
void TF_Preview::AdrockComboBox1Change()
{
    const QString text = AdrockComboBox1->currentText();
    for (const ZoomItem& item : kZoomItems) {
        if (text != QString::fromUtf16(item.text))
            continue;
        if (item.setting == report::ReportViewer::ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(item.percentage);
        else
            ppViewer1->setZoomSetting(item.setting);
        break;
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// The key comes by reference: setting it to 0 marks it as used, so the field does not act on it
// too. Keys not handled here leave unchanged and reach the field as normal input.
void TF_Preview::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    const int bottom = vertical->maximum(); // position = range - client height
    // Only these four modifiers are compared. The keypad flag is left out, so Ctrl+Home on the
    // numeric keypad counts as well, while Ctrl+Shift+Home does not and just scrolls to the top.
    const bool ctrlOnly =
        (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return; // the field itself then refuses the character
    case Qt::Key_Up:
        // The scroll bar keeps values within its range, so no check is needed: at 5 with a step of
        // 20 the result of -15 becomes 0.
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_PageUp:
        if (vertical->value() == 0) {
            ppViewer1->priorPage();
            // The maximum is read again here, not taken from bottom, because the page just shown
            // may have a different scroll range.
            vertical->setValue(vertical->maximum());
        } else {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        // With a maximum of 900 and a step of 20, PageDown at 800 asks for 1000 and stops at 900;
        // the next press finds the bottom and goes to the top of the next page. A page that fits
        // the window has a maximum of 0, so there the first press already turns it.
        if (vertical->value() == bottom) {
            ppViewer1->nextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_Home:
        // Ctrl+Home goes to the first page of the report, Home alone to the top of the current
        // page; End mirrors this.
        if (ctrlOnly)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->lastPage();
        else
            vertical->setValue(bottom);
        break;
    default:
        // Returns before the line that clears the key, so digits and editing keys still work in
        // the field.
        return;
    }
    key = 0;
}

} // namespace pcp063
