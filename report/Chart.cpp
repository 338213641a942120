/*
 * Draws a bar chart out of the ChartData held in a data field, with the caption above, the scale's
 * figures at the left and the labels below. Bars, figures and horizontal lines take their height
 * from one scale, yOf, which includes zero. The box stays blank when there is no data source, no
 * chart in the field or no values.
 */
#include "report/Chart.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "db/PrintableText.h"
#include "report/DataSource.h"
#include "report/DisplayFormat.h"
#include "report/Units.h"

namespace pcp063::report {

namespace {

const QColor kBar(96, 120, 160);
const QColor kFlagged(200, 40, 40);
const QColor kAxis(60, 60, 60);

} // namespace

void DataChart::paint(QPainter& painter, const QRectF& box, const PaintContext& context) const
{
    if (!context.data)
        return;
    const QVariant value = context.data->value(dataField);
    if (!value.canConvert<ChartData>())
        return;
    const ChartData chart = value.value<ChartData>();
    // The maximum and minimum below are dereferenced, which needs at least one value.
    if (chart.values.empty())
        return;
    painter.save();
    painter.setFont(font.font());
    const double lineHeight = font.metrics().height();
    const double labelWidth = font.metrics().horizontalAdvance(QStringLiteral("9.999.999,999")) + 20;
    // Caption on top, labels at the bottom, the axis' figures on the left.
    const QRectF plot(box.left() + labelWidth, box.top() + lineHeight * 1.3, box.width() - labelWidth,
                      box.height() - lineHeight * 2.6);
    painter.setPen(kAxis);
    painter.drawText(QRectF(box.left(), box.top(), box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     printableText(chart.caption));
    // Zero is forced into the range so that bars have a baseline inside the plot: values 30 and 50
    // give 0 to 50, and -20 and -5 give -20 to 0.
    const double top = std::max(0.0, *std::max_element(chart.values.begin(), chart.values.end()));
    const double bottom = std::min(0.0, *std::min_element(chart.values.begin(), chart.values.end()));
    // With all values zero the range is empty; a span of 1 avoids dividing by zero.
    const double span = top - bottom > 0 ? top - bottom : 1;
    // Painter coordinates grow downwards, hence the subtraction. For a range of -20 to 80, zero
    // lies a fifth of the plot's height above its bottom.
    auto yOf = [&](double v) { return plot.bottom() - (v - bottom) / span * plot.height(); };
    const QString format = QStringLiteral("#,0");
    painter.drawText(QRectF(box.left(), yOf(top) - lineHeight / 2, labelWidth - 15, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, formatFloat(format, top));
    painter.drawText(QRectF(box.left(), yOf(0) - lineHeight / 2, labelWidth - 15, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    if (bottom < 0)
        painter.drawText(QRectF(box.left(), yOf(bottom) - lineHeight / 2, labelWidth - 15, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, formatFloat(format, bottom));
    QPen grid(QColor(200, 200, 200));
    grid.setWidthF(2);
    painter.setPen(grid);
    painter.drawLine(QPointF(plot.left(), yOf(top)), QPointF(plot.right(), yOf(top)));
    const std::size_t count = chart.values.size();
    const double slot = plot.width() / static_cast<double>(count);
    const double widest = font.metrics().horizontalAdvance(QStringLiteral("00")) + 8;
    // When slots are narrower than two digits, labels are thinned out: a slot of 10 and a needed
    // width of 25 label every third bar.
    const std::size_t every = slot >= widest ? 1 : static_cast<std::size_t>(std::ceil(widest / slot));
    for (std::size_t i = 0; i < count; ++i) {
        const double x = plot.left() + slot * static_cast<double>(i);
        const double y0 = yOf(0);
        const double y1 = yOf(chart.values[i]);
        // The flags may be fewer than the values; a bar without one is plain.
        const bool flagged = i < chart.flagged.size() && chart.flagged[i];
        // Taking the smaller y and the absolute height lets negative bars hang below the zero
        // line.
        painter.fillRect(QRectF(x + slot * 0.15, std::min(y0, y1), slot * 0.7, std::abs(y1 - y0)),
                         flagged ? kFlagged : kBar);
        if (flagged && chart.values[i] == 0) {
            // A flagged day without any figure still shows where it is.
            painter.setPen(kFlagged);
            painter.drawText(QRectF(x, y0 - lineHeight, slot, lineHeight), Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("▲"));
        }
        if (i % every == 0 && i < static_cast<std::size_t>(chart.labels.size())) {
            painter.setPen(flagged ? kFlagged : kAxis);
            // The box spans the neighbouring slots too, giving a centred label room beyond its own
            // bar.
            painter.drawText(QRectF(x - slot, plot.bottom() + 4, slot * 3, lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                             printableText(chart.labels[static_cast<qsizetype>(i)]));
        }
    }
    // The axes come last so that they lie over the bars' edges.
    QPen axis(kAxis);
    axis.setWidthF(4);
    painter.setPen(axis);
    painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    painter.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
    painter.restore();
}

} // namespace pcp063::report
