#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include "db/Query.h"
#include "forms/FormFrame.h"
#include "search/SearchSql.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace pcp063 {

class SearchGridModel;

// Style of a search dialog's opening: the grid only, or the grid with the
// search panel.
enum pgStyle { pgSingle, pgWordSearch };

// What every search dialog shares: the white tool bar with OK and Cancel,
// the read-only grid over the dialog's query with clickable bold titles,
// the menu of the form and the grid (F3 searches, Enter accepts, Esc
// cancels), and the modal run that returns a value of the accepted row.
class SearchDialog : public QDialog, public KeyPreviewForm {
    Q_OBJECT
public:
    SearchDialog(const QString& objectName, QWidget* parent);
    ~SearchDialog() override;

    QWidget* ToolBar2;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QTableView* DBGrid1;
    SearchGridModel* DataSource1;
    pcp063::Query Query;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    // 1 while the search panel is offered, 0 otherwise.
    int Tag = 0;

    bool previewKey(QKeyEvent& event) override;

protected:
    QVBoxLayout& bodyLayout() const { return *m_bodyLayout; }
    // Sets the query's text, opens it and shows its rows.
    void openStatement(const QStringList& lines);
    void reopen();
    // Hides grid columns named ROWID after every opening.
    bool hideRowId = true;

    // Shows the dialog modally; true when it was accepted.
    bool runModal();
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant valueAt(int row, int column);
    QString textAt(int row, int column);

    // The search command (F3, the search button); does nothing by default.
    virtual void search();
    // What the keys, menus and buttons run: the search, while the dialog is
    // open; a silent abort once it has closed.
    void searchCommand();
    virtual void titleClicked(int column);
    // Enter in `focused`: accepts, unless a dialog does more.
    virtual void enterPressed(QWidget* focused);
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QVBoxLayout* m_bodyLayout;
};

// The search dialogs that narrow rows by one column with an operator and a
// word: the column list, the operator list, the word and the case choice.
class ColumnSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    ColumnSearchDialog(const QString& objectName, const QStringList& operators, QWidget* parent);

    QToolButton* B_Localiza;
    QWidget* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    static QStringList operators5(); // "Iniciado", "Finalizado", "Contendo", "=", ...

protected:
    // Fills the column list with the query's fields, selects `defaultField`
    // (1-based, among all fields) and then drops the ROWID column's name.
    void fillColumnList(int defaultField, int defaultOperator, bool dropRowId);
    CaseChoice caseChoice() const;
    // The search of the current word; an information box and a silent abort
    // when the word is no value of a column compared as it is.
    SearchCondition typedCondition();
    // The condition of the current word placed in `lines`, its value bound,
    // the query opened again.
    void applySearch(QStringList lines);
    // After a search: one row accepts it, several leave the first current
    // and end the command silently.
    void acceptSingleRow();

    void search() override;
    void titleClicked(int column) override;
    void enterPressed(QWidget* focused) override;
    void FormShow() override;
    void setSearchPanelShown(bool shown);
};

} // namespace pcp063
