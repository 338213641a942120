#pragma once

#include <functional>
#include <vector>

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace pcp063 {

class Query;

// "Exportação de dados": copies the rows of an open query into a sheet of a
// workbook, the columns the user chose in the order chosen, and opens the
// workbook in the desktop's spreadsheet program. Sheets exported with "Nova
// pasta" unticked join the workbook this dialog wrote before.
class TF_Export_Excel : public QDialog {
    Q_OBJECT
public:
    explicit TF_Export_Excel(QWidget* parent = nullptr);
    ~TF_Export_Excel() override;

    QLabel* lblNomDst;
    QLineEdit* edNomDst;
    QCheckBox* ckNovoDst;
    QLabel* Label1;
    QLabel* Label2;
    QListWidget* lbOrigem;
    QListWidget* lbDestino;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QProgressBar* Gauge1;
    QPushButton* B_OK;
    QPushButton* B_Sair;

    // The open query to export; set by the caller, not owned.
    Query* DataSet1 = nullptr;
    // What each of its fields is called in the lists and the sheet's first
    // row (a map's own headings); where empty, the field's name as the
    // statement writes it.
    QStringList headings;
    // Sheets written by this dialog.
    int ContPlan = 0;
    // Applied to every text cell, with the mask flag of the field's tag 1.
    std::function<QString(const QString& text, bool mask)> onMascarar;

    // One column to export: its display name and its field index.
    struct Column {
        QString name;
        int field;
    };
    void ParaExcel(Query& DataSet1, const std::vector<Column>& Campos, QString NomPlan, bool NovaPasta);
    // The workbook this dialog wrote last (empty before the first export).
    QString workbookPath() const { return m_workbookPath; }

    static void MoveSelected(QListWidget& List, QListWidget& Items);
    static int GetFirstSelection(const QListWidget& List);
    void SetItem(QListWidget& List, int Index);
    void VerBotoes();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Cell {
        enum class Kind { Empty, Number, DateTime, Text } kind = Kind::Empty;
        double number = 0;
        QDateTime date;
        QString text; // the text, or a number's format
    };
    struct Sheet {
        QString name;
        std::vector<QString> headers;
        std::vector<double> widths;
        std::vector<std::vector<Cell>> rows;
    };

    void FormShow();
    void moveSelected(QListWidget& from, QListWidget& to);
    void moveAll(QListWidget& from, QListWidget& to);
    void B_OKClick();
    void writeWorkbook() const;
    // Why the format refuses `name` beside `others`, in the user's words;
    // empty when it takes it.
    static QString sheetNameRefusal(const QString& name, const std::vector<Sheet>& others);
    static constexpr int kMaxSheetName = 31;

    std::vector<Sheet> m_sheets; // of the workbook being built
    QString m_workbookPath;
};

// The export dialog being shown, while it is shown.
extern TF_Export_Excel* F_Export_Excel;

} // namespace pcp063
