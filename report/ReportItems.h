#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>

#include "report/Units.h"

class QPainter;

namespace pcp063::report {

class DataSource;

// What an item shows depends on the row, the running sums and the page it
// is painted on; the painter gives it this context.
struct PaintContext {
    DataSource* data = nullptr;   // positioned on the band's row, or none
    const double* sums = nullptr; // this band's sums, in the order of its sum items
    int pageNumber = 1;
    int pageCount = 1;
    QDateTime printedAt;
    // When a band is painted in slices, the part of the page this slice
    // owns (logical units); items draw nothing outside it. Empty: no limit.
    QRectF clip;
    // The band's width in mm: a label whose text would run past either of
    // its sides wraps. 0: the label's own box is the limit.
    double bandWidth = 0;
};

// Anything placed on a band, found by its object name. Geometry is in
// millimetres from the band's top left corner.
class ReportItem {
public:
    ReportItem(const QString& objectName, const QRectF& geometryMm) : m_name(objectName), m_geometry(geometryMm) {}
    virtual ~ReportItem() = default;

    QString objectName() const { return m_name; }
    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF& mm) { m_geometry = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // Height in mm the item needs at this width for this row; items that do
    // not stretch need their design height.
    virtual double neededHeight(const PaintContext&) const { return m_geometry.height(); }
    // True for items that grow with their content, and so with their band.
    virtual bool stretches() const { return false; }
    // Paints in logical units; `box` is the item's place on the page.
    virtual void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const = 0;

private:
    QString m_name;
    QRectF m_geometry;
    bool m_visible = true;
};

// Text in a box: the common ground of labels, data fields and system fields.
class TextItem : public ReportItem {
public:
    using ReportItem::ReportItem;

    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor textColor = Qt::black;
    bool transparent = true;
    QColor background = Qt::white;

    // The text for this context, as the data or the caption holds it.
    virtual QString text(const PaintContext& context) const = 0;
    // The text as printed: on one line, every character that would act
    // unseen (a control character, a bidirectional override, a line break)
    // written out, so what the database holds cannot disguise a page.
    virtual QString shownText(const PaintContext& context) const;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
    // Where each printed line ends, in mm from the item's top: the places a
    // band may be cut between pages without cutting a line. None: the item
    // is not to be cut.
    virtual std::vector<double> lineBottoms(const PaintContext&) const { return {}; }
};

// A fixed text, or a caption the report sets. One that would run off its
// band (off the page) wraps at its words within its box, and its band grows
// to show it all; one only wider than its box is cut at the box's sides,
// as a data field is.
class Label : public TextItem {
public:
    Label(const QString& name, const QRectF& mm, const QString& caption) : TextItem(name, mm), m_caption(caption) {}
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    QString text(const PaintContext&) const override { return m_caption; }
    double neededHeight(const PaintContext& context) const override;
    std::vector<double> lineBottoms(const PaintContext& context) const override;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;

private:
    bool wraps(const QString& shown, const PaintContext& context) const;
    QString m_caption;
};

// A field of the current row, with a display format for numbers.
class DataText : public TextItem {
public:
    DataText(const QString& name, const QRectF& mm, const QString& field) : TextItem(name, mm), dataField(field) {}
    QString dataField;
    QString displayFormat;
    QString text(const PaintContext& context) const override;
};

// A field's text wrapped to the item's width; the band grows to show it all.
class DataMemo : public DataText {
public:
    using DataText::DataText;
    bool stretch = true;
    // A text is wrapped, its own line breaks written out like every other
    // character that acts unseen; a value of lines (a QStringList, which a
    // report composes itself) starts each line on a line of its own.
    QString shownText(const PaintContext& context) const override;
    double neededHeight(const PaintContext& context) const override;
    std::vector<double> lineBottoms(const PaintContext& context) const override;
    bool stretches() const override { return stretch; }
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
};

// The sum of a field over the rows placed so far, restarting with each group
// of `resetGroup` (empty: over the whole report).
class SumField : public TextItem {
public:
    SumField(const QString& name, const QRectF& mm, const QString& field) : TextItem(name, mm), dataField(field) {}
    QString dataField;
    QString displayFormat;
    QString resetGroup;
    // Rows whose field of this name holds a value are left out of the sum
    // (rows that repeat a figure another row already counts).
    QString skipWhenField;
    int sumIndex = -1; // this item's place among its band's sums, set by the engine
    QString text(const PaintContext& context) const override;
};

// The page number, or the date and time the report was generated.
class SystemField : public TextItem {
public:
    enum class Kind { PageNumber, PrintDateTime, PageOfPages };
    SystemField(const QString& name, const QRectF& mm, Kind kind) : TextItem(name, mm), kind(kind) {}
    Kind kind;
    QString text(const PaintContext& context) const override;
};

// A picture stretched to its box. `tag` is free for the report's code.
class Image : public ReportItem {
public:
    using ReportItem::ReportItem;
    QImage picture;
    int tag = 0;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
};

// A rule along one edge of its box, `weight` points thick.
class Line : public ReportItem {
public:
    enum class Edge { Top, Bottom, Left, Right };
    Line(const QString& name, const QRectF& mm, Edge edge = Edge::Top, double weight = 0.75)
        : ReportItem(name, mm), edge(edge), weight(weight)
    {
    }
    Edge edge;
    double weight;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
};

// A rectangle with an optional border and fill.
class Shape : public ReportItem {
public:
    using ReportItem::ReportItem;
    QColor fill = Qt::transparent;
    bool border = true;
    double weight = 0.75;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
};

// A check box that prints ticked or not, with its caption to the right.
class CheckBox : public ReportItem {
public:
    CheckBox(const QString& name, const QRectF& mm, const QString& caption) : ReportItem(name, mm), caption(caption) {}
    QString caption;
    bool checked = false;
    FontSpec font;
    void paint(QPainter& painter, const QRectF& box, const PaintContext& context) const override;
};

// The text of a field of the current row as a report shows it: numbers
// through the display format, dates as "dd/mm/yyyy", lines one below the
// other.
QString fieldText(DataSource* data, const QString& field, const QString& displayFormat);

} // namespace pcp063::report
