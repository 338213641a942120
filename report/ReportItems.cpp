#include "report/ReportItems.h"

#include <QPainter>
#include <QTextLayout>

#include "db/PrintableText.h"
#include "db/ValueText.h"
#include "report/DataSource.h"
#include "report/DisplayFormat.h"

namespace pcp063::report {

namespace {

struct FontEntry {
    FontSpec key;
    QFont font;
    QFontMetricsF metrics;
};

// A report uses a handful of fonts; each is resolved once.
const FontEntry& fontEntry(const FontSpec& wanted)
{
    static std::vector<std::unique_ptr<FontEntry>> cache;
    for (const auto& entry : cache) {
        if (entry->key == wanted)
            return *entry;
    }
    QFont f(wanted.family);
    f.setPixelSize(qRound(wanted.pointSize * kLogicalDpi / 72.0));
    f.setBold(wanted.bold);
    f.setItalic(wanted.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    cache.push_back(std::make_unique<FontEntry>(FontEntry{wanted, f, QFontMetricsF(f)}));
    return *cache.back();
}

} // namespace

const QFont& FontSpec::font() const
{
    return fontEntry(*this).font;
}

const QFontMetricsF& FontSpec::metrics() const
{
    return fontEntry(*this).metrics;
}

namespace {

// Lines of `text` broken to `width` logical units; each with its text range.
std::vector<QTextLine> wrapLines(QTextLayout& layout, double width)
{
    std::vector<QTextLine> lines;
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.push_back(line);
    }
    layout.endLayout();
    return lines;
}

// A black pen `weight` points wide, in logical units.
QPen rulePen(double weight)
{
    QPen pen(Qt::black);
    pen.setWidthF(weight * kLogicalDpi / 72.0);
    return pen;
}

// The width of a line of text. Numbers, most of what is right-aligned, are
// summed from the advances of their characters, which have no kerning;
// anything else is shaped.
double textWidth(const FontSpec& font, const QString& text)
{
    const QFontMetricsF& metrics = font.metrics();
    double width = 0;
    for (QChar c : text) {
        if (!(c.isDigit() || c == u'.' || c == u',' || c == u'-' || c == u' '))
            return metrics.horizontalAdvance(text);
        width += metrics.horizontalAdvance(c);
    }
    return width;
}

// One line of text at the top of `box`, placed by the horizontal alignment
// and cut at the box's sides when it is wider, as printed reports do: a long
// description never runs over the column beside it.
void drawLine(QPainter& painter, const FontSpec& font, const QRectF& box, Qt::Alignment alignment, const QString& text)
{
    const QFontMetricsF& metrics = font.metrics();
    // Short texts fit whatever their letters; only the others are measured.
    const bool mayOverflow = text.size() * metrics.maxWidth() > box.width();
    const bool aligned = alignment & (Qt::AlignRight | Qt::AlignHCenter);
    const double width = (aligned || mayOverflow) ? textWidth(font, text) : 0.0;
    double x = box.left();
    if (aligned)
        x = alignment & Qt::AlignRight ? box.right() - width : box.left() + (box.width() - width) / 2;
    const QPointF baseline(x, box.top() + metrics.ascent());
    if (width <= box.width() + 0.5) {
        painter.drawText(baseline, text);
        return;
    }
    // Only the sides are cut: a box a little lower than its font keeps the
    // descenders.
    painter.save();
    painter.setClipRect(QRectF(box.left(), box.top(), box.width(), std::max(box.height(), metrics.height())),
                        Qt::IntersectClip);
    painter.drawText(baseline, text);
    painter.restore();
}

// True when a line from `top` to `bottom` lies inside the slice of the page
// being painted (or no slice is set).
bool insideSlice(const PaintContext& context, double top, double bottom)
{
    constexpr double kTolerance = 0.5; // logical units
    return context.clip.isNull() ||
           (top >= context.clip.top() - kTolerance && bottom <= context.clip.bottom() + kTolerance);
}

// True when the text is one line that fits its width, as most are: no need
// to break it into lines. The measure is the one a line is drawn by.
bool fitsOnOneLine(const FontSpec& font, const QString& text, double width)
{
    if (text.contains(QChar::LineSeparator))
        return false;
    // Short texts fit whatever their letters; only longer ones are measured.
    return text.size() * font.metrics().maxWidth() <= width || textWidth(font, text) <= width + 0.5;
}

// The memo's text as shown, its lines apart where the text layout breaks.
QString memoText(const DataMemo& memo, const PaintContext& context)
{
    QString text = memo.shownText(context);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// The height in mm a text takes wrapped to `widthMm`, at least `designMm`.
double wrappedHeight(const FontSpec& font, const QString& text, double widthMm, double designMm)
{
    const double width = mmToUnits(widthMm);
    if (text.isEmpty() || fitsOnOneLine(font, text, width))
        return designMm;
    QTextLayout layout(text, font.font());
    double height = 0;
    for (const QTextLine& line : wrapLines(layout, width))
        height += line.height();
    return std::max(designMm, unitsToMm(height));
}

std::vector<double> wrappedLineBottoms(const FontSpec& font, const QString& text, double widthMm)
{
    const double width = mmToUnits(widthMm);
    if (text.isEmpty() || fitsOnOneLine(font, text, width))
        return {unitsToMm(font.metrics().height())};
    QTextLayout layout(text, font.font());
    std::vector<double> bottoms;
    for (const QTextLine& line : wrapLines(layout, width))
        bottoms.push_back(unitsToMm(line.y() + line.height()));
    return bottoms;
}

// A text in `box`: on one line when it fits, else wrapped at its words,
// each line placed by the horizontal alignment.
void paintWrapped(QPainter& painter, const FontSpec& font, const QRectF& box, Qt::Alignment alignment,
                  const QString& text, const PaintContext& context)
{
    if (fitsOnOneLine(font, text, box.width())) {
        if (!insideSlice(context, box.top(), box.top() + font.metrics().height()))
            return;
        painter.setFont(font.font());
        drawLine(painter, font, box, alignment, text);
        return;
    }
    QTextLayout layout(text, font.font());
    const std::vector<QTextLine> lines = wrapLines(layout, box.width());
    for (const QTextLine& line : lines) {
        // On a band cut between pages, each line is drawn whole on one page.
        if (!insideSlice(context, box.top() + line.y(), box.top() + line.y() + line.height()))
            continue;
        double x = box.left();
        if (alignment & Qt::AlignRight)
            x = box.right() - line.naturalTextWidth();
        else if (alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - line.naturalTextWidth()) / 2;
        line.draw(&painter, QPointF(x, box.top()));
    }
}

} // namespace

QString fieldText(DataSource* data, const QString& field, const QString& displayFormat)
{
    if (!data || field.isEmpty())
        return QString();
    const QVariant value = data->value(field);
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return formatFloat(displayFormat, value.toDouble());
    case QMetaType::QDateTime:
        return dayOrMomentText(value.toDateTime());
    case QMetaType::QStringList:
        return value.toStringList().join(u'\n');
    default:
        return value.toString();
    }
}

QString TextItem::shownText(const PaintContext& context) const
{
    return printableText(text(context));
}

void TextItem::paint(QPainter& painter, const QRectF& box, const PaintContext& context) const
{
    if (!transparent)
        painter.fillRect(box, background);
    const QString shown = shownText(context);
    if (shown.isEmpty())
        return;
    painter.setFont(font.font());
    painter.setPen(textColor);
    drawLine(painter, font, box, alignment, shown);
}

QString DataText::text(const PaintContext& context) const
{
    return fieldText(context.data, dataField, displayFormat);
}

QString DataMemo::shownText(const PaintContext& context) const
{
    const QVariant value = context.data && !dataField.isEmpty() ? context.data->value(dataField) : QVariant();
    if (value.metaType().id() != QMetaType::QStringList)
        return DataText::shownText(context);
    QStringList lines = value.toStringList();
    for (QString& line : lines)
        line = printableText(line);
    return lines.join(u'\n');
}

double DataMemo::neededHeight(const PaintContext& context) const
{
    if (!stretch)
        return geometry().height();
    return wrappedHeight(font, memoText(*this, context), geometry().width(), geometry().height());
}

std::vector<double> DataMemo::lineBottoms(const PaintContext& context) const
{
    return wrappedLineBottoms(font, memoText(*this, context), geometry().width());
}

void DataMemo::paint(QPainter& painter, const QRectF& box, const PaintContext& context) const
{
    if (!transparent)
        painter.fillRect(box, background);
    const QString text = memoText(*this, context);
    if (text.isEmpty())
        return;
    painter.setPen(textColor);
    paintWrapped(painter, font, box, alignment, text, context);
}

bool Label::wraps(const QString& shown, const PaintContext& context) const
{
    const double box = geometry().width();
    if (shown.isEmpty() || fitsOnOneLine(font, shown, mmToUnits(box)))
        return false;
    if (context.bandWidth <= 0)
        return true;
    const double width = unitsToMm(textWidth(font, shown));
    double left = geometry().left();
    if (alignment & Qt::AlignRight)
        left = geometry().right() - width;
    else if (alignment & Qt::AlignHCenter)
        left = geometry().left() + (box - width) / 2;
    constexpr double kTolerance = 0.1; // mm
    return left < -kTolerance || left + width > context.bandWidth + kTolerance;
}

double Label::neededHeight(const PaintContext& context) const
{
    const QString shown = shownText(context);
    return wraps(shown, context) ? wrappedHeight(font, shown, geometry().width(), geometry().height())
                                 : geometry().height();
}

std::vector<double> Label::lineBottoms(const PaintContext& context) const
{
    const QString shown = shownText(context);
    if (!wraps(shown, context))
        return {unitsToMm(font.metrics().height())};
    return wrappedLineBottoms(font, shown, geometry().width());
}

void Label::paint(QPainter& painter, const QRectF& box, const PaintContext& context) const
{
    const QString shown = shownText(context);
    if (!wraps(shown, context)) {
        TextItem::paint(painter, box, context);
        return;
    }
    if (!transparent)
        painter.fillRect(box, background);
    painter.setPen(textColor);
    paintWrapped(painter, font, box, alignment, shown, context);
}

QString SumField::text(const PaintContext& context) const
{
    const double value = context.sums && sumIndex >= 0 ? context.sums[sumIndex] : 0.0;
    return formatFloat(displayFormat, value);
}

QString SystemField::text(const PaintContext& context) const
{
    switch (kind) {
    case Kind::PageNumber:
        return QString::number(context.pageNumber);
    case Kind::PageOfPages:
        return QStringLiteral("%1 / %2").arg(context.pageNumber).arg(context.pageCount);
    case Kind::PrintDateTime:
        return momentText(context.printedAt);
    }
    return QString();
}

void Image::paint(QPainter& painter, const QRectF& box, const PaintContext&) const
{
    if (!picture.isNull())
        painter.drawImage(box, picture);
}

void Line::paint(QPainter& painter, const QRectF& box, const PaintContext&) const
{
    painter.setPen(rulePen(weight));
    switch (edge) {
    case Edge::Top:
        painter.drawLine(box.topLeft(), box.topRight());
        break;
    case Edge::Bottom:
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        break;
    case Edge::Left:
        painter.drawLine(box.topLeft(), box.bottomLeft());
        break;
    case Edge::Right:
        painter.drawLine(box.topRight(), box.bottomRight());
        break;
    }
}

void Shape::paint(QPainter& painter, const QRectF& box, const PaintContext&) const
{
    painter.setPen(border ? rulePen(weight) : QPen(Qt::NoPen));
    painter.setBrush(fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill));
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
}

void CheckBox::paint(QPainter& painter, const QRectF& box, const PaintContext&) const
{
    const QFont f = font.font();
    const double side = f.pixelSize() * 0.9;
    const QRectF square(box.left(), box.top() + (f.pixelSize() - side) / 2, side, side);
    QPen pen(Qt::black);
    pen.setWidthF(5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square);
    if (checked) {
        const QRectF in = square.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
        painter.drawLine(in.topLeft(), in.bottomRight());
        painter.drawLine(in.topRight(), in.bottomLeft());
    }
    painter.setFont(f);
    painter.drawText(QRectF(square.right() + side * 0.4, box.top(), box.width(), box.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, printableText(caption));
}

} // namespace pcp063::report
