#pragma once

#include <vector>

#include <QString>

#include "report/Report.h"

namespace pcp063 {

class Query;

// One column of a map's body: its heading, the field it shows, where it
// stands (mm from the left margin) and how it is aligned.
struct MapColumn {
    const char* heading;
    const char* field;
    double left;
    double width;
    Qt::Alignment alignment;
};

// The weights' display format in every map.
extern const QString kWeightFormat;
// Counts (heads, documents) in the module's own reports: "1.234".
extern const QString kCountFormat;

// A weight as the module's own reports and findings write it, from its
// grams: "1.234,567 kg" (weightNumber: "1.234,567", as a map prints it).
QString weightNumber(long long grams);
QString kilogramsText(long long grams);
// The same of a weight in kilograms, to the gram (kilogramsNumber: without
// the unit).
QString kilogramsText(double kilograms);
QString kilogramsNumber(double kilograms);
// A count as the module's own reports write it: "1.234".
QString countText(long long count);
// A count of things named after it, one or many: "1 linha", "1.234 linhas".
QString countedText(long long count, const QString& one, const QString& many);

// Bold headings in a row at `top`, then a rule across the width (named
// `ruleName`); returns where the band ends.
double addColumnHeadings(report::Band& band, double top, double width, const std::vector<MapColumn>& columns,
                         const QString& ruleName = QStringLiteral("ppLineInferior"));

// The grey bar a group's header opens with: across the width from `top`,
// 5 mm high, without a border (named `name`).
report::Shape& addGroupBar(report::Band& band, const QString& name, double top, double width);
// The bar at 1 mm with the group's title on it in bold, from `field`.
report::DataText& addGroupTitleBar(report::Band& band, const QString& barName, const QString& titleName,
                                   const QString& field, double width);

// One data field per column on the detail band; `memoField` wraps (the line
// grows with it) and `weightField` takes the weight format.
void addDetailFields(report::Band& detail, const std::vector<MapColumn>& columns, const QString& memoField,
                     const QString& weightField);

// The summary's "TOTAL" and the report's sum of `weight`'s field under it,
// with a short rule above.
void addWeightTotal(report::Band& summary, const MapColumn& weight);

// Rows that repeat what another row already counts carry the mark "*" in
// the column MARCA: the mark on the detail band at `left`, and under the
// summary's totals the note that explains it (`note`), shown only when
// `markedRows` says a row carries it.
void addRepeatMark(report::Band& detail, double left);
void addRepeatNote(report::Band& summary, double width, const QString& note);
void showRepeatNote(report::Report& report, Query& markedRows);

} // namespace pcp063
