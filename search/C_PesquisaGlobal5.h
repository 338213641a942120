#pragma once

#include "search/SearchDialog.h"

namespace pcp063 {

// The global search dialog: a caller's SELECT in a grid, narrowed by one
// column, ordered by a title click, returning one column of the row the
// user picks (Null when cancelled). One instance serves every caller.
class TF_PesquisaGlobal5 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});
};

// The module's one instance: the entry point makes it at start-up and frees it
// at LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace pcp063
