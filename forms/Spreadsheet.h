#pragma once

#include <map>
#include <memory>

#include <QDateTime>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace pcp063 {

class OutputFile;
class Query;
namespace report {
class TableDataSource;
}
class XlsxSheet;

// An xlsx file being written (libxlsxwriter). In constant-memory mode each
// sheet's rows must go out in order, and memory does not grow with them.
// The file takes its name only when close() has written it whole; a book
// destroyed unclosed leaves nothing, and an earlier file of that name stays.
// Every number cell holds the shortest decimal that reads back as its
// value ("85.865", where the writer alone puts 16 digits: "85.86499999999999").
class XlsxBook {
public:
    XlsxBook(const QString& path, bool constantMemory);
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    XlsxSheet addSheet(const QString& name);
    // Writes the file; throws Error when it cannot.
    void close();

    // Cell formats, made once per book.
    lxw_format* bold();
    lxw_format* numberFormat(const QString& excelFormat);
    lxw_format* dateFormat();     // dd/mm/yyyy
    lxw_format* dateTimeFormat(); // dd/mm/yyyy hh:mm:ss

private:
    QString m_path;
    std::unique_ptr<OutputFile> m_file;
    int m_draft = -1; // the writer's own file, without a name
    lxw_workbook* m_book;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    std::map<QString, lxw_format*> m_numberFormats;
};

// One sheet of an XlsxBook; rows and columns from 0.
class XlsxSheet {
public:
    explicit XlsxSheet(lxw_worksheet* sheet, XlsxBook& book) : m_sheet(sheet), m_book(&book) {}

    void writeNumber(int row, int column, double value, lxw_format* format = nullptr);
    void writeText(int row, int column, const QString& text, lxw_format* format = nullptr);
    // Midnight shows as a date, any other time as date and time.
    void writeDateTime(int row, int column, const QDateTime& value);
    // Width in characters of the default font.
    void setColumnWidth(int column, double width);

private:
    lxw_worksheet* m_sheet;
    XlsxBook* m_book;
};

// The number a report prints for `value` in `displayFormat` (weights to the
// gram where it has three decimals), as a cell holds it: the double nearest
// that decimal, so the cell reads as the page does.
double printedNumber(double value, const QString& displayFormat);

// An Excel number format for a display format of the module's reports
// ("#,0.000;-#,0.000" reads the same in both).
QString excelNumberFormat(const QString& displayFormat);

// Writes every row of `query` to a new workbook of one sheet, rows in order
// (constant memory): a title row (the column names, or `headings` where
// given), then floating-point
// columns as numbers in the field's display format, 32-bit integers as
// numbers, dates as dates, everything else as its display text; a null is
// an empty cell.
void writeQueryWorkbook(Query& query, const QString& path, const QString& sheetName,
                        const QStringList& headings = {});
// The same as one sheet of `book`, which may hold others.
void writeQuerySheet(XlsxBook& book, Query& query, const QString& sheetName, const QStringList& headings = {});
// A sheet of rows the program built: numbers as numbers (weights with three
// decimals), the rest as text.
void writeTableSheet(XlsxBook& book, report::TableDataSource& table, const QString& sheetName);

} // namespace pcp063
