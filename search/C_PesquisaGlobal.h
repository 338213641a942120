#pragma once

#include "search/SearchDialog.h"

class QLineEdit;
class QRadioButton;

namespace pcp063 {

// The oldest search dialog: the caller writes its statement, with a LIKE of
// its column folded by searchFoldedSql against the parameter :WordSearch,
// straight into the dialog's query; the word is folded (searchFolded) and
// wrapped in "%" by the search mode. A title click
// orders by that column, ascending then descending.
class TF_PesquisaGlobal : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    QWidget* Panel1;
    QLineEdit* Word_Search;
    QToolButton* B_Pesquisa;
    QToolButton* B_Tabela;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QMenu* PopupMenu2;
    QAction* Pesquisar2;

    int ResultField = 1;
    bool WordSearch = false;
    QVariantList Results;

    // The value of column ResultField of the accepted row; Null when the
    // user cancelled. Results then holds every column of that row.
    QVariant Open();
    QVariant GetResults(int index) const;

protected:
    void FormShow() override;
    void search() override;
    void titleClicked(int column) override;
    void enterPressed(QWidget* focused) override;

private:
    void setWordParameter();
};

// The module's one instance: the entry point makes it at start-up and frees it
// at LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace pcp063
