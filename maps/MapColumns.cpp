/*
 * Writes weights and counts as text and places the pieces that map reports share on their bands:
 * headings, grey bars, detail fields, totals and the repeat mark. The text helpers build on each
 * other, each unit or noun being appended to a plain number. The summary helpers depend on order:
 * addWeightTotal sets the band's height, addRepeatNote extends it, and showRepeatNote later finds
 * the note by its name.
 */
#include "maps/MapColumns.h"

#include <cstdlib>

#include "db/Query.h"
#include "db/ValueText.h"
#include "report/DisplayFormat.h"

namespace pcp063 {

using namespace report;

const QString kWeightFormat = QStringLiteral("#,0.000;-#,0.000");
const QString kCountFormat = QStringLiteral("#,0");

namespace {

const QString kKilograms = QStringLiteral(" kg");
const QColor kSilver(192, 192, 192);

} // namespace

// -1234567 grams gives "1234" and a remainder of 567, so with "." and "," as separators the text
// is "-1.234,567".
QString weightNumber(long long grams)
{
    // From the grams' own digits, not from a division: the display format
    // "#,0.000" groups the kilograms by thousands and keeps three decimals.
    const FormatSettings& settings = formatSettings();
    const long long whole = std::llabs(grams);
    const QString kilograms = QString::number(whole / 1000);
    QString text;
    // Room for the digits, their separators, and five more: sign, decimal separator and three
    // decimals.
    text.reserve(kilograms.size() + kilograms.size() / 3 + 5);
    // The sign comes from `grams` because the whole kilograms can be 0: -5 grams must read
    // "-0,005".
    if (grams < 0)
        text += u'-';
    for (qsizetype i = 0; i < kilograms.size(); ++i) {
        // A separator goes where the digits left are a multiple of three; `i > 0` keeps "123" from
        // starting with one.
        if (i > 0 && (kilograms.size() - i) % 3 == 0)
            text += settings.thousandSeparator;
        text += kilograms[i];
    }
    text += settings.decimalSeparator;
    // Padded to three digits: without the zeros 1005 grams would read as 1,5 instead of 1,005.
    text += QStringLiteral("%1").arg(whole % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

// The argument's type chooses the unit: long long means grams, double means kilograms. A plain int
// is ambiguous between the two and does not compile.
QString kilogramsText(long long grams)
{
    return weightNumber(grams) + kKilograms;
}

QString kilogramsNumber(double kilograms)
{
    return formatFloat(kWeightFormat, kilograms);
}

QString kilogramsText(double kilograms)
{
    return kilogramsNumber(kilograms) + kKilograms;
}

QString countText(long long count)
{
    return formatFloat(kCountFormat, static_cast<double>(count));
}

// Zero takes the plural, -1 the singular.
QString countedText(long long count, const QString& one, const QString& many)
{
    return countText(count) + u' ' + (count == 1 || count == -1 ? one : many);
}

double addColumnHeadings(Band& band, double top, double width, const std::vector<MapColumn>& columns,
                         const QString& ruleName)
{
    int n = 0;
    for (const MapColumn& column : columns) {
        auto& heading = band.add<Label>(QStringLiteral("ppLabelColuna%1").arg(++n),
                                        QRectF(column.left, top, column.width, 3.5), QString::fromUtf8(column.heading));
        heading.font.bold = true;
        heading.alignment = column.alignment;
    }
    band.add<Line>(ruleName, QRectF(0, top + 4, width, 1));
    return top + 5;
}

Shape& addGroupBar(Band& band, const QString& name, double top, double width)
{
    auto& bar = band.add<Shape>(name, QRectF(0, top, width, 5));
    bar.fill = kSilver;
    bar.border = false;
    return bar;
}

DataText& addGroupTitleBar(Band& band, const QString& barName, const QString& titleName, const QString& field,
                           double width)
{
    addGroupBar(band, barName, 1, width);
    auto& title = band.add<DataText>(titleName, QRectF(1, 1.7, width - 2, 3.5), field);
    title.font.bold = true;
    return title;
}

void addDetailFields(Band& detail, const std::vector<MapColumn>& columns, const QString& memoField,
                     const QString& weightField)
{
    for (const MapColumn& column : columns) {
        const QString field = QString::fromLatin1(column.field);
        const QRectF box(column.left, 0.2, column.width, 3.5);
        // An empty `memoField` matches no named column, so all of them become plain DataText.
        auto& text = field == memoField ? detail.add<DataMemo>(QStringLiteral("ppDBMemo") + field, box, field)
                                        : detail.add<DataText>(QStringLiteral("ppDBText") + field, box, field);
        text.alignment = column.alignment;
        if (field == weightField)
            text.displayFormat = kWeightFormat;
    }
}

// Call it before addRepeatNote: the height is set to 6 outright, which would cut off a note
// already placed below.
void addWeightTotal(Band& summary, const MapColumn& weight)
{
    auto& total = summary.add<Label>(QStringLiteral("ppLabelTotal"), QRectF(0, 1, 20, 3.5), QStringLiteral("TOTAL"));
    total.font.pointSize = 6;
    total.font.bold = true;
    summary.add<Line>(QStringLiteral("ppLineTotal"), QRectF(weight.left, 0.5, weight.width, 1));
    auto& sum = summary.add<SumField>(QStringLiteral("ppDBCalcTotal"), QRectF(weight.left, 1, weight.width, 3.5),
                                      QString::fromLatin1(weight.field));
    sum.alignment = Qt::AlignRight;
    sum.font.bold = true;
    sum.displayFormat = kWeightFormat;
    summary.height = 6;
}

void addRepeatMark(Band& detail, double left)
{
    detail.add<DataText>(QStringLiteral("ppDBTextMarca"), QRectF(left, 0.2, 1.6, 3.5), QStringLiteral("MARCA"));
}

// The note starts at the band's present end; after addWeightTotal that is 6, and the height
// becomes 10 even while the note stays hidden.
void addRepeatNote(Band& summary, double width, const QString& note)
{
    auto& label = summary.add<Label>(QStringLiteral("ppLabelMarca"), QRectF(0, summary.height, width, 3.5), note);
    label.font.pointSize = 6;
    label.setVisible(false);
    summary.height += 4;
}

// Needs the label that addRepeatNote adds. The scan stops at the first row whose MARCA is not
// null.
void showRepeatNote(Report& report, Query& markedRows)
{
    bool marked = false;
    for (markedRows.first(); !markedRows.eof() && !marked; markedRows.next())
        marked = !markedRows.field(QStringLiteral("MARCA")).isNull();
    // The scan has moved the cursor, so the query is put back on its first row.
    markedRows.first();
    report.find<Label>(QStringLiteral("ppLabelMarca"))->setVisible(marked);
}

} // namespace pcp063
