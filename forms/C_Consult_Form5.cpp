/*
 * Builds the consultation screen on top of the single form: four more tool bar buttons, their
 * translations, and grids sorted by a click on a column title. A title click goes from the header
 * through the model, which gives the field's name, to CliqueTitulo(), which rewrites the end of
 * the query's SQL and opens it again. The model is then reloaded to show the new rows. Marker
 * comments in the SQL tell where the sort clause begins, so the queries and this code must agree
 * on their text.
 */
#include "forms/C_Consult_Form5.h"
#include "forms/FormFrame.h"

#include <QApplication>
#include <QScopeGuard>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include "db/Query.h"
#include "forms/QueryTableModel.h"
#include "forms/Translation.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

using P = TranslatedText::Property;

// Looked for with a case-sensitive search inside a line: a query that writes the marker
// differently is treated as having none.
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");

std::vector<TranslatedText> consultFormTexts()
{
    return {
        {u"B_Sair", P::Hint, {u"Fechar a janela", u"Cierre la ventana", u"Close the window"}},
        {u"B_Localiza", P::Caption, {u"&Localizar", u"&Localizar", u"&Find"}},
        {u"B_Localiza", P::Hint, {u"Localiza um registro", u"Localiza un registro", u"Find a record"}},
        {u"b_detalhe", P::Caption, {u"&Detalhes", u"&Detalles", u"&Details"}},
        {u"b_detalhe",
         P::Hint,
         {u"Exibir detalhes do item selecionado", u"Ver detalles del elemento seleccionado",
          u"Show details of the selected item"}},
        {u"b_imprime", P::Caption, {u"&Imprime", u"&Imprime", u"&Print"}},
        {u"b_imprime",
         P::Hint,
         {u"Imprimir os dados da consulta", u"Imprimir los datos de la consulta", u"Print the query's data"}},
        {u"b_grafico", P::Caption, {u"&Gráfico", u"&Gráfico", u"&Chart"}},
        {u"b_grafico",
         P::Hint,
         {u"Exibir o gráfico da consulta", u"Ver el gráfico de la consulta", u"Show the query's chart"}},
    };
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    addToolBarDivider(*ToolBar1, QStringLiteral("ToolButton1"), 8);
    B_Localiza = addToolBarButton(*ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                  QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView);
    b_detalhe = addToolBarButton(*ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                 QStringLiteral("Exibir detalhes do item selecionado"), QStyle::SP_FileDialogInfoView);
    b_imprime = addToolBarButton(*ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir os dados da consulta"), QStyle::SP_DialogSaveButton);
    b_grafico = addToolBarButton(*ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                 QStringLiteral("Exibir o gráfico da consulta"), QStyle::SP_FileDialogDetailedView);
    // Hidden at first: a form with a chart has to show it itself. Of the buttons added here only
    // B_Localiza is connected; the others get their handlers elsewhere.
    b_grafico->hide();
    connect(B_Localiza, &QToolButton::clicked, this, [this] { guarded([this] { B_LocalizaClick(); }); });
    siLang_F_Consult_Form5 = new FormTranslation(*this, QStringLiteral("TF_Consult_Form5"), consultFormTexts());
    siLang_F_Consult_Form5->setObjectName(QStringLiteral("siLang_F_Consult_Form5"));
    // Applied last, when all the buttons named in the table exist.
    siLang_F_Consult_Form5->apply(activeLanguage());
}

void TF_Consult_Form5::B_LocalizaClick()
{
    // Leaving the field runs its focus-out handling, so a search done after this call finds the
    // edit finished.
    takeFocusOff(*this);
}

void TF_Consult_Form5::ligaCliqueTitulo(QTableView& grid, QueryTableModel& model, Query& query)
{
    grid.horizontalHeader()->setSectionsClickable(true);
    // The model and the query are captured by reference and must live as long as the header can be
    // clicked.
    connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this, [&model, &query](int section) {
        guarded([&] {
            // The query stays closed when it fails: the grid shows no rows then.
            const auto reload = qScopeGuard([&] { model.reload(); });
            // The reload guard above runs after this call whether it returns or throws.
            CliqueTitulo(query, model.fieldAt(section));
        });
    });
}

// For the one line SELECT * FROM t, a click on `peso` adds the WHERE marker, the ORDER BY marker
// and ORDER BY "peso". A click on `nome` then finds the ORDER BY marker at index 2, cuts from
// there and adds the marker and ORDER BY "nome", so clauses never pile up. The order is ascending
// each time; a second click on a title does not reverse it. A sort clause of the query's own must
// stand after the marker, or the SQL ends up with two.
void TF_Consult_Form5::CliqueTitulo(Query& query, const QString& fieldName)
{
    const WaitCursor wait;
    QStringList lines = query.sql();
    qsizetype marker = -1;
    // Searched from the end, so that the last marker counts and earlier ones stay untouched.
    for (qsizetype i = lines.size() - 1; i >= 0 && marker < 0; --i) {
        if (lines[i].contains(kOrderByMarker))
            marker = i;
    }
    if (marker > 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines.append(kWhereMarker);
    QString quoted = fieldName;
    // A quote inside a quoted SQL name is written twice: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    lines.append(kOrderByMarker);
    lines.append(QStringLiteral("ORDER BY \"") + quoted + u'"');
    query.setSql(lines);
    query.open();
}

} // namespace pcp063
