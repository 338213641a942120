#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "controls/Beep.h"
#include "controls/NumEdit.h"
#include "tests/support/QtPrinters.h"

using namespace pcp063;

namespace {

// A window with the field under test and another field to move the focus to.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setBeepHandler([this] { ++beeps; });
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { setBeepHandler(nullptr); }

    void focus(QWidget* w)
    {
        w->setFocus();
        QCoreApplication::processEvents();
    }
    // Types into the field with the caret at `caret` and nothing selected.
    void typeAt(int caret, const char* keys)
    {
        focus(edit);
        edit->setCursorPosition(caret);
        QTest::keyClicks(edit, QString::fromUtf8(keys));
    }

    QWidget window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;
};

TEST_F(NumEditTest, ReadsOnlyDigitsAndTheFirstDecimalSeparator)
{
    const std::pair<const char*, double> cases[] = {
        {"1.234.567,89", 1234567.89},
        {"1,2,3", 1.23},
        {"-12,5", -12.5},
        {"- 3", -3},
        {"12-", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"R$ 1.000", 1000},
    };
    for (const auto& [text, expected] : cases) {
        edit->setText(QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(edit->value(), expected) << text;
    }
}

TEST_F(NumEditTest, PastedTextWithSeparatorsReadsAsItsNumber)
{
    focus(edit);
    QGuiApplication::clipboard()->setText(QStringLiteral("1.234.567,89"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(edit->value(), 1234567.89);
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, FocusShowsThePlainNumberAllSelected)
{
    edit->setValue(1234567.5);
    focus(other);
    focus(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("1234567,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1234568"));
}

TEST_F(NumEditTest, MinusTogglesTheSignInPlace)
{
    edit->setDecimals(0);
    edit->setValue(0);
    typeAt(1, "-");
    EXPECT_EQ(edit->text(), QStringLiteral("0")); // zero stays as it is

    edit->setText(QString());
    typeAt(0, "-5");
    EXPECT_EQ(edit->text(), QStringLiteral("-5")); // an empty field starts a negative number

    edit->setText(QStringLiteral("123"));
    typeAt(1, "-");
    EXPECT_EQ(edit->text(), QStringLiteral("-123"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, RefusesWhatWouldMakeABadNumber)
{
    edit->setDecimals(0);
    edit->setText(QStringLiteral("12"));
    typeAt(2, ",x");
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 2); // no decimals here, and no letters anywhere

    edit->setText(QStringLiteral("-5"));
    typeAt(0, "3");
    EXPECT_EQ(edit->text(), QStringLiteral("-5")); // nothing in front of the minus sign
    EXPECT_EQ(beeps, 3);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("-5")); // Enter beeps and inserts nothing
    EXPECT_EQ(beeps, 4);
}

TEST_F(NumEditTest, KeepsTheDecimalPartToItsDecimals)
{
    edit->setDecimals(2);
    edit->setText(QStringLiteral("12,34"));
    typeAt(0, ".");
    EXPECT_EQ(edit->cursorPosition(), 3); // a second separator only moves the caret

    edit->setText(QStringLiteral("12345"));
    typeAt(1, ".");
    EXPECT_EQ(edit->text(), QStringLiteral("1,23"));

    typeAt(4, "5");
    EXPECT_EQ(edit->text(), QStringLiteral("1,23")); // full at the end: refused
    EXPECT_EQ(beeps, 1);
    typeAt(2, "9");
    EXPECT_EQ(edit->text(), QStringLiteral("1,92")); // full before the end: the last digit makes room
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("1,2"));
}

TEST_F(NumEditTest, AValueOutOfRangeKeepsTheFocus)
{
    int exits = 0;
    int outOfRange = 0;
    edit->OnExit = [&] { ++exits; };
    edit->setMinValue(1);
    edit->setMaxValue(99);
    edit->setValue(100);
    focus(edit);
    focus(other);
    QTRY_VERIFY(edit->hasFocus());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(beeps, 1);

    edit->OnOutOfRange = [&] { ++outOfRange; };
    focus(other);
    QTRY_VERIFY(edit->hasFocus());
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(beeps, 1);

    edit->setValue(50);
    focus(other);
    QTest::qWait(20);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
}

// Another window taking the activation (a search dialog opened with F3,
// another program) moves no focus inside the form: the field's exit check
// and its enter handling stay out of it.
TEST_F(NumEditTest, LosingTheWindowsActivationIsNoExitOrEnter)
{
    int enters = 0, exits = 0, outOfRange = 0;
    edit->OnEnter = [&] { ++enters; };
    edit->OnExit = [&] { ++exits; };
    edit->OnOutOfRange = [&] { ++outOfRange; };
    edit->setMinValue(1);
    edit->setMaxValue(99);
    focus(edit);
    edit->setText(QStringLiteral("150")); // out of range, still being typed
    edit->setCursorPosition(2);
    enters = 0;

    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::qWait(20);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(outOfRange, 0);
    EXPECT_TRUE(dialog.isActiveWindow()); // the field did not take the focus back

    dialog.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("150"));
    EXPECT_EQ(edit->cursorPosition(), 2); // not re-selected: the user goes on typing

    // a real move to another control still checks
    focus(other);
    QTRY_VERIFY(edit->hasFocus());
    EXPECT_EQ(outOfRange, 1);
}

TEST_F(NumEditTest, TheTextNeverGrowsBeyondWhatTheFieldShows)
{
    edit->setFixedWidth(60);
    edit->setDecimals(0);
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12345678901234567890"));
    const QString typed = edit->text();
    EXPECT_LT(typed.size(), 20);
    EXPECT_TRUE(QStringLiteral("12345678901234567890").startsWith(typed));
    EXPECT_EQ(beeps, 20 - typed.size());
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(typed), edit->width());

    // neither a paste nor the minus sign makes it grow
    QGuiApplication::clipboard()->setText(QStringLiteral("999999"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), typed);
    // while a paste over the selection that fits goes in
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("999999"));
}

TEST_F(NumEditTest, UndoIsRefusedAndTheWindowsShortcutsStillWork)
{
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(beeps, 2);

    int zooms = 0;
    QAction zoom(&window);
    zoom.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window.addAction(&zoom);
    QObject::connect(&zoom, &QAction::triggered, [&] { ++zooms; });
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

TEST_F(NumEditTest, TheContextMenuOffersOnlyWhatTheKeysAllow)
{
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    // Paste from the menu is Ctrl+V: what the field cannot show is refused
    const auto pasteFromMenu = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        const std::unique_ptr<QMenu> menu(edit->createNumberMenu());
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            EXPECT_FALSE(action->text().startsWith(QStringLiteral("&Undo"))) << action->text().toStdString();
            EXPECT_FALSE(action->text().startsWith(QStringLiteral("&Redo"))) << action->text().toStdString();
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        }
        ASSERT_NE(paste, nullptr);
        paste->trigger();
    };
    pasteFromMenu(QString(200, u'9'));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 1);
    pasteFromMenu(QStringLiteral("34"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
}

} // namespace
