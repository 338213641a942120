/*
 * Drives a report form through button clicks and direct calls, and reads the outcome from two
 * places: counters kept by the form's subclass, and the requests and messages collected by a
 * scripted dialog service. The service is never handed to the form, so a test sets its answers and
 * hooks before the action that needs them. Messages and requests pile up within a test, so later
 * checks count from the first one. Each test gets a fresh screen and service, while the active
 * language and the preferred printer lie outside the fixture and are put back by the tests that
 * change them.
 */
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "controls/NumEdit.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "forms/C_Print_Form5.h"
#include "host/Library.h"
#include "report/Report.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"
#include "ui/DialogService.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;

namespace {

// A report screen as a map form is one: a code field whose exit check may
// refuse, and a view handler that records what it saw.
class ReportScreen : public TF_Print_Form5 {
public:
    ReportScreen()
    {
        auto* layout = new QVBoxLayout(body());
        // The parent given here owns the field, so the pointer stays valid as long as the form's
        // body does and must not be deleted.
        code = new TNumEdit(body());
        layout->addWidget(code);
        // The count goes up before the throw, so a refused exit is counted just like an accepted
        // one.
        code->OnExit = [this] {
            ++exits;
            if (refuse)
                throw Error(QStringLiteral("Código inválido"));
        };
    }
    void B_VisualizaClick(QObject* Sender) override
    {
        ++runs;
        senders.append(Sender->objectName());
        // Sampled before onRun, so the recorded value is the guard as the handler found it, not as
        // a nested click may have left it.
        guardWhileRunning = BotaoClicado;
        // Calling an empty std::function throws, so tests can set onRun to nullptr to get a
        // handler that only counts.
        if (onRun)
            onRun();
    }

    TNumEdit* code;
    bool refuse = false;
    int exits = 0;
    int runs = 0;
    QStringList senders;
    bool guardWhileRunning = false;
    std::function<void()> onRun;
};

class PrintFormTest : public ::testing::Test {
protected:
    // Exit checks depend on the keyboard focus moving, and a widget only gets it in an active
    // window. If activation fails, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        screen.show();
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    // Declared before the screen, so it is built first and still exists while the screen is being
    // destroyed.
    test::ScriptedDialogService dialogs;
    ReportScreen screen;
};

TEST_F(PrintFormTest, AViewClickRunsTheHandlerOnceAndASecondClickWhileItRunsDoesNothing)
{
    // The second click arrives while the first is still inside the handler. If it got through, it
    // would run onRun again and recurse without end; with the guard up, runs stays at 1.
    screen.onRun = [&] { screen.B_Visualiza->click(); }; // as through a modal window's message loop
    screen.B_Visualiza->click();
    EXPECT_EQ(screen.runs, 1);
    EXPECT_TRUE(screen.guardWhileRunning);
    EXPECT_FALSE(screen.BotaoClicado);
    EXPECT_TRUE(dialogs.messages().empty()); // refused silently

    screen.onRun = nullptr;
    screen.B_Imprime->click(); // the base's print handler does nothing
    EXPECT_EQ(screen.runs, 1);
}

TEST_F(PrintFormTest, AFailingHandlerIsReportedAndLeavesTheGuardOpen)
{
    // The handler raises runs before it throws, so this failed click counts as the first of the
    // two expected at the end.
    screen.onRun = [] { throw Error(QStringLiteral("falhou")); };
    screen.B_Visualiza->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("falhou"));
    // A guard left set after the exception would swallow later clicks, which is why the next click
    // must bring runs to 2.
    EXPECT_FALSE(screen.BotaoClicado);
    screen.onRun = nullptr;
    screen.B_Visualiza->click();
    EXPECT_EQ(screen.runs, 2);
}

TEST_F(PrintFormTest, AFieldWhoseExitCheckFailsStopsTheClick)
{
    // The field must hold the focus first: the click then has to take it away, and that is what
    // triggers the exit check.
    screen.code->setFocus();
    QTest::keyClicks(screen.code, QStringLiteral("7"));
    screen.refuse = true;
    screen.B_Visualiza->click();
    EXPECT_EQ(screen.exits, 1);
    EXPECT_EQ(screen.runs, 0);
    EXPECT_FALSE(screen.BotaoClicado);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("Código inválido"));

    // out of range: the field keeps the focus and the click stops too
    screen.refuse = false;
    // The 7 typed above lies outside 1 to 5, so this time the range stops the click although
    // OnExit would no longer refuse.
    screen.code->setMinValue(1);
    screen.code->setMaxValue(5);
    screen.code->setFocus();
    screen.B_Visualiza->click();
    EXPECT_EQ(screen.runs, 0);

    // a value the check accepts lets the click through, exit check first
    screen.code->setMaxValue(9);
    screen.code->setFocus();
    // Taken afresh because the out-of-range attempt does not settle whether OnExit was called;
    // just the next click's single exit matters.
    const int exitsBefore = screen.exits;
    screen.B_Visualiza->click();
    EXPECT_EQ(screen.exits, exitsBefore + 1);
    EXPECT_EQ(screen.runs, 1);
    // One entry after three clicks: the two that were stopped never reached the handler.
    EXPECT_EQ(screen.senders, QStringList{QStringLiteral("B_Visualiza")});
}

TEST_F(PrintFormTest, CaptionsHintsAndMessageBoxButtonsFollowTheLanguageAtRunTime)
{
    // Has to come before DataModule_Library is used. The inner block destroys the form before
    // LibExit is called at the end.
    ModuleApplication::startUp();
    {
        TF_Print_Form5 form;
        LangDispatcher& dispatcher = DataModule_Library->siLangDispatcher_Main;
        struct Case {
            int language;
            const char *title, *view, *viewHint, *print, *exit, *exitHint, *send, *yes, *warning;
        } cases[] = {
            {2, "Reporte", "&Ver", "Vea el informe en video", "&Imprime", "&Salir", "Cierre la ventana", "&Envia",
             "&Sí", "Advertencia"},
            {3, "Report", "&View", "View the report on video", "&Print", "E&xit", "Close the window", "&Send", "&Yes",
             "Warning"},
            {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Imprime", "&Sair", "Fechar a janela",
             "&Envia", "&Yes", "Warning"},
        };
        // The form was built before the loop, so each pass checks that widgets already in place
        // are relabelled. In the last row the form is in Portuguese while the box texts are in
        // English.
        for (const Case& c : cases) {
            dispatcher.setActiveLanguage(c.language);
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(form.B_Visualiza->text(), QString::fromUtf8(c.view));
            EXPECT_EQ(form.B_Visualiza->toolTip(), QString::fromUtf8(c.viewHint));
            EXPECT_EQ(form.B_Imprime->text(), QString::fromUtf8(c.print));
            EXPECT_EQ(form.B_Sair->text(), QString::fromUtf8(c.exit));
            EXPECT_EQ(form.B_Sair->toolTip(), QString::fromUtf8(c.exitHint));
            EXPECT_EQ(form.B_Envia->text(), QString::fromUtf8(c.send));
            EXPECT_EQ(form.B_Exportar->text(), QStringLiteral("E&xportar")); // has no entry
            EXPECT_EQ(messageBoxTexts().yes, QString::fromUtf8(c.yes));
            EXPECT_EQ(messageBoxTexts().warning, QString::fromUtf8(c.warning));
        }
        // every caption of the standard boxes, in Spanish
        dispatcher.setActiveLanguage(2);
        // Fetched after the switch to language 2, so the checks hold whether or not the texts are
        // replaced on a change.
        const MessageBoxTexts& t = messageBoxTexts();
        EXPECT_EQ((QStringList{t.warning, t.error, t.information, t.confirm, t.yes, t.no, t.ok, t.cancel, t.abort,
                               t.retry, t.ignore, t.all, t.noToAll, t.yesToAll, t.help}),
                  (QStringList{QStringLiteral("Advertencia"), QStringLiteral("Error"), QStringLiteral("Información"),
                               QStringLiteral("Confirmar"), QStringLiteral("&Sí"), QStringLiteral("&No"),
                               QStringLiteral("OK"), QStringLiteral("Cancelar"), QStringLiteral("&Abortar"),
                               QStringLiteral("&Reintente"), QStringLiteral("&Pasar por alto"), QStringLiteral("&Todo"),
                               QStringLiteral("N&o a todo"), QStringLiteral("Sí &a todo"), QStringLiteral("&Ayudar")}));
        // Going back shows that the box texts are not stuck in Spanish: the retry caption turns
        // from "&Reintente" to "&Retry".
        dispatcher.setActiveLanguage(1);
        EXPECT_EQ(messageBoxTexts().retry, QStringLiteral("&Retry"));
    }
    LibExit();
}

TEST_F(PrintFormTest, PdfExportAsksBeforeOverwritingAndConfirms)
{
    Database db{QStringLiteral("Data_Base")};
    test::SampleReport sample(test::sampleRowsSql(2, 5));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mapa.pdf"));
    {
        // The block closes the file before the export looks at it, so its three bytes are on disk
        // and the size check below can expect exactly 3.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    dialogs.messageAnswers = {No};
    screen.exportar_pdf(sample.report, path);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));
    EXPECT_EQ(QFileInfo(path).size(), 3); // untouched, and nothing more said

    dialogs.messageAnswers = {Yes};
    screen.exportar_pdf(sample.report, path);
    EXPECT_GT(QFileInfo(path).size(), 1000);
    // Messages add up over both exports: the refused question, the same question again, then the
    // confirmation at index 2.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[2].text, QStringLiteral("Relatório exportado com sucesso"));
    EXPECT_EQ(dialogs.messages()[2].messageKind, MessageKind::Information);
}

TEST_F(PrintFormTest, PreviewShowsTheReportModallyAndOpeningASpreadsheetCanFail)
{
    Database db{QStringLiteral("Data_Base")};
    test::SampleReport sample(test::sampleRowsSql(2, 5));
    // Set before Preview is called; the preview then reaches the dialog service as a modal request
    // instead of blocking the test.
    sample.report.deviceType = QStringLiteral("Screen");
    screen.Preview(&screen, sample.report);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogs.requests[0].objectName, QStringLiteral("F_Preview"));

    screen.AbrePlanilha(QStringLiteral("/tmp/planilha.xlsx"));
    EXPECT_EQ(dialogs.requests.back().kind, QStringLiteral("url"));
    // The plain path becomes a file URL: an empty host followed by the absolute path gives the
    // three slashes.
    EXPECT_EQ(dialogs.requests.back().text, QStringLiteral("file:///tmp/planilha.xlsx"));
    EXPECT_TRUE(dialogs.messages().empty());
    // Makes the next opening fail. The first one succeeded without a message, so the single
    // warning below belongs to this call.
    dialogs.urlOpens = false;
    screen.AbrePlanilha(QStringLiteral("/tmp/planilha.xlsx"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(dialogs.messages()[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                                         "Verifique se algum destes softwares estão instalado!"));
}

TEST_F(PrintFormTest, ThePrinterSetUpChoosesWhereReportsPrintAndToolButton6Closes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("expedicao.pdf"));
    // Stands for a user who picks a printer and accepts; returning true is the acceptance.
    dialogs.onPrint = [&](QPrinter& printer) {
        printer.setOutputFileName(file); // the one printer every machine has
        return true;
    };
    screen.B_ConfiguraClick();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, QStringLiteral("print"));
    EXPECT_FALSE(dialogs.requests[0].allowPrintToFile);
    EXPECT_GT(dialogs.requests[0].pageCount, 1); // page numbers may be chosen
    // a report's print dialog starts at the printer chosen there
    QString offered;
    // Notes which output file the dialog starts with, then returns false as a cancelled dialog
    // would.
    dialogs.onPrint = [&](QPrinter& printer) {
        offered = printer.outputFileName();
        return false;
    };
    Database db{QStringLiteral("Data_Base")};
    test::SampleReport sample(test::sampleRowsSql(1, 2));
    sample.report.deviceType = QStringLiteral("Printer");
    sample.report.print();
    // The choice is kept outside the form, so it is dropped here before another test can inherit
    // it. The file name was already captured in offered.
    report::forgetPreferredPrinter();
    EXPECT_EQ(offered, file);

    // Makes sure the window is visible, so that its being hidden afterwards is the work of
    // ToolButton6Click.
    screen.show();
    screen.ToolButton6Click();
    EXPECT_FALSE(screen.isVisible());
}

} // namespace
