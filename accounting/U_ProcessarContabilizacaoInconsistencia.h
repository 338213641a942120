#pragma once

#include <memory>

#include "db/Query.h"
#include "forms/C_Form5.h"
#include "report/DataSource.h"
#include "report/Report.h"

class QLabel;
class QTableView;

namespace pcp063 {

class QueryTableModel;

// "Inconsistências Contábeis": the accounting inconsistencies the database
// recorded for a failed accounting step, listed and printable.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QToolButton* B_Imprime;
    Query Q_Inconsistencia;
    QTableView* cxGrid1DBTableView1;
    QLabel* lbTotal; // the grid's footer: the count of rows
    report::QueryDataSource Q_Relatorio{Q_Inconsistencia};
    report::Report Relatorio{QStringLiteral("Relatorio")};

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Opens the query again and shows what it holds.
    void refresh();

private:
    void buildReport();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    QueryTableModel* m_model;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

} // namespace pcp063
