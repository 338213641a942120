/*
 * Runs a statement in a modal look-up dialog, shows its rows in a grid and reads values from the
 * row chosen. SearchDialog holds the query, the model over it and the handling of keys, OK and
 * cancel; ColumnSearchDialog adds a column, an operator and a word that become the statement's
 * condition. A typical opening goes through openStatement, runModal and then valueAt or textAt,
 * with the query still open while values are read. In between, searches and title clicks rewrite
 * the query's lines and run them again. A search may end early by throwing Abort, so its handlers
 * run under guarded.
 */
#include "search/SearchDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Errors.h"
#include "search/SearchGridModel.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

// Rows read at a time; code that needs the whole result must call the model's fetchAll first.
constexpr int kSearchBatch = 200;

QAction* addMenuAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The keys are the form's (previewKey); the menu only shows them.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

} // namespace

SearchDialog::SearchDialog(const QString& objectName, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(620, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar2 = addToolBarFrame(*this, *layout);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    B_OK = addToolBarButton(*ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("OK"),
                            QStyle::SP_DialogOkButton);
    B_Cancela = addToolBarButton(*ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                 QStringLiteral("Cancela"), QStyle::SP_DialogCancelButton);

    auto* body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(body, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A look-up shows its first rows without reading the whole result.
    Query.setFetchBatch(kSearchBatch);
    DataSource1 = new SearchGridModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_bodyLayout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuAction(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = addMenuAction(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 = addMenuAction(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);

    connect(B_OK, &QToolButton::clicked, this, [this] { accept(); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { reject(); });
    connect(OK1, &QAction::triggered, this, [this] { accept(); });
    connect(Cancela1, &QAction::triggered, this, [this] { reject(); });
    // Searching can throw, a database error or Abort, and an exception must not leave a slot into
    // Qt's event loop; guarded stops it here.
    connect(Pesquisar1, &QAction::triggered, this, [this] { guarded([this] { searchCommand(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([&] { titleClicked(column); }); });
}

SearchDialog::~SearchDialog() = default;

// Replaces the statement and opens it at once. An error from the database reaches the caller,
// before any dialog is shown.
void SearchDialog::openStatement(const QStringList& lines)
{
    Query.close();
    Query.setSql(lines);
    reopen();
}

void SearchDialog::reopen()
{
    const WaitCursor wait;
    Query.close();
    // If the opening fails, the model is reloaded all the same, so the grid does not go on showing
    // rows the closed query no longer has. The error then goes on to the caller.
    try {
        Query.open();
    } catch (...) {
        DataSource1->reload();
        throw;
    }
    DataSource1->reload();
    // Hiding is set for each column, true or false, because the grid keeps it by position: a
    // column hidden for one statement would otherwise stay hidden for the next.
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        DBGrid1->setColumnHidden(
            c, hideRowId && Query.fieldNames().value(c).compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0);
    DBGrid1->resizeColumnsToContents(); // the rows read so far
    if (DataSource1->rowCount() > 0)
        setCurrentRow(0);
}

bool SearchDialog::runModal()
{
    // A dialog object can be opened many times, so the code left by an earlier acceptance is
    // cleared first.
    setResult(QDialog::Rejected);
    return dialogs().execModal(*this) == QDialog::Accepted;
}

// With rows but no current cell the first row counts as current, so OK still returns something. An
// empty grid gives -1, which valueAt answers with a null value.
int SearchDialog::currentRow() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : (DataSource1->rowCount() > 0 ? 0 : -1);
}

void SearchDialog::setCurrentRow(int row)
{
    // Looks for the first visible column, so the current cell is one the user can see: with ROWID
    // hidden at 0 it takes 1. The search stops at the last column even if that is hidden too.
    int column = 0;
    while (column < DataSource1->columnCount() - 1 && DBGrid1->isColumnHidden(column))
        ++column;
    // Moving in a grid of several selected rows selects nothing by itself.
    const bool several = DBGrid1->selectionMode() == QAbstractItemView::MultiSelection;
    DBGrid1->selectionModel()->setCurrentIndex(
        DataSource1->index(row, column),
        several ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Moves the query's record to the row and leaves it there. A row or column out of range, such as
// -1 from currentRow(), gives a null variant and moves nothing.
QVariant SearchDialog::valueAt(int row, int column)
{
    if (row < 0 || row >= Query.recordCount() || column < 0 || column >= Query.fieldCount())
        return {};
    Query.moveTo(row);
    return Query.field(column).asVariant();
}

// Depends on valueAt having moved the query to this row, since the calls below read the field
// again from the current record. Null and out-of-range values both give a null string.
QString SearchDialog::textAt(int row, int column)
{
    const QVariant value = valueAt(row, column);
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::Double)
        return Query.field(column).asString(); // the number as the database wrote it
    return Query.field(column).displayText();
}

void SearchDialog::search()
{
}

// Entry point of buttons, menus and F3. It throws instead of returning, so that a caller such as
// Localizar1's handler does not take the refused search for one that ended normally.
void SearchDialog::searchCommand()
{
    // A button's shortcut clicks a moment after its key (Alt+L): by then the
    // dialog may have closed, and its statement gone with the opening.
    if (!isVisible())
        throw Abort();
    search();
}

void SearchDialog::titleClicked(int)
{
}

void SearchDialog::enterPressed(QWidget*)
{
    OK1->trigger();
}

// Returns true when the key is used up. What Return does depends on the focused widget, through
// enterPressed; Escape cancels from anywhere in the dialog.
bool SearchDialog::previewKey(QKeyEvent& event)
{
    QWidget* focused = focusWidget();
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterPressed(focused);
        return true;
    case Qt::Key_Escape:
        Cancela1->trigger();
        return true;
    case Qt::Key_F3:
        // F3 is swallowed even while searching is disabled, so no other widget acts on it.
        if (Pesquisar1->isEnabled())
            Pesquisar1->trigger();
        return true;
    default:
        return false;
    }
}

void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window coming back from the task bar: no new opening
    // The show-time work may accept the dialog (a search that finds one row);
    // done() before exec() has started its loop would end no loop, so it runs
    // once the loop turns.
    QTimer::singleShot(0, this, [this] {
        // The dialog may have been closed between the show and this turn of the loop; its opening
        // work is then skipped.
        if (isVisible())
            guarded([this] { FormShow(); });
    });
}

void SearchDialog::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

// ---------------------------------------------------------------- column search

QStringList ColumnSearchDialog::operators5()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

ColumnSearchDialog::ColumnSearchDialog(const QString& objectName, const QStringList& operators, QWidget* parent)
    : SearchDialog(objectName, parent)
{
    B_Localiza = addToolBarButton(*ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                  QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView);
    B_Localiza->setEnabled(false);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(130);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // Turns off the field's own edit menu so that PopupMenu2 can appear in its place.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    panel->addWidget(ComboBox1);
    panel->addWidget(ComboBox2);
    panel->addWidget(Word_Search, 1);
    panel->addWidget(RadioMaiuscula);
    panel->addWidget(RadioMinuscula);
    panel->addWidget(RadioIdentico);
    // Position 0 puts the panel above the grid, which the base constructor has already added.
    bodyLayout().insertWidget(0, Panel1);
    setTabOrder(Word_Search, DBGrid1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Shows Return, as OK1 does in the grid's menu; enterPressed picks between the two by the
    // focus.
    Localizar1 = addMenuAction(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), Qt::Key_Return);
    connect(Word_Search, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    connect(Localizar1, &QAction::triggered, this, [this] {
        // An emptied field searches too, and lists every row, as F3 does.
        // The grid takes the focus when the search ended normally.
        if (guarded([this] { searchCommand(); }))
            DBGrid1->setFocus();
    });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { guarded([this] { searchCommand(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
}

// Switches everything that can start a search together, F3 included, so a hidden panel cannot be
// searched with. Tag passes the choice on to FormShow.
void ColumnSearchDialog::setSearchPanelShown(bool shown)
{
    B_Localiza->setVisible(shown);
    Panel1->setVisible(shown);
    Pesquisar1->setEnabled(shown);
    Tag = shown ? 1 : 0;
}

// Both defaults count from 1, and 0 leaves nothing selected. Needs an open query, whose field
// names fill the list.
void ColumnSearchDialog::fillColumnList(int defaultField, int defaultOperator, bool dropRowId)
{
    ComboBox1->clear();
    ComboBox1->addItems(Query.fieldNames());
    // Chosen before ROWID is removed, so defaultField counts it. With ROWID, CODIGO, NOME and a
    // default of 3, index 2 is NOME; once item 0 is gone the combo box still has NOME selected,
    // now at index 1.
    ComboBox1->setCurrentIndex(defaultField - 1);
    if (dropRowId) {
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i).toUpper() == QStringLiteral("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        }
    }
    ComboBox2->setCurrentIndex(defaultOperator - 1);
}

// Upper case is the fallback as well as the button checked at construction.
CaseChoice ColumnSearchDialog::caseChoice() const
{
    if (RadioMinuscula->isChecked())
        return CaseChoice::Lower;
    if (RadioIdentico->isChecked())
        return CaseChoice::AsTyped;
    return CaseChoice::Upper;
}

// Turns the panel's inputs into a WHERE line and the value for its parameter. Throws Abort after
// telling the user when the value does not fit the column.
SearchCondition ColumnSearchDialog::typedCondition()
{
    SearchCondition condition =
        searchCondition(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), caseChoice());
    if (!comparesColumnAsIs(ComboBox2->currentText(), caseChoice()))
        return condition;
    // Compared as it is, the column takes only a value of its own type: a
    // word it cannot read is the user's to mend, never a database error.
    const int column = static_cast<int>(Query.fieldNames().indexOf(ComboBox1->currentText()));
    // If the column is not among the query's fields, or the query is closed, there is no type to
    // check against and the word passes unchanged.
    const std::optional<QString> value =
        column >= 0 && Query.isOpen() ? comparableValue(Query.fieldKind(column), condition.value) : condition.value;
    if (!value) {
        dialogs().message(MessageKind::Information, windowTitle(),
                          QStringLiteral("O valor \"%1\" não serve para a coluna \"%2\".")
                              .arg(condition.value, ComboBox1->currentText()),
                          Ok);
        throw Abort();
    }
    condition.value = *value;
    return condition;
}

// The condition is made first because typedCondition needs the query still open to learn the
// column's type, and because a refused word then leaves the statement and rows as they were. The
// parameter's value is set after the new text and before reopen.
void ColumnSearchDialog::applySearch(QStringList lines)
{
    const SearchCondition condition = typedCondition();
    placeWhere(lines, condition.whereLine);
    Query.close();
    Query.setSql(lines);
    Query.param(kSearchParameter).setText(condition.value);
    reopen();
}

// Closes the dialog when a search leaves exactly one row. No rows leaves it open on an empty grid;
// two or more put the first row current and throw Abort, so code after this call does not run.
void ColumnSearchDialog::acceptSingleRow()
{
    const int rows = Query.recordCount();
    if (rows >= 2) {
        setCurrentRow(0);
        throw Abort();
    }
    if (rows == 1) {
        // The row found is the one accepted, also where rows are chosen by
        // selecting them.
        DBGrid1->selectionModel()->select(DataSource1->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        B_OK->click();
    }
}

// Works on the text now in the query, not on the caller's original lines, so an ordering chosen by
// title goes into the search as well.
void ColumnSearchDialog::search()
{
    applySearch(Query.sql());
    acceptSingleRow();
}

void ColumnSearchDialog::titleClicked(int column)
{
    QStringList lines = Query.sql();
    placeOrderBy(lines, Query.fieldNames().value(column));
    // The new text keeps the search's value: the condition stays in force.
    Query.setSql(lines);
    reopen();
}

// Return in the word field searches; elsewhere it accepts. The action is triggered, not search()
// called, so the guard and the move of focus to the grid apply here too.
void ColumnSearchDialog::enterPressed(QWidget* focused)
{
    if (focused == Word_Search)
        Localizar1->trigger();
    else
        SearchDialog::enterPressed(focused);
}

void ColumnSearchDialog::FormShow()
{
    if (Tag == 1) {
        // A reused dialog still holds the last word; selecting it lets the user type over it or
        // search for it again.
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

} // namespace pcp063
