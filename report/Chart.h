#pragma once

#include <vector>

#include <QMetaType>
#include <QString>
#include <QStringList>

#include "report/ReportItems.h"

namespace pcp063::report {

// The bars of a chart: one value per label; a flagged bar is drawn in the
// warning colour.
struct ChartData {
    QString caption;
    QStringList labels;
    std::vector<double> values;
    std::vector<bool> flagged;
};

// A bar chart of the current row's ChartData field, drawn with the
// report's own painter: vector lines and text in the PDF and on paper. The
// axis starts at zero (or at the lowest value, when below it) and is marked
// at its top; every label under its bar, or every other when they crowd.
class DataChart : public ReportItem {
public:
    DataChart(const QString& name, const QRectF& mm, const QString& dataField) : ReportItem(name, mm), dataField(dataField) {}
    QString dataField;
    FontSpec font;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
};

} // namespace pcp063::report

Q_DECLARE_METATYPE(pcp063::report::ChartData)
