// Every modal window of the module run through the real QDialog::exec (and
// QMessageBox, QPrintDialog, QFileDialog), driven from a timer inside its
// loop, as a user works it: a scripted stand-in cannot see a dialog that ends
// itself before its loop runs.
#include <optional>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "accounting/U_ProcessarContabilizacaoInconsistencia.h"
#include "audit/DiasConferenciaDialog.h"
#include "controls/NumEdit.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "forms/FormFrame.h"
#include "host/Library.h"
#include "host/U_Erro.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/TestDatabase.h"
#include "ui/LangDispatcher.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;
using test::ModalDriver;

namespace {

// Types `word` into the search field of `window` and presses Enter.
void searchIn(QWidget& window, const QString& word)
{
    // The search windows share this object name for their field, so one helper serves them all.
    // The ASSERT leaves only this function, not the test that called it.
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // A window may still hold the word of its last search; selecting it makes the typing replace
    // it instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, word);
    QTest::keyClick(field, Qt::Key_Return);
}

// A click as the user's: queued, so that a window it opens runs its own loop
// outside the driver's step.
void clickLater(QWidget& window, const QString& name)
{
    // The name is captured by value because the click comes after this function has returned. With
    // the window as the timer's context, the click is dropped if the window is destroyed first.
    QTimer::singleShot(0, &window, [&window, name] { test::clickChild(window, name); });
}

void closeLater(QWidget& window)
{
    QTimer::singleShot(0, &window, [&window] { window.close(); });
}

void escapeLater(QWidget& window)
{
    QTimer::singleShot(0, &window, [&window] { test::pressEscape(window); });
}

// Gives each test a module session and the form shown on it. The tests work the form's own
// buttons, whose click() returns only once the window it opened has closed; a ModalDriver with its
// steps must therefore be ready before the click.
class RealDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session comes first because the form is built on what it sets up.
        module = std::make_unique<test::ModuleSession>();
        form = std::make_unique<TF_RMapa_SIGSIF_PCP063>();
        form->show();
        form->activateWindow();
        // Keyboard focus moves only in the active window, and some tests depend on a field losing
        // it. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The reverse order of SetUp(): the form goes while the session it uses is still there.
        form.reset();
        module.reset();
    }
    void chooseNovember()
    {
        // The period is 1 to 30 November 2026; the limits of the day calendar and the texts
        // checked further down follow from these two dates.
        form->cxDataInicial->setDate(QDate(2026, 11, 1));
        form->cxDataFinal->setDate(QDate(2026, 11, 30));
    }

    std::unique_ptr<test::ModuleSession> module;
    std::unique_ptr<TF_RMapa_SIGSIF_PCP063> form;
};

TEST_F(RealDialogsTest, TheYieldFamilySearchThatFindsOneRowAcceptsItAndOpensAgain)
{
    form->ckMapaProducao->setChecked(true);
    {
        ModalDriver driver;
        // The word finds a single family, so Enter both searches and accepts: no further step
        // presses OK, and the dialog must still close.
        driver.then([](QWidget& w) { searchIn(w, QStringLiteral("bovin")); });
        form->b_familiaRend->click();
        EXPECT_FALSE(driver.hung());
    }
    const double first = form->NumFamiliaREND->value();
    EXPECT_GT(first, 0);
    EXPECT_NE(form->lbFamiliaRend->text(), QStringLiteral("< Todas >"));

    // Pressed again, the kept word finds the one family as the dialog shows.
    form->NumFamiliaREND->setValue(0);
    // No step is given this time. The dialog has to search with its kept word and accept the one
    // row by itself, but only once its loop is running; ending earlier would leave exec() waiting,
    // which hung() reports.
    ModalDriver again;
    form->b_familiaRend->click();
    EXPECT_FALSE(again.hung()) << "the dialog ended before its loop ran";
    EXPECT_EQ(form->NumFamiliaREND->value(), first);
    // The dialog is a global that keeps its word between openings, so the word is cleared for
    // whoever opens it next.
    F_PesquisaGlobal5Report->Word_Search->clear();
}

TEST_F(RealDialogsTest, EverySearchDialogOfTheFormRunsItsOwnLoop)
{
    form->ckMapaProducao->setChecked(true);
    // One search button, what the user does in its window, the state the form must show
    // afterwards, and the object name of the window expected.
    struct Case {
        QToolButton* button;
        std::function<void(QWidget&)> step;
        std::function<bool()> outcome;
        const char* window;
    };
    // The first two are left by Cancel and by Esc, and their fields must stay at 0. The other two
    // search for a word that finds one row, which fills the field with 15 or puts 13 in the list
    // of production lines.
    const Case cases[] = {
        {form->b_Categoria, [](QWidget& w) { clickLater(w, QStringLiteral("B_Cancela")); },
         [&] { return form->NumCategoria->value() == 0; }, "F_PesquisaGlobal"},
        {form->b_Lote, [](QWidget& w) { escapeLater(w); }, [&] { return form->NumLote->value() == 0; },
         "F_PesquisaGlobal5"},
        {form->b_Familia, [](QWidget& w) { searchIn(w, QStringLiteral("embal")); },
         [&] { return form->NumFamilia->value() == 15; }, "F_PesquisaGlobal5"},
        // a production line found by name is added to the list
        {form->b_LinhaProducao, [](QWidget& w) { searchIn(w, QStringLiteral("desossa")); },
         [&] { return form->memoLinhaProd->toPlainText() == QStringLiteral("13"); }, "F_PesquisaMultiplaSelecao5"},
    };
    for (const Case& c : cases) {
        // A new driver for each case, so windowsSeen holds the windows of this click alone.
        ModalDriver driver;
        driver.then(c.step);
        c.button->click();
        EXPECT_FALSE(driver.hung()) << c.window;
        EXPECT_EQ(driver.windowsSeen, QStringList{QString::fromLatin1(c.window)});
        EXPECT_TRUE(c.outcome()) << c.window;
    }

    ModalDriver driver;
    // OK is pressed without a word typed, so the row that is current when the window opens is the
    // one chosen. The dialog is opened directly here, not through a button of the form.
    driver.then([](QWidget& w) { clickLater(w, QStringLiteral("B_OK")); });
    const QVariant chosen = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT codigo_familia AS \"Código\", nome AS \"Nome\" FROM TAVRO_MAT.FAMILIA ORDER BY 1"), 1,
        2, 1, pgWordSearch);
    EXPECT_FALSE(driver.hung());
    EXPECT_FALSE(chosen.isNull());
}

TEST_F(RealDialogsTest, MessageBoxesPreviewExportAndPrintDialogsRunTheirOwnLoops)
{
    // a refused group: the warning box
    {
        ModalDriver driver;
        driver.then([](QWidget& w) { escapeLater(w); });
        form->ckMapaProducao->setChecked(true);
        form->NumGrupo->setFocus();
        QTest::keyClicks(form->NumGrupo, QStringLiteral("2"));
        // The group is checked when its field loses the focus, so moving to the next field brings
        // up the warning. With no step left over, the box is known to have appeared.
        form->cbTipoProd->setFocus();
        EXPECT_FALSE(driver.hung());
        EXPECT_EQ(driver.stepsLeft(), 0);
        // Puts an accepted value back and lets pending events run while the driver is still there,
        // so that the refused group does not disturb the rest of the test.
        form->NumGrupo->setValue(0);
        QTest::qWait(20);
    }
    form->ckMapaAbate->setChecked(true);
    chooseNovember();
    // The print dialog has no name to compare, hence the nullptr; that exactly one window opened
    // is still checked for it.
    const std::pair<QToolButton*, const char*> outputs[] = {
        {form->B_Visualiza, "F_Preview"}, {form->B_Exportar, "F_Export_Excel"}, {form->B_Imprime, nullptr}};
    for (const auto& [button, window] : outputs) {
        ModalDriver driver;
        driver.then([](QWidget& w) { closeLater(w); });
        button->click();
        EXPECT_FALSE(driver.hung());
        // An ASSERT, because the next check reads the first entry and would go out of range on an
        // empty list.
        ASSERT_EQ(driver.windowsSeen.size(), 1);
        if (window) {
            EXPECT_EQ(driver.windowsSeen[0], QString::fromLatin1(window));
        }
        // The flag must be down again after each output, also when the window was just closed and
        // nothing was printed or exported.
        EXPECT_FALSE(form->BotaoClicado);
    }

    // the report export dialog and its save-file dialog
    const auto& abate = form->steps().front();
    ModalDriver driver;
    // The file dialog opens from within the export dialog. After Esc closes it, the export dialog
    // is in front again and is seen a second time, which makes three entries for two windows.
    driver.then([](QWidget& w) { clickLater(w, QStringLiteral("b_arquivo")); })
        .then([](QWidget& w) { escapeLater(w); })
        .then([](QWidget& w) { closeLater(w); });
    form->exportar_relatorio(abate->query(), abate->report(), 0);
    EXPECT_FALSE(driver.hung());
    ASSERT_EQ(driver.windowsSeen.size(), 3);
    EXPECT_EQ(driver.windowsSeen[0], QStringLiteral("F_RelatorioExportar"));
    EXPECT_EQ(driver.windowsSeen[2], QStringLiteral("F_RelatorioExportar"));
}

TEST_F(RealDialogsTest, TheErrorDialogAndTheInconsistencyListRunTheirOwnLoops)
{
    {
        ModalDriver driver;
        driver.then([](QWidget& w) { clickLater(w, QStringLiteral("SpeedButton1")); });
        // A plain message opens the error dialog itself.
        F_Erro->Translate(nullptr, Error(QStringLiteral("Lote 12 não encontrado")));
        EXPECT_FALSE(driver.hung());
        EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_Erro")});
    }
    // Records an inconsistency beforehand, on the module's own connection, for the list opened
    // below.
    test::run(module->host(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_registra(1, 77, 'NF', '12', "
                                         "'Conta contábil não encontrada.')"));
    ModalDriver driver;
    driver.then([](QWidget& w) { closeLater(w); });
    // The same call as above, but with CTB_ONLINE in the message it leads to the inconsistency
    // list, and the error dialog does not open as well.
    F_Erro->Translate(nullptr, Error(QStringLiteral("ORA-20001: erro CTB_ONLINE na contabilização")));
    EXPECT_FALSE(driver.hung());
    EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
}

// The day dialog: cancelled, nothing runs; two days clicked on its calendar
// and OK, the check of the chosen maps in the preview. The chart button
// shows the month's review there too.
TEST_F(RealDialogsTest, TheDayCheckDialogAndTheReviewReachThePreview)
{
    form->ckMapaAbate->setChecked(true);
    chooseNovember();
    {
        ModalDriver driver;
        driver.then([](QWidget& w) { escapeLater(w); });
        form->B_ConferenciaDias->click();
        EXPECT_FALSE(driver.hung());
        // The day dialog is the only window seen, so no preview followed the Esc.
        EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_DiasConferencia")});
    }
    {
        ModalDriver driver;
        driver
            .then([](QWidget& w) {
                // The step gets a plain QWidget; the cast holds because the day dialog is the
                // first window this button opens.
                auto& dialog = static_cast<DiasConferenciaDialog&>(w);
                EXPECT_EQ(dialog.Calendario->minimumDate(), QDate(2026, 11, 1));
                EXPECT_EQ(dialog.Calendario->maximumDate(), QDate(2026, 11, 30));
                // The signal is emitted by hand, which reaches the dialog as a click on that day
                // would, without having to find the day's place on the screen.
                emit dialog.Calendario->clicked(QDate(2026, 11, 3));
                emit dialog.Calendario->clicked(QDate(2026, 11, 9));
                // Clicking a day also switches the dialog to the choice of single days, so the
                // user need not select that option first.
                EXPECT_TRUE(dialog.rbEscolher->isChecked());
                EXPECT_EQ(dialog.days(), (QList<QDate>{QDate(2026, 11, 3), QDate(2026, 11, 9)}));
                clickLater(w, QStringLiteral("B_OK"));
            })
            .then([](QWidget& w) { closeLater(w); });
        form->B_ConferenciaDias->click();
        EXPECT_FALSE(driver.hung());
        EXPECT_EQ(driver.windowsSeen, (QStringList{QStringLiteral("F_DiasConferencia"), QStringLiteral("F_Preview")}));
    }
    // The chart button has to be visible before it is clicked below, since click() would work on a
    // hidden button too.
    ASSERT_TRUE(form->b_grafico->isVisible());
    EXPECT_EQ(form->b_grafico->text(), QStringLiteral("&Gráfico"));
    ModalDriver driver;
    driver.then([](QWidget& w) { closeLater(w); });
    form->b_grafico->click();
    EXPECT_FALSE(driver.hung());
    EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_Preview")});
    EXPECT_FALSE(form->BotaoClicado);
}

// A map's warning while the check runs (a production line typed wrong)
// comes after the check, on a form open to clicks again, before the report.
TEST_F(RealDialogsTest, AMapsWarningDuringTheDayCheckComesOnTheOpenFormAfterIt)
{
    form->ckMapaProducao->setChecked(true);
    // The field takes line numbers, such as the 13 a search puts there, so "x" draws the warning.
    // The step below reads its text, and "Campo Inválido: x" shows that it is this one.
    form->memoLinhaProd->setPlainText(QStringLiteral("x"));
    chooseNovember();
    bool open = false;
    QString text;
    ModalDriver driver;
    driver
        .then([](QWidget& w) {
            emit static_cast<DiasConferenciaDialog&>(w).Calendario->clicked(QDate(2026, 11, 3));
            clickLater(w, QStringLiteral("B_OK"));
        })
        .then([&](QWidget& w) {
            // Read while the warning is up. isEnabled() tells whether the form was disabled by the
            // check, not whether a modal window blocks it, so it is true only if the check has
            // already opened the form again.
            open = w.isEnabled() && form->isEnabled();
            // If another kind of window came here, text would stay empty and the comparison at the
            // end would fail.
            if (auto* box = qobject_cast<QMessageBox*>(&w))
                text = box->text();
            escapeLater(w);
        })
        .then([](QWidget& w) { closeLater(w); });
    form->B_ConferenciaDias->click();
    EXPECT_FALSE(driver.hung());
    ASSERT_EQ(driver.windowsSeen.size(), 3);
    // The order matters: day dialog, warning, then the preview as the last of the three.
    EXPECT_EQ(driver.windowsSeen.back(), QStringLiteral("F_Preview"));
    EXPECT_TRUE(open);
    EXPECT_EQ(text, QStringLiteral("Campo Inválido: x"));
}

// The check lets the window's events through at each of its steps, closes
// the form to clicks while it runs, and its progress window's Cancel ends
// it without a report; the form opens again.
TEST_F(RealDialogsTest, TheDayCheckTurnsTheEventLoopAndCancelEndsIt)
{
    form->ckMapaAbate->setChecked(true);
    form->CkMapaRecebimento->setChecked(true);
    chooseNovember();
    int turns = 0;
    bool closedWhileRunning = true;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("F_Progresso")) {
                ++turns;
                closedWhileRunning = closedWhileRunning && !form->isEnabled();
                if (turns == 2) {
                    const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
                    if (!shots.isEmpty())
                        top->grab().save(shots + QStringLiteral("/conferencia-progresso.png"));
                    test::clickChild(*top, QStringLiteral("B_Cancelar"));
                }
            }
    });
    ModalDriver driver;
    driver.then([&ticker](QWidget& w) {
        auto& dialog = static_cast<DiasConferenciaDialog&>(w);
        emit dialog.Calendario->clicked(QDate(2026, 11, 3));
        ticker.start();
        clickLater(w, QStringLiteral("B_OK"));
    });
    form->B_ConferenciaDias->click();
    ticker.stop();
    EXPECT_FALSE(driver.hung());
    EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_DiasConferencia")});
    EXPECT_GE(turns, 2);
    EXPECT_TRUE(closedWhileRunning);
    EXPECT_TRUE(form->isEnabled());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_NE(top->objectName(), QStringLiteral("F_Progresso"));
}

// A day's look on the calendar as the user sees it, and its hint.
struct ShownDay {
    QDate day;
    QColor foreground, background;
    QString hint;
};
ShownDay shownDay(QCalendarWidget& calendar, const QDate& day)
{
    const QTextCharFormat format = calendar.dateTextFormat(day);
    return {day, format.foreground().color(), format.background().color(), format.toolTip()};
}

// The day dialog's calendar shows the plant's days: the national holidays
// by name, the plant's own days off by their notes, the Saturdays the
// chosen maps have documents on, each its own way and under a legend. The
// demo plant works every Saturday (half a shift) and no holiday; here it
// also keeps the 13th as its own, a day it worked. In a transaction rolled
// back.
TEST_F(RealDialogsTest, TheDayDialogsCalendarShowsThePlantsOwnDays)
{
    PGconn* host = module->host();
    test::run(host, QStringLiteral("begin"));
    test::run(host, QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, dia, descricao) values "
                                   "(1, '2026-11-13', 'Aniversário da cidade'), (2, '2026-11-27', 'Outra empresa')"));
    test::run(host, QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, feriado_movel, descricao) values "
                                   "(1, 'carnaval', 'Carnaval')"));
    form->ckMapaAbate->setChecked(true);
    chooseNovember();
    const QString withDocuments = QStringLiteral("\nCom documentos dos mapas escolhidos");
    const QString holiday = QStringLiteral("Feriado nacional: "), own = QStringLiteral("Folga da planta: ");
    const QString saturday = QStringLiteral("Sábado trabalhado: com documentos dos mapas escolhidos");
    const std::vector<std::pair<QDate, QString>> expected = {
        {QDate(2026, 11, 2), holiday + QStringLiteral("Finados")},
        {QDate(2026, 11, 7), saturday},
        {QDate(2026, 11, 13), own + QStringLiteral("Aniversário da cidade") + withDocuments},
        {QDate(2026, 11, 14), saturday},
        {QDate(2026, 11, 15), holiday + QStringLiteral("Proclamação da República")},
        {QDate(2026, 11, 20), holiday + QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra")},
        {QDate(2026, 11, 21), saturday},
        {QDate(2026, 11, 28), saturday},
    };
    std::vector<ShownDay> shown, plain;
    QString legend;
    ModalDriver driver;
    driver.then([&](QWidget& w) {
        auto& dialog = static_cast<DiasConferenciaDialog&>(w);
        for (QDate day(2026, 11, 1); day <= QDate(2026, 11, 30); day = day.addDays(1)) {
            ShownDay look = shownDay(*dialog.Calendario, day);
            (look.hint.isEmpty() ? plain : shown).push_back(look);
        }
        legend = dialog.lbLegenda->text();
        const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
        if (!shots.isEmpty())
            w.grab().save(shots + QStringLiteral("/dias-conferencia.png"));
        // a marked day picked shows the choice and keeps its hint; taken
        // out, its mark again
        emit dialog.Calendario->clicked(QDate(2026, 11, 7));
        EXPECT_EQ(shownDay(*dialog.Calendario, QDate(2026, 11, 7)).hint, saturday);
        EXPECT_EQ(shownDay(*dialog.Calendario, QDate(2026, 11, 7)).foreground, QColor(Qt::white));
        emit dialog.Calendario->clicked(QDate(2026, 11, 7));
        EXPECT_EQ(shownDay(*dialog.Calendario, QDate(2026, 11, 7)).background, shown[1].background);
        escapeLater(w);
    });
    form->B_ConferenciaDias->click();
    test::run(host, QStringLiteral("rollback"));
    EXPECT_FALSE(driver.hung());
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].day, expected[i].first);
        EXPECT_EQ(shown[i].hint, expected[i].second) << expected[i].first.toString().toStdString();
    }
    // each kind its own look, the same for every day of it, none a plain day's
    const auto look = [](const ShownDay& d) { return std::pair(d.foreground.rgb(), d.background.rgb()); };
    EXPECT_EQ(look(shown[0]), look(shown[4]));
    EXPECT_EQ(look(shown[1]), look(shown[7]));
    EXPECT_NE(look(shown[0]), look(shown[1]));
    EXPECT_NE(look(shown[0]), look(shown[2]));
    EXPECT_NE(look(shown[1]), look(shown[2]));
    for (const ShownDay& day : plain)
        for (std::size_t i : {0u, 1u, 2u})
            EXPECT_NE(look(day), look(shown[i])) << day.day.toString().toStdString();
    for (const char* kind : {"feriado nacional", "folga da planta", "sábado trabalhado", "dia escolhido"})
        EXPECT_TRUE(legend.contains(QString::fromUtf8(kind))) << kind;
}

// The calendar's days with documents are those the check draws from, for
// each map alone (the stock map's are its sources') and for all together.
TEST_F(RealDialogsTest, TheCalendarsDaysWithDocumentsAreThoseTheCheckDrawsFrom)
{
    const std::vector<std::unique_ptr<MapStep>> owned = makeMapSteps();
    std::vector<MapStep*> steps;
    QStringList all;
    for (const auto& step : owned) {
        steps.push_back(step.get());
        if (checksDays(*step))
            all << step->name();
    }
    ASSERT_EQ(all.size(), 8);
    // company, maps, a production lot no box is of: a day of boxes the
    // filter alone leaves out is not the map's (the days of boxes left out
    // for their data are)
    std::vector<std::tuple<double, QStringList, double>> choices;
    for (const QString& map : all)
        choices.emplace_back(1, QStringList{map}, 0);
    choices.emplace_back(2, all, 0);
    choices.emplace_back(1, QStringList{QStringLiteral("producao")}, 999);
    for (const auto& [company, chosen, lot] : choices) {
        SCOPED_TRACE(chosen.join(u',').toStdString() + " lot " + std::to_string(lot));
        MapFilters filters;
        filters.codigoEmpresa = company;
        filters.dataInicial = QDate(2026, 11, 1);
        filters.dataFinal = QDate(2026, 11, 30);
        filters.numLote = lot;
        ConferenciaDias check;
        DayChoice one;
        one.count = 1;
        try {
            check.run(steps, chosen, filters, one);
        } catch (const DayChoiceError&) {
            // no day to draw: the days were read all the same
        }
        const QList<QDate> shown = daysWithDocuments(steps, chosen, filters);
        EXPECT_EQ(shown, check.daysWithDocuments());
        // The verification list's products have no day.
        if (chosen != QStringList{QStringLiteral("verificacao-produtos")}) {
            EXPECT_GT(shown.size(), 3);
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

// The movable holidays a plant keeps are its own days off, named with its
// note and the holiday: Carnival 2027 falls on 8 and 9 February; a period
// of two years marks the holidays of both.
TEST(DayDialog, TheMovableDaysThePlantKeepsAreItsOwnAndEveryYearsHolidaysAreMarked)
{
    CalendarDays days;
    days.plantDays = {PlantDay{QDate(), QStringLiteral("carnaval"), QStringLiteral("Folga de carnaval")},
                      PlantDay{QDate(2027, 3, 10), QString(), QStringLiteral("Férias coletivas")}};
    DiasConferenciaDialog dialog(QDate(2026, 12, 20), QDate(2027, 3, 10), days);
    std::vector<std::pair<QDate, QString>> marked;
    for (const auto& [day, mark] : dialog.marked())
        marked.emplace_back(day, mark.hint);
    const std::vector<std::pair<QDate, QString>> expected = {
        {QDate(2026, 12, 25), QStringLiteral("Feriado nacional: Natal")},
        {QDate(2027, 1, 1), QStringLiteral("Feriado nacional: Confraternização Universal")},
        {QDate(2027, 2, 8), QStringLiteral("Folga da planta: Folga de carnaval (Carnaval)")},
        {QDate(2027, 2, 9), QStringLiteral("Folga da planta: Folga de carnaval (Carnaval)")},
        {QDate(2027, 3, 10), QStringLiteral("Folga da planta: Férias coletivas")},
    };
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(shownDay(*dialog.Calendario, QDate(2027, 2, 8)).hint, expected[2].second);
}

// A session of the test's own that holds a table the check reads, so that
// the check's statement on it waits in the server for as long as the test
// keeps it: a statement in flight when the user cancels, on a plant of any
// size.
class HeldTable {
public:
    explicit HeldTable(const QString& table) : m_table(table), m_conn(test::connectTestDatabase())
    {
        test::run(m_conn.get(), QStringLiteral("begin"));
        test::run(m_conn.get(), QStringLiteral("lock table %1 in access exclusive mode").arg(table));
    }
    ~HeldTable() { release(); }
    // True while another session waits for the table.
    bool waitedFor() const
    {
        return !m_released && test::scalar(m_conn.get(), QStringLiteral("select count(*) from pg_locks where not "
                                                                         "granted and relation = '%1'::regclass")
                                                              .arg(m_table)) != QStringLiteral("0");
    }
    void release()
    {
        if (!m_released)
            test::run(m_conn.get(), QStringLiteral("rollback"));
        m_released = true;
    }

private:
    QString m_table;
    test::Connection m_conn;
    bool m_released = false;
};

// Counts the statements the module completes while it lives, passing each
// on to the observer it found.
class StatementCount {
public:
    StatementCount()
    {
        m_previous = setStatementObserver([this](const QString& text, const std::vector<Oid>& types) {
            if (counting)
                ++count;
            if (m_previous)
                m_previous(text, types);
        });
    }
    ~StatementCount() { setStatementObserver(m_previous); }
    bool counting = false;
    int count = 0;

private:
    StatementObserver m_previous;
};

QWidget* shownProgressWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("F_Progresso") && top->isVisible())
            return top;
    return nullptr;
}

// The check stopped by the user as the user stops it, through the window
// system (where a modal window in the way swallows the input): a click of
// the mouse where Cancelar was when the window came up, or Escape to the
// window that has the keyboard; on the form alone, and on the form opened
// modally as the ERP opens it. The input comes while the check's statement
// on the reception items waits in the server: the statement is cancelled,
// nothing else runs, no report opens, nothing is said (as for any work
// cancelled on the form), the form is open again and the session usable.
TEST_F(RealDialogsTest, TheDayCheckStopsAtAClickOnCancelarOrAtEscapeWhileAStatementRuns)
{
    const auto click = [](QWidget& window, QPoint button) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, button);
    };
    const auto escape = [](QWidget&, QPoint) {
        if (QWindow* keyboard = QGuiApplication::focusWindow())
            QTest::keyClick(keyboard, Qt::Key_Escape);
    };
    // how the user stops it, and whether the form is modal, as the ERP opens it
    const std::tuple<const char*, std::function<void(QWidget&, QPoint)>, bool> ways[] = {
        {"a click on Cancelar", click, false},
        {"Escape", escape, false},
        {"a click on Cancelar of the modal form", click, true},
        {"Escape on the modal form", escape, true},
    };
    for (const auto& [way, stop, modal] : ways) {
        SCOPED_TRACE(way);
        if (modal && !form->isModal()) { // opened again: the form's defaults again
            form->hide();
            form->setWindowModality(Qt::ApplicationModal);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
        form->ckMapaAbate->setChecked(true);
        form->CkMapaRecebimento->setChecked(true);
        chooseNovember();
        std::optional<HeldTable> held; // taken once the day dialog has read its days
        StatementCount statements;
        QPoint button;
        bool stopped = false;
        int ticksWaiting = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            QWidget* window = shownProgressWindow();
            if (!window)
                return;
            if (button.isNull()) {
                auto* cancel = window->findChild<QPushButton*>();
                ASSERT_NE(cancel, nullptr);
                button = cancel->mapTo(window, cancel->rect().center());
            }
            if (ticksWaiting == 0 && !held->waitedFor())
                return;
            // The user looks at the window a moment before acting.
            if (++ticksWaiting == 3) {
                stopped = true;
                statements.counting = true;
                stop(*window, button);
                const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
                if (!shots.isEmpty())
                    window->grab().save(shots + QStringLiteral("/progresso-cancelando.png"));
            } else if (ticksWaiting == 60) {
                held->release(); // a check the input did not stop goes on to its end
            }
        });
        ModalDriver driver;
        if (modal) // the modal form itself is the driver's first window
            driver.then([](QWidget&) {});
        driver.then([&](QWidget& w) {
            emit static_cast<DiasConferenciaDialog&>(w).Calendario->clicked(QDate(2026, 11, 3));
            held.emplace(QStringLiteral("tavro_ven.item_recepcao_produto"));
            ticker.start();
            clickLater(w, QStringLiteral("B_OK"));
        });
        ASSERT_TRUE(QTest::qWaitFor([&driver] { return driver.stepsLeft() == 1; }));
        form->B_ConferenciaDias->click();
        ticker.stop();
        ASSERT_TRUE(held.has_value());
        EXPECT_TRUE(stopped) << "the check ended before its window showed it waiting";
        EXPECT_FALSE(driver.hung());
        EXPECT_EQ(driver.windowsSeen.mid(modal ? 1 : 0), QStringList{QStringLiteral("F_DiasConferencia")});
        EXPECT_LE(statements.count, 1) << "statements completed after the check was stopped";
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(shownProgressWindow(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        held->release();
        EXPECT_EQ(test::scalar(module->host(), QStringLiteral("select 'ok'")), QStringLiteral("ok"));
    }
}

// The progress window keeps its size, and its button its place, whatever
// the length of a step's text: a long one is cut to the window, and told
// whole in its hint.
TEST_F(RealDialogsTest, TheProgressWindowKeepsItsSizeAndItsButtonWhateverTheStep)
{
    const WorkInProgress work(form.get(), QStringLiteral("Conferência de Dias"));
    work.step(QStringLiteral("Mapa de Abate: o mapa"), 0, 6);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownProgressWindow() != nullptr; }));
    QWidget* window = shownProgressWindow();
    auto* button = window->findChild<QPushButton*>();
    auto* label = window->findChild<QLabel*>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(label, nullptr);
    const QSize size = window->size();
    const QRect place(button->mapTo(window, QPoint()), button->size());
    const QString longest = QStringLiteral("Mapa de Recebimento de Produtos Interestaduais e de Importação com a "
                                           "Recontagem dos Documentos de Cada Item Recebido no Período: recontagem");
    const QStringList steps = {QStringLiteral("Mapa de Recebimento Interestadual: recontagem dos documentos"),
                               longest, QStringLiteral("x"), longest + longest};
    int done = 1;
    for (const QString& text : steps) {
        SCOPED_TRACE(text.toStdString());
        work.step(text, done++, 6);
        QTest::qWait(0);
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(QRect(button->mapTo(window, QPoint()), button->size()), place);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_EQ(label->toolTip(), text);
        const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
        if (!shots.isEmpty())
            window->grab().save(shots + QStringLiteral("/progresso-passo-%1.png").arg(done - 1));
    }
}

// Qt's own texts follow the module's language: Brazilian Portuguese while
// it is Portuguese, Qt's own English under another language and once the
// module has stopped, as the host had them.
TEST_F(RealDialogsTest, QtsOwnButtonsSpeakPortugueseWhileTheModuleDoes)
{
    const auto cancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        return QStringList{box.button(QDialogButtonBox::Cancel)->text(), box.button(QDialogButtonBox::Save)->text()};
    };
    LangDispatcher& language = DataModule_Library->siLangDispatcher_Main;
    ASSERT_EQ(language.activeLanguage(), LangDispatcher::kPortuguese);
    EXPECT_EQ(cancel(), (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Salvar")}));
    language.setActiveLanguage(LangDispatcher::kEnglish);
    EXPECT_EQ(cancel(), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save")}));
    language.setActiveLanguage(LangDispatcher::kPortuguese);
    EXPECT_EQ(cancel(), (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Salvar")}));
    form.reset();
    module.reset();
    EXPECT_EQ(cancel(), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save")}));
}

} // namespace

// Recording the maps as sent asks first, naming the company, the period and
// the maps; "Não" records nothing, "Sim" records each and says so. The
// comparison then opens in the preview. In a transaction rolled back.
TEST_F(RealDialogsTest, RecordingTheMapsAsSentAsksFirstAndTheComparisonOpensInThePreview)
{
    PGconn* host = module->host();
    // The form works on this same connection, so what it records falls within this transaction and
    // goes with the rollback at the end.
    test::run(host, QStringLiteral("begin"));
    // Counts on the same connection, which sees its own uncommitted rows. The table may already
    // hold records, so the checks compare with the count before.
    const auto records = [host] { return test::scalar(host, QStringLiteral("SELECT count(*) FROM pcp063.envio")); };
    const QString before = records();
    form->ckMapaAbate->setChecked(true);
    chooseNovember();
    QString question, told;
    // Makes a step that notes the question and presses the given button. The question is held by
    // reference, to be read after the box is gone, while the button is copied, since the argument
    // ends with this call.
    const auto answer = [&question](QMessageBox::StandardButton button) {
        return [&question, button](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_NE(box, nullptr);
            question = box->text();
            // Queued, so that the step is over before the click ends the box's loop.
            QTimer::singleShot(0, box, [box, button] { box->button(button)->click(); });
        };
    };
    {
        ModalDriver driver;
        driver.then(answer(QMessageBox::No));
        form->B_RegistrarEnvio->click();
        EXPECT_FALSE(driver.hung());
    }
    EXPECT_TRUE(question.contains(QStringLiteral("01 - Frigorífico Boa Vista Ltda, período de 01/11/2026 a 30/11/2026")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("• Mapa de Abate"))) << question.toStdString();
    // "Não" leaves the count as it was.
    EXPECT_EQ(records(), before);
    {
        ModalDriver driver;
        // "Sim" brings a second box, which says what was recorded; its text is kept before Esc
        // closes it.
        driver.then(answer(QMessageBox::Yes)).then([&told](QWidget& w) {
            if (auto* box = qobject_cast<QMessageBox*>(&w))
                told = box->text();
            escapeLater(w);
        });
        form->B_RegistrarEnvio->click();
        EXPECT_FALSE(driver.hung());
    }
    // One map is ticked, so there is one record more.
    EXPECT_EQ(records().toInt(), before.toInt() + 1);
    // Compared only up to the word "registro", because the number after it depends on what the
    // table already holds.
    EXPECT_TRUE(told.startsWith(QStringLiteral("Envio registrado:\nMapa de Abate: registro "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Prazo de envio dos mapas: 14/12/2026"))) << told.toStdString();
    {
        ModalDriver driver;
        driver.then([](QWidget& w) { closeLater(w); });
        form->B_CompararEnvio->click();
        EXPECT_FALSE(driver.hung());
        EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_Preview")});
    }
    // The checks since the begin are EXPECTs, and the one ASSERT leaves only its own step, so a
    // failed check still reaches this rollback.
    test::run(host, QStringLiteral("rollback"));
}
