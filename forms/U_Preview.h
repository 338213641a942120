#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace pcp063 {

class TNumEdit;

namespace report {
class Report;
class ReportViewer;
} // namespace report

// The on-screen preview of a generated report: paging buttons, the page
// field, the zoom list, printing and the status line around the viewer.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Shows `Report` in a maximised modal window and returns when it closes.
    // The report's device type is the caller's to set ("Screen").
    void Execute(report::Report& Report);

    // True once the report has been generated into the viewer since the
    // window was last shown.
    bool Executed = false;

    report::ReportViewer* ppViewer1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QLabel* Label2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    QLabel* L_Status;
    QMenu* PopupMenu1;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void buildPopupMenu();
};

// The preview window of the report being shown, while it is shown.
extern TF_Preview* F_Preview;

} // namespace pcp063
