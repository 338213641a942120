#pragma once

#include "forms/C_Consult_Form5.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace pcp063 {

class TF_Print_Form5;
class Query;

namespace report {
class Report;
}

// "Exportar": writes a report's query to a spreadsheet file or the report
// itself to a PDF file, at a path the user gives.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    QLineEdit* caminho;
    QToolButton* b_arquivo;
    FormTranslation* siLang_F_RelatorioExportar;

    // Set by the opener.
    Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void B_LocalizaClick() override;

private:
    void FormShow();
    void b_arquivoClick();
};

// The dialog while `exportar_relatorio` shows it, and the printable-report
// base form that the dialog holds for its exports.
extern TF_RelatorioExportar* F_RelatorioExportar;
extern TF_Print_Form5* F_Print_Form5;

} // namespace pcp063
