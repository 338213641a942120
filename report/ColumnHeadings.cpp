/*
 * Works out the headings and formats of columns from a report's layout by comparing rectangles in
 * millimetres. A field is looked up in the detail band first, and its heading is then sought over
 * that item, in the group headers from the last group back to the first and after them in the page
 * header. A field bound only in a group's header takes the caption to its left instead. Nothing is
 * kept between calls, and the report is only read.
 */
#include "report/ColumnHeadings.h"

#include <algorithm>

#include "report/Report.h"

namespace pcp063::report {

namespace {

constexpr double kTolerance = 0.5; // mm

const DataText* boundItem(const Band& band, const QString& field)
{
    for (const auto& item : band.items)
        if (const auto* text = dynamic_cast<const DataText*>(item.get());
            text && text->dataField.compare(field, Qt::CaseInsensitive) == 0)
            return text;
    return nullptr;
}

double horizontalOverlap(const QRectF& a, const QRectF& b)
{
    // Rectangles that lie apart would give a negative width, so it is raised to 0. Spans of 10 to
    // 30 and 20 to 50 overlap by 10.
    return std::max(0.0, std::min(a.right(), b.right()) - std::max(a.left(), b.left()));
}

// A caption stands over a column when most of each lies over the other: a
// page's frame captions or a neighbour's heading do not.
bool standsOver(const QRectF& caption, const QRectF& column)
{
    const double overlap = horizontalOverlap(caption, column);
    // Both tests are needed: a 180 mm frame caption covers a 20 mm column wholly, but those 20 mm
    // are far less than half of the caption.
    return overlap >= 0.5 * caption.width() && overlap >= 0.5 * column.width();
}

QString captionText(const Label& label)
{
    QString text = label.caption().trimmed();
    // One closing colon goes, then the blanks before it: "Data Abate :" gives "Data Abate".
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// The lowest caption of `band` over `column`, and a bold one right above it
// that spans it and more (the abate map's "GTA" over number and series).
QString headingIn(const Band& band, const QRectF& column)
{
    const Label* heading = nullptr;
    // The greater top is the lower caption; of two at the same height the first in the band stays,
    // as the comparison is strict.
    for (const auto& item : band.items)
        if (const auto* label = dynamic_cast<const Label*>(item.get());
            label && !captionText(*label).isEmpty() && standsOver(label->geometry(), column) &&
            (!heading || label->geometry().top() > heading->geometry().top()))
            heading = label;
    if (!heading)
        return QString();
    const QRectF below = heading->geometry();
    for (const auto& item : band.items) {
        const auto* label = dynamic_cast<const Label*>(item.get());
        if (!label || label == heading || !label->font.bold || captionText(*label).isEmpty())
            continue;
        const QRectF span = label->geometry();
        // The spanning caption has to end from 1 mm above the heading's top to 0.5 mm below it:
        // for a top at 12, bottoms from 11 to 12.5 pass.
        const bool above = span.bottom() <= below.top() + kTolerance && span.bottom() >= below.top() - 1.0;
        if (above && span.width() > column.width() + kTolerance &&
            horizontalOverlap(span, column) >= column.width() - kTolerance)
            return QStringLiteral("%1 (%2)").arg(captionText(*heading), captionText(*label));
    }
    return captionText(*heading);
}

// The caption before a field on its own line of a header.
QString captionBefore(const Band& band, const QRectF& field)
{
    const Label* before = nullptr;
    for (const auto& item : band.items) {
        const auto* label = dynamic_cast<const Label*>(item.get());
        if (!label)
            continue;
        const QRectF box = label->geometry();
        const bool sameLine = box.top() < field.bottom() && box.bottom() > field.top();
        // Of the captions that end at or before the field, the one reaching furthest right is the
        // nearest.
        if (sameLine && box.right() <= field.left() + kTolerance &&
            (!before || box.right() > before->geometry().right()))
            before = label;
    }
    return before ? captionText(*before) : QString();
}

} // namespace

QString columnHeading(const Report& report, const QString& field)
{
    if (const DataText* item = boundItem(report.detail, field)) {
        // The headers nearest the rows first: a group's, then the page's.
        for (auto group = report.groups.rbegin(); group != report.groups.rend(); ++group)
            if (const QString heading = headingIn((*group)->header, item->geometry()); !heading.isEmpty())
                return heading;
        return headingIn(report.pageHeader, item->geometry());
    }
    for (const auto& group : report.groups)
        if (const DataText* item = boundItem(group->header, field))
            return captionBefore(group->header, item->geometry());
    return QString();
}

QString columnFormat(const Report& report, const QString& field)
{
    if (const DataText* item = boundItem(report.detail, field))
        return item->displayFormat;
    for (const auto& group : report.groups)
        if (const DataText* item = boundItem(group->header, field))
            return item->displayFormat;
    return QString();
}

QStringList columnHeadings(const Report& report, const QStringList& fields, const QStringList& fallback)
{
    QStringList headings;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString heading = columnHeading(report, fields[i]);
        // A fallback list shorter than the fields is allowed: past its end the field's own name is
        // the heading.
        headings << (heading.isEmpty() ? fallback.value(i, fields[i]) : heading);
    }
    return headings;
}

} // namespace pcp063::report
