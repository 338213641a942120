/*
 * Drives the program's search dialogs and the map form's search buttons with Qt key, click and
 * focus events against a test database. A test first hands whileShown a function that works the
 * dialog; it is only stored, and runs when a later Open() or button click asks the scripted dialog
 * service for a modal. What that function sees comes back through locals captured by reference,
 * most of them checked after Open() returns, along with the messages the service recorded.
 * SearchDialogTest holds the service and the connection, and SearchButtonTest adds the map form on
 * top. Several dialogs are shared global objects, so tests put back the word, mode or record a
 * later opening would depend on.
 */
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "controls/NumEdit.h"
#include "host/Library.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/C_PesquisaMultiplaSelecao5.h"
#include "search/SearchGridModel.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/TestDatabase.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;
using test::ScriptedDialogService;

namespace {

// Rows whose names hold what a search must take as typed.
const QString kTrickyRows = QStringLiteral(
    "SELECT * FROM (VALUES (1, 'SÃO PAULO'), (2, 'it''s'), (3, 'a\\b'), (4, '-- x'), (5, '/* y */'), "
    "(6, 'CARNE BOVINA'), (7, 'CARNE SUÍNA'), (8, 'são bento')) v(\"Código\", \"Nome\")");

// Open() takes column positions counted from 1: with this statement 1 is the code it returns and 2
// the name the search starts on. A column put in front moves both up by one, as the rowid tests
// show.
const QString kFamilias = QStringLiteral("SELECT codigo_familia AS \"Código\", nome AS \"Nome\" FROM TAVRO_MAT.FAMILIA");

// The literals are decoded as UTF-8, so expected texts may hold accents. The order is kept, since
// most callers compare it with the order of the rows.
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

// Finds the grid by its object name. The result is null in a dialog without a DBGrid1, and the
// callers use it unchecked.
QTableView* gridOf(QDialog& dialog)
{
    return dialog.findChild<QTableView*>(QStringLiteral("DBGrid1"));
}

// The displayed texts of one column, top to bottom, with hidden columns counted in the index. Only
// rows the model holds at this moment are read; a model that loads in parts needs fetchMore()
// first.
QStringList columnTexts(QDialog& dialog, int column)
{
    QTableView* grid = gridOf(dialog);
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

// With PCP063_SCREENSHOTS set to a folder, the window as a user sees it.
void snapshot(QWidget& window, const QString& name)
{
    // An unset variable reads as an empty string, so ordinary runs write nothing. The result of
    // save() is not looked at, so a folder that cannot be written to fails no test.
    const QString folder = qEnvironmentVariable("PCP063_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Types `word` into the search field and presses Enter, as a user does.
void searchFor(QDialog& dialog, const QString& word)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    field->setFocus();
    // Whatever an earlier search or opening left in the field is removed first. With an empty word
    // nothing is typed afterwards, and Enter searches with an empty field.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // Character by character, accented ones too, as a keyboard sends them.
    for (const QChar c : word) {
        // The event carries the character as text with key code 0, which lets letters such as "ã"
        // through without a matching key. sendEvent() delivers it before returning, so an event on
        // the stack is enough.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    // Enter runs the search, and a dialog that finds one row may accept and close right here.
    // Callers therefore look at result() or isVisible() before they reject.
    QTest::keyClick(field, Qt::Key_Return);
}

// Makes the row whose cell in `column` reads `text` current (and selected).
void pickRow(QDialog& dialog, int column, const QString& text)
{
    QTableView* grid = gridOf(dialog);
    // The whole text must match, and with duplicates the topmost row wins.
    const int row = columnTexts(dialog, column).indexOf(text);
    // A fatal assertion leaves only this function. The caller carries on, so choose() still clicks
    // B_OK after a row was not found.
    ASSERT_GE(row, 0) << text.toStdString();
    // Current row and selection are two separate states in Qt. Both are set, so the helper serves
    // a dialog that reads either of them.
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->selectionModel()->select(grid->model()->index(row, column),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Fixture for the tests that open dialogs directly. Googletest builds a new one for each test, so
// the recorded messages and the stored modal handler start afresh.
class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        ModuleApplication::startUp();
        // The module's database is closed before it adopts the test's handle, and this comes after
        // startUp() because DataModule_Library is used here. From then on the dialogs query
        // through the connection kept in `host`.
        DataModule_Library->Database1.close();
        DataModule_Library->Database1.adoptHandle(host.get());
    }
    void TearDown() override
    {
        // The handle is given back before the application shuts down, because `host` still holds
        // the connection and lives until the fixture is destroyed, after TearDown().
        DataModule_Library->Database1.detachHandle();
        ModuleApplication::shutDown();
    }
    // The dialog shown for real while `drive` works it; its result code.
    void whileShown(const std::function<void(QDialog&)>& drive)
    {
        // Nothing is shown yet: the handler waits for the next modal request and stays in place
        // until another whileShown() replaces it. `drive` is copied, but locals it captured by
        // reference must still be alive when Open() runs.
        dialogs.onModal = [drive](QDialog& dialog) {
            dialog.show();
            dialog.activateWindow();
            // A dialog whose opening search finds one row closes by itself.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // Key and focus events need an active window, so the drive waits for one. A dialog
                // that closed itself never becomes active, hence the test for hidden first; the
                // drive runs in that case too.
                return dialog.isHidden() || (dialog.windowHandle() && dialog.windowHandle()->isActive());
            }));
            QCoreApplication::processEvents(); // the work queued as it showed
            drive(dialog);
            // The result is read before hiding. A drive that neither accepts nor rejects still
            // gets its window taken off the screen, and whatever result() holds is handed to the
            // caller.
            const int result = dialog.result();
            dialog.hide();
            return result;
        };
    }

    // Answers the modal and message requests of the code under test and records them, so a test
    // can check the exact text shown or that nothing was asked.
    ScriptedDialogService dialogs;
    test::Connection host;
};

// Three outcomes of one word search: no row, one row, several rows. The first two drives click
// nothing afterwards, so the Null and the 15 come from the search alone.
TEST_F(SearchDialogTest, OneRowFoundClosesWithItAndSeveralLeaveTheFirstCurrent)
{
    whileShown([](QDialog& d) { searchFor(d, QStringLiteral("vísceras")); }); // no such family
    EXPECT_TRUE(F_PesquisaGlobal5->Open(kFamilias, 1, 2, 3, pgWordSearch).isNull());

    whileShown([](QDialog& d) { searchFor(d, QStringLiteral("embal")); });
    EXPECT_EQ(F_PesquisaGlobal5->Open(kFamilias, 1, 2, 3, pgWordSearch).toDouble(), 15);

    // Focus and rows have to be noted while the dialog is open; by the time Open() returns the
    // window is hidden and the focus has moved on.
    QWidget* focusAfter = nullptr;
    QStringList found;
    whileShown([&](QDialog& d) {
        searchFor(d, QStringLiteral("carnes"));
        snapshot(d, QStringLiteral("pesquisa-global5"));
        found = columnTexts(d, 1);
        focusAfter = QApplication::focusWidget();
        // The first row is current without any click, which is why the Enter pressed in the grid
        // below returns code 10, CARNES BOVINAS.
        EXPECT_EQ(gridOf(d)->currentIndex().row(), 0);
        gridOf(d)->setFocus();
        QTest::keyClick(gridOf(d), Qt::Key_Return); // Enter in the grid accepts
    });
    EXPECT_EQ(F_PesquisaGlobal5->Open(kFamilias, 1, 2, 3, pgWordSearch, QStringLiteral("Nome")).toDouble(), 10);
    EXPECT_EQ(found, (QStringList{QStringLiteral("CARNES BOVINAS"), QStringLiteral("CARNES SUÍNAS")}));
    EXPECT_EQ(focusAfter, F_PesquisaGlobal5->Word_Search); // the focus stayed
}

// All ways of leaving without a choice must give the same Null: the cancel button, Esc pressed
// while the grid has the focus, and closing the window.
TEST_F(SearchDialogTest, CancelEscAndTheCloseBoxReturnNothing)
{
    const std::function<void(QDialog&)> ways[] = {
        [](QDialog& d) { d.findChild<QToolButton*>(QStringLiteral("B_Cancela"))->click(); },
        [](QDialog& d) {
            gridOf(d)->setFocus();
            QTest::keyClick(gridOf(d), Qt::Key_Escape);
        },
        [](QDialog& d) { d.close(); },
    };
    // The handler is replaced before each opening, so one Open() tests one way out.
    for (const auto& way : ways) {
        whileShown(way);
        EXPECT_TRUE(F_PesquisaGlobal5->Open(kFamilias, 1, 2, 3, pgWordSearch).isNull());
    }
}

// A leading rowid column is left out of the column list and hidden in the grid, but keeps its
// place in the numbering: code and name are passed as 2 and 3 instead of 1 and 2.
TEST_F(SearchDialogTest, RowIdIsHiddenYetCounted)
{
    QStringList columns;
    bool hidden = false;
    whileShown([&](QDialog& d) {
        auto* list = d.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        for (int i = 0; i < list->count(); ++i)
            columns << list->itemText(i);
        // Position 3 counts the hidden rowid, so the list must start on "Nome". Were rowid skipped
        // in the count, there would be no third column to start on.
        EXPECT_EQ(list->currentText(), QStringLiteral("Nome"));
        // Grid index 0 is the rowid: grid columns count from 0, Open() positions from 1.
        hidden = gridOf(d)->isColumnHidden(0);
    });
    F_PesquisaGlobal5->Open(QStringLiteral("SELECT 'x' AS rowid, codigo_familia AS \"Código\", nome AS \"Nome\" "
                                           "FROM TAVRO_MAT.FAMILIA"),
                            2, 3, 3, pgWordSearch);
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Código"), QStringLiteral("Nome")}));
    EXPECT_TRUE(hidden);
}

// Words holding quotes, backslashes and comment marks must act as plain text. A wrongly built
// statement would fail or find other rows, so the code of the one matching row proves the word
// arrived unchanged.
TEST_F(SearchDialogTest, TheWordIsSearchedAsTypedAndNeverChangesTheStatement)
{
    struct Case {
        QString word;
        const char* radio;
        QVariant expected; // the one row's code, or Null: several or none
    };
    // With RadioIdentico "SÃO" finds row 1 alone, because row 8 is stored as "são bento", and
    // "sao" finds neither. Under the other two modes "SÃO P" is compared as "SAO P", which fits
    // "SAO PAULO" but not "SAO BENTO", so it gives 1.
    const Case cases[] = {
        {QStringLiteral("it's"), "RadioIdentico", 2},
        {QStringLiteral("a\\b"), "RadioIdentico", 3},
        {QStringLiteral("-- x"), "RadioIdentico", 4},
        {QStringLiteral("/* y */"), "RadioIdentico", 5},
        // capitals and small letters: the word and the column without case
        // or accents; as typed: exactly
        {QStringLiteral("sao bento"), "RadioMaiuscula", 8},
        {QStringLiteral("bento"), "RadioMaiuscula", 8},
        {QStringLiteral("SÃO P"), "RadioMinuscula", 1},
        {QStringLiteral("SÃO"), "RadioIdentico", 1},
        {QStringLiteral("são"), "RadioIdentico", 8},
        {QStringLiteral("sao"), "RadioIdentico", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString() + " " + c.radio);
        // Starts at -1 so that a drive that never ran cannot pass for an empty result of 0 rows.
        int rows = -1;
        whileShown([&](QDialog& d) {
            d.findChild<QRadioButton*>(QString::fromLatin1(c.radio))->setChecked(true);
            searchFor(d, c.word);
            rows = gridOf(d)->model()->rowCount();
            // A single match has already accepted the dialog; rejecting it now would overwrite
            // that result and lose the code.
            if (d.result() != QDialog::Accepted)
                d.reject();
        });
        const QVariant result = F_PesquisaGlobal5->Open(kTrickyRows, 1, 2, 3, pgWordSearch);
        // A default QVariant is null and marks the case that finds nothing. The row count is
        // checked as well, since a Null alone would also come from several rows and the reject
        // above.
        if (c.expected.isNull()) {
            EXPECT_TRUE(result.isNull());
            EXPECT_EQ(rows, 0);
        } else {
            EXPECT_EQ(result.toInt(), c.expected.toInt());
        }
    }
    // The last case leaves RadioIdentico on; the shared dialog is put back to the mode that
    // ignores case and accents.
    F_PesquisaGlobal5->RadioMaiuscula->setChecked(true);
}

// The statement orders by code descending, so SUÍNA (7) would come before BOVINA (6). After the
// click on the name title the order must be BOVINA, SUÍNA, and the other six rows must stay
// filtered out.
TEST_F(SearchDialogTest, ATitleClickKeepsTheSearchAndOrdersTheRowsFound)
{
    QStringList ordered;
    whileShown([&](QDialog& d) {
        auto* op = d.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        op->setCurrentIndex(0); // "Iniciado"
        searchFor(d, QStringLiteral("carne"));
        // Emits the header's signal directly, which needs no pixel position. Title 1 is "Nome".
        gridOf(d)->horizontalHeader()->sectionClicked(1);
        ordered = columnTexts(d, 1);
        d.reject();
    });
    F_PesquisaGlobal5->Open(kTrickyRows + QStringLiteral(" ORDER BY 1 DESC"), 1, 2, 3, pgWordSearch);
    EXPECT_EQ(ordered, (QStringList{QStringLiteral("CARNE BOVINA"), QStringLiteral("CARNE SUÍNA")}));
}

// This dialog takes its input from the record parametrosPesquisa instead of arguments, and returns
// a list of codes, or no value when cancelled. The data hold four active families, 100 to 400, and
// one inactive, 500.
TEST_F(SearchDialogTest, TheReportDialogFiltersByTheActiveFlagAndResetsItsRecord)
{
    // The ATIVO column brings up the panel with the two check boxes that choose active and
    // inactive rows.
    const QString yieldFamilies = QStringLiteral(
        "SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Nome\", ATIVO FROM TAVRO_PCP.FAMILIA");
    auto* dialog = F_PesquisaGlobal5Report;

    // opened with the active ones; the inactive one alone is accepted at once
    QStringList active;
    // The dialog opens with chkAtivos ticked and chkInativos not. The first click therefore leaves
    // neither ticked, and the second leaves the inactive ones alone, whose single row closes the
    // dialog with 500.
    whileShown([&](QDialog& d) {
        EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("pnlAtivo"))->isVisible());
        active = columnTexts(d, 0);
        dialog->chkAtivos->click();   // neither: a message, the rows stay
        EXPECT_EQ(gridOf(d)->model()->rowCount(), 4);
        dialog->chkInativos->click(); // the inactive family only: accepted
    });
    // The search field is emptied before opening, so that no word from earlier use narrows the
    // rows.
    dialog->Word_Search->clear();
    dialog->parametrosPesquisa.Sql = yieldFamilies;
    const auto chosen = dialog->Open();
    EXPECT_EQ(active, strings({"100", "200", "300", "400"}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList{QStringLiteral("500")});
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));

    // both: every row, the inactive one in red
    QColor inactiveColour;
    // The second opening starts with the active rows again, so one click on chkInativos adds the
    // fifth row, 500, to the four.
    whileShown([&](QDialog& d) {
        dialog->chkInativos->click();
        snapshot(d, QStringLiteral("pesquisa-global5-report"));
        const QStringList codes = columnTexts(d, 0);
        // In a lambda a fatal assertion returns from the lambda alone: reject() is then skipped,
        // and whileShown hides the dialog.
        ASSERT_EQ(codes.size(), 5);
        inactiveColour = gridOf(d)->model()->index(codes.indexOf(QStringLiteral("500")), 1).data(Qt::ForegroundRole).value<QColor>();
        d.reject();
    });
    // The statement has to be set again, because the record went back to its defaults after the
    // previous opening.
    dialog->parametrosPesquisa.Sql = yieldFamilies;
    EXPECT_FALSE(dialog->Open().has_value());
    EXPECT_EQ(inactiveColour, QColor(Qt::red));

    // cancelled: the record is back at its defaults, so an Open without a
    // statement fails quietly
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());
    // Earlier messages and modals are dropped, so the emptiness checked below concerns the last
    // Open() alone. The previous handler is still installed, yet no modal request may reach it.
    dialogs.requests.clear();
    EXPECT_FALSE(dialog->Open().has_value());
    EXPECT_TRUE(dialogs.requests.empty());
}

// Ticks live in the grid's model and never reach the database: the dialog returns the codes of the
// ticked rows, and a new search starts with none ticked.
TEST_F(SearchDialogTest, TheReportDialogTicksRowsInTheDialogOnly)
{
    auto* dialog = F_PesquisaGlobal5Report;
    const QString lines = QStringLiteral(
        "SELECT 0 AS SEL, id_linha_producao AS \"Código\", descricao AS \"Nome\" FROM tavro_pcp.linha_producao "
        "WHERE codigo_empresa = 1");
    bool ticksCleared = false;
    whileShown([&](QDialog& d) {
        // The cast holds because the grid shows a SearchGridModel directly, with no proxy in
        // between. Row numbers given to setTicked() are therefore the grid's own.
        auto* model = static_cast<SearchGridModel*>(gridOf(d)->model());
        dialog->b_SelecionarTodosClick();
        // Inverting after everything was ticked leaves no tick, so the two set next are the only
        // ones before the search.
        dialog->b_InverterSelecaoClick();
        model->setTicked(1, true);
        model->setTicked(3, true);
        searchFor(d, QStringLiteral("abate"));   // a new search drops the ticks
        // Rows 0 and 1 now belong to the new result. Row 1 was ticked before the search, so a tick
        // kept by position would show up here.
        ticksCleared = !model->ticked(0) && !model->ticked(1);
        model->setTicked(1, true);
        snapshot(d, QStringLiteral("pesquisa-global5-report-multipla"));
        dialog->B_OK->click();
    });
    dialog->Word_Search->clear();
    dialog->parametrosPesquisa.Sql = lines;
    // Part of the same record as the statement, so it too is set again before each opening that
    // uses ticks.
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto chosen = dialog->Open();
    EXPECT_TRUE(ticksCleared);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList{QStringLiteral("12")}); // ABATE BOVINOS 11, ABATE SUÍNOS 12

    // a single row comes back ticked or not
    whileShown([&](QDialog& d) { d.findChild<QToolButton*>(QStringLiteral("B_OK"))->click(); });
    dialog->parametrosPesquisa.Sql = lines + QStringLiteral(" AND id_linha_producao = 13");
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog->Word_Search->setText(QStringLiteral("desossa"));
    const auto single = dialog->Open();
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(*single, QStringList{QStringLiteral("13")});
    // The word stays in the shared field after closing, so it is cleared for later openings.
    dialog->Word_Search->clear();
}

// Tells an empty choice from a cancelled one: B_OK with no row selected gives a list with no
// codes, while reject() gives no list at all.
TEST_F(SearchDialogTest, TheMultipleSelectionDialogReturnsTheSelectedRowsInOrder)
{
    TF_PesquisaMultiplaSelecao5 dialog;
    whileShown([](QDialog& d) { d.findChild<QToolButton*>(QStringLiteral("B_OK"))->click(); });
    const auto none = dialog.Open(kFamilias, 1, 2, 3, pgWordSearchMultiplaSelecao);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());

    whileShown([](QDialog& d) {
        // The cast relies on this test opening no other kind of dialog, since the handler serves
        // whichever modal comes next.
        static_cast<TF_PesquisaMultiplaSelecao5&>(d).B_SelecionarTudo->click();
        snapshot(d, QStringLiteral("pesquisa-multipla-selecao5"));
        d.findChild<QToolButton*>(QStringLiteral("B_OK"))->click();
    });
    // Ordered by "Código", so the codes are expected to come back as 10 to 15 without sorting them
    // here.
    const auto all = dialog.Open(kFamilias, 1, 2, 3, pgWordSearchMultiplaSelecao, QStringLiteral("Código"));
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, strings({"10", "11", "12", "13", "14", "15"}));

    whileShown([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(dialog.Open(kFamilias, 1, 2, 3, pgWordSearchMultiplaSelecao).has_value());
}

// As in the single-choice dialog, a lone match closes the dialog by itself; here the code 15 comes
// back as a list of one.
TEST_F(SearchDialogTest, AMultipleSelectionSearchThatFindsOneRowReturnsIt)
{
    TF_PesquisaMultiplaSelecao5 dialog;
    whileShown([](QDialog& d) { searchFor(d, QStringLiteral("embal")); });
    const auto found = dialog.Open(kFamilias, 1, 2, 3, pgWordSearchMultiplaSelecao);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, strings({"15"}));
}

// The first search narrows the list to two rows, so the full count afterwards can only come from a
// second query run with the empty field.
TEST_F(SearchDialogTest, EnterInAnEmptiedSearchFieldListsEveryRow)
{
    // The expected count is read from the table itself, so the test holds when families are added.
    const int all = test::scalar(host.get(), QStringLiteral("select count(*) from tavro_mat.familia")).toInt();
    int found = -1;
    int listed = -1;
    whileShown([&](QDialog& d) {
        searchFor(d, QStringLiteral("carnes"));
        found = gridOf(d)->model()->rowCount();
        searchFor(d, QString());
        // The model may hold just the first part of a long result, and rowCount() counts what is
        // loaded. The empty index stands for the root of the table.
        gridOf(d)->model()->fetchMore({});
        listed = gridOf(d)->model()->rowCount();
        d.reject();
    });
    F_PesquisaGlobal5->Open(kFamilias, 1, 2, 3, pgWordSearch);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(listed, all);
}

// A word that is no number, compared with a numeric column, must bring up the dialog's own message
// starting "O valor" instead of a database error.
TEST_F(SearchDialogTest, AWordTheColumnCannotTakeIsRefusedBeforeTheDatabase)
{
    struct Case {
        const char* column;
        const char* word;
        bool taken;
    };
    // "1,5" passes since the comma is the decimal mark here, while "1.2.3" is no number in any
    // reading. "abc" is refused for the code but fits the name, so the column decides and not the
    // word alone.
    const Case cases[] = {{"Código", "abc", false}, {"Código", "1.2.3", false}, {"Código", "1,5", true},
                          {"Código", "12", true},   {"Nome", "abc", true}};
    for (const Case& c : cases) {
        // The fixture lives through all cases, so the requests of the previous one are dropped
        // before its messages can be counted again.
        dialogs.requests.clear();
        bool accepted = false;
        whileShown([&](QDialog& d) {
            auto* dialog = static_cast<TF_PesquisaGlobal5*>(&d);
            dialog->RadioIdentico->setChecked(true);
            dialog->ComboBox1->setCurrentText(QString::fromUtf8(c.column));
            // With a comparison the word is taken as a value of the column's own type, where a
            // LIKE search would only need text.
            dialog->ComboBox2->setCurrentText(QStringLiteral("<"));
            searchFor(d, QString::fromUtf8(c.word));
            // "Código" below 12 leaves two rows and below 1,5 none, so the dialog may still be
            // open; it is rejected only if the search has not accepted it.
            accepted = d.result() == QDialog::Accepted;
            if (!accepted)
                d.reject();
        });
        F_PesquisaGlobal5->Open(kFamilias, 1, 2, 3, pgWordSearch);
        const auto shown = dialogs.messages();
        EXPECT_EQ(shown.empty(), c.taken) << c.word;
        // The expectation above does not stop the test, so the list is checked again before its
        // first element is read.
        if (!c.taken && !shown.empty()) {
            EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("O valor"))) << shown[0].text.toStdString();
        }
    }
    F_PesquisaGlobal5->RadioMaiuscula->setChecked(true);
}

// Reordering by a title must keep four things: the active filter, the hidden flag column, the tick
// column and the tick itself.
TEST_F(SearchDialogTest, ATitleClickInTheReportDialogKeepsItsConditionsColumnsAndTicks)
{
    auto* dialog = F_PesquisaGlobal5Report;
    QStringList codes;
    bool flagHidden = false;
    bool tickColumn = false;
    bool stillTicked = false;
    whileShown([&](QDialog& d) {
        auto* model = static_cast<SearchGridModel*>(gridOf(d)->model());
        // Grid columns here are 0 SEL, 1 "Código", 2 "Nome" and 3 ATIVO. The row is looked up by
        // its code, so the test does not depend on the order before the click.
        model->setTicked(columnTexts(d, 1).indexOf(QStringLiteral("300")), true);
        QHeaderView* titles = gridOf(d)->horizontalHeader();
        // A real mouse click this time, four pixels inside the title of "Nome". It goes to the
        // header's viewport, the widget that receives mouse events in Qt's scroll areas.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(2) + 4, 4));
        codes = columnTexts(d, 1);
        flagHidden = gridOf(d)->isColumnHidden(3);
        tickColumn = model->hasTicks();
        // The row is looked up again by code: ordered by name, 300 comes last at row 3, and the
        // tick must have moved there with it. hasTicks() is asked first, so ticked() is not called
        // without a tick column.
        stillTicked = tickColumn && model->ticked(codes.indexOf(QStringLiteral("300")));
        snapshot(d, QStringLiteral("pesquisa-global5-report"));
        dialog->B_OK->click();
    });
    dialog->Word_Search->clear();
    dialog->parametrosPesquisa.Sql = QStringLiteral(
        "SELECT 0 AS SEL, CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Nome\", ATIVO FROM TAVRO_PCP.FAMILIA");
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto chosen = dialog->Open();
    EXPECT_EQ(codes, strings({"100", "200", "400", "300"})); // by name, the inactive 500 still left out
    EXPECT_TRUE(flagHidden);
    EXPECT_TRUE(tickColumn);
    EXPECT_TRUE(stillTicked);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, strings({"300"}));
}

// The legacy dialog over the states, their names compared as stored.
TF_PesquisaGlobal* legacyOverStates()
{
    auto* dialog = F_PesquisaGlobal;
    // The legacy dialog runs the caller's own statement, and the word takes the place of
    // :wordsearch. Nothing folds the column here, so the accents in "nome" count: "PARA" does not
    // match "PARÁ".
    dialog->Query.setSqlText(QStringLiteral("SELECT nome AS \"Nome\", uf AS \"UF\" FROM tavro_mat.estado "
                                            "WHERE nome like :wordsearch"));
    // Counted from 1, so Open() returns the "UF" column; the name can still be read with
    // GetResults(1).
    dialog->ResultField = 2;
    dialog->WordSearch = true;
    return dialog;
}

// Enter on a radio button of the search panel must run the search, not press the dialog's default
// button and close it with a row.
TEST_F(SearchDialogTest, EnterInTheLegacySearchPanelSearchesAndNeverAccepts)
{
    auto* dialog = legacyOverStates();
    int rows = -1;
    // Starts as true so that the check below fails if the drive never ran.
    bool accepted = true;
    whileShown([&](QDialog& d) {
        dialog->Word_Search->setText(QStringLiteral("para"));
        dialog->RadioButton2->setFocus();
        // Space checks the focused "Iniciado por" button as a user would, so the Enter after it
        // searches for names starting with PARA.
        QTest::keyClick(dialog->RadioButton2, Qt::Key_Space);
        QTest::keyClick(dialog->RadioButton2, Qt::Key_Return);
        rows = gridOf(d)->model()->rowCount();
        accepted = d.result() == QDialog::Accepted;
        d.reject();
    });
    EXPECT_TRUE(dialog->Open().isNull());
    EXPECT_FALSE(accepted);
    EXPECT_EQ(rows, 2); // PARAÍBA, PARANÁ
    // The shared legacy dialog gets its first mode back, as the next opening would otherwise keep
    // this one.
    dialog->RadioButton1->setChecked(true);
}

// Found by the monkey: Alt+L clicks "Localizar" a moment after the key, when
// Enter may already have closed the dialog and its statement is gone.
TEST_F(SearchDialogTest, ASearchClickArrivingAfterTheDialogClosedDoesNothing)
{
    auto* dialog = F_PesquisaGlobal5Report;
    whileShown([&](QDialog& d) {
        dialog->Word_Search->setText(QStringLiteral("rendimento"));
        // The shortcut's click comes later than the key press, so the Enter in the grid below
        // accepts and closes the dialog while that click is still pending.
        QTest::keyClick(&d, Qt::Key_L, Qt::AltModifier);
        gridOf(d)->setFocus();
        QTest::keyClick(gridOf(d), Qt::Key_Return);
    });
    dialog->parametrosPesquisa.Sql = QStringLiteral(
        "SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Nome\", ATIVO FROM TAVRO_PCP.FAMILIA");
    EXPECT_TRUE(dialog->Open().has_value());
    // Keeps the event loop running long enough for the late click to arrive; without the wait the
    // test would end before the case it is about.
    QTest::qWait(300);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().text.toStdString();
    dialog->Word_Search->clear();
}

// Follows one opening through its stages: all rows, a filtered search, ordering up and down by a
// title, a chosen row. A second opening covers a statement that cannot be reordered.
TEST_F(SearchDialogTest, TheLegacyDialogSearchesByModeAndOrdersByTitlesBothWays)
{
    auto* dialog = legacyOverStates();
    QStringList all;
    QStringList starting;
    QStringList ascending;
    QStringList descending;
    whileShown([&](QDialog& d) {
        all = columnTexts(d, 1);
        dialog->RadioButton2->setChecked(true);
        searchFor(d, QStringLiteral("para"));
        starting = columnTexts(d, 0);
        // The first click on a title orders upwards and the second on the same title downwards. PB
        // and PR are the two states found, so either order also shows that the filter held.
        gridOf(d)->horizontalHeader()->sectionClicked(1);
        ascending = columnTexts(d, 1);
        gridOf(d)->horizontalHeader()->sectionClicked(1);
        descending = columnTexts(d, 1);
        // After the downward order PB is in the second row, so choosing it shows that the result
        // follows the current row and not the first.
        pickRow(d, 1, QStringLiteral("PB"));
        snapshot(d, QStringLiteral("pesquisa-global"));
        dialog->B_OK->click();
    });
    EXPECT_EQ(dialog->Open().toString(), QStringLiteral("PB"));
    EXPECT_EQ(dialog->GetResults(1).toString(), QStringLiteral("PARAÍBA"));
    EXPECT_EQ(all.size(), 28); // an empty word lists every row
    EXPECT_EQ(starting.size(), 2); // PARAÍBA, PARANÁ ("PARÁ" does not start with "PARA")
    EXPECT_EQ(ascending, strings({"PB", "PR"})); // the word keeps filtering
    EXPECT_EQ(descending, strings({"PR", "PB"}));
    dialog->RadioButton1->setChecked(true);

    // a rewrite the server refuses: "Erro no filtro!" and the statement back
    dialog->Query.setSqlText(QStringLiteral("SELECT nome, uf FROM tavro_mat.estado WHERE nome like :wordsearch LIMIT 5"));
    int rowsAfter = -1;
    whileShown([&](QDialog& d) {
        gridOf(d)->horizontalHeader()->sectionClicked(0);
        // The statement's own limit gives 5 rows, and they must still be listed after the refused
        // click.
        rowsAfter = gridOf(d)->model()->rowCount();
        d.reject();
    });
    EXPECT_TRUE(dialog->Open().isNull());
    EXPECT_EQ(rowsAfter, 5);
    // The list covers the whole test, so one entry also proves that the first opening showed no
    // message.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_TRUE(dialog->Query.sqlText().endsWith(QStringLiteral("LIMIT 5")));
}

// A typed backslash is a plain character in every dialog and every mode:
// never an error, and the rows that hold one where the mode looks for it.
TEST_F(SearchDialogTest, ATypedBackslashIsAPlainCharacterInEveryDialogAndMode)
{
    // In the SQL each backslash is single. Rows 1 to 6 hold one, 3 and 4 start with it, 5 and 6
    // end with it, which gives the 6, 2 and 2 expected below. Rows 7 and 8 have none and must not
    // appear.
    const QString rows = QStringLiteral(
        "SELECT * FROM (VALUES (1, 'A\\B'), (2, 'C\\D'), (3, '\\X'), (4, '\\Y'), (5, 'Z\\'), (6, 'W\\'), "
        "(7, 'PLAIN'), (8, 'A_B%')) v(\"Código\", \"Nome\")");
    // The legacy dialog adds no condition of its own, so its statement is wrapped with one that
    // holds the :wordsearch parameter.
    const QString withWord = QStringLiteral("SELECT \"Código\", \"Nome\" FROM (%1) r WHERE \"Nome\" like :wordsearch").arg(rows);
    // Rows found for the word "\" by mode; -1: no rows to count (a
    // comparison), only no error.
    const std::map<QString, int> found = {
        {QStringLiteral("Contendo"), 6}, {QStringLiteral("Iniciado"), 2}, {QStringLiteral("Finalizado"), 2},
        {QStringLiteral("Conteúdo"), 6}, {QStringLiteral("Iniciado por"), 2}, {QStringLiteral("Finalizado por"), 2}};
    // Pairs a dialog with its way of opening, since their arguments and records differ.
    // whileShown() has to be called before each `open`.
    struct Dialog {
        const char* name;
        std::function<void()> open;
    };
    // The lambdas below hold this dialog by reference, so it is declared outside the loop and
    // outlives them.
    TF_PesquisaMultiplaSelecao5 multiple;
    const Dialog searchDialogs[] = {
        {"F_PesquisaGlobal5", [&] { F_PesquisaGlobal5->Open(rows, 1, 2, 3, pgWordSearch); }},
        {"F_PesquisaGlobal2", [&] { F_PesquisaGlobal2->Open(rows, 1, 2, 1, pgWordSearch); }},
        {"F_PesquisaGlobal5Report",
         [&] {
             // Set inside `open`, because the record is emptied after every opening and the loop
             // opens each dialog once per mode.
             F_PesquisaGlobal5Report->parametrosPesquisa.Sql = rows;
             F_PesquisaGlobal5Report->Open();
             F_PesquisaGlobal5Report->Word_Search->clear();
         }},
        {"TF_PesquisaMultiplaSelecao5", [&] { multiple.Open(rows, 1, 2, 3, pgWordSearchMultiplaSelecao); }},
        {"F_PesquisaGlobal",
         [&] {
             F_PesquisaGlobal->Query.setSqlText(withWord);
             F_PesquisaGlobal->ResultField = 1;
             F_PesquisaGlobal->WordSearch = true;
             F_PesquisaGlobal->Open();
             F_PesquisaGlobal->Word_Search->clear();
             F_PesquisaGlobal->RadioButton1->setChecked(true);
         }},
    };
    for (const Dialog& dialog : searchDialogs) {
        // Every mode the dialog offers: its operators, or its radio buttons.
        QStringList modes;
        // The first opening only collects the modes from the dialog itself, so an operator added
        // later is tested without a change here.
        whileShown([&](QDialog& d) {
            if (auto* operators = d.findChild<QComboBox*>(QStringLiteral("ComboBox2")))
                for (int i = 0; i < operators->count(); ++i)
                    modes << operators->itemText(i);
            // The pattern takes in the legacy dialog's mode buttons and passes over
            // RadioMaiuscula, RadioMinuscula and RadioIdentico, which choose the letter case.
            for (auto* radio : d.findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^RadioButton"))))
                modes << radio->text();
            d.reject();
        });
        dialog.open();
        // With no modes the inner loop would run zero times and the dialog would pass untested.
        ASSERT_FALSE(modes.isEmpty()) << dialog.name;
        for (const QString& mode : modes) {
            SCOPED_TRACE(std::string(dialog.name) + " " + mode.toStdString());
            int rowsFound = -1;
            whileShown([&](QDialog& d) {
                if (auto* operators = d.findChild<QComboBox*>(QStringLiteral("ComboBox2")))
                    operators->setCurrentText(mode);
                for (auto* radio : d.findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^RadioButton"))))
                    if (radio->text() == mode)
                        radio->setChecked(true);
                searchFor(d, QStringLiteral("\\"));
                rowsFound = gridOf(d)->model()->rowCount();
                // A comparison may find a single row and close the dialog; rejecting it then would
                // replace its result.
                if (d.isVisible())
                    d.reject();
            });
            // Messages pile up over the whole test, so only those added by this opening are looked
            // at.
            const std::size_t before = dialogs.messages().size();
            dialog.open();
            EXPECT_EQ(dialogs.messages().size(), before);
            for (std::size_t i = before; i < dialogs.messages().size(); ++i)
                ADD_FAILURE() << dialogs.messages()[i].text.toStdString();
            // Operators missing from the map are comparisons, whose row count depends on sort
            // order. For them the absence of a message is all that is checked.
            if (found.count(mode)) {
                EXPECT_EQ(rowsFound, found.at(mode));
            }
        }
    }
}

// Every dialog and mode finds Portuguese names whatever the case and accents
// typed, as the ERP's collation compares them; "%" and "_" still reach LIKE
// as typed.
TEST_F(SearchDialogTest, EveryDialogAndModeFindsANameWhateverItsCaseAndAccents)
{
    // Two rows are added to the families: one name with both a cedilla and a tilde, and one with
    // the wildcard characters as stored text.
    const QString rows = kFamilias + QStringLiteral(" UNION ALL VALUES (90, 'CONDIÇÃO'), (91, 'LOTE 100% A_B')");
    // The form's legacy searches fold their column so.
    const QString legacy = QStringLiteral("SELECT * FROM (%1) r WHERE ").arg(rows) +
                           searchFoldedSql(QStringLiteral("\"Nome\"")) + QStringLiteral(" like :wordsearch");
    struct Case {
        QString word;
        QString mode;
        QStringList found; // the names, in alphabetical order
    };
    const QStringList miudos{QStringLiteral("MIÚDOS")};
    const QStringList condicao{QStringLiteral("CONDIÇÃO")};
    // "Condiçao" with "=" works because both sides become CONDICAO. In "100% a_b" the "%" and "_"
    // act as wildcards, but they match themselves too, so the lot's name is still the one row
    // found.
    const Case cases[] = {
        {QStringLiteral("miú"), QStringLiteral("Iniciado"), miudos},
        {QStringLiteral("MIU"), QStringLiteral("Iniciado"), miudos},
        {QStringLiteral("miu"), QStringLiteral("Contendo"), miudos},
        {QStringLiteral("Miú"), QStringLiteral("Contendo"), miudos},
        {QStringLiteral("údos"), QStringLiteral("Finalizado"), miudos},
        {QStringLiteral("miudos"), QStringLiteral("="), miudos},
        {QStringLiteral("suínas"), QStringLiteral("Finalizado"), {QStringLiteral("CARNES SUÍNAS")}},
        {QStringLiteral("ção"), QStringLiteral("Contendo"), condicao},
        {QStringLiteral("CAO"), QStringLiteral("Finalizado"), condicao},
        {QStringLiteral("Condiçao"), QStringLiteral("="), condicao},
        {QStringLiteral("carnes"), QStringLiteral("Iniciado"),
         {QStringLiteral("CARNES BOVINAS"), QStringLiteral("CARNES SUÍNAS")}},
        {QStringLiteral("100% a_b"), QStringLiteral("Contendo"), {QStringLiteral("LOTE 100% A_B")}},
    };
    // The legacy dialog's radio buttons for the operators; it has no "=".
    const std::map<QString, QString> legacyModes = {{QStringLiteral("Contendo"), QStringLiteral("Conteúdo")},
                                                    {QStringLiteral("Iniciado"), QStringLiteral("Iniciado por")},
                                                    {QStringLiteral("Finalizado"), QStringLiteral("Finalizado por")}};
    TF_PesquisaMultiplaSelecao5 multiple;
    struct Dialog {
        const char* name;
        bool legacy;
        std::function<void()> open;
    };
    const Dialog searchDialogs[] = {
        {"F_PesquisaGlobal5", false, [&] { F_PesquisaGlobal5->Open(rows, 1, 2, 3, pgWordSearch); }},
        {"F_PesquisaGlobal2", false, [&] { F_PesquisaGlobal2->Open(rows, 1, 2, 1, pgWordSearch); }},
        {"F_PesquisaGlobal5Report", false,
         [&] {
             F_PesquisaGlobal5Report->parametrosPesquisa.Sql = rows;
             F_PesquisaGlobal5Report->Open();
             F_PesquisaGlobal5Report->Word_Search->clear();
         }},
        {"TF_PesquisaMultiplaSelecao5", false, [&] { multiple.Open(rows, 1, 2, 3, pgWordSearchMultiplaSelecao); }},
        {"F_PesquisaGlobal", true,
         [&] {
             F_PesquisaGlobal->Query.setSqlText(legacy);
             F_PesquisaGlobal->ResultField = 1;
             F_PesquisaGlobal->WordSearch = true;
             F_PesquisaGlobal->Open();
             F_PesquisaGlobal->Word_Search->clear();
             F_PesquisaGlobal->RadioButton1->setChecked(true);
         }},
    };
    for (const Dialog& dialog : searchDialogs) {
        // The legacy dialog has no letter-case buttons, so it gets one pass with an empty name.
        // The others run twice; RadioIdentico is left out since it compares exactly. That makes 4
        // x 12 x 2 + 10 = 106 searches.
        const QStringList letterCases = dialog.legacy ? QStringList{QString()}
                                                      : QStringList{QStringLiteral("RadioMaiuscula"),
                                                                    QStringLiteral("RadioMinuscula")};
        for (const Case& c : cases) {
            // Skips the two "=" cases for the legacy dialog, which also keeps legacyModes.at()
            // below from throwing.
            if (dialog.legacy && !legacyModes.count(c.mode))
                continue;
            for (const QString& letterCase : letterCases) {
                SCOPED_TRACE(std::string(dialog.name) + " " + c.mode.toStdString() + " \"" + c.word.toStdString() +
                             "\" " + letterCase.toStdString());
                QStringList found;
                whileShown([&](QDialog& d) {
                    if (dialog.legacy) {
                        for (auto* radio :
                             d.findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^RadioButton"))))
                            radio->setChecked(radio->text() == legacyModes.at(c.mode));
                    } else {
                        d.findChild<QRadioButton*>(letterCase)->setChecked(true);
                        d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentText(c.mode);
                    }
                    searchFor(d, c.word);
                    found = columnTexts(d, 1);
                    // Most words match one row, which closes some of the dialogs at once. The rows
                    // are read before this, and from the model, so it makes no difference whether
                    // the window is still open.
                    if (d.isVisible())
                        d.reject();
                });
                dialog.open();
                // The dialogs may list their rows in different orders, so the names are sorted
                // here before comparing.
                found.sort();
                EXPECT_EQ(found, c.found);
            }
        }
    }
    EXPECT_TRUE(dialogs.messages().empty());
    // The list names the common base type, as pointers to three different classes would not deduce
    // one. The loop ended on RadioMinuscula; `multiple` is local and needs no reset.
    for (ColumnSearchDialog* d : std::initializer_list<ColumnSearchDialog*>{F_PesquisaGlobal5, F_PesquisaGlobal2,
                                                                             F_PesquisaGlobal5Report})
        d->RadioMaiuscula->setChecked(true);
}

// The fold the searches share, on its own.
TEST(SearchFold, CapitalsWithoutAccentsAndEveryOtherCharacterAsItIs)
{
    // A letter typed as "u" plus a combining accent must fold like the single "ú". That literal is
    // split because "d" is a hex digit and would be read as part of the \x81 escape. "ß" grows to
    // "SS", while "ø" has no accent to separate and becomes "Ø".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("miú"), QStringLiteral("MIU")},
        {QStringLiteral("Condição"), QStringLiteral("CONDICAO")},
        {QStringLiteral("àâäéèêëíìîïóòôõöúùûüçñ"), QStringLiteral("AAAEEEEIIIIOOOOOUUUUCN")},
        {QStringLiteral("MIÚDOS"), QStringLiteral("MIUDOS")},
        {QString::fromUtf8("mi" "u\xcc\x81" "dos"), QStringLiteral("MIUDOS")}, // u and a combining acute
        {QStringLiteral("a_b%\\c'd"), QStringLiteral("A_B%\\C'D")},
        {QStringLiteral("ß ø"), QStringLiteral("SS Ø")},
    };
    for (const auto& [typed, folded] : cases)
        EXPECT_EQ(searchFolded(typed), folded) << typed.toStdString();
}

// The legacy dialog's wildcards are the user's: "_" is any one character.
TEST_F(SearchDialogTest, TheLegacyDialogKeepsTheWildcardsTheUserTypes)
{
    // The column is compared as stored, so "_" is what lets "PAR_" reach the "Á" of PARÁ; it takes
    // the "A" of PARAÍBA and PARANÁ in the same way.
    auto* dialog = legacyOverStates();
    int rows = -1;
    whileShown([&](QDialog& d) {
        dialog->RadioButton2->setChecked(true);
        searchFor(d, QStringLiteral("PAR_"));
        rows = gridOf(d)->model()->rowCount();
        d.reject();
    });
    dialog->Open();
    EXPECT_EQ(rows, 3); // PARÁ, PARAÍBA, PARANÁ
    dialog->Word_Search->clear();
    dialog->RadioButton1->setChecked(true);
}

// Two differences from F_PesquisaGlobal5: a search with a single match leaves the dialog open
// until B_OK, and a rowid column stays visible.
TEST_F(SearchDialogTest, TheSecondLegacyDialogNeverAcceptsBySearchingAndShowsRowId)
{
    int rows = -1;
    bool rowIdShown = false;
    whileShown([&](QDialog& d) {
        rowIdShown = !gridOf(d)->isColumnHidden(0);
        searchFor(d, QStringLiteral("embal")); // one row: it stays open
        rows = gridOf(d)->model()->rowCount();
        // The match is single, so an automatic accept would already show here, before the button
        // is clicked.
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.findChild<QToolButton*>(QStringLiteral("B_OK"))->click();
    });
    // The visible rowid counts as column 1, so the code is 2 and the name 3, as in the other
    // dialog.
    const QVariant chosen = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT 'x' AS rowid, codigo_familia AS \"Código\", nome AS \"Nome\" FROM TAVRO_MAT.FAMILIA"), 2,
        3, 1, pgWordSearch); // "Contendo" is the first operator here
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(rowIdShown);
    EXPECT_EQ(chosen.toInt(), 15);
}

TEST_F(SearchDialogTest, ATextHoldingInativoSwitchesTheActiveFilterOn)
{
    bool filterShown = false;
    whileShown([&](QDialog& d) {
        // isHidden() asks for the panel's own state. isVisible() would also be false if the
        // dialog, whose statement gives one row, had already closed.
        filterShown = !d.findChild<QWidget*>(QStringLiteral("pnlAtivo"))->isHidden();
        d.reject();
    });
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        QStringLiteral("SELECT 1 AS \"Código\", 'INATIVO' AS \"Nome\", 1 AS ativo");
    F_PesquisaGlobal5Report->Open();
    EXPECT_TRUE(filterShown);
}

// Every search button of the map form fills its field or memo from a choice.
class SearchButtonTest : public SearchDialogTest {
protected:
    void SetUp() override
    {
        // The base comes first: the form needs the started application and its database
        // connection.
        SearchDialogTest::SetUp();
        form = std::make_unique<TF_RMapa_SIGSIF_PCP063>();
        form->show();
        form->activateWindow();
        // A fatal failure in SetUp() makes googletest skip the test body, so no focus check runs
        // against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ckMapaProducao->setChecked(true);
    }
    void TearDown() override
    {
        // The form goes before the base shuts the application down and detaches the database it
        // works with.
        form.reset();
        SearchDialogTest::TearDown();
    }
    // The next dialog picks the row whose `column` reads `text`, or searches
    // for `word` first when one is given.
    void choose(int column, const QString& text, const QString& word = {})
    {
        // Captured by value, since choose() returns before the button click that opens the dialog;
        // references to its parameters would be dead by then.
        whileShown([=](QDialog& d) {
            if (!word.isEmpty())
                searchFor(d, word);
            // The search found one row and the dialog has closed with it, so there is nothing left
            // to pick.
            if (d.result() == QDialog::Accepted)
                return;
            pickRow(d, column, text);
            d.findChild<QToolButton*>(QStringLiteral("B_OK"))->click();
        });
    }
    std::unique_ptr<TF_RMapa_SIGSIF_PCP063> form;
};

// Follows each button from the chosen row to two places on the form: the code in the field and the
// name in the label beside it.
TEST_F(SearchButtonTest, CodeFieldsTakeTheChosenCodeAndNameIt)
{
    struct Case {
        QToolButton* button;
        int column;
        QString row;
        QString word;
        // A function and not a value, because the field is read after the click; `value` and the
        // lambdas serve number and text fields alike.
        std::function<QString()> field;
        QLabel* label;
        QString labelText;
    };
    // Fixed notation without decimals: the default format keeps six digits and would turn 1000022
    // into 1.00002e+06.
    auto value = [](TNumEdit* field) { return [field] { return QString::number(field->value(), 'f', 0); }; };
    // The form keeps its state from case to case, so the order matters: b_Grupo needs the family
    // 12 that b_Familia has just filled in. The blank after "lote 3 " keeps out names such as LOTE
    // 30.
    const Case cases[] = {
        {form->b_Categoria, 0, QStringLiteral("CARNES IN NATURA"), {}, value(form->NumCategoria), form->lbCategoria,
         QStringLiteral("CARNES IN NATURA")},
        {form->b_GrupoSif, 1, QStringLiteral("1010"), {}, value(form->NumSIF), form->lbGrupoSIF,
         QStringLiteral("CARNE BOVINA RESFRIADA COM OSSO")},
        // a state found by a word typed in small letters
        {form->b_Destino, 1, QStringLiteral("SP"), QStringLiteral("paulo"), [this] { return form->edDestino->text(); },
         form->lbDestino, QStringLiteral("SÃO PAULO")},
        {form->b_Familia, 1, QStringLiteral("MIÚDOS"), {}, value(form->NumFamilia), form->lbFamilia,
         QStringLiteral("MIÚDOS")},
        {form->b_Grupo, 1, QStringLiteral("GRUPO 2 DA FAMÍLIA 12"), {}, value(form->NumGrupo), form->lbGrupo,
         QStringLiteral("GRUPO 2 DA FAMÍLIA 12")},
        {form->b_familiaRend, 1, QStringLiteral("RENDIMENTO MIÚDOS"), {}, value(form->NumFamiliaREND),
         form->lbFamiliaRend, QStringLiteral("RENDIMENTO MIÚDOS")},
        {form->b_Linha, 1, QStringLiteral("CORTES BOVINOS"), {}, [this] { return form->NumLinha->text(); },
         form->lbLinha, QStringLiteral("CORTES BOVINOS")},
        // the first working day's (the 1st is a Sunday, the 2nd a holiday)
        {form->b_Ordem, 0, QStringLiteral("1000022"), {}, value(form->NumOrdem), form->lbOrdem,
         QStringLiteral("ORDEM DE PRODUÇÃO 22")},
        {form->b_Lote, 1, QStringLiteral("LOTE 3 DE 03/11/2026"), QStringLiteral("lote 3 "), value(form->NumLote),
         form->lbLote, QStringLiteral("LOTE 3 DE 03/11/2026")},
    };
    // Runs parallel to `cases`, so an inserted or moved case needs its code at the same place
    // here.
    const QStringList expectedCodes = strings({"1", "1010", "SP", "12", "2", "300", "1", "1000022", "3"});
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        choose(c.column, c.row, c.word);
        // the destination needs a sales map; the production fields their map
        const bool destination = c.button == form->b_Destino;
        (destination ? form->ckMapaVendas : form->ckMapaProducao)->setChecked(true);
        // The destination's search opens only when a sales map is printed and interstate or
        // international is chosen.
        if (destination)
            form->ckEstadualMapaVendas->setChecked(true);
        c.button->click();
        // Lets the event loop finish work queued by the click before field and label are read.
        QTest::qWait(10);
        EXPECT_EQ(c.field(), expectedCodes[i++]);
        EXPECT_EQ(c.label->text(), c.labelText);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// The form hands the legacy dialog statements that fold the column, so "carneos" finds PRODUTOS
// CÁRNEOS although that dialog on its own compares names as stored.
TEST_F(SearchButtonTest, TheLegacySearchesFindNamesWhateverTheirCaseAndAccents)
{
    struct Case {
        QToolButton* button;
        QString word;
        int column;
        QString row;
        std::function<QString()> field;
        QString code;
    };
    const auto category = [this] { return QString::number(form->NumCategoria->value(), 'f', 0); };
    const auto destination = [this] { return form->edDestino->text(); };
    const Case cases[] = {
        {form->b_Categoria, QStringLiteral("miú"), 0, QStringLiteral("MIÚDOS"), category, QStringLiteral("2")},
        {form->b_Categoria, QStringLiteral("MIU"), 0, QStringLiteral("MIÚDOS"), category, QStringLiteral("2")},
        {form->b_Categoria, QStringLiteral("carneos"), 0, QStringLiteral("PRODUTOS CÁRNEOS"), category,
         QStringLiteral("3")},
        {form->b_Destino, QStringLiteral("sao paulo"), 1, QStringLiteral("SP"), destination, QStringLiteral("SP")},
        {form->b_Destino, QStringLiteral("Piaui"), 1, QStringLiteral("PI"), destination, QStringLiteral("PI")},
    };
    // Ticked once for all cases: the destination's search needs both, and the category's search
    // works with them too.
    form->ckMapaVendas->setChecked(true);
    form->ckEstadualMapaVendas->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString() + " " + c.word.toStdString());
        choose(c.column, c.row, c.word);
        c.button->click();
        QTest::qWait(10);
        EXPECT_EQ(c.field(), c.code);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// A list collects one code per line, and each choice adds a line at the end. Button and F3 lead to
// the same search, and a code chosen twice is kept twice, hence "11\n11".
TEST_F(SearchButtonTest, ListsAppendTheChosenCodes)
{
    choose(1, QStringLiteral("ABATE BOVINOS - EMPRESA 1"));
    form->b_LinhaProducao->click();
    choose(1, QStringLiteral("ABATE BOVINOS - EMPRESA 1"));
    form->memoLinhaProd->setFocus();
    QTest::keyClick(form->memoLinhaProd, Qt::Key_F3);
    EXPECT_EQ(form->memoLinhaProd->toPlainText(), QStringLiteral("11\n11"));
    EXPECT_EQ(form->lbLinhaProducao->text(), QString());

    // F3 in an exclusion list searches for that list
    choose(0, QStringLiteral("1020"));
    form->MemoGrupoSIFNao->setFocus();
    QTest::keyClick(form->MemoGrupoSIFNao, Qt::Key_F3);
    EXPECT_EQ(form->MemoGrupoSIFNao->toPlainText(), QStringLiteral("1020"));
    choose(1, QStringLiteral("DESOSSA - EMPRESA 1"));
    form->MemoLinhaProdNao->setFocus();
    QTest::keyClick(form->MemoLinhaProdNao, Qt::Key_F3);
    EXPECT_EQ(form->MemoLinhaProdNao->toPlainText(), QStringLiteral("13"));
    // The choices made for the two exclusion lists must not have touched the list of included
    // lines.
    EXPECT_EQ(form->memoLinhaProd->toPlainText(), QStringLiteral("11\n11"));

    // A cancelled dialog adds nothing, so the memo keeps its two lines.
    whileShown([](QDialog& d) { d.reject(); });
    form->b_LinhaProducao->click();
    EXPECT_EQ(form->lbLinhaProducao->text(), QStringLiteral("<Todos>"));
    EXPECT_EQ(form->memoLinhaProd->toPlainText(), QStringLiteral("11\n11"));
}

TEST_F(SearchButtonTest, ARefusedExitEndsTheClickBeforeAnyDialog)
{
    // a group without a family: leaving it is refused, and the lot's search
    // does not open
    form->NumGrupo->setEnabled(true);
    form->NumGrupo->setFocus();
    QTest::keyClicks(form->NumGrupo, QStringLiteral("2"));
    // click() moves no focus, and the button takes none either, so the check on leaving NumGrupo
    // has to be run by the form's handling of the click.
    form->b_Lote->click();
    QTest::qWait(20);
    int modals = 0;
    // Refusing the exit shows a message, which is recorded as a request as well, so only those of
    // the kind "modal" are counted.
    for (const auto& request : dialogs.requests)
        modals += request.kind == QStringLiteral("modal");
    EXPECT_EQ(modals, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("É necessário informar a família! "));
    // The refusal also sends the user to the field that has to be filled in first.
    EXPECT_EQ(QApplication::focusWidget(), form->NumFamilia);
}

// The buttons take no focus, which is what lets Tab and Enter go from one code field straight to
// the next.
TEST_F(SearchButtonTest, SearchButtonsAreFlatOutsideTheTabOrderAndSayWhereF3Works)
{
    snapshot(*form, QStringLiteral("formulario-mapas"));
    const QList<QToolButton*> buttons = {form->b_Categoria, form->b_GrupoSif, form->b_Destino, form->b_Lote,
                                         form->b_Familia, form->b_familiaRend, form->b_Grupo, form->b_Linha,
                                         form->b_Ordem, form->b_LinhaProducao, form->b_LinhaProducaoNao,
                                         form->b_grupoSifNao};
    for (QToolButton* button : buttons) {
        EXPECT_TRUE(button->autoRaise()) << button->objectName().toStdString();
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
        // The category, SIF group and destination buttons must not mention F3 in their tooltips;
        // the other nine must.
        const bool f3 = button != form->b_Categoria && button != form->b_GrupoSif && button != form->b_Destino;
        EXPECT_EQ(button->toolTip().contains(QStringLiteral("F3")), f3) << button->objectName().toStdString();
    }
    // one key from one code field to the next, by Tab and by Enter
    const std::pair<QWidget*, QWidget*> moves[] = {{form->NumCategoria, form->NumSIF},
                                                   {form->NumLote, form->NumFamilia},
                                                   {form->NumLinha, form->NumOrdem}};
    for (const auto& [from, to] : moves) {
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            // Focus is set again for each key, because the Tab of the first pass has already moved
            // it on.
            from->setFocus();
            QTest::keyClick(from, key);
            QTest::qWait(10);
            EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
        }
    }
}

TEST_F(SearchButtonTest, F3InACodeFieldOpensItsSearch)
{
    choose(1, QStringLiteral("EMBALAGENS"));
    // F3 goes to the focused field, and it is the field that decides which search opens.
    form->NumFamilia->setFocus();
    QTest::keyClick(form->NumFamilia, Qt::Key_F3);
    QTest::qWait(10);
    EXPECT_EQ(form->NumFamilia->value(), 15);
    EXPECT_EQ(form->lbFamilia->text(), QStringLiteral("EMBALAGENS"));
}

TEST_F(SearchButtonTest, SearchesThatNeedAChoiceFirstSaySo)
{
    form->b_Grupo->click();
    // Exactly one request, the message: had the group's dialog opened as well, there would be two.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text, QStringLiteral("É necessário informar a família! "));
    form->ckMapaVendas->setChecked(true);
    form->ckEstadualMapaVendas->setChecked(true);
    form->ckInternacionalMapaVendas->setChecked(true);
    form->ckEstadualMapaVendas->setChecked(true); // both ticked under the stock map only; force it
    form->ckMapaEstoque->setChecked(true);
    form->b_Destino->click();
    // The family message from above is still recorded. If this click asked for nothing, back()
    // would return that text and the comparison would fail.
    EXPECT_EQ(dialogs.requests.back().text,
              QStringLiteral("Para Pesquisar o Destino, Escolha Imprimir Interestadual ou Internacional!"));
}

} // namespace
