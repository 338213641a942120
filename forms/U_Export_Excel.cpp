/*
 * Lets the user pick columns of a query and exports them to an xlsx workbook, which is then
 * opened. FormShow() lists the fields on the left, each item carrying its field index; the arrow
 * buttons and double clicks move items between the two lists. B_OKClick() turns the right-hand
 * list into columns for ParaExcel(), which reads the rows into a Sheet in memory, and
 * writeWorkbook() writes that sheet with the earlier ones. m_workbookPath, m_sheets and ContPlan
 * last from one OK to the next, which is how a workbook gains sheets.
 */
#include "forms/FormFrame.h"
#include "forms/U_Export_Excel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "db/Errors.h"
#include "db/Query.h"
#include "forms/Spreadsheet.h"
#include "host/DialogService.h"
#include "host/ExceptionGuard.h"

namespace pcp063 {

TF_Export_Excel* F_Export_Excel = nullptr;

namespace {

// Field tags a caller marks its query's fields with.
constexpr int kTagMasked = 1, kTagNumber = 2, kTagDate = 3;

QToolButton* moveButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(32, 26);
    return button;
}

// Workbooks of this dialog go under the system's temporary folder and stay
// there: the spreadsheet program holds them open after the dialog is gone,
// and the user saves them where they want. Each goes to a new folder of its
// own (mode 0700, by this user): a folder of a fixed name where every user
// writes belongs to whoever made it first, who could read the workbooks in
// it or swap them before the spreadsheet program opens them.
QString newWorkbookPath()
{
    const QString temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // QTemporaryDir replaces the XXXXXX with characters that make the folder's name unique.
    QTemporaryDir folder(QDir(temporary).filePath(QStringLiteral("pcp063-exportacao-XXXXXX")));
    if (!folder.isValid())
        throw Error(QStringLiteral("Não foi possível criar uma pasta para a planilha em %1: %2")
                        .arg(QDir::toNativeSeparators(temporary), folder.errorString()));
    // From here the folder outlives this object; otherwise the destructor would delete it on
    // return, before the workbook is written. A folder that could not be made has already thrown.
    folder.setAutoRemove(false);
    // Counts the workbooks of this run, so two made within the same second still get different
    // file names.
    static int serial = 0;
    return QDir(folder.path())
        .filePath(QStringLiteral("Exportacao-%1-%2-%3.xlsx")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                      .arg(QCoreApplication::applicationPid())
                      .arg(++serial));
}

} // namespace

TF_Export_Excel::TF_Export_Excel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Export_Excel"));
    setWindowTitle(QStringLiteral("Exportação de dados"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    lblNomDst = new QLabel(QStringLiteral("Nome da planilha:"), this);
    lblNomDst->setObjectName(QStringLiteral("lblNomDst"));
    edNomDst = new QLineEdit(this);
    edNomDst->setObjectName(QStringLiteral("edNomDst"));
    ckNovoDst = new QCheckBox(QStringLiteral("Nova pasta"), this);
    ckNovoDst->setObjectName(QStringLiteral("ckNovoDst"));
    // Checked at the start, so each OK makes a new workbook unless the user clears it to add a
    // sheet to the last one.
    ckNovoDst->setChecked(true);
    Label1 = new QLabel(QStringLiteral("  Colunas Disponíveis"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Colunas Selecionadas  "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lbOrigem = new QListWidget(this);
    lbOrigem->setObjectName(QStringLiteral("lbOrigem"));
    lbDestino = new QListWidget(this);
    lbDestino->setObjectName(QStringLiteral("lbDestino"));
    for (QListWidget* list : {lbOrigem, lbDestino}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setFont(fixed);
        list->setMinimumSize(200, 220);
    }
    SpeedButton1 =
        moveButton(this, QStringLiteral("SpeedButton1"), QStringLiteral(">"), QStringLiteral("Marca um Estado"));
    SpeedButton2 = moveButton(this, QStringLiteral("SpeedButton2"), QStringLiteral(">>"),
                              QStringLiteral("Marca todos os Estados"));
    SpeedButton3 =
        moveButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("<"), QStringLiteral("Desmarca um Estado"));
    SpeedButton4 = moveButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("<<"),
                              QStringLiteral("Desmarca todos os Estados"));
    // Both lists are still empty here; VerBotoes() sets these states again whenever the lists are
    // filled or changed.
    SpeedButton3->setEnabled(false);
    SpeedButton4->setEnabled(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    QPalette blue = Gauge1->palette();
    blue.setColor(QPalette::Highlight, QColor(0, 0, 255));
    Gauge1->setPalette(blue);
    B_OK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setToolTip(QStringLiteral("OK"));
    B_OK->setEnabled(false);
    // With autoDefault off on both buttons the dialog has no default button, so Enter in the name
    // field neither exports nor closes.
    B_OK->setAutoDefault(false);
    B_Sair = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Sair"), this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setToolTip(QStringLiteral("Sai do programa"));
    B_Sair->setAutoDefault(false);

    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        moves->addWidget(b);
    moves->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(lblNomDst, 0, 0, 1, 3);
    grid->addWidget(edNomDst, 1, 0);
    grid->addWidget(ckNovoDst, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(Label2, 2, 2);
    grid->addWidget(lbOrigem, 3, 0);
    grid->addLayout(moves, 3, 1);
    grid->addWidget(lbDestino, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Sair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(Gauge1);
    // Holds the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Passes the text through unchanged until a caller sets a function of its own, so ParaExcel()
    // can call it without testing for an empty one.
    onMascarar = [](const QString& text, bool) { return text; };
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { guarded([this] { moveSelected(*lbOrigem, *lbDestino); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([this] { moveAll(*lbOrigem, *lbDestino); }); });
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { guarded([this] { moveSelected(*lbDestino, *lbOrigem); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { guarded([this] { moveAll(*lbDestino, *lbOrigem); }); });
    // A double click takes the same path as the arrow button, which is why moveSelected() looks at
    // the button's state itself.
    connect(lbOrigem, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { moveSelected(*lbOrigem, *lbDestino); }); });
    connect(lbDestino, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { moveSelected(*lbDestino, *lbOrigem); }); });
    connect(B_OK, &QPushButton::clicked, this, [this] { guarded([this] { B_OKClick(); }); });
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::close);
}

TF_Export_Excel::~TF_Export_Excel() = default;

void TF_Export_Excel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at each show event, so the lists are rebuilt from DataSet1 and an earlier choice of
    // columns is dropped.
    guarded([this] { FormShow(); });
}

void TF_Export_Excel::FormShow()
{
    lbOrigem->clear();
    lbDestino->clear();
    if (edNomDst->text().isEmpty())
        edNomDst->setText(QStringLiteral("Planilha"));
    if (DataSet1) {
        const QStringList names = DataSet1->displayNames();
        for (int i = 0; i < names.size(); ++i) {
            // value() gives an empty string past the end of `headings`, so a short or empty list
            // is fine: those fields show their display name.
            const QString heading = headings.value(i);
            auto* item = new QListWidgetItem(heading.isEmpty() ? names[i] : heading, lbOrigem);
            // The index travels with the item, because its row and list change as it is moved and
            // its text may be a heading. B_OKClick() reads it back to find the field.
            item->setData(Qt::UserRole, i);
        }
    }
    VerBotoes();
}

// Must follow each change to the lists. B_OK needs at least one chosen column, so an export
// started from it has one.
void TF_Export_Excel::VerBotoes()
{
    SpeedButton1->setEnabled(lbOrigem->count() > 0);
    SpeedButton2->setEnabled(lbOrigem->count() > 0);
    SpeedButton3->setEnabled(lbDestino->count() > 0);
    SpeedButton4->setEnabled(lbDestino->count() > 0);
    B_OK->setEnabled(lbDestino->count() > 0);
}

void TF_Export_Excel::MoveSelected(QListWidget& List, QListWidget& Items)
{
    // From the last item up: several selected together arrive reversed.
    for (int i = List.count() - 1; i >= 0; --i) {
        if (List.item(i)->isSelected()) {
            // takeItem() hands the item over and addItem() gives it to the other list, its field
            // index included. Going downwards, a removal shifts only rows already looked at. With
            // A, B and C listed and A and C selected, the other list receives C, then A.
            QListWidgetItem* item = List.takeItem(i);
            item->setSelected(false);
            Items.addItem(item);
        }
    }
}

// Returns the topmost selected row, or -1 when nothing is selected; SetItem() turns that -1 into
// row 0.
int TF_Export_Excel::GetFirstSelection(const QListWidget& List)
{
    for (int i = 0; i < List.count(); ++i) {
        if (List.item(i)->isSelected())
            return i;
    }
    return -1;
}

void TF_Export_Excel::SetItem(QListWidget& List, int Index)
{
    List.setFocus();
    List.clearSelection();
    if (List.count() > 0) {
        // Rows may have gone since Index was taken: with three items and the last one moved, Index
        // 2 becomes 1, the new last row. std::clamp needs its upper bound not below the lower,
        // hence the test for an empty list.
        const int index = std::clamp(Index, 0, List.count() - 1);
        List.setCurrentRow(index);
        List.item(index)->setSelected(true);
    }
    VerBotoes();
}

void TF_Export_Excel::moveSelected(QListWidget& from, QListWidget& to)
{
    QToolButton* button = &from == lbOrigem ? SpeedButton1 : SpeedButton3;
    if (!button->isEnabled())
        return;
    // Read before the move, which takes the selected items away. SetItem() then selects whatever
    // now stands at that row, so repeated clicks walk down the list.
    const int first = GetFirstSelection(from);
    MoveSelected(from, to);
    SetItem(from, first);
}

void TF_Export_Excel::moveAll(QListWidget& from, QListWidget& to)
{
    // Taking from the top keeps the order of the items, unlike MoveSelected(). SetItem() then
    // finds `from` empty and only moves the focus and updates the buttons.
    while (from.count() > 0)
        to.addItem(from.takeItem(0));
    SetItem(from, 0);
}

void TF_Export_Excel::B_OKClick()
{
    if (!DataSet1)
        return;
    const WaitCursor wait;
    std::vector<Column> columns;
    // The order of the right-hand list becomes the order of the sheet's columns.
    for (int i = 0; i < lbDestino->count(); ++i)
        columns.push_back({lbDestino->item(i)->text(), lbDestino->item(i)->data(Qt::UserRole).toInt()});
    ParaExcel(*DataSet1, columns, edNomDst->text(), ckNovoDst->isChecked());
}

// Works in three stages: check the name and choose the workbook, read the query into a Sheet, then
// write all sheets and open the file. The name is checked before the rows are read, so a refusal
// costs no pass over the query. The dialog keeps the rows of each exported sheet in m_sheets until
// a new workbook begins.
void TF_Export_Excel::ParaExcel(Query& DataSet1, const std::vector<Column>& Campos, QString NomPlan, bool NovaPasta)
{
    if (NomPlan.isEmpty())
        NomPlan = QStringLiteral("Plan");
    // The first export needs a new workbook whatever the check box says, as there is no path to
    // add to.
    const bool newWorkbook = m_workbookPath.isEmpty() || NovaPasta;
    Sheet sheet;
    // ContPlan is not reset for a new workbook: after two exports named "Planilha", the third
    // sheet is "Planilha3", even in a workbook of its own.
    sheet.name = NomPlan + QString::number(ContPlan + 1);
    // Checked before anything changes: a refused name leaves the workbook
    // and the count as they were, so the next OK may succeed.
    const QString refusal = sheetNameRefusal(sheet.name, newWorkbook ? std::vector<Sheet>{} : m_sheets);
    if (!refusal.isEmpty()) {
        dialogs().message(MessageKind::Warning, windowTitle(), refusal, Ok);
        throw Abort();
    }
    if (newWorkbook) {
        m_workbookPath = newWorkbookPath(); // first: a folder not made changes nothing
        m_sheets.clear();
    }
    ++ContPlan;
    // What each column writes is the field's, the same for every row.
    struct Kind {
        int tag;
        QString numberFormat;
        QString printedFormat; // the report's, which rounds what the cell holds
    };
    std::vector<Kind> kinds;
    // The index stored by FormShow() counts displayNames() but is used here on fieldNames() and
    // field(), so the three must keep the same order.
    const QStringList names = DataSet1.fieldNames();
    for (const Column& column : Campos) {
        sheet.headers.push_back(column.name);
        // Wide enough for both heading and data: a field 8 characters wide under a heading of 12
        // gets 12.
        sheet.widths.push_back(std::max<double>(DataSet1.fieldDisplayWidth(column.field), column.name.size()));
        const QString& name = names.at(column.field);
        kinds.push_back({DataSet1.fieldTag(name), excelNumberFormat(DataSet1.fieldDisplayFormat(name)),
                         DataSet1.fieldDisplayFormat(name)});
    }
    Gauge1->setRange(1, std::max(1, DataSet1.recordCount()));
    // The bar starts at 1 and the first row already sets 2, so with three records the last row
    // would ask for 4. QProgressBar ignores a value out of range, hence the std::min below.
    Gauge1->setValue(1);
    int counter = 1;
    for (DataSet1.first(); !DataSet1.eof(); DataSet1.next()) {
        ++counter;
        std::vector<Cell> row;
        for (std::size_t c = 0; c < Campos.size(); ++c) {
            // `c` is the column in the sheet, Campos[c].field the one in the query: picking field
            // 5 and then field 2 puts field 5 in column 0.
            const Field field = DataSet1.field(Campos[c].field);
            const Kind& kind = kinds[c];
            Cell cell;
            switch (kind.tag) {
            case kTagNumber:
                cell.kind = Cell::Kind::Number;
                cell.number = printedNumber(field.asFloat(), kind.printedFormat);
                // In a number cell `text` holds the Excel format, not something to show;
                // writeWorkbook() passes it to numberFormat().
                cell.text = kind.numberFormat;
                break;
            case kTagDate:
                // A null date becomes an Empty cell, which writeWorkbook() skips, so the date
                // stored below is not used for it.
                cell.kind = field.isNull() ? Cell::Kind::Empty : Cell::Kind::DateTime;
                cell.date = field.asDateTime();
                break;
            default:
                cell.kind = Cell::Kind::Text;
                // Called for each text cell, masked or not; the flag tells the function whether
                // the field carries the mask tag.
                cell.text = onMascarar(field.displayText(), kind.tag == kTagMasked);
            }
            row.push_back(std::move(cell));
        }
        sheet.rows.push_back(std::move(row));
        Gauge1->setValue(std::min(counter, Gauge1->maximum()));
    }
    // Added before writing because writeWorkbook() takes its content from m_sheets alone.
    m_sheets.push_back(std::move(sheet));
    try {
        writeWorkbook();
    } catch (...) {
        // The sheet that could not be written is no part of the workbook.
        m_sheets.pop_back();
        // Undone together with the sheet, so the next OK tries the same number again. The
        // exception then goes on to the caller.
        --ContPlan;
        throw;
    }
    // By now the workbook is complete. If it cannot be opened, the file and its sheet stay, and
    // the message gives the path so the user can open it by hand.
    if (!dialogs().openUrl(QUrl::fromLocalFile(m_workbookPath)))
        throw Error(QStringLiteral("A planilha foi gravada em %1, mas nenhum programa de planilhas pôde abri-la.")
                        .arg(QDir::toNativeSeparators(m_workbookPath)));
}

// Applies Excel's rules for sheet names and returns the reason for a refusal, or an empty string
// when the name will do. The name arrives with its number already added, so those digits count
// towards the length.
QString TF_Export_Excel::sheetNameRefusal(const QString& name, const std::vector<Sheet>& others)
{
    static const QString forbidden = QStringLiteral("/\\?*[]:");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return QStringLiteral("O nome da planilha não pode conter os caracteres / \\ ? * [ ] :");
    }
    if (name.size() > kMaxSheetName)
        return QStringLiteral("O nome da planilha \"%1\" passa de %2 caracteres.").arg(name).arg(kMaxSheetName);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("O nome da planilha não pode começar nem terminar com apóstrofo.");
    for (const Sheet& other : others) {
        // Excel treats names that differ only in case as the same: "Vendas2" is refused beside
        // "VENDAS2".
        if (other.name.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Já existe uma planilha \"%1\" nesta pasta. Escolha outro nome ou marque "
                                  "\"Nova pasta\".")
                .arg(name);
    }
    return QString();
}

// Writes the whole workbook again from m_sheets at each export, as libxlsxwriter cannot add to an
// existing file. The third sheet of a workbook therefore means writing the first two once more.
void TF_Export_Excel::writeWorkbook() const
{
    // Constant memory asks for rows in rising order, so the headings go out as row 0 before the
    // data, which starts at row 1.
    XlsxBook book(m_workbookPath, true);
    for (const Sheet& data : m_sheets) {
        XlsxSheet sheet = book.addSheet(data.name);
        for (std::size_t c = 0; c < data.headers.size(); ++c) {
            const int column = static_cast<int>(c);
            sheet.setColumnWidth(column, data.widths[c]);
            sheet.writeText(0, column, data.headers[c], book.bold());
        }
        int row = 1;
        for (const std::vector<Cell>& cells : data.rows) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                const int column = static_cast<int>(c);
                switch (cell.kind) {
                case Cell::Kind::Number:
                    sheet.writeNumber(row, column, cell.number, book.numberFormat(cell.text));
                    break;
                case Cell::Kind::DateTime:
                    sheet.writeDateTime(row, column, cell.date);
                    break;
                case Cell::Kind::Text:
                    sheet.writeText(row, column, cell.text);
                    break;
                case Cell::Kind::Empty:
                    break;
                }
            }
            // Advances for each record, even one whose cells are all empty, so sheet rows stay in
            // step with the query.
            ++row;
        }
    }
    book.close();
}

} // namespace pcp063
