#include "report/ReportItems.h"

#include <QPainter>
#include <QTextLayout>

#include "db/ValueText.h"
#include "report/DataSource.h"
#include "report/DisplayFormat.h"

namespace pcp063::report {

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

QString memoText(const DataMemo& memo, const PaintContext& context)
{
    QString text = memo.text(context);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QChar::LineSeparator);
    return text;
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
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(formatSettings().shortDateFormat);
        return dt.toString(formatSettings().shortDateFormat + QStringLiteral(" HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

void TextItem::paint(QPainter& painter, const QRectF& box, const PaintContext& context) const
{
    if (!transparent)
        painter.fillRect(box, background);
    const QString shown = text(context);
    if (shown.isEmpty())
        return;
    painter.setFont(font.font());
    painter.setPen(textColor);
    painter.drawText(box, static_cast<int>(alignment | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine,
                     shown);
}

QString DataText::text(const PaintContext& context) const
{
    return fieldText(context.data, dataField, displayFormat);
}

double DataMemo::neededHeight(const PaintContext& context) const
{
    if (!stretch)
        return geometry().height();
    const QString text = memoText(*this, context);
    if (text.isEmpty())
        return geometry().height();
    QTextLayout layout(text, font.font());
    double height = 0;
    for (const QTextLine& line : wrapLines(layout, mmToUnits(geometry().width())))
        height += line.height();
    return std::max(geometry().height(), unitsToMm(height));
}

void DataMemo::paint(QPainter& painter, const QRectF& box, const PaintContext& context) const
{
    if (!transparent)
        painter.fillRect(box, background);
    const QString text = memoText(*this, context);
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font.font());
    const std::vector<QTextLine> lines = wrapLines(layout, box.width());
    painter.setPen(textColor);
    for (const QTextLine& line : lines) {
        double x = box.left();
        if (alignment & Qt::AlignRight)
            x = box.right() - line.naturalTextWidth();
        else if (alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - line.naturalTextWidth()) / 2;
        line.draw(&painter, QPointF(x, box.top()));
    }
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
        return context.printedAt.toString(formatSettings().shortDateFormat + QStringLiteral(" HH:mm:ss"));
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
    QPen pen(Qt::black);
    pen.setWidthF(weight * kLogicalDpi / 72.0);
    painter.setPen(pen);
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
    if (border) {
        QPen pen(Qt::black);
        pen.setWidthF(weight * kLogicalDpi / 72.0);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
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
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, caption);
}

} // namespace pcp063::report
