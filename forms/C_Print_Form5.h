#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "forms/FormFrame.h"

class QAbstractButton;
class QPrinter;
class QToolButton;
class QVBoxLayout;

namespace pcp063 {

class FormTranslation;
class Query;

namespace report {
class Report;
}

// The base of every report screen: view, print and exit buttons whose
// report handlers are guarded (the field being edited is checked first; a
// second click while a report runs does nothing), Enter moving between
// fields, and ready-made operations to preview a report, write it to PDF,
// write a query to a spreadsheet and open a spreadsheet for the user.
class TF_Print_Form5 : public QDialog, public KeyPreviewForm {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    QWidget* ToolBar1;
    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QToolButton* B_Exportar;
    QToolButton* B_Envia;
    // Hidden; a report screen with a chart to show shows it.
    QToolButton* b_grafico;
    QToolButton* B_Sair;
    FormTranslation* siLang_F_Print_Form5;
    // The printer set-up's printer: the one the user chose there is where
    // the module's reports print next.
    std::unique_ptr<QPrinter> PrintDialog1;

    // True exactly while a report handler runs.
    bool BotaoClicado = false;
    // The derived form's report handlers, which the guard calls; by default
    // its B_VisualizaClick and B_ImprimeClick.
    std::function<void(QObject* Sender)> EventoVisualizaFilho;
    std::function<void(QObject* Sender)> EventoImprimeFilho;

    // Where a derived form places its filters, below the tool bar.
    QWidget* body() const { return m_body; }

    void Preview(QObject* Sender, report::Report& Report);
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    void exportar_excel2(Query& Q_Registro, const QString& caminho);
    void exportar_excel(Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    void exportar_relatorio(Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas);
    void AbrePlanilha(const QString& Arquivo);
    // The printer set-up (no button of the base shows it), and closing the form.
    void B_ConfiguraClick();
    void ToolButton6Click();

    bool previewKey(QKeyEvent& event) override;

protected:
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void FormShow();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Binds `button` to `handler` behind the guard of the view and print
    // buttons: the field being edited is checked first, and no second report
    // handler starts while one runs.
    void guardButton(QAbstractButton* button, std::function<void(QObject* Sender)> handler);

private:
    void guardedClick(QObject* sender, const std::function<void(QObject*)>& handler);
    // The overwrite question; false when the user keeps the existing file.
    bool mayWrite(const QString& path);

    QWidget* m_body;
    bool m_opened = false; // shown, and not closed since
};

} // namespace pcp063
