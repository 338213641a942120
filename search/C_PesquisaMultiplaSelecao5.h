#pragma once

#include <optional>

#include "search/SearchDialog.h"

namespace pcp063 {

enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao, pgWordSearchMultiplaSelecao };

// The global search dialog with several rows selected at once; each caller
// creates it, opens it and releases it.
class TF_PesquisaMultiplaSelecao5 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget* parent = nullptr);

    QToolButton* B_SelecionarTudo;
    pcp063::Query& QueryConsulta = Query;

    // The result column's value of every selected row, in row order (an
    // empty list when none is); nothing when the user cancelled.
    std::optional<QStringList> Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString& OrderField = {});

    void B_SelecionarTudoClick();
};

} // namespace pcp063
