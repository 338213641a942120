/*
 * Wraps a caller's SELECT so that conditions and orderings can be added outside it, shows it
 * modally and reads the chosen value before closing the query.
 */
#include "search/C_PesquisaGlobal5.h"

#include <QComboBox>

#include "search/SearchGridModel.h"

namespace pcp063 {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal5"), operators5(), parent)
{
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, kSubqueryEnd, kWhereMarker, kOrderByMarker};
    // The optional first ordering goes in as the last line, after the marker. A blank OrderField
    // adds nothing.
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed());
    openStatement(lines);
    const bool wordSearch = Style == pgWordSearch;
    setSearchPanelShown(wordSearch);
    // ROWID is dropped from the column list only after DefaultField is applied, so DefaultField
    // counts it.
    if (wordSearch)
        fillColumnList(DefaultField, DefaultOperator, true);
    QVariant result;
    const bool accepted = runModal();
    if (accepted)
        result = valueAt(currentRow(), ResultField - 1);
    Query.close();
    DataSource1->reload();
    return result;
}

} // namespace pcp063
