#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

namespace pcp063::report {

// Reports are laid out in millimetres and painted in a logical unit of
// 1/720 inch, so that a font of n points is exactly 10 n units high and text
// is measured the same way for every device; the painter scales the logical
// unit to the device's own resolution.
constexpr double kLogicalDpi = 720.0;
constexpr double kUnitsPerMm = kLogicalDpi / 25.4;

inline double mmToUnits(double mm)
{
    return mm * kUnitsPerMm;
}
inline double unitsToMm(double units)
{
    return units / kUnitsPerMm;
}
inline QRectF mmToUnits(const QRectF& r)
{
    return QRectF(r.x() * kUnitsPerMm, r.y() * kUnitsPerMm, r.width() * kUnitsPerMm, r.height() * kUnitsPerMm);
}

// A report font: the family as the layouts name it ("Arial" resolves to the
// metric-compatible Liberation Sans), a size in points, bold and italic.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 7;
    bool bold = false;
    bool italic = false;

    // The font in logical units; unhinted, so that widths do not depend on
    // the device it is measured or drawn on. Fonts are looked up once.
    const QFont& font() const;
    const QFontMetricsF& metrics() const;
    bool operator==(const FontSpec&) const = default;
};

} // namespace pcp063::report
