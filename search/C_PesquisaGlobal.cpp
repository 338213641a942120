/*
 * A search dialog that runs a caller's query, optionally filtered by a typed word, and hands back
 * the fields of the chosen row. FormShow prepares the panel and opens the query; each search then
 * binds the word to the WordSearch parameter before reopening, so the statement must have that
 * parameter whenever WordSearch is on. Open runs the dialog and copies the row into Results, which
 * GetResults reads after the query is closed. titleClicked rewrites the statement in Query itself,
 * so later searches keep the chosen order.
 */
#include "search/C_PesquisaGlobal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Errors.h"
#include "search/SearchGridModel.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : SearchDialog(QStringLiteral("F_PesquisaGlobal"), parent)
{
    hideRowId = false;
    B_Tabela = addToolBarButton(*ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                                QStringLiteral("Tabela"), QStyle::SP_FileIcon);
    B_Tabela->hide();
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 4);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setAutoRaise(true);
    auto* mode = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    // Radio buttons under one parent exclude each other, so one mode is in force from the start
    // and setWordParameter can treat the third as its else case.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    panel->addWidget(Word_Search, 1);
    panel->addWidget(B_Pesquisa);
    panel->addWidget(mode);
    panel->addWidget(RadioButton1);
    panel->addWidget(RadioButton2);
    panel->addWidget(RadioButton3);
    bodyLayout().insertWidget(0, Panel1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Pesquisar2->setObjectName(QStringLiteral("Pesquisar2"));
    Pesquisar2->setShortcut(Qt::Key_Return);
    // Confines the shortcut to the menu; Enter pressed in the panel comes through enterPressed,
    // which triggers this same action.
    Pesquisar2->setShortcutContext(Qt::WidgetShortcut);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });
    connect(Pesquisar2, &QAction::triggered, this, [this] {
        // Focus moves to the grid only when the search went through; the B_Pesquisa button runs
        // the same command and leaves the focus alone.
        if (guarded([this] { searchCommand(); }))
            DBGrid1->setFocus();
    });
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([this] { searchCommand(); }); });
}

void TF_PesquisaGlobal::setWordParameter()
{
    // The caller folds its column with searchFoldedSql, so the word is folded
    // the same way. The caller's LIKE takes the backslash as its escape
    // character: a typed one is doubled so that it stands for itself (a lone
    // one at the end is an error of the server's). The "%" and "_" typed
    // stay wildcards.
    QString word = searchFolded(Word_Search->text().trimmed()).replace(u'\\', QStringLiteral("\\\\"));
    // The typed text 12 becomes %12%, 12% or %12 according to the mode. An empty box leaves only
    // wildcards, which match any text.
    if (RadioButton1->isChecked())
        word = u'%' + word + u'%';
    else if (RadioButton2->isChecked())
        word = word + u'%';
    else
        word = u'%' + word;
    Query.param(QStringLiteral("WordSearch")).setText(word);
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The box has just been cleared, so the first opening is unfiltered by word. The parameter
        // has to be bound before reopen() runs the query.
        setWordParameter();
    }
    reopen();
}

void TF_PesquisaGlobal::search()
{
    setWordParameter();
    reopen();
}

void TF_PesquisaGlobal::enterPressed(QWidget* focused)
{
    // Enter anywhere in the search panel is its menu's: it searches.
    if (focused && (focused == Panel1 || Panel1->isAncestorOf(focused)))
        Pesquisar2->trigger();
    else
        SearchDialog::enterPressed(focused);
}

// Results is emptied first, so a dialog that is not confirmed returns an invalid QVariant and
// leaves no values from an earlier run. The row is copied before Query.close(), after which its
// fields can no longer be read.
QVariant TF_PesquisaGlobal::Open()
{
    Results.clear();
    QVariant result;
    if (runModal()) {
        const int row = currentRow();
        for (int c = 0; c < Query.fieldCount(); ++c)
            Results << valueAt(row, c);
        // ResultField counts from 1, so 1 picks the first field; a number outside the row gives an
        // invalid QVariant.
        result = Results.value(ResultField - 1);
    }
    Query.close();
    DataSource1->reload();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // Counts from 1 like ResultField, and an index out of range gives an invalid QVariant.
    return Results.value(index - 1);
}

// Orders by the clicked column by rewriting the statement's own WHERE and
// ORDER BY; a second click on the same title orders it descending.
void TF_PesquisaGlobal::titleClicked(int column)
{
    const WaitCursor wait;
    const QStringList oldLines = Query.sql();
    std::vector<std::pair<QString, QVariant>> parameters;
    // Copied before the statement is replaced, because both the new text and a restored old one
    // need their values put back by name.
    for (const QString& name : Query.paramNames())
        parameters.emplace_back(name, Query.param(name).value());
    QString text;
    for (const QString& line : oldLines)
        text += line + QStringLiteral("\r\n");
    // Keywords are looked for in the lower-case copy, but the pieces are cut from the original so
    // that names and literals keep their case.
    const QString lower = text.toLower();
    const qsizetype where = lower.indexOf(QStringLiteral("where"));
    const qsizetype order = lower.indexOf(QStringLiteral("order by"));
    // The final 2 is the line break the loop added after the last line.
    const auto toEnd = [&](qsizetype from) { return text.mid(from, std::max<qsizetype>(0, text.size() - 2 - from)); };
    const QString head = text.left(where >= 0 ? where : order >= 0 ? order : text.size());
    QString condition;
    // In "select * from t where a=1 order by b" where is 16 and order is 26, so the condition is
    // the 4 characters from 22, "a=1 ", and the ordering starts at 26 + 9 = 35.
    if (where >= 0)
        condition = order > where ? text.mid(where + 6, order - where - 6) : toEnd(where + 6);
    const QString ordering = order >= 0 ? toEnd(order + 9) : QString();

    const QString field = quotedIdentifier(Query.fieldNames().value(column));
    QString newText = head;
    if (!condition.trimmed().isEmpty())
        newText += QStringLiteral(" where ") + condition.trimmed();
    if (ordering != field) {
        // The whole clause with its marker is what the next click looks for: found, the order
        // turns to descending; after a descending one it is not found, and ascending comes back.
        const QString ascending = QStringLiteral(" order by ") + field + QStringLiteral(" ASC /* ORDER ASC */");
        newText += text.contains(ascending)
                       ? QStringLiteral(" order by ") + field + QStringLiteral(" DESC /* ORDER DESC */")
                       : ascending;
    }
    const auto restoreParameters = [&] {
        for (const auto& [name, value] : parameters)
            if (Query.hasParam(name) && !value.isNull())
                Query.param(name).setValue(value);
    };
    try {
        Query.close();
        Query.setSqlText(newText);
        restoreParameters();
        // Inside the try because a statement the server refuses may fail only when it is opened.
        reopen();
    } catch (const Abort&) {
        throw;
    } catch (const std::exception&) {
        dialogs().message(MessageKind::Error, windowTitle(), QStringLiteral("Erro no filtro!"), Ok);
        Query.close();
        // The former statement and its values go back and are opened again before Abort ends the
        // command, so the dialog still has a working query.
        Query.setSql(oldLines);
        restoreParameters();
        reopen();
        throw Abort();
    }
}

} // namespace pcp063
