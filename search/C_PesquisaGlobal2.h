#pragma once

#include "search/SearchDialog.h"

namespace pcp063 {

// The predecessor of the global search dialog: its search button sits in
// the search panel, a search never accepts by itself, and ROWID columns
// are shown like any other. Nothing in the module opens it.
class TF_PesquisaGlobal2 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QToolButton* B_Pesquisa;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

protected:
    void search() override;
    void FormShow() override;
};

// The module's one instance: the entry point makes it at start-up and frees it
// at LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace pcp063
