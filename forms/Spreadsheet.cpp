/*
 * Writes queries and in-memory tables to xlsx workbooks through libxlsxwriter. A book lets the
 * library write into an unnamed draft; close() then checks the draft, copies it with its numbers
 * rewritten into the output file's work path, checks that copy and commits it. Sheets get their
 * cells and shared formats through the book, so it has to outlive them, and no sheet or format can
 * be used after close(). Library errors become Error exceptions, and a book destroyed before
 * close() has finished commits nothing.
 */
#include "forms/Spreadsheet.h"

#include <algorithm>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "db/Errors.h"
#include "db/Query.h"
#include "forms/SpreadsheetNumbers.h"
#include "report/DisplayFormat.h"
#include "report/DataSource.h"
#include "report/OutputFile.h"

namespace pcp063 {

namespace {

void check(lxw_error error, const QString& what)
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(error))));
}

// Per cell: the message is made only when there is an error.
void checkCell(lxw_error error, int row, int column)
{
    if (error != LXW_NO_ERROR)
        check(error, QStringLiteral("Cell %1,%2").arg(row).arg(column));
}

constexpr double kDefaultColumnWidth = 8.43;

// A zip archive ends in its end-of-central-directory record ("PK\5\6",
// 22 bytes plus a comment of at most 64 KiB).
bool endsAsZipArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22)
        return false;
    // The record may sit anywhere in the last 65557 bytes, depending on its comment, so only that
    // tail is read: a file of 100000 bytes is read from offset 34443, a shorter one than the limit
    // from its start.
    const qint64 tail = std::min<qint64>(file.size(), 22 + 65535);
    file.seek(file.size() - tail);
    return file.read(tail).lastIndexOf(QByteArrayLiteral("PK\x05\x06")) >= 0;
}

// The library opens its output by path and the draft has none, so the descriptor's entry under
// /proc serves as one. It works only while the descriptor is open in this process.
QString draftPath(int draft)
{
    return QStringLiteral("/proc/self/fd/%1").arg(draft);
}

} // namespace

XlsxBook::XlsxBook(const QString& path, bool constantMemory)
    : m_path(path), m_file(std::make_unique<OutputFile>(path))
{
    // The writer's draft has no name: nothing of it outlives the book, even
    // when the process is ended, and no one else can open it.
    m_draft = ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_draft < 0)
        throw Error(QStringLiteral("Não foi possível iniciar a planilha %1: não há espaço para o seu rascunho em %2")
                        .arg(path, QDir::tempPath()));
    // Constant memory makes the library flush a row as soon as a later one is begun, so such a
    // book must be filled from the top row down. ZIP64 lets the archive and its parts grow beyond
    // 4 GB.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(QFile::encodeName(draftPath(m_draft)).constData(), &options);
    // A constructor that throws gets no destructor call, so the descriptor has to be closed here
    // by hand.
    if (!m_book) {
        ::close(m_draft);
        throw Error(QStringLiteral("Não foi possível iniciar a planilha %1").arg(path));
    }
}

XlsxBook::~XlsxBook()
{
    // Null once close() has handed the workbook over. The descriptor is closed last, because the
    // library still writes to the draft through it.
    if (m_book)
        workbook_close(m_book); // frees it; the unfinished work file goes with m_file
    ::close(m_draft);
}

XlsxSheet XlsxBook::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // Validating first gives the user the library's reason, such as a name over 31 characters or
    // one already used; adding the sheet would only return null.
    check(workbook_validate_sheet_name(m_book, utf8.constData()), QStringLiteral("Nome de aba \"%1\"").arg(name));
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, utf8.constData());
    if (!sheet)
        throw Error(QStringLiteral("Não foi possível acrescentar a aba \"%1\"").arg(name));
    return XlsxSheet(sheet, *this);
}

void XlsxBook::close()
{
    lxw_workbook* book = m_book;
    // workbook_close() frees the workbook even when it fails. Clearing the member first keeps the
    // destructor from freeing it a second time when the check below throws.
    m_book = nullptr;
    check(workbook_close(book), QStringLiteral("Não foi possível gravar %1").arg(m_path));
    // The writer does not check every write of its own: a whole workbook
    // ends in the zip archive's closing record.
    if (!endsAsZipArchive(draftPath(m_draft)))
        throw Error(QStringLiteral("Não foi possível gravar %1: o arquivo ficou incompleto").arg(m_path));
    copyWithShortestNumbers(draftPath(m_draft), m_file->workPath());
    // The copy is checked like the draft, since it is the one that commit() publishes.
    if (!endsAsZipArchive(m_file->workPath()))
        throw Error(QStringLiteral("Não foi possível gravar %1: o arquivo ficou incompleto").arg(m_path));
    m_file->commit();
}

lxw_format* XlsxBook::bold()
{
    if (!m_bold) {
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
    }
    return m_bold;
}

lxw_format* XlsxBook::dateFormat()
{
    if (!m_date)
        m_date = numberFormat(QStringLiteral("dd/mm/yyyy"));
    return m_date;
}

lxw_format* XlsxBook::dateTimeFormat()
{
    if (!m_dateTime)
        m_dateTime = numberFormat(QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    return m_dateTime;
}

lxw_format* XlsxBook::numberFormat(const QString& excelFormat)
{
    // A reference to the map's slot: a new key starts as null and is filled in place, so each
    // distinct format string creates one workbook format however many cells ask for it. The
    // workbook owns the formats.
    lxw_format*& format = m_numberFormats[excelFormat];
    if (!format) {
        format = workbook_add_format(m_book);
        format_set_num_format(format, excelFormat.toUtf8().constData());
    }
    return format;
}

void XlsxSheet::writeNumber(int row, int column, double value, lxw_format* format)
{
    checkCell(worksheet_write_number(m_sheet, row, static_cast<lxw_col_t>(column), value, format), row, column);
}

void XlsxSheet::writeText(int row, int column, const QString& text, lxw_format* format)
{
    if (text.isEmpty()) // an empty string cell is no cell
        return;
    checkCell(worksheet_write_string(m_sheet, row, static_cast<lxw_col_t>(column), text.toUtf8().constData(), format),
              row, column);
}

void XlsxSheet::writeDateTime(int row, int column, const QDateTime& value)
{
    if (!value.isValid())
        return;
    const QDate d = value.date();
    const QTime t = value.time();
    // Milliseconds go in as a fraction of the seconds: 15 s and 250 ms become 15.25.
    lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    // The value alone decides the format, cell by cell: 5 March 2024 at 00:00 shows as 05/03/2024,
    // at 14:30:15 as 05/03/2024 14:30:15. A column can therefore mix both.
    const bool dateOnly = t == QTime(0, 0);
    lxw_format* format = dateOnly ? m_book->dateFormat() : m_book->dateTimeFormat();
    checkCell(worksheet_write_datetime(m_sheet, row, static_cast<lxw_col_t>(column), &when, format), row, column);
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    const auto col = static_cast<lxw_col_t>(column);
    // A width of zero or less selects the default width.
    check(worksheet_set_column(m_sheet, col, col, width > 0 ? width : kDefaultColumnWidth, nullptr),
          QStringLiteral("Column %1").arg(column));
}

// Goes through the decimal that the display format yields and back to a double, so the cell's
// value is that figure and not the unrounded one behind it.
double printedNumber(double value, const QString& displayFormat)
{
    return printedDecimal(displayFormat, value).toDouble();
}

QString excelNumberFormat(const QString& displayFormat)
{
    return displayFormat.isEmpty() ? QStringLiteral("General") : displayFormat;
}

void writeQueryWorkbook(Query& query, const QString& path, const QString& sheetName, const QStringList& headings)
{
    // If filling the sheet throws, close() is skipped and the book's destructor discards the work.
    XlsxBook book(path, true); // rows go out in order: memory stays flat
    writeQuerySheet(book, query, sheetName, headings);
    book.close();
}

void writeQuerySheet(XlsxBook& book, Query& query, const QString& sheetName, const QStringList& headings)
{
    XlsxSheet sheet = book.addSheet(sheetName);
    const QStringList names = query.fieldNames();
    std::vector<FieldKind> kinds;
    std::vector<lxw_format*> formats;
    for (int c = 0; c < names.size(); ++c) {
        // Columns beyond the end of the headings list take their field name.
        const QString heading = headings.value(c, names[c]);
        sheet.writeText(0, c, heading);
        // Width in characters, from the longer of heading and display width, kept within 8 to 60:
        // a 5-character heading over a width of 3 gives 8, a width of 200 gives 60.
        sheet.setColumnWidth(
            c, std::clamp<int>(std::max<int>(heading.size(), query.fieldDisplayWidth(c)), 8, 60));
        kinds.push_back(query.fieldKind(c));
        // Integers ignore the field's display format and show plain digits.
        formats.push_back(kinds.back() == FieldKind::Integer32
                              ? book.numberFormat(QStringLiteral("0"))
                              : book.numberFormat(excelNumberFormat(query.fieldDisplayFormat(names[c]))));
    }
    int row = 1;
    // Starts again from the first record wherever the query stood, and leaves it at its end. A
    // record whose fields are all null still takes up its row.
    for (query.first(); !query.eof(); query.next(), ++row) {
        for (int c = 0; c < names.size(); ++c) {
            const Field field = query.field(c);
            // Null leaves the cell empty, which keeps it distinct from a zero.
            if (field.isNull())
                continue;
            switch (kinds[static_cast<std::size_t>(c)]) {
            case FieldKind::Float:
                sheet.writeNumber(row, c, printedNumber(field.asFloat(), query.fieldDisplayFormat(names[c])),
                                  formats[static_cast<std::size_t>(c)]);
                break;
            case FieldKind::Integer32:
                sheet.writeNumber(row, c, static_cast<double>(field.asInteger()),
                                  formats[static_cast<std::size_t>(c)]);
                break;
            case FieldKind::DateTime:
                sheet.writeDateTime(row, c, field.asDateTime());
                break;
            default:
                sheet.writeText(row, c, field.displayText());
            }
        }
    }
}

void writeTableSheet(XlsxBook& book, report::TableDataSource& table, const QString& sheetName)
{
    XlsxSheet sheet = book.addSheet(sheetName);
    const QStringList& columns = table.columns();
    static const QString kWeight = QStringLiteral("#,##0.000");
    lxw_format* weight = book.numberFormat(kWeight);
    for (int c = 0; c < columns.size(); ++c) {
        sheet.writeText(0, c, columns[c], book.bold());
        sheet.setColumnWidth(c, 16);
    }
    for (int row = 0; row < table.recordCount(); ++row) {
        // value() reads from the current record, so the move must come first. Record 0 lands on
        // sheet row 1, below the headings.
        table.moveTo(row);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant value = table.value(columns[c]);
            if (value.isNull())
                continue;
            switch (value.metaType().id()) {
            case QMetaType::Double:
                // Every double in the table is written with three decimals, whatever its column.
                sheet.writeNumber(row + 1, c, printedNumber(value.toDouble(), kWeight), weight);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                sheet.writeNumber(row + 1, c, value.toDouble());
                break;
            case QMetaType::QStringList: // lines a report composed
                sheet.writeText(row + 1, c, value.toStringList().join(u'\n'));
                break;
            default:
                sheet.writeText(row + 1, c, value.toString());
            }
        }
    }
}

} // namespace pcp063
