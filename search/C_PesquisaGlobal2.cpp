/*
 * Runs a caller's SELECT as a subquery in a modal grid and returns one column of the row picked.
 * Open builds the statement with a WHERE and an ORDER BY marker, fills the column list from the
 * opened query and then waits in runModal. Searches and title clicks rewrite the lines held in
 * Query, so the query stays open until the result has been read.
 */
#include "search/C_PesquisaGlobal2.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "search/SearchGridModel.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal2"),
                         {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         parent)
{
    hideRowId = false;
    B_Localiza->hide();
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setAutoRaise(true);
    // Position 3 is just after ComboBox1, ComboBox2 and Word_Search, before the case buttons.
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(3, B_Pesquisa);
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    Localizar1->setText(QStringLiteral("&Localizar"));
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([this] { searchCommand(); }); });
    // The word needs no button state of its own here.
    disconnect(Word_Search, &QLineEdit::textChanged, nullptr, nullptr);
    B_Localiza->setEnabled(true);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    openStatement({QStringLiteral("SELECT * FROM ("), SQL, kSubqueryEnd, kWhereMarker, kOrderByMarker});
    const bool wordSearch = Style == pgWordSearch;
    setSearchPanelShown(wordSearch);
    // Must follow setSearchPanelShown, which makes B_Localiza visible again for a word search.
    B_Localiza->hide();
    Tag = 0;
    if (wordSearch)
        fillColumnList(DefaultField, DefaultOperator, false);
    QVariant result;
    // ResultField counts from 1, so 1 reads column 0. The value is read before Query.close()
    // below.
    if (runModal())
        result = valueAt(currentRow(), ResultField - 1);
    Query.close();
    DataSource1->reload();
    return result;
}

void TF_PesquisaGlobal2::search()
{
    applySearch(Query.sql());
}

void TF_PesquisaGlobal2::FormShow()
{
    if (Panel1->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
}

} // namespace pcp063
