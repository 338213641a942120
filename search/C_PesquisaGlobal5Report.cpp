/*
 * Runs a search dialog from a parameter record and returns the chosen values as strings. Open
 * calls openAndRun, which executes the statement once to learn its fields, fills the column list
 * and shows the dialog; FormShow then runs the first real search. Searches rebuild the statement
 * from statementLines, while a title click edits the text in force. Both go through openRows,
 * which reloads the model with its tick column and hides the flag column. The parameters must stay
 * set until result has read the rows, because they decide how fields are counted.
 */
#include "search/C_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Errors.h"
#include "search/SearchGridModel.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

QToolButton* addGlyphButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(picture));
    return button;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal5Report"), operators5(), parent)
{
    B_Tabela = addToolBarButton(*ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                                QStringLiteral("Tabela"), QStyle::SP_FileIcon);
    B_Tabela->hide();

    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* active = new QHBoxLayout(pnlAtivo);
    active->setContentsMargins(0, 0, 0, 4);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    active->addWidget(chkAtivos);
    active->addWidget(chkInativos);
    active->addStretch(1);
    // Position 1 lies between the search panel, which the base class put at 0, and the grid.
    bodyLayout().insertWidget(1, pnlAtivo);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* several = new QHBoxLayout(pnlMultiplasSelecao);
    several->setContentsMargins(0, 4, 0, 0);
    b_SelecionarTodos = addGlyphButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                       QStringLiteral("Selecionar Todos"), QStyle::SP_DialogYesButton);
    b_DesmarcarTodos = addGlyphButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                      QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogNoButton);
    b_InverterSelecao = addGlyphButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                       QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    several->addWidget(b_SelecionarTodos);
    several->addWidget(b_DesmarcarTodos);
    several->addWidget(b_InverterSelecao);
    several->addStretch(1);
    bodyLayout().addWidget(pnlMultiplasSelecao);

    // The current row in white on dark blue.
    QPalette palette = DBGrid1->palette();
    palette.setColor(QPalette::Highlight, QColor(10, 36, 106));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 36, 106));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(palette);

    // The signal is clicked and not toggled, so FormShow can reset the boxes with setChecked
    // without starting searches of its own.
    for (QCheckBox* box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::clicked, this, [this] { guarded([this] { searchCommand(); }); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
    // A double click ticks the row before accepting.
    disconnect(DBGrid1, &QTableView::doubleClicked, nullptr, nullptr);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (Query.recordCount() == 0)
            return;
        // With two or more rows, result() takes ticked rows only, so the row double-clicked needs
        // its tick before OK.
        if (parametrosPesquisa.utilizaMultiplasSelecao)
            DataSource1->setTicked(currentRow(), true);
        B_OK->click();
    });
}

// The first opening and each search start from these lines, so conditions from earlier searches do
// not pile up. An ordering set by a title click lasts until the next search.
QStringList TF_PesquisaGlobal5Report::statementLines() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), kWhereMarker,
            kOrderByMarker};
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        result = openAndRun();
    } catch (const std::exception&) {
        result.reset(); // a failed opening is not reported
    }
    // The result is already a list of strings here, so the record, the query and the model can be
    // cleared whether the opening was accepted, cancelled or failed.
    parametrosPesquisa = TParametrosPesquisa{};
    Query.close();
    DataSource1->reload();
    return result;
}

// Prepares the panels, opens the query, then shows the dialog. An exception from any step passes
// to Open, which turns it into an empty optional.
std::optional<QStringList> TF_PesquisaGlobal5Report::openAndRun()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool several = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(several);
    // Without a flag name from the caller, ATIVO is taken when that text occurs in the SQL in any
    // case. This must come before openRows, which hides the column of that name.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    DataSource1->setActiveField(p.nomeCampoAtivo);

    // This first run carries no search condition; it supplies the field names and kinds the search
    // needs. FormShow replaces its rows once the dialog is up.
    Query.setSql(statementLines());
    openRows();
    setSearchPanelShown(true);

    QStringList names = Query.fieldNames();
    ComboBox1->clear();
    for (int i = 0; i < names.size(); ++i) {
        if (!isActiveFlag(names[i]))
            ComboBox1->addItem(names[i]);
    }
    // Over three columns keep their own widths and may scroll; with three or fewer the last one
    // fills the grid. SEL still counts here, the flag column does not.
    if (ComboBox1->count() > 3) {
        DBGrid1->horizontalHeader()->setStretchLastSection(false);
        DBGrid1->resizeColumnsToContents();
    } else {
        DBGrid1->horizontalHeader()->setStretchLastSection(true);
    }
    if (several && DataSource1->fieldColumn(QStringLiteral("SEL")) >= 0)
        DBGrid1->setColumnWidth(DataSource1->fieldColumn(QStringLiteral("SEL")), 41);
    const int sel = ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString);
    if (several && sel >= 0)
        ComboBox1->removeItem(sel);
    // DefaultField counts the columns left in the list. With fields SEL, CODIGO, ATIVO, NOME in
    // multiple selection the list is CODIGO, NOME, so the default of 2 gives index 1, NOME. The
    // default operator 3 gives index 2, "Contendo".
    ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
    ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
    Tag = 1;

    if (!runModal())
        return std::nullopt;
    return result();
}

// Hides QDialog::result(), so within this class the name means the chosen values, not the dialog's
// accept code.
QStringList TF_PesquisaGlobal5Report::result()
{
    const int resultField = parametrosPesquisa.ResultField.toInt();
    QStringList values;
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        // ResultField 1 reads field 0 here, but field 1 in multiple selection. If the grid is
        // empty, currentRow() is -1 and the list holds one null string.
        values << textAt(currentRow(), resultField - 1);
        return values;
    }
    // SEL is field 0, so the result column's number counts from it.
    DataSource1->fetchAll();
    // Counted after fetchAll, since rows arrive in batches and the loop has to cover them all.
    const int rows = Query.recordCount();
    // A lone row counts as chosen even without a tick, which lets acceptSingleRow press OK
    // directly. With more rows and no ticks the list is empty.
    for (int row = 0; row < rows; ++row)
        if (rows == 1 || DataSource1->ticked(row))
            values << textAt(row, resultField);
    return values;
}

void TF_PesquisaGlobal5Report::search()
{
    // With both boxes off no row could match, so the user is told and the present rows stay.
    if (pnlAtivo->isVisible() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        dialogs().message(MessageKind::Information, windowTitle(),
                          QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), Ok);
        return;
    }
    QStringList lines = statementLines();
    // The word is checked before Query is touched: if typedCondition throws Abort, the old
    // statement and rows remain.
    const SearchCondition condition = typedCondition();
    placeWhere(lines, condition.whereLine);
    if (pnlAtivo->isVisible()) {
        const bool active = chkAtivos->isChecked();
        const bool inactive = chkInativos->isChecked();
        // Begins with AND because it continues the condition placed above. Only Ativos gives " AND
        // ATIVO = 1 " for a flag named ATIVO, only Inativos gives " = 0 ", and both boxes add an
        // empty line.
        lines << (active && inactive ? QString()
                                     : QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo +
                                           (active ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ")));
    }
    Query.setSql(lines);
    Query.param(kSearchParameter).setText(condition.value);
    openRows();
    // Has to be last: it throws Abort when two or more rows were found.
    acceptSingleRow();
}

// Takes the place of the base class's reopen(), which reloads the model without a tick column and
// would show the flag column again.
void TF_PesquisaGlobal5Report::openRows()
{
    {
        const WaitCursor wait;
        Query.open();
    }
    showRows();
}

// Only the field's name is put in capitals, so nomeCampoAtivo must already be in capitals to
// match.
bool TF_PesquisaGlobal5Report::isActiveFlag(const QString& field) const
{
    return !parametrosPesquisa.nomeCampoAtivo.isEmpty() && field.toUpper() == parametrosPesquisa.nomeCampoAtivo;
}

void TF_PesquisaGlobal5Report::showRows()
{
    DataSource1->reload(parametrosPesquisa.utilizaMultiplasSelecao ? QStringLiteral("SEL") : QString());
    const QStringList names = Query.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        DBGrid1->setColumnHidden(i, isActiveFlag(names[i]));
    if (Query.recordCount() > 0)
        setCurrentRow(0);
}

// The separator keeps neighbouring values apart: "AB", "C" and "A", "BC" give different keys. Rows
// whose texts are all equal share one key.
QString TF_PesquisaGlobal5Report::rowKey(int row)
{
    QStringList texts;
    for (int c = 0; c < Query.fieldCount(); ++c)
        if (c != DataSource1->fieldColumn(QStringLiteral("SEL")))
            texts << textAt(row, c);
    return texts.join(QChar(0x1f));
}

// Orders by the clicked title and keeps everything else: the search, the
// active-only condition (the line after the ORDER BY marker), the hidden
// flag column, the tick column and the ticks made so far.
void TF_PesquisaGlobal5Report::titleClicked(int column)
{
    const QString name = Query.fieldNames().value(column);
    if (name.isEmpty() || !Query.isOpen())
        return;
    // A new ordering moves rows to other positions, so ticks are remembered by the rows' contents
    // and not by row number.
    QSet<QString> ticked;
    if (DataSource1->hasTicks()) {
        DataSource1->fetchAll();
        for (int row = 0; row < DataSource1->rowCount(); ++row)
            if (DataSource1->ticked(row))
                ticked.insert(rowKey(row));
    }
    QStringList lines = Query.sql();
    // Without this, a second click would leave two ORDER BY clauses. The new one goes last, after
    // the flag condition.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("ORDER BY ")); });
    lines << QStringLiteral("ORDER BY ") + quotedIdentifier(name);
    Query.setSql(lines); // the search's value survives the new text
    openRows();
    if (!ticked.isEmpty()) {
        // A ticked row may now lie beyond the first batch, so everything is fetched before the
        // ticks are put back.
        DataSource1->fetchAll();
        for (int row = 0; row < DataSource1->rowCount(); ++row)
            if (ticked.contains(rowKey(row)))
                DataSource1->setTicked(row, true);
    }
}

// Runs at each opening, so the boxes left over from the previous caller are reset before the
// search. That search can accept the dialog at once if it finds a single row; its Abort is taken
// by the guard in showEvent.
void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    search();
}

// Sets each row's tick to what the function returns for its present state. Rows not yet fetched
// are read first, so "all" means the whole result and not just the part scrolled into view.
void TF_PesquisaGlobal5Report::tickAll(const std::function<bool(bool)>& tick)
{
    if (!DataSource1->hasTicks())
        return;
    DataSource1->fetchAll();
    for (int row = 0; row < DataSource1->rowCount(); ++row)
        DataSource1->setTicked(row, tick(DataSource1->ticked(row)));
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    tickAll([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    tickAll([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    tickAll([](bool ticked) { return !ticked; });
}

} // namespace pcp063
