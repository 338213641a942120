/*
 * Lets the user mark several rows of a caller's SELECT and hands back one column's text for them.
 * Open wraps the SELECT as a sub-query, runs the dialog modally, reads the selection and closes
 * the query. Searching, ordering and fetching come from ColumnSearchDialog, which works on the
 * same Query and grid.
 */
#include "search/C_PesquisaMultiplaSelecao5.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

#include "search/SearchGridModel.h"

namespace pcp063 {

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaMultiplaSelecao5"), operators5(), parent)
{
    // Set before any opening, because reopen reads it each time it decides which columns to hide.
    hideRowId = false;
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    B_SelecionarTudo = addToolBarButton(*ToolBar2, QStringLiteral("B_SelecionarTudo"),
                                        QStringLiteral("Selecionar &Tudo"), QStringLiteral("Selecionar Tudo"),
                                        QStyle::SP_DialogApplyButton);
    // Between the cancel button and the divider.
    auto& bar = toolBarLayout(*ToolBar2);
    // addToolBarButton has already placed the button, so it is taken out before going in after
    // B_Cancela.
    bar.removeWidget(B_SelecionarTudo);
    bar.insertWidget(bar.indexOf(B_Cancela) + 1, B_SelecionarTudo);
    B_SelecionarTudo->setFixedWidth(B_SelecionarTudo->fontMetrics().horizontalAdvance(QStringLiteral("Selecionar Tudo")) + 16);
    connect(B_SelecionarTudo, &QToolButton::clicked, this, [this] { B_SelecionarTudoClick(); });
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick()
{
    // selectAll reaches just the rows the model holds, so the rest of the result is read first.
    DataSource1->fetchAll();
    DBGrid1->selectAll();
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString& SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString& OrderField)
{
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, kSubqueryEnd, kWhereMarker, kOrderByMarker};
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed());
    openStatement(lines);
    DBGrid1->clearSelection();
    const bool wordSearch = Style == pgWordSearchMultiplaSelecao;
    setSearchPanelShown(wordSearch);
    if (wordSearch)
        fillColumnList(DefaultField, DefaultOperator, true);
    std::optional<QStringList> result;
    if (runModal()) {
        QModelIndexList selected = DBGrid1->selectionModel()->selectedRows();
        // selectedRows promises no order, so the rows are sorted to return values as the grid
        // lists them.
        std::sort(selected.begin(), selected.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        QStringList values;
        if (selected.size() == 1) {
            values << textAt(currentRow(), ResultField - 1);
        } else {
            for (const QModelIndex& row : selected)
                values << textAt(row.row(), ResultField - 1);
        }
        result = values;
    }
    // Closed after the values are read, since textAt needs the open query.
    Query.close();
    DataSource1->reload();
    return result;
}

} // namespace pcp063
