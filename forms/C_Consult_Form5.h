#pragma once

#include "forms/C_Form5.h"

class QTableView;

namespace pcp063 {

class Query;
class QueryTableModel;

// A consultation screen: a search button that first takes the focus off the
// field being edited, and grids re-ordered by a click on a column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QToolButton* B_Localiza;
    QToolButton* b_detalhe;
    QToolButton* b_imprime;
    QToolButton* b_grafico;
    FormTranslation* siLang_F_Consult_Form5;

    // Re-orders `query` (a grid's dataset) by `fieldName`: everything from
    // the last "/* Clausula ORDER BY */" line on is replaced (a first click
    // adds the "/* Clausula WHERE */" marker), and the query is opened again.
    static void CliqueTitulo(Query& query, const QString& fieldName);
    // Re-orders `grid` (showing `query` through `model`) by the column whose
    // title the user clicks.
    void ligaCliqueTitulo(QTableView& grid, QueryTableModel& model, Query& query);

protected:
    // Takes the focus off the form's controls; derived forms search after it.
    virtual void B_LocalizaClick();
};

} // namespace pcp063
