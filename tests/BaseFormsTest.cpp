#include <QLineEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "forms/C_Consult_Form5.h"
#include "forms/QueryTableModel.h"
#include "host/Library.h"
#include "tests/support/ScriptedDialogService.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;

namespace {

// A single form with two fields, a memo and a grid, shown and active.
class SingleFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The widgets are parented to the form's body, which owns and deletes them; the raw
        // pointers in the fixture only refer to them.
        auto* layout = new QVBoxLayout(form.body());
        first = new QLineEdit(form.body());
        second = new QLineEdit(form.body());
        memo = new QPlainTextEdit(form.body());
        grid = new QTableView(form.body());
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        form.show();
        form.activateWindow();
        // A window that never becomes active would make each later hasFocus() check fail for the
        // wrong reason. A fatal failure in SetUp keeps the test body from running at all.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Members are built in this order and destroyed in reverse: the dialog service is there before
    // the form is constructed and outlives it.
    test::ScriptedDialogService dialogs;
    TF_Single_Form5 form;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    QStandardItemModel model;
};

TEST_F(SingleFormTest, EnterMovesToTheNextFieldExceptInAMemoAndAGrid)
{
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("12"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(first->text(), QStringLiteral("12"));

    // In the memo Return must stay an ordinary line break, so the two typed letters end up as
    // "a\nb" and focus does not move on.
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));

    grid->setFocus();
    // Starts in the middle of three columns, on the last of two rows: Return goes from column 1 to
    // 2, then wraps to 0 and stays on row 1.
    grid->setCurrentIndex(model.index(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    QTest::keyClick(grid, Qt::Key_Return); // from the last column to the first
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(SingleFormTest, EscClosesTheFormThroughItsMenu)
{
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// A grid's query re-ordered by title clicks.
class CliqueTituloTest : public ::testing::Test {
protected:
    // Declared before the query, so it is constructed first and destroyed last.
    Database db{QStringLiteral("Data_Base")};
    Query query;

    int linesWith(const QString& text) const
    {
        // Counts lines, not occurrences: a line that holds the text twice still adds one.
        int n = 0;
        for (const QString& line : query.sql())
            n += line.contains(text) ? 1 : 0;
        return n;
    }
    QStringList firstColumn()
    {
        // Needs an open query and moves its cursor: the walk starts at the first row and leaves
        // the query at its end.
        QStringList values;
        for (query.first(); !query.eof(); query.next())
            values.append(query.field(0).asString());
        return values;
    }
};

TEST_F(CliqueTituloTest, TwoClicksLeaveOneOrderingAndOneWhereMarker)
{
    query.setSql({QStringLiteral("SELECT codigo_empresa, razao_social FROM tavro_fis.empresa")});
    // The first click has to add both markers and a clause. The second finds them and swaps only
    // the clause, so the text stays at four lines however often a title is clicked.
    TF_Consult_Form5::CliqueTitulo(query, QStringLiteral("razao_social"));
    TF_Consult_Form5::CliqueTitulo(query, QStringLiteral("codigo_empresa"));
    EXPECT_EQ(query.sql(),
              (QStringList{QStringLiteral("SELECT codigo_empresa, razao_social FROM tavro_fis.empresa"),
                           QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                           QStringLiteral("ORDER BY \"codigo_empresa\"")}));
    EXPECT_TRUE(query.isOpen());
    EXPECT_EQ(firstColumn(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(linesWith(QStringLiteral("ORDER BY")), 2); // the marker and the clause
    EXPECT_EQ(linesWith(QStringLiteral("/* Clausula WHERE */")), 1);
}

TEST_F(CliqueTituloTest, AnOrderingAlreadyInTheTextIsReplaced)
{
    // The text already has the ordering marker, so the clause below it is replaced, DESC included,
    // and no WHERE marker is added.
    query.setSql({QStringLiteral("SELECT codigo_empresa"), QStringLiteral("FROM tavro_fis.empresa"),
                  QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY 1 DESC")});
    TF_Consult_Form5::CliqueTitulo(query, QStringLiteral("codigo_empresa"));
    EXPECT_EQ(query.sql(),
              (QStringList{QStringLiteral("SELECT codigo_empresa"), QStringLiteral("FROM tavro_fis.empresa"),
                           QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"codigo_empresa\"")}));
    EXPECT_EQ(firstColumn().first(), QStringLiteral("1"));
}

TEST_F(CliqueTituloTest, ANameThatIsNoColumnFailsAndLeavesTheQueryClosed)
{
    query.setSql({QStringLiteral("SELECT codigo_empresa FROM tavro_fis.empresa")});
    // The name is quoted as an SQL identifier with its inner quote doubled: x"y becomes "x""y". It
    // stays one unknown column name, which the database refuses, and the rewritten text remains in
    // the query after the failure.
    EXPECT_THROW(TF_Consult_Form5::CliqueTitulo(query, QStringLiteral("x\"y")), DatabaseError);
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(query.sql().last(), QStringLiteral("ORDER BY \"x\"\"y\""));
}

TEST_F(CliqueTituloTest, AClickOnAGridsTitleReordersItsRows)
{
    test::ScriptedDialogService dialogs;
    TF_Consult_Form5 form;
    query.setSql({QStringLiteral("SELECT codigo_empresa, razao_social FROM tavro_fis.empresa")});
    query.open();
    // Each pair is a field name and its heading. The ordering uses the field name, so a click on
    // "Código" sorts by codigo_empresa.
    QueryTableModel model(query, {{QStringLiteral("codigo_empresa"), QStringLiteral("Código")},
                                  {QStringLiteral("razao_social"), QStringLiteral("Empresa")}});
    QTableView grid(form.body());
    grid.setModel(&model);
    form.ligaCliqueTitulo(grid, model, query);
    // Emits the header's signal directly, without a mouse event; section 1 is the model's second
    // column.
    grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(query.sql().last(), QStringLiteral("ORDER BY \"razao_social\""));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Frigorífico Boa Vista Ltda"));
    grid.horizontalHeader()->sectionClicked(0);
    // After ordering by code, the third row holds code 3, which shows that the model follows the
    // query's new order and not only its new text.
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(BaseFormsLanguage, CaptionsAndHintsFollowTheDispatcherAtRunTime)
{
    ModuleApplication::startUp();
    test::ScriptedDialogService dialogs;
    {
        // The inner scope destroys the form before LibExit() runs below, while the dispatcher it
        // takes its captions from still exists.
        TF_Consult_Form5 form;
        LangDispatcher& dispatcher = DataModule_Library->siLangDispatcher_Main;
        // Language number, then the expected exit caption, its hint and the find caption. Language
        // 1 comes last, so the test also covers going back to Portuguese after other languages and
        // leaves the dispatcher there.
        const std::tuple<int, const char*, const char*, const char*> cases[] = {
            {2, "&Salir", "Cierre la ventana", "&Localizar"},
            {3, "E&xit", "Close the window", "&Find"},
            {1, "&Sair", "Fechar a janela", "&Localizar"},
        };
        for (const auto& [language, sair, hint, localizar] : cases) {
            dispatcher.setActiveLanguage(language);
            EXPECT_EQ(form.B_Sair->text(), QString::fromUtf8(sair)) << language;
            EXPECT_EQ(form.B_Sair->toolTip(), QString::fromUtf8(hint)) << language;
            EXPECT_EQ(form.B_Localiza->text(), QString::fromUtf8(localizar)) << language;
            // a derived form's own caption is not the base's to translate
            EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>")) << language;
        }
    }
    LibExit();
}

} // namespace
