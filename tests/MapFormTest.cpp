/*
 * Drives the map form's window with clicks, keys and dates against a test database, and checks the
 * messages, the focus, the ticked boxes and the dialogs that follow. The fixture lends the test
 * connection to the shared library module in SetUp, and a test then opens the form, either with
 * its own maps or with steps the test supplies. No dialog waits for a person: a scripted service
 * records each request and answers through callbacks, so a test clicks and then reads the list of
 * requests. Because that list grows until cleared, the tests clear it between stages or count on
 * from it. The last tests look at report item names, at the form's geometry and at its focus
 * order.
 */
#include <array>
#include <map>

#include <QListWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "controls/NumEdit.h"
#include "db/Database.h"
#include "forms/U_Export_Excel.h"
#include "host/Library.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "maps/RelatorioCobertura.h"
#include "maps/abate/MapaAbate.h"
#include "report/DataSource.h"
#include "report/Report.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/TestDatabase.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;
using test::ScriptedDialogService;

namespace {

// Expected as the title of the messages the code fields raise, so a change of the form's message
// title has to be made here as well.
const QString kCaption = QStringLiteral("PCP063 - Relatório Mapa SIGSIF");

// A map of the test's own: a statement, selected by the slaughter map's box.
class TestMap : public MapStep {
public:
    // Builds the smallest map that can be shown: one detail band, 4 high, with one text item. Both
    // statements the tests pass name their column x, the name given to that item, so a new
    // statement should do the same.
    explicit TestMap(const QString& sql)
    {
        q.setSqlText(sql);
        // The report keeps the address of this object's own data source, so a TestMap must stay
        // where it was built. The tests create it behind a unique_ptr, and moving that pointer
        // into the form leaves the object in place.
        r.dataPipeline = &data;
        r.detail.height = 4;
        r.detail.add<report::DataText>(QStringLiteral("ppText"), QRectF(0, 0, 40, 4), QStringLiteral("x"));
    }
    QString name() const override { return QStringLiteral("teste"); }
    // Shares the box of the slaughter map, so one tick selects both when a test hands the form a
    // MapaAbate and a TestMap together.
    QStringList selectedBy() const override { return {QStringLiteral("ckMapaAbate")}; }
    QString emptyMessage() const override { return QStringLiteral("Teste vazio"); }
    // The filters are ignored: the statement gives the same rows whatever period or company the
    // form holds, which lets a test pair it with a map that finds nothing.
    void prepare(const MapFilters&) override
    {
        // Closing first makes a second run start the statement again instead of meeting a query
        // that is still open.
        q.close();
        q.open();
    }
    Query& query() override { return q; }
    report::Report& report() override { return r; }

    // The declaration order matters: the data source is built on the query, and the report is
    // pointed at the data source, so the three are built in this order and destroyed in reverse,
    // with the query going last.
    Query q;
    report::QueryDataSource data{q};
    report::Report r{QStringLiteral("ppTeste")};
};

// True when the focus is on the control itself or on a widget inside it, because a composite field
// such as a date may hand the focus to one of its parts. With no focus anywhere in the application
// the answer is false, not a crash.
bool focusedIn(const QWidget* control)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == control || control->isAncestorOf(focused));
}

// Keeps the connection, the scripted dialogs and the form of one test. SetUp stops short of
// creating the form, because a test may first have to prepare its own steps; a test therefore
// calls open() before touching form, which is null until then.
class MapFormTest : public ::testing::Test {
protected:
    // The connection is made first, then the module starts, and its database is closed before it
    // takes the test's handle. After that the form and the test's own scalar queries share one
    // session, which is what lets a test ask whether the session survived a cancelled statement.
    void SetUp() override
    {
        host = test::connectTestDatabase();
        ModuleApplication::startUp();
        DataModule_Library->Database1.close();
        DataModule_Library->Database1.adoptHandle(host.get());
    }
    // Takes things down in the reverse order. The form goes while the module and its database
    // still exist for it, and the handle is detached before the shutdown because host still holds
    // it until the fixture itself is destroyed.
    void TearDown() override
    {
        form.reset();
        DataModule_Library->Database1.detachHandle();
        ModuleApplication::shutDown();
    }
    // Without steps the form is built with its own set of maps. An empty list therefore means the
    // default maps and cannot be used to ask for a form that has none.
    void open(std::vector<std::unique_ptr<MapStep>> steps = {})
    {
        form = steps.empty() ? std::make_unique<TF_RMapa_SIGSIF_PCP063>()
                             : std::make_unique<TF_RMapa_SIGSIF_PCP063>(std::move(steps));
        form->show();
        form->activateWindow();
        // Qt reports a focus widget just for an active window, so the focus checks in the tests
        // would read null if they ran before the activation had arrived.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Types `text` into `field` and leaves it for `next`, as a user does.
    void typeAndLeave(QWidget* field, const QString& text, QWidget* next)
    {
        field->setFocus();
        // Selecting the old content lets the Delete key below empty a line edit in one stroke, so
        // the new text replaces the old one instead of being added to it. With an empty text the
        // field is simply left cleared, which is how the family test removes its family.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        // Losing the focus is what sets off the field's check. The form may then send the focus
        // somewhere other than next, and several tests look for just that.
        next->setFocus();
        QTest::qWait(20); // a focus given back arrives queued
    }
    // Gives the texts in the order they were raised. Previews, export and other windows are
    // recorded in dialogs.requests but do not show up here, so an empty list still allows a window
    // to have opened.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& request : dialogs.messages())
            texts << request.text;
        return texts;
    }

    // A member, so it is built before SetUp starts the module and outlives the form, which
    // TearDown resets. The callbacks a test sets on it capture that test's local variables, so
    // they hold only as long as the test body runs.
    ScriptedDialogService dialogs;
    test::Connection host;
    std::unique_ptr<TF_RMapa_SIGSIF_PCP063> form;
};

// Checks the state right after opening: no map box is ticked yet, so the options that belong to
// the maps are disabled, while the general filters and the fields of the products check can be
// used at once.
TEST_F(MapFormTest, OpensOnTheFirstCompanyTodayAndEveryLineWithEveryOptionWaiting)
{
    open();
    EXPECT_EQ(form->dbLookEmpresa->currentText(), QStringLiteral(" 01 - Frigorífico Boa Vista Ltda"));
    EXPECT_EQ(form->cxDataInicial->date(), QDate::currentDate());
    EXPECT_EQ(form->cxDataFinal->date(), QDate::currentDate());
    EXPECT_EQ(form->DBLookLinha->currentText(), QStringLiteral("<Todas>"));
    EXPECT_EQ(form->NumCategoriaProd->value(), 99999);
    for (QWidget* option : std::initializer_list<QWidget*>{
             form->DBLookLinha, form->ckOrdMunicipio, form->chkRetEst, form->ChkEncerrados, form->ckImpMapRec,
             form->edDestino, form->b_Destino, form->ckInternacionalMapaVendas, form->memoLinhaProd, form->NumLote,
             form->NumGrupo, form->b_grupoSifNao, form->ckvisualizaSobras})
        EXPECT_FALSE(option->isEnabled()) << option->objectName().toStdString();
    for (QWidget* always : std::initializer_list<QWidget*>{form->NumCategoria, form->NumSIF, form->cbTipoProd,
                                                           form->NumCategoriaProd, form->ckSifBr})
        EXPECT_TRUE(always->isEnabled()) << always->objectName().toStdString();

    // the slaughter lines follow the company chosen
    form->dbLookEmpresa->setFocus();
    // The second entry of the list is the company with code 2, as the filters confirm below: the
    // filters carry the company's code, not its place in the list.
    form->dbLookEmpresa->setCurrentIndex(1);
    // Choosing the last line before leaving the company field gives the check something to undo.
    // When the focus moves on, the choice must fall back to <Todas>, since a line of the former
    // company may not exist in the new one.
    form->DBLookLinha->setCurrentIndex(form->DBLookLinha->count() - 1);
    form->NumCategoria->setFocus();
    EXPECT_EQ(form->DBLookLinha->currentText(), QStringLiteral("<Todas>"));
    EXPECT_EQ(form->filters().codigoEmpresa, 2);
}

// Runs one table of typed codes through the same steps: type, leave, then compare the label, the
// message and the place of the focus. A new code field needs just a new row.
TEST_F(MapFormTest, CodeFieldsNameWhatTheyNameOrSendTheUserBack)
{
    open();
    // Some of the fields below belong to the production map and are disabled until its box is
    // ticked; a disabled field cannot take the focus, so its check on leaving would not run.
    form->ckMapaProducao->setChecked(true);
    struct Case {
        TNumEdit* field;
        QString typed;
        QLabel* label;
        QString labelText; // empty: the label is not checked
        QString message;   // empty: no message
        bool focusBack;
    };
    const Case cases[] = {
        {form->NumCategoria, QStringLiteral("1"), form->lbCategoria, QStringLiteral("CARNES IN NATURA"), {}, false},
        {form->NumCategoria, QStringLiteral("77"), form->lbCategoria, QStringLiteral("< Todas >"),
         QStringLiteral("Categoria SIF não encontrada!"), true},
        {form->NumCategoria, QStringLiteral("0"), form->lbCategoria, QStringLiteral("<Todos>"), {}, false},
        {form->NumSIF, QStringLiteral("777"), form->lbGrupoSIF, QStringLiteral("< Todos >"),
         QStringLiteral("O Grupo SIF não foi encontrado!"), true},
        {form->NumFamiliaREND, QStringLiteral("100"), form->lbFamiliaRend, QStringLiteral("RENDIMENTO DESOSSA BOVINA"),
         {}, false},
        {form->NumFamiliaREND, QStringLiteral("999"), form->lbFamiliaRend, {}, {}, true},
        {form->NumLote, QStringLiteral("99999"), form->lbLote, {}, {}, true},
        {form->NumLinha, QStringLiteral("1"), form->lbLinha, QStringLiteral("CORTES BOVINOS"), {}, false},
        {form->NumLinha, QStringLiteral("77"), form->lbLinha, QStringLiteral("< Todas >"), {}, true},
        // the verification's category checks its own field
        {form->NumCategoriaProd, QStringLiteral("77"), nullptr, {}, QStringLiteral("Categoria SIF não encontrada!"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.typed.toStdString());
        // Cleared for each row, so that the count of one request below belongs to this code alone.
        dialogs.requests.clear();
        typeAndLeave(c.field, c.typed, form->cbTipoProd);
        // The guard also protects the last row, which has no label at all: its pointer is null and
        // must not be followed.
        if (!c.labelText.isEmpty()) {
            EXPECT_EQ(c.label->text(), c.labelText);
        }
        if (c.message.isEmpty()) {
            // The text after << is evaluated when the expectation fails, and then the list holds
            // at least one request, so reading its first entry is in range.
            EXPECT_TRUE(dialogs.requests.empty()) << dialogs.requests[0].text.toStdString();
        } else {
            ASSERT_EQ(dialogs.requests.size(), 1u);
            EXPECT_EQ(dialogs.requests[0].text, c.message);
            EXPECT_EQ(dialogs.requests[0].title, kCaption);
        }
        // A refused field must have the focus again; an accepted one must have let it pass to
        // cbTipoProd, the field typeAndLeave was heading for.
        EXPECT_EQ(QApplication::focusWidget(), c.focusBack ? static_cast<QWidget*>(c.field) : form->cbTipoProd);
        // The refused code must not stay behind: the next row moves the focus away from this
        // field, and a 77 still in it would be checked again and its message counted against the
        // wrong row.
        c.field->setValue(0); // what the user puts right before leaving again
    }
}

TEST_F(MapFormTest, AFamilyOpensItsGroupsAndAGroupNeedsAFamily)
{
    open();
    form->ckMapaProducao->setChecked(true);
    // Disabled by hand because ticking the production map may already have opened it. Starting
    // from disabled, the later check proves that the known family 12 is what opens the group.
    form->NumGrupo->setEnabled(false);
    typeAndLeave(form->NumFamilia, QStringLiteral("12"), form->cbTipoProd);
    EXPECT_EQ(form->lbFamilia->text(), QStringLiteral("MIÚDOS"));
    EXPECT_TRUE(form->NumGrupo->isEnabled());
    EXPECT_TRUE(form->b_Grupo->isEnabled());
    // The helper asked for cbTipoProd, yet the focus ends on NumFamiliaREND: the accepted family
    // picks the next field itself.
    EXPECT_EQ(QApplication::focusWidget(), form->NumFamiliaREND);

    form->NumGrupo->setValue(3);
    typeAndLeave(form->NumFamilia, QString(), form->cbTipoProd);
    EXPECT_EQ(form->NumGrupo->value(), 0);
    EXPECT_EQ(form->lbGrupo->text(), QStringLiteral("<Todos>"));

    // The family is empty at this point, so a group of 2 is refused with a warning, and the focus
    // goes to the family that has to be filled in, not back to the group.
    typeAndLeave(form->NumGrupo, QStringLiteral("2"), form->cbTipoProd);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("É necessário informar a família! "));
    EXPECT_EQ(dialogs.messages()[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(QApplication::focusWidget(), form->NumFamilia);
}

// Follows three kinds of field through their checks on leaving: the pair of dates, the
// destination, whose meaning depends on the sales variant, and the memo, which needs the Enter key
// for itself.
TEST_F(MapFormTest, DatesDestinationAndMemos)
{
    open();
    form->cxDataInicial->setDate(QDate(2026, 11, 20));
    // The final date needs the focus before it changes, so that moving to the category is a real
    // leave. The period then runs from the 20th to the 10th, which is refused with one message,
    // and the focus goes to the initial date.
    form->cxDataFinal->setFocus();
    form->cxDataFinal->setDate(QDate(2026, 11, 10));
    form->NumCategoria->setFocus();
    // The focus comes back through a queued event, so the event loop has to run before the focus
    // is read.
    QTest::qWait(20);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Data Final menor que a Data Inicial! ")});
    EXPECT_TRUE(focusedIn(form->cxDataInicial));

    dialogs.requests.clear();
    form->ckMapaVendas->setChecked(true); // international
    // With the international variant the destination is looked up as a country. The lower-case
    // entry comes back in capitals even though the code is unknown and refused.
    typeAndLeave(form->edDestino, QStringLiteral("xx"), form->NumCategoria);
    EXPECT_EQ(form->edDestino->text(), QStringLiteral("XX"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("País não encontrado!")});
    EXPECT_EQ(QApplication::focusWidget(), form->edDestino);
    // Switching to the interstate variant makes the same field look up a state instead: AC is now
    // found and named, and ZZ is refused with the state's message, not the country's.
    form->ckEstadualMapaVendas->setChecked(true);
    // Cleared after the box changes and before AC is typed, so that the single message expected
    // below also shows that AC raised none.
    dialogs.requests.clear();
    typeAndLeave(form->edDestino, QStringLiteral("AC"), form->NumCategoria);
    EXPECT_EQ(form->lbDestino->text(), QStringLiteral("ACRE"));
    typeAndLeave(form->edDestino, QStringLiteral("ZZ"), form->NumCategoria);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Estado não encontrado!")});
    // The label named ACRE a moment ago; a refused code must take that name away, so the form does
    // not show a state that is no longer the filter.
    EXPECT_EQ(form->lbDestino->text(), QStringLiteral("< Todos >"));

    form->ckMapaProducao->setChecked(true);
    form->memoLinhaProd->setFocus();
    // The form gives up looking at keys first while a memo has the focus. With KeyPreview on, it
    // would take Return as the step to the next field, and the memo could not hold a second line.
    EXPECT_FALSE(form->KeyPreview);
    QTest::keyClicks(form->memoLinhaProd, QStringLiteral("11"));
    QTest::keyClick(form->memoLinhaProd, Qt::Key_Return); // a new line, not the next field
    QTest::keyClicks(form->memoLinhaProd, QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), form->memoLinhaProd);
    form->NumLote->setFocus();
    // Leaving the memo has to switch the preview on again, or Enter would stop moving between the
    // other fields.
    EXPECT_TRUE(form->KeyPreview);
    EXPECT_EQ(form->lbLinhaProducao->text(), QString());
    // Each line of the memo becomes its own entry in the filters: 11, Return, 12 gives a list of
    // two codes.
    EXPECT_EQ(form->filters().linhasProducao, (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
}

// Checks on the window itself that the rules of the boxes reach the check boxes, the options and
// the destination. The stages build on each other, so the order of the clicks is part of the test.
TEST_F(MapFormTest, MapChoicesCascade)
{
    open();
    // stock ticks all three source maps with both variants
    form->ckMapaEstoque->setChecked(true);
    for (QCheckBox* box : {form->CkMapaRecebimento, form->ckInterMapRec, form->ckImpMapRec, form->ckMapaVendas,
                           form->ckEstadualMapaVendas, form->ckInternacionalMapaVendas, form->ckMapaProducao})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // products while stock is ticked: every map box ends unticked
    form->ckProdutos->setChecked(true);
    // The products box is in this list too: ticked while the stock map was on, it ends unticked
    // along with the maps.
    for (QCheckBox* box : {form->ckProdutos, form->ckMapaEstoque, form->CkMapaRecebimento, form->ckMapaVendas,
                           form->ckMapaProducao, form->ckMapaAbate})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();

    // outside the stock map, one map and one variant at a time
    form->ckMapaVendas->setChecked(true);
    // The step before left both sales variants unticked, so the sales map starts without one and
    // is given the international variant.
    EXPECT_TRUE(form->ckInternacionalMapaVendas->isChecked());
    // The text stands for a destination entered under the international variant. Ticking the other
    // variant must empty the field and reset its label, because the two variants read the field
    // against different lists.
    form->edDestino->setText(QStringLiteral("105"));
    form->ckEstadualMapaVendas->setChecked(true);
    EXPECT_FALSE(form->ckInternacionalMapaVendas->isChecked());
    EXPECT_EQ(form->edDestino->text(), QString());
    EXPECT_EQ(form->lbDestino->text(), QStringLiteral("< Todos >"));
    form->ckMapaAbate->setChecked(true);
    // The sales box is unticked by the rule of the slaughter box, without a click of its own, and
    // the slaughter options open in the same step.
    EXPECT_FALSE(form->ckMapaVendas->isChecked());
    EXPECT_TRUE(form->DBLookLinha->isEnabled());
    form->CkMapaRecebimento->setChecked(true);
    EXPECT_FALSE(form->ckMapaAbate->isChecked());
    // The options must close as well when a box is unticked by another box's rule. A form that
    // reacted to direct clicks alone would leave the line list open here.
    EXPECT_FALSE(form->DBLookLinha->isEnabled());
    form->ckInterMapRec->setChecked(true);
    // Imports had been ticked by the rule that gives a reception without variant its default;
    // choosing the interstate variant turns it off again.
    EXPECT_FALSE(form->ckImpMapRec->isChecked());
}

// A click on "Ordenar Por Município" reorders the slaughter map's statement
// there and then, not only when the map next runs.
TEST_F(MapFormTest, TheTownOrderBoxReordersTheSlaughterStatementWhenClicked)
{
    open();
    // The town order box is one of the slaughter map's options and stays disabled until this tick;
    // a mouse click on a disabled box would change nothing.
    form->ckMapaAbate->setChecked(true);
    MapStep* slaughter = nullptr;
    // Looks the step up among the form's own steps, so the statement read below is the very one
    // the form would run, not a copy made for the test.
    for (const auto& step : form->steps())
        if (step->name() == QStringLiteral("abate"))
            slaughter = step.get();
    ASSERT_NE(slaughter, nullptr);
    // The first pass ticks the box and puts cidade straight after the date; the second unticks it
    // and puts sequencia back in front of cidade.
    for (const QString& order :
         {QStringLiteral("ORDER BY DATA,cidade,sequencia,sexo"), QStringLiteral("ORDER BY DATA,sequencia,cidade,sexo")}) {
        QTest::mouseClick(form->ckOrdMunicipio, Qt::LeftButton);
        // Reads the last line of the statement, so the ORDER BY clause has to remain one line at
        // the very end of the slaughter map's SQL.
        EXPECT_EQ(slaughter->query().sql().last(), order);
    }
}

TEST(MapFormClock, TheServerClockMayBeThreeHoursOffAndNoMore)
{
    // With the local clock at 10:00, a server at 13:00 or 07:00 still agrees, so the limit itself
    // is included. One minute further, 13:01 or 06:59, does not. The difference counts the same in
    // both directions.
    const QDateTime local(QDate(2026, 12, 14), QTime(10, 0));
    EXPECT_TRUE(clocksAgree(local.addSecs(3 * 3600), local));
    EXPECT_TRUE(clocksAgree(local.addSecs(-3 * 3600), local));
    EXPECT_FALSE(clocksAgree(local.addSecs(3 * 3600 + 60), local));
    EXPECT_FALSE(clocksAgree(local.addSecs(-(3 * 3600 + 60)), local));
}

// Each stage leaves the choice incomplete in another way and presses a button that would produce a
// map. The messages must come instead of the output, and their kind and order are part of what is
// checked.
TEST_F(MapFormTest, TheDriverRefusesIncompleteChoicesWithItsMessages)
{
    open();
    form->B_Visualiza->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Favor Selecionar um Mapa, para geração do relatório!")});
    EXPECT_EQ(dialogs.messages()[0].messageKind, MessageKind::Error);

    dialogs.requests.clear();
    form->CkMapaRecebimento->setChecked(true);
    // The imports variant is already ticked when the form opens, so it has to be unticked for the
    // reception map to stand without a variant.
    form->ckImpMapRec->setChecked(false);
    // Puts the focus somewhere else first, so that finding it on the initial date afterwards shows
    // that the refusal moved it there.
    form->NumCategoria->setFocus();
    form->B_Visualiza->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Favor Selecionar o Relatório, Interestadual ou Importações!")});
    EXPECT_TRUE(focusedIn(form->cxDataInicial));

    dialogs.requests.clear();
    // Ticks the source maps and their variants in one step. With the stock map on, unticking the
    // reception and interstate sales changes those two boxes alone, and one click then reports
    // both gaps instead of stopping at the first.
    form->ckMapaEstoque->setChecked(true);
    form->CkMapaRecebimento->setChecked(false);
    form->ckEstadualMapaVendas->setChecked(false);
    form->B_Imprime->click();
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("É Necessário Selecionar o Mapa de Recebimentos! "),
                                           QStringLiteral("É Necessário Selecionar Vendas Interestadual! ")}));
    EXPECT_EQ(dialogs.messages()[1].messageKind, MessageKind::Warning);
    // Counts every kind of request: two warnings and nothing more means that no print dialog was
    // opened.
    EXPECT_EQ(dialogs.requests.size(), 2u); // nothing produced
}

// Two maps hang on one box: the slaughter map, which finds nothing in the chosen period, and a
// test map that returns one row for whatever dates. The warning of the first must not keep the
// second from running.
TEST_F(MapFormTest, AnEmptyMapWarnsAndTheNextChosenMapRuns)
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<MapaAbate>());
    steps.push_back(std::make_unique<TestMap>(QStringLiteral("select 'linha' as x")));
    open(std::move(steps));
    form->cxDataInicial->setDate(QDate(2025, 1, 1)); // no slaughter then
    form->cxDataFinal->setDate(QDate(2025, 1, 2));
    form->ckMapaAbate->setChecked(true);
    form->B_Visualiza->click();
    // The order counts as well as the number: the warning of the empty map comes first, then the
    // preview of the map after it.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].text, QStringLiteral("Mapa de Abate - Nenhuma informação encontrada!"));
    EXPECT_EQ(dialogs.requests[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(dialogs.requests[1].kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogs.requests[1].objectName, QStringLiteral("F_Preview"));
}

// With the stock map chosen its five sources run silently: on a period
// without movements only the stock map warns, and the click ends there; on
// the demo plant's month the stock map is what shows.
TEST_F(MapFormTest, TheStockMapRunsItsSourcesSilentlyAndWarnsAlone)
{
    open();
    form->ckMapaEstoque->setChecked(true);
    form->cxDataInicial->setDate(QDate(2020, 1, 1));
    form->cxDataFinal->setDate(QDate(2020, 1, 31));
    form->B_Visualiza->click();
    // The sources found nothing either, but the stock map alone may say so. A warning from one of
    // them would appear as an extra text here.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Mapa de Estoque - Nenhuma informação encontrada!")});
    EXPECT_EQ(dialogs.requests.size(), 1u);

    dialogs.requests.clear();
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    bool stockRows = false;
    QStringList listed;
    // The export form can be reached through its global pointer while its dialog is up, so the
    // callback copies what the checks need into local variables and the expectations follow after
    // the click.
    dialogs.onModal = [&](QDialog& dialog) {
        stockRows = F_Export_Excel->DataSet1->hasField(QStringLiteral("DESCRICAO_SIF")) &&
                    F_Export_Excel->DataSet1->recordCount() > 0;
        dialog.show(); // the lists are filled as the dialog shows
        for (int i = 0; i < F_Export_Excel->lbOrigem->count(); ++i)
            listed << F_Export_Excel->lbOrigem->item(i)->text();
        // Turns the dialog down, so the test reads the offered columns without exporting anything.
        return QDialog::Rejected;
    };
    form->B_Exportar->click();
    // The callback refers to local variables of this test, so it is taken away as soon as the
    // click has returned.
    dialogs.onModal = nullptr;
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].objectName, QStringLiteral("F_Export_Excel"));
    EXPECT_TRUE(stockRows);
    // The columns under the stock map's own headings, as its pages print them.
    for (const char* heading : {"Data Movimento", "Categoria", "Grupo SIF", "Descrição", "Comestível", "Peso (Kg)"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(heading))) << heading << " in " << listed.join(u'|').toStdString();
    // The column's raw name must not be offered beside its heading: the list shows Peso (Kg) in
    // place of PESO.
    EXPECT_FALSE(listed.contains(QStringLiteral("PESO"))) << listed.join(u'|').toStdString();
}

// The stock reconciliation opens in the preview from its own button, with
// the form's filters, whether or not the stock map is chosen.
TEST_F(MapFormTest, TheStockReconciliationOpensInThePreview)
{
    // No map box is ticked in this test, so both results below come from the button and the period
    // alone.
    open();
    form->cxDataInicial->setDate(QDate(2020, 1, 1));
    form->cxDataFinal->setDate(QDate(2020, 1, 31));
    form->B_ConciliacaoEstoque->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Conciliação do Estoque - Nenhuma informação encontrada!")});

    dialogs.requests.clear();
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    // With PCP063_SCREENSHOTS set to a folder, the form and the preview as
    // a user sees them.
    const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
    // The pictures are a by-product for people and take no part in the checks; without the
    // variable the test does the same clicks and expectations.
    if (!shots.isEmpty())
        form->grab().save(shots + QStringLiteral("/form-conciliacao.png"));
    dialogs.onModal = [&](QDialog& preview) {
        if (!shots.isEmpty()) {
            preview.show();
            QTest::qWait(300);
            preview.grab().save(shots + QStringLiteral("/preview-conciliacao.png"));
        }
        // The preview is closed at once. Its request has been recorded, and that is what the
        // checks below read.
        return QDialog::Rejected;
    };
    form->B_ConciliacaoEstoque->click();
    dialogs.onModal = nullptr;
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].objectName, QStringLiteral("F_Preview"));
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The day check and the month's review of the chosen maps: with no chosen
// map that has them, a warning each; otherwise the day dialog (its draw of
// ten days) and the preview.
TEST_F(MapFormTest, TheDayCheckAndTheReviewOfTheChosenMapsOpenInThePreview)
{
    open();
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    // Both buttons are pressed before the messages are read, so the list also shows that the first
    // refusal does not block the second button.
    form->B_ConferenciaDias->click();
    form->b_grafico->click();
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("Conferência de Dias - Nenhum dos mapas escolhidos tem conferência de dias!"),
                           QStringLiteral("Revisão do Mês - Nenhum dos mapas escolhidos tem gráfico!")}));

    dialogs.requests.clear();
    form->ckMapaEstoque->setChecked(true); // lets several maps be ticked
    form->ckMapaAbate->setChecked(true);
    form->ckMapaVendas->setChecked(true);
    const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
    if (!shots.isEmpty())
        form->grab().save(shots + QStringLiteral("/form-conferencia.png"));
    dialogs.onModal = [&](QDialog& window) {
        if (!shots.isEmpty()) {
            window.show();
            QTest::qWait(300);
            // The number of requests so far goes into the file name, because two of the three
            // windows are previews with the same object name and the later picture would replace
            // the earlier one.
            window.grab().save(shots + u'/' + window.objectName() + QString::number(dialogs.requests.size()) +
                               QStringLiteral(".png"));
        }
        // The day dialog has to be accepted for the check to go on to its preview; a refusal there
        // would end it with one window. The previews themselves are simply closed.
        return window.objectName() == QStringLiteral("F_DiasConferencia") ? QDialog::Accepted : QDialog::Rejected;
    };
    form->B_ConferenciaDias->click();
    form->b_grafico->click();
    dialogs.onModal = nullptr;
    QStringList windows;
    for (const auto& request : dialogs.requests)
        windows << request.objectName;
    // The first two windows belong to the day check, its dialog and then its preview. The third is
    // the month's review, which goes straight to the preview.
    EXPECT_EQ(windows, (QStringList{QStringLiteral("F_DiasConferencia"), QStringLiteral("F_Preview"),
                                    QStringLiteral("F_Preview")}));
    EXPECT_TRUE(messageTexts().isEmpty());

    // A review of more than a year is refused before it starts.
    dialogs.requests.clear();
    // Both end days are counted: from 1 November 2026 to 31 December 9999 there are 2912139 days,
    // far above the 366 allowed. The refusal has to come from this count and not from the work of
    // reading so long a period.
    form->cxDataFinal->setDate(QDate(9999, 12, 31));
    form->b_grafico->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Revisão do Mês - O período tem 2912139 dias; a revisão vai "
                                                         "até 366 dias (um ano).")});
}

// The coverage accounts of the chosen maps open in the preview from their
// own button; with no chosen map that has one, a warning.
TEST_F(MapFormTest, TheCoverageAccountsOfTheChosenMapsOpenInThePreview)
{
    open();
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    form->B_ContaCobertura->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral(
                                  "Conta de Cobertura - Nenhum dos mapas escolhidos tem conta de cobertura!")});

    // Several maps at once: the stock map keeps the others from unticking
    // each other.
    dialogs.requests.clear();
    form->ckMapaEstoque->setChecked(true);
    form->ckMapaAbate->setChecked(true);
    // The stock map has already ticked the reception, the sales and the production with their
    // variants, so ticking these boxes again changes nothing. That is also why the production map
    // appears among the accounts although its box is not ticked here.
    form->CkMapaRecebimento->setChecked(true);
    form->ckInterMapRec->setChecked(true);
    form->ckMapaVendas->setChecked(true);
    const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
    if (!shots.isEmpty())
        form->grab().save(shots + QStringLiteral("/form-cobertura.png"));
    QStringList maps;
    dialogs.onModal = [&](QDialog& preview) {
        if (!shots.isEmpty()) {
            preview.show();
            QTest::qWait(300);
            preview.grab().save(shots + QStringLiteral("/preview-cobertura.png"));
        }
        return QDialog::Rejected;
    };
    form->B_ContaCobertura->click();
    dialogs.onModal = nullptr;
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].objectName, QStringLiteral("F_Preview"));
    EXPECT_TRUE(messageTexts().isEmpty());
    // The chosen maps that have an account, in the form's order, each tying;
    // the stock map has none, the verification is not chosen.
    ASSERT_NE(form->coverageReport(), nullptr);
    for (const CoverageAccount& account : form->coverageReport()->accounts()) {
        maps << account.map;
        // Zero unexplained is what tying means here: whatever the map left out of the movements
        // must be accounted for by a stated reason.
        EXPECT_EQ(account.unexplained(), 0) << account.map.toStdString();
    }
    EXPECT_EQ(maps, (QStringList{QStringLiteral("abate"), QStringLiteral("recebimento-interestadual"),
                                 QStringLiteral("recebimento-importacao"), QStringLiteral("vendas-estaduais"),
                                 QStringLiteral("vendas-internacionais"), QStringLiteral("producao")}));
}

// Sends one chosen map through the three outputs in turn. The requests are not cleared in between,
// so the expected count rises from one to three and each new request is read at the next index.
TEST_F(MapFormTest, PrintGoesToThePrintDialogViewToThePreviewExportToTheExportDialog)
{
    open();
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    form->ckMapaAbate->setChecked(true);
    QString printed;
    // Stands in for the user in the print dialog: it directs the output to a file in the temporary
    // folder and accepts, so the print runs to its end without a printer.
    dialogs.onPrint = [&](QPrinter& printer) {
        printed = QDir::temp().filePath(QStringLiteral("pcp063-maptest.pdf"));
        printer.setOutputFileName(printed);
        return true;
    };
    form->B_Imprime->click();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, QStringLiteral("print"));
    EXPECT_TRUE(dialogs.requests[0].allowPrintToFile);
    // A file with content shows that pages were really written, not just that the dialog was
    // accepted.
    EXPECT_GT(QFileInfo(printed).size(), 0);
    QFile::remove(printed);

    // With PCP063_SCREENSHOTS set to a folder, the preview as a user sees it.
    const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
    if (!shots.isEmpty()) {
        dialogs.onModal = [&](QDialog& preview) {
            preview.show();
            QTest::qWait(300);
            preview.grab().save(shots + QStringLiteral("/preview-abate.png"));
            return QDialog::Rejected;
        };
    }
    form->B_Visualiza->click();
    dialogs.onModal = nullptr;
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].objectName, QStringLiteral("F_Preview"));

    EXPECT_TRUE(form->B_Exportar->isVisible());
    // Starts at -1, so a callback that did not run can be told apart from an export without rows,
    // which would give 0.
    int rows = -1;
    dialogs.onModal = [&](QDialog&) {
        rows = F_Export_Excel->DataSet1->recordCount();
        return QDialog::Rejected;
    };
    form->B_Exportar->click();
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[2].objectName, QStringLiteral("F_Export_Excel"));
    EXPECT_GT(rows, 0);
    // The global pointer must be null again once the dialog has closed; code that uses it outside
    // the dialog's lifetime has to expect that.
    EXPECT_EQ(F_Export_Excel, nullptr);
}

// Cancels a statement that would sleep for 20 seconds and checks what is left behind: no request,
// a released click guard and a connection that still answers.
TEST_F(MapFormTest, ACancelledLongMapEndsSilentlyAndTheSessionStaysUsable)
{
    std::vector<std::unique_ptr<MapStep>> steps;
    steps.push_back(std::make_unique<TestMap>(QStringLiteral("select pg_sleep(20) as x")));
    open(std::move(steps));
    form->ckMapaAbate->setChecked(true);
    // Called with the elapsed milliseconds while the statement runs; returning false ends it. The
    // statement is thus let go on for about 300 ms, long enough to be really running when it is
    // cancelled.
    dialogs.onStatementRunning = [](qint64 elapsedMs) { return elapsedMs < 300; };
    QElapsedTimer timer;
    timer.start();
    form->B_Visualiza->click();
    // The bound lies well above the 300 ms of the cancel and well below the 20 seconds of the
    // statement, so a slow machine passes but a statement that ran to its end does not.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(dialogs.requests.empty()); // no message, no preview
    // The guard has to be released on the cancelled path too, or the form would ignore the next
    // press of its buttons.
    EXPECT_FALSE(form->BotaoClicado);
    // Asks over the same connection the form used, which shows that the cancel ended the statement
    // and not the session.
    EXPECT_EQ(test::scalar(host.get(), QStringLiteral("select 1")), QStringLiteral("1"));
}

} // namespace

namespace {

// Checks the guard from two sides: a field still waiting for its check stops the export, and a
// click that arrives during a running export is ignored.
TEST_F(MapFormTest, ExportGoesThroughTheClickGuardLikeViewAndPrint)
{
    open();
    form->ckMapaProducao->setChecked(true);
    // a lot that does not exist, the cursor still in its field: its check
    // runs first and the map does not run
    form->NumLote->setFocus();
    // The button's click() does not take the focus as a mouse press might, so the form itself has
    // to make the lot's check happen before it produces anything.
    QTest::keyClicks(form->NumLote, QStringLiteral("99999"));
    form->B_Exportar->click();
    QTest::qWait(20);
    EXPECT_TRUE(dialogs.requests.empty()) << dialogs.requests.front().text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), form->NumLote);
    // A click that ended at the lot's check must release the guard as well; the second half of the
    // test relies on the button working again.
    EXPECT_FALSE(form->BotaoClicado);

    // a second press while the export dialog is up does nothing
    form->NumLote->setValue(0);
    form->cxDataInicial->setFocus();
    form->ckMapaAbate->setChecked(true);
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    int modals = 0;
    // The inner clicks arrive while the outer one is still inside its dialog. Without a guard
    // shared by both buttons the export would open a dialog that calls this function again, and
    // the count would pass one.
    dialogs.onModal = [&](QDialog&) {
        ++modals;
        form->B_Exportar->click();
        form->B_ContaCobertura->click();
        return QDialog::Rejected;
    };
    form->B_Exportar->click();
    dialogs.onModal = nullptr;
    EXPECT_EQ(modals, 1);
    EXPECT_FALSE(form->BotaoClicado);
}

TEST_F(MapFormTest, TheShowingWorkRunsOncePerOpening)
{
    open();
    // Needs a second company, because the test tells a kept choice from a reset one by index 1
    // against index 0.
    ASSERT_GT(form->dbLookEmpresa->count(), 1);
    form->dbLookEmpresa->setCurrentIndex(1);
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    // the window shown again without being closed (restored from the task
    // bar): the user's choices stay
    QShowEvent shownAgain;
    // Delivers the show event by hand to a form that is already visible, so the event alone,
    // without a hide before it, must not run the opening work again.
    QApplication::sendEvent(form.get(), &shownAgain);
    EXPECT_EQ(form->dbLookEmpresa->currentIndex(), 1);
    EXPECT_EQ(form->cxDataInicial->date(), QDate(2026, 11, 1));
    // closed and opened again: a new opening starts from the defaults
    form->hide();
    // Showing the form after a hide counts as a new opening: the company goes back to the first
    // entry and the initial date to today.
    form->show();
    EXPECT_EQ(form->dbLookEmpresa->currentIndex(), 0);
    EXPECT_EQ(form->cxDataInicial->date(), QDate::currentDate());
}

// Found by the monkey: a button's shortcut clicks a moment after its key,
// when Esc may already have closed the form.
TEST_F(MapFormTest, AShortcutClickArrivingAfterTheFormClosedProducesNothing)
{
    open();
    form->ckMapaAbate->setChecked(true);
    // A map and a month with movements are chosen so that a click that got through would have
    // something to show. Without them an empty list of requests would prove less.
    form->cxDataInicial->setDate(QDate(2026, 11, 1));
    form->cxDataFinal->setDate(QDate(2026, 11, 30));
    QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
    form->close();
    // Qt presses a button from its shortcut with a short delay, so the test has to let that time
    // pass with the form already closed before it looks at the requests.
    QTest::qWait(300);
    EXPECT_TRUE(dialogs.requests.empty()) << dialogs.requests.front().objectName.toStdString();
}

} // namespace

namespace {

// The page frame's user, logo and SIF items keep the names the design gives
// each report.
TEST(MapPageFrames, EachReportNamesItsUserLogoAndSifItemsAsDesigned)
{
    // Keyed by the report's object name; the three item names follow in the order user, logo, SIF.
    // The names differ from report to report without a pattern, so they are listed and not
    // derived.
    const std::map<QString, std::array<const char*, 3>> named = {
        {QStringLiteral("ppRelAbate"), {"pplNomeUsuarioMPAbate", "ppImageLogo", "ppLabel1"}},
        {QStringLiteral("ppRelRecEst"), {"ppLabel26", "ppImageLogoRecEst", "ppLabel19"}},
        {QStringLiteral("ppRelRecImp"), {"ppLabel64", "ppImageLogoRecImp", "ppLabel42"}},
        {QStringLiteral("ppRelVendEst"), {"ppLabel94", "ImageLogoVendEst", "ppLabel49"}},
        {QStringLiteral("ppRelVendInt"), {"ppLabel102", "ImageLogoVendInt", "ppLabel100"}},
        {QStringLiteral("ppRelMapaProd"), {"lblNomeUsuarioProducao", "ImageLogoProducao", "ppLabel119"}},
        {QStringLiteral("ppRelMapaEst"), {"ppLabel147", "ImageLogoMapaEst", "ppLabel145"}},
    };
    // Reports that are not in the table are skipped, so a renamed report would drop out without a
    // sound. Counting the matches up to 7 turns that into a failure.
    int checked = 0;
    for (const auto& step : makeMapSteps()) {
        const auto found = named.find(step->report().objectName());
        if (found == named.end())
            continue;
        ++checked;
        for (const char* item : found->second)
            EXPECT_NE(step->report().findItem(QString::fromLatin1(item)), nullptr)
                << step->report().objectName().toStdString() << " " << item;
    }
    EXPECT_EQ(checked, 7);
}

} // namespace

// A period that has not ended is not recorded as sent: the form says so
// before any map runs, and asks nothing.
TEST_F(MapFormTest, APeriodNotOverIsNotRecordedAsSent)
{
    open();
    form->cxDataInicial->setDate(QDate::currentDate().addDays(-3));
    // A period that ends today is not over yet: the last day has to have passed before it can be
    // recorded. The dates are taken from the clock, so the test holds on whatever day it runs.
    form->cxDataFinal->setDate(QDate::currentDate());
    form->ckMapaAbate->setChecked(true);
    dialogs.requests.clear();
    form->B_RegistrarEnvio->click();
    // One request in all means that the warning was not followed by a question or a map.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(dialogs.requests[0].text,
              QStringLiteral("Registrar Envio - O período termina em %1: um período é registrado como enviado depois "
                             "de terminado.")
                  .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

namespace {

// Screen coordinates make controls with different parents comparable, for instance a field inside
// a frame with one on the form's body.
QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Names a control with its place and size in screen coordinates for the failure texts, so an
// overlap can be found without opening the form.
QString describe(const QWidget* widget)
{
    const QRect r = globalRect(widget);
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The controls a user sees side by side: the shown children of the form's
// body, of its frames and of the tool bar (not the parts inside a combo,
// a date or a memo).
std::vector<QWidget*> placedControls(QWidget* parent)
{
    // Takes direct children alone, so the edit inside a combo box is not compared with the combo
    // that contains it. Hidden ones are left out, as they take up no place a user could see.
    std::vector<QWidget*> controls;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            controls.push_back(child);
    return controls;
}

} // namespace

// At the form's fixed size, in Portuguese, nothing is cut or lies over
// another control: each control within its parent, its text within its
// width, no two side by side controls overlapping; the rows keep their
// order and each map's box sits on its frame's top edge.
TEST_F(MapFormTest, AtItsFixedSizeNothingIsCutOrOverlapsAndTheRowsKeepTheirOrder)
{
    open();
    form->ckMapaEstoque->setChecked(true); // every option enabled, as when most crowded
    QTest::qWait(20);
    EXPECT_EQ(form->size(), QSize(731, 634));
    // If the layout asked for more room than the fixed size gives, it would have to squeeze its
    // controls, so the smallest size it accepts must fit as well.
    EXPECT_LE(form->minimumSizeHint().height(), 634);
    EXPECT_LE(form->minimumSizeHint().width(), 731);

    // a map's box stands over its frame's top edge, and over nothing else
    const std::map<QString, QWidget*> edges = {
        {QStringLiteral("gbVerificaProdutos"), form->ckProdutos}, {QStringLiteral("gbMapaAbate"), form->ckMapaAbate},
        {QStringLiteral("gbMapaRecebimento"), form->CkMapaRecebimento},
        {QStringLiteral("gbMapaVendas"), form->ckMapaVendas}, {QStringLiteral("gbMapaProducao"), form->ckMapaProducao}};
    // True for the one pair that may overlap: a frame and the box that belongs to that frame.
    // Another map's box on the same frame still counts as an overlap.
    const auto onItsEdge = [&edges](const QWidget* frame, const QWidget* box) {
        const auto edge = edges.find(frame->objectName());
        return edge != edges.end() && edge->second == box;
    };
    // The containers to look into: the body, the tool bar and the widgets whose object name begins
    // with gb. A new frame is covered as soon as its name follows that prefix.
    std::vector<QWidget*> parents = {form->body(), form->ToolBar1};
    for (QWidget* frame : form->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^gb"))))
        parents.push_back(frame);
    for (QWidget* parent : parents) {
        const std::vector<QWidget*> controls = placedControls(parent);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            QWidget* c = controls[i];
            EXPECT_TRUE(parent->rect().contains(c->geometry())) << describe(c).toStdString() << " out of "
                                                                 << describe(parent).toStdString();
            // Being inside the parent is not enough, since the parent could itself reach beyond
            // the window; this measures the control against the whole form.
            EXPECT_TRUE(form->rect().contains(QRect(c->mapTo(form.get(), QPoint(0, 0)), c->size())))
                << describe(c).toStdString();
            // Stays empty for controls that are neither a label nor a button. The split below then
            // gives one empty line of width 0, so these controls pass the width check.
            QString text;
            if (auto* label = qobject_cast<QLabel*>(c))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(c))
                text = button->text().remove(u'&'); // the mnemonic's mark is not drawn
            // Measured line by line, since a text broken over two lines needs the width of its
            // longer line and not of both together.
            for (const QString& line : text.split(u'\n')) {
                EXPECT_LE(c->fontMetrics().horizontalAdvance(line), c->width()) << describe(c).toStdString();
            }
            if (!text.isEmpty()) {
                EXPECT_GE(c->height(), c->fontMetrics().height()) << describe(c).toStdString();
            }
            // Starting at i + 1 compares each pair once and keeps a control from being compared
            // with itself.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                // Either of the two may come first in the list of children, so the frame and its
                // box are tried both ways round.
                if (onItsEdge(c, controls[j]) || onItsEdge(controls[j], c))
                    continue;
                EXPECT_FALSE(c->geometry().intersects(controls[j]->geometry()))
                    << describe(c).toStdString() << " over " << describe(controls[j]).toStdString();
            }
        }
    }

    // top to bottom: company, period, category, SIF group; the dates side
    // by side; the verification to the right, beside those rows
    const auto top = [](const QWidget* w) { return globalRect(w).top(); };
    // Rows are compared by their middles, because a label, a button and a field of one row can
    // differ in height and still be lined up.
    const auto middle = [](const QWidget* w) { return globalRect(w).center().y(); };
    const std::vector<QWidget*> column = {form->dbLookEmpresa, form->cxDataInicial, form->NumCategoria, form->NumSIF};
    // Each field has to begin below the bottom of the one before it, which shows the order and the
    // absence of overlap at once.
    for (std::size_t i = 1; i < column.size(); ++i)
        EXPECT_GT(top(column[i]), globalRect(column[i - 1]).bottom()) << describe(column[i]).toStdString();
    EXPECT_EQ(middle(form->cxDataFinal), middle(form->cxDataInicial));
    EXPECT_GT(globalRect(form->cxDataFinal).left(), globalRect(form->cxDataInicial).right());
    for (QWidget* beside : {static_cast<QWidget*>(form->b_Categoria), static_cast<QWidget*>(form->lbCategoria)})
        EXPECT_EQ(middle(beside), middle(form->NumCategoria)) << describe(beside).toStdString();
    auto* verification = form->findChild<QWidget*>(QStringLiteral("gbVerificaProdutos"));
    ASSERT_NE(verification, nullptr);
    EXPECT_GT(globalRect(verification).left(), globalRect(form->dbLookEmpresa).right());
    // The verification starts above the SIF group row, so it stands beside the column and not
    // under it.
    EXPECT_LT(top(verification), top(form->NumSIF));
    for (QWidget* inside : {static_cast<QWidget*>(form->NumCategoriaProd), static_cast<QWidget*>(form->NumSIFProd),
                            static_cast<QWidget*>(form->ckSifBr)})
        EXPECT_TRUE(globalRect(verification).contains(globalRect(inside))) << describe(inside).toStdString();
    EXPECT_LT(top(form->NumCategoriaProd), top(form->NumSIFProd));
    EXPECT_LT(top(form->NumSIFProd), top(form->ckSifBr));

    // a frame per map, in order, each with its box on its top edge above
    // what the frame holds
    const std::vector<std::pair<const char*, QCheckBox*>> frames = {
        {"gbVerificaProdutos", form->ckProdutos},   {"gbMapaAbate", form->ckMapaAbate},
        {"gbMapaRecebimento", form->CkMapaRecebimento}, {"gbMapaVendas", form->ckMapaVendas},
        {"gbMapaProducao", form->ckMapaProducao}};
    // The frames are stacked from here: the first map's box has to lie below the SIF group field,
    // and each later one below the frame before it.
    int previousBottom = globalRect(form->NumSIF).bottom();
    for (const auto& [name, box] : frames) {
        auto* frame = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(frame, nullptr) << name;
        // The check box on the edge serves as the frame's heading, so a title of the group box
        // itself would be drawn in the same place.
        if (auto* group = qobject_cast<QGroupBox*>(frame)) {
            EXPECT_TRUE(group->title().isEmpty()) << name;
        }
        const QRect edge = globalRect(frame);
        const QRect check = globalRect(box);
        // The box has to touch the frame's top edge, with 4 pixels of play. With the edge at 100,
        // a box from 92 to 108 passes, one that starts at 105 hangs too low and one that ends at
        // 99 floats above the frame.
        EXPECT_LE(check.top(), edge.top() + 4) << name;
        EXPECT_GE(check.bottom(), edge.top()) << name;
        EXPECT_LT(check.left() - edge.left(), 20) << name;
        for (QWidget* inside : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (inside != box && inside->isVisible()) {
                // The contents may reach at most one pixel row into the box's lower edge; the box
                // itself is passed over, as it may be a child of the frame it heads.
                EXPECT_GT(top(inside), check.bottom() - 2) << name << " " << describe(inside).toStdString();
            }
        }
        // The verification stands beside the column, so it takes no part in the stacking and must
        // not move the bottom that the slaughter frame is measured against.
        if (frame != verification) {
            EXPECT_GT(check.top(), previousBottom) << name;
            previousBottom = edge.bottom();
        }
    }
    // the reception's three rows, the sales' row, the production's fields in
    // order with its kind at the upper right and the two lists not printed
    for (QWidget* type : {form->chkRetEst, form->chkComp, form->chkRetArm})
        EXPECT_EQ(middle(type), middle(form->chkRetEst)) << describe(type).toStdString();
    for (QWidget* type : {form->chkTransP, form->chkTransTri, form->chkProdRast})
        EXPECT_EQ(middle(type), middle(form->chkTransP)) << describe(type).toStdString();
    for (QWidget* state : {form->chkAbertos, form->ChkEncerrados, form->ckInterMapRec, form->ckImpMapRec})
        EXPECT_EQ(middle(state), middle(form->chkAbertos)) << describe(state).toStdString();
    // With each of the three rows level in itself, comparing one field per row is enough to fix
    // their order from top to bottom.
    EXPECT_LT(middle(form->chkRetEst), middle(form->chkTransP));
    EXPECT_LT(middle(form->chkTransP), middle(form->chkAbertos));
    for (QWidget* sales : {static_cast<QWidget*>(form->b_Destino), static_cast<QWidget*>(form->lbDestino),
                           static_cast<QWidget*>(form->ckEstadualMapaVendas),
                           static_cast<QWidget*>(form->ckInternacionalMapaVendas)})
        EXPECT_EQ(middle(sales), middle(form->edDestino)) << describe(sales).toStdString();
    const std::vector<QWidget*> fields = {form->memoLinhaProd, form->NumLote, form->NumFamilia, form->NumFamiliaREND,
                                          form->NumGrupo, form->NumLinha, form->NumOrdem, form->ckvisualizaSobras};
    // The kind of production is missing from this list on purpose of the layout: it stands to the
    // right and above the lot, and is measured on its own below.
    for (std::size_t i = 1; i < fields.size(); ++i)
        EXPECT_GT(top(fields[i]), globalRect(fields[i - 1]).bottom()) << describe(fields[i]).toStdString();
    EXPECT_GT(globalRect(form->cbTipoProd).left(), globalRect(form->lbLote).left());
    EXPECT_LT(top(form->cbTipoProd), top(form->NumLote));
    auto* excluded = form->findChild<QGroupBox*>(QStringLiteral("gbNaoListar"));
    ASSERT_NE(excluded, nullptr);
    EXPECT_EQ(excluded->title(), QStringLiteral("Não Listar:"));
    EXPECT_GT(top(excluded), globalRect(form->cbTipoProd).bottom());
    for (QWidget* list : {form->MemoLinhaProdNao, form->MemoGrupoSIFNao})
        EXPECT_TRUE(globalRect(excluded).contains(globalRect(list))) << describe(list).toStdString();
    // After the loop the remembered bottom is that of the production frame, the last of the stack,
    // so the stock box comes beneath all the map frames.
    EXPECT_GT(top(form->ckMapaEstoque), previousBottom);

    // Tab and Enter order
    const QStringList order = {
        QStringLiteral("dbLookEmpresa"), QStringLiteral("cxDataInicial"), QStringLiteral("cxDataFinal"),
        QStringLiteral("NumCategoria"), QStringLiteral("NumSIF"), QStringLiteral("ckMapaAbate"),
        QStringLiteral("DBLookLinha"), QStringLiteral("ckOrdMunicipio"), QStringLiteral("CkMapaRecebimento"),
        QStringLiteral("chkRetEst"), QStringLiteral("chkComp"), QStringLiteral("chkRetArm"),
        QStringLiteral("chkTransP"), QStringLiteral("chkTransTri"), QStringLiteral("chkProdRast"),
        QStringLiteral("chkAbertos"), QStringLiteral("ChkEncerrados"), QStringLiteral("ckInterMapRec"),
        QStringLiteral("ckImpMapRec"), QStringLiteral("ckMapaVendas"), QStringLiteral("edDestino"),
        QStringLiteral("ckEstadualMapaVendas"), QStringLiteral("ckInternacionalMapaVendas"),
        QStringLiteral("ckMapaProducao"), QStringLiteral("memoLinhaProd"), QStringLiteral("NumLote"),
        QStringLiteral("NumFamilia"), QStringLiteral("NumFamiliaREND"), QStringLiteral("NumGrupo"),
        QStringLiteral("NumLinha"), QStringLiteral("NumOrdem"), QStringLiteral("ckvisualizaSobras"),
        QStringLiteral("MemoLinhaProdNao"), QStringLiteral("MemoGrupoSIFNao"), QStringLiteral("cbTipoProd"),
        QStringLiteral("ckMapaEstoque"), QStringLiteral("ckProdutos"), QStringLiteral("NumCategoriaProd"),
        QStringLiteral("NumSIFProd"), QStringLiteral("ckSifBr")};
    QStringList chain;
    QWidget* w = form->dbLookEmpresa;
    // Qt's focus chain is a ring, so the walk ends when it is back at the company. The test comes
    // after the step because start and end are the same widget, and a check made first would end
    // the walk at once.
    do {
        // The chain also holds widgets that are no stop for the user, such as labels and the inner
        // parts of fields. Those outside the expected list are passed over, and a name counts at
        // its first appearance.
        if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form->dbLookEmpresa);
    // Comparing whole lists catches a field that is missing from the chain as well as one in the
    // wrong place.
    EXPECT_EQ(chain, order);
}
