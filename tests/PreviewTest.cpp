/*
 * Drives the print preview with simulated keys and clicks and checks the page, scroll position,
 * zoom, focus and messages that result. Execute reaches the scripted dialog service, whose onModal
 * callback stands in for the modal loop: it shows the window and runs the test's own checks before
 * returning. Changes to the sample report therefore come before the preview is run, and checks on
 * visible widgets go inside the callback. The report is generated when the page field first gets
 * the focus, so the window has to be active before anything is checked.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "controls/Beep.h"
#include "controls/NumEdit.h"
#include "db/Database.h"
#include "forms/U_Preview.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"

using namespace pcp063;
using pcp063::report::ReportViewer;

namespace {

// The preview of a five-page sample report, shown through Execute; each test
// works inside the modal run.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setBeepHandler([this] { ++beeps; });
        sample.report.deviceType = QStringLiteral("Screen");
    }
    // The handler holds a pointer to this fixture, so it is dropped before the fixture is
    // destroyed.
    void TearDown() override { setBeepHandler(nullptr); }

    // Runs `checks` while the preview is open, as a user would see it.
    void withPreview(const std::function<void(TF_Preview&)>& checks)
    {
        TF_Preview preview;
        bool ran = false;
        // The callback captures this function's locals by reference and is valid only until
        // withPreview returns.
        dialogs.onModal = [&](QDialog& dialog) {
            dialog.show();
            dialog.activateWindow();
            // A widget reports hasFocus only in the active window, and the first focus is what
            // generates the report, so the checks wait for activation.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            checks(preview);
            ran = true;
            return 0;
        };
        preview.Execute(sample.report);
        // Without this a test would pass with none of its checks run, had Execute never opened the
        // dialog.
        EXPECT_TRUE(ran);
    }
    // Sends the key straight to the page field, so navigation is tested through the widget that
    // normally holds the focus.
    void key(TF_Preview& p, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(p.NumEdit1, k, m); }
    static int scroll(TF_Preview& p) { return p.ppViewer1->verticalScrollBar()->value(); }
    static int bottom(TF_Preview& p) { return p.ppViewer1->verticalScrollBar()->maximum(); }

    // Declared first so that it is built before the sample report and outlives it.
    Database db{QStringLiteral("Data_Base")};
    test::ScriptedDialogService dialogs;
    test::SampleReport sample{test::sampleRowsSql(5, 50)};
    int beeps = 0;
};

TEST_F(PreviewTest, OpensMaximisedAndGeneratesOnTheFirstFocusOfThePageField)
{
    int generations = 0;
    // Counts the generations; the total is compared after the preview has closed.
    sample.report.beforePrint = [&](report::Report&) { ++generations; };
    withPreview([&](TF_Preview& p) {
        EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_TRUE(p.Executed);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 1 de 5"));
        EXPECT_EQ(p.NumEdit1->value(), 1);
        EXPECT_EQ(p.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_GT(bottom(p), 0); // a page at page width is taller than the window
        // Leaving the field and coming back gives it a second focus event. Pending events are then
        // processed, so that a generation queued by it would still be counted.
        p.AdrockComboBox1->setFocus();
        p.NumEdit1->setFocus(); // later entries generate nothing more
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(generations, 1);
    EXPECT_EQ(dialogs.requests[0].objectName, QStringLiteral("F_Preview"));
}

TEST_F(PreviewTest, PageDownAndUpCrossPagesOnlyAtTheEdges)
{
    withPreview([&](TF_Preview& p) {
        // Starts at the top of page 1, which is taller than the window, so the key scrolls inside
        // the page and the page number stays.
        key(p, Qt::Key_PageDown);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        EXPECT_GT(scroll(p), 0);
        key(p, Qt::Key_End);
        EXPECT_EQ(scroll(p), bottom(p));
        key(p, Qt::Key_PageDown); // at the bottom: the top of the next page
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);
        EXPECT_EQ(p.NumEdit1->value(), 2);
        EXPECT_EQ(scroll(p), 0);
        key(p, Qt::Key_PageUp); // at the top: the bottom of the page before
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(scroll(p), bottom(p));

        key(p, Qt::Key_Home);
        key(p, Qt::Key_PageUp); // top of the first page: its bottom
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(scroll(p), bottom(p));

        key(p, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 5);
        // Ctrl+End has only chosen the page; plain End moves to its bottom edge, where PageDown
        // stops being an ordinary scroll.
        key(p, Qt::Key_End);
        key(p, Qt::Key_PageDown); // bottom of the last page: stays, back to its top
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 5);
        EXPECT_EQ(scroll(p), 0);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 5 de 5"));
    });
}

TEST_F(PreviewTest, OnlyCtrlAloneWithHomeAndEndChangesThePage)
{
    withPreview([&](TF_Preview& p) {
        // A middle page, so that a wrong jump to either end of the report would show.
        p.ppViewer1->gotoPage(3);
        key(p, Qt::Key_Down);
        key(p, Qt::Key_Down);
        // Holds only if gotoPage opened the page at its top: two steps counted from 0.
        EXPECT_EQ(scroll(p), 2 * p.ppViewer1->verticalScrollBar()->singleStep());
        // With Shift added, the keys act as plain Home and End do: they scroll within page 3. The
        // same key with Ctrl alone then goes to page 1.
        key(p, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(scroll(p), 0);
        key(p, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(scroll(p), bottom(p));
        key(p, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
    });
}

TEST_F(PreviewTest, EnterGoesToTheTypedPageAndTheFieldBeeps)
{
    withPreview([&](TF_Preview& p) {
        // Selecting first makes the typed digit replace the 1 already there instead of joining it.
        p.NumEdit1->selectAll();
        QTest::keyClicks(p.NumEdit1, QStringLiteral("4"));
        key(p, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 4);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        // One beep for the typed digit and Return together.
        EXPECT_EQ(beeps, 1);

        // setText skips the key handling, so text that is no whole number reaches the Return
        // handler. The viewer stays on page 4 and the preview stays open.
        p.NumEdit1->setText(QStringLiteral("2,5")); // pasted: not a page number
        key(p, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 4);
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("'2,5' is not a valid integer value"));
        EXPECT_TRUE(p.isVisible());
    });
}

TEST_F(PreviewTest, APageNumberOutsideTheReportShowsThePageItLandsOn)
{
    withPreview([&](TF_Preview& p) {
        p.ppViewer1->lastPage();
        // In a five-page report 99 lands on 5 and 0 on 1. The second 0 is typed with page 1
        // already shown: the page does not change, yet the field must still go from 0 back to 1.
        for (const auto& [typed, shown] : {std::pair{"99", 5.0}, std::pair{"0", 1.0}, std::pair{"0", 1.0}}) {
            p.NumEdit1->selectAll();
            QTest::keyClicks(p.NumEdit1, QString::fromLatin1(typed));
            key(p, Qt::Key_Return);
            EXPECT_EQ(p.NumEdit1->value(), shown) << typed;
            EXPECT_EQ(p.ppViewer1->absolutePageNo(), static_cast<int>(shown)) << typed;
        }
    });
}

TEST_F(PreviewTest, ChoosingTheZoomAlreadyShownAlsoReturnsTheFocus)
{
    withPreview([&](TF_Preview& p) {
        p.AdrockComboBox1->setFocus();
        // Choosing the item already shown leaves the index at 0, and QComboBox emits no
        // currentIndexChanged for that, so the return of the focus cannot depend on that signal.
        QTest::keyClick(p.AdrockComboBox1, Qt::Key_F4); // opens the list on the item shown
        QTRY_VERIFY(p.AdrockComboBox1->view()->isVisible());
        QTest::keyClick(p.AdrockComboBox1->view(), Qt::Key_Return);
        EXPECT_EQ(p.AdrockComboBox1->currentIndex(), 0);
        QTRY_VERIFY(p.NumEdit1->hasFocus());
    });
}

TEST_F(PreviewTest, AReportThatCannotBeMadeIsReportedOnceAndThePreviewCloses)
{
    // Binds the text to a column the sample rows do not have, so generation fails once the page
    // field gets the focus.
    sample.report.find<report::DataText>(QStringLiteral("ppDBSexo"))->dataField = QStringLiteral("SEXO_X");
    TF_Preview preview;
    // withPreview does not fit here, as it runs its checks on an open window; this callback
    // instead keeps events running until the preview hides itself, or the wait times out.
    dialogs.onModal = [&](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
        return 0;
    };
    preview.Execute(sample.report);
    // Stops the test if there is no message, since front() on an empty list is undefined.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Relatório ppSample: ppDBSexo está ligado ao campo SEXO_X, que os seus dados não têm"));
    EXPECT_EQ(preview.ppViewer1->pageCount(), 0);
    preview.ppViewer1->viewport()->grab(); // an empty viewer paints, no crash
}

TEST_F(PreviewTest, TheStatusLineShowsWholeLetters)
{
    withPreview([&](TF_Preview& p) {
        EXPECT_GE(p.L_Status->height(), p.L_Status->fontMetrics().height());
        // A child widget is clipped to its parent, so a tall enough label is not enough by itself.
        EXPECT_GE(p.L_Status->parentWidget()->height(), p.L_Status->fontMetrics().height());
    });
}

TEST_F(PreviewTest, ChoosingAZoomReturnsTheFocusToThePageField)
{
    withPreview([&](TF_Preview& p) {
        p.AdrockComboBox1->setFocus();
        p.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
        EXPECT_EQ(p.ppViewer1->zoomSetting(), ReportViewer::ZoomSetting::WholePage);
        EXPECT_TRUE(p.NumEdit1->hasFocus());

        p.AdrockComboBox1->setCurrentText(QStringLiteral("Tamanho Normal"));
        // The normal size is the reference for the percentages: 100% must equal it and 50% halve
        // it, so 4 pixels per mm would become 2.
        const double normal = p.ppViewer1->pixelsPerMm();
        p.AdrockComboBox1->setCurrentText(QStringLiteral("100%"));
        EXPECT_DOUBLE_EQ(p.ppViewer1->pixelsPerMm(), normal);
        p.AdrockComboBox1->setCurrentText(QStringLiteral("50%"));
        EXPECT_DOUBLE_EQ(p.ppViewer1->pixelsPerMm(), normal / 2);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
    });
}

TEST_F(PreviewTest, ShortcutsAndButtons)
{
    withPreview([&](TF_Preview& p) {
        p.SpeedButton6->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 5);
        p.SpeedButton4->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 4);
        // The two clicks together lead from page 4 to page 2; the page in between is not checked.
        p.SpeedButton3->click();
        p.SpeedButton5->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);

        QTest::keyClick(p.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        // Sent to the zoom box, which has the focus after Ctrl+Z, to show that the shortcut also
        // works from there.
        QTest::keyClick(p.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        QTest::keyClick(p.NumEdit1, Qt::Key_P, Qt::ControlModifier); // print: the dialog is cancelled
        EXPECT_EQ(dialogs.requests.back().kind, QStringLiteral("print"));
        // For a look at the window: PCP063_SCREENSHOT=file.png, and under a
        // real display PCP063_HOLD_MS to keep it up for a screen grabber.
        if (!qEnvironmentVariableIsEmpty("PCP063_SCREENSHOT"))
            p.grab().save(qEnvironmentVariable("PCP063_SCREENSHOT"));
        // An unset variable reads as 0, so an ordinary run does not pause here.
        QTest::qWait(qEnvironmentVariableIntValue("PCP063_HOLD_MS"));
        // Comes last because it closes the window the other steps need.
        QTest::keyClick(p.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
    });
}

} // namespace
