#pragma once

#include <QString>
#include <QStringList>

namespace pcp063::report {

class Report;

// The heading a report prints for the column of `field`, read from its
// layout: the caption over the item that shows the field in the detail band
// (with the caption that spans it and its neighbours, "Número (GTA)"), or
// for a field shown in a group's header the caption before it on its line
// ("Data Abate"). Empty when the layout prints the field under no caption.
QString columnHeading(const Report& report, const QString& field);

// The display format the report prints the field in ("#,0.000;-#,0.000"
// for a map's weights); empty when it prints it as it comes.
QString columnFormat(const Report& report, const QString& field);

// The headings of `fields`, each the field's `fallback` where the layout has
// none.
QStringList columnHeadings(const Report& report, const QStringList& fields, const QStringList& fallback);

} // namespace pcp063::report
