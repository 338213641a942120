#pragma once

#include <vector>

#include <QString>

namespace pcp063 {

struct MapFilters;
namespace report {
class Report;
}

// The page frame every map report shares: logo, title, "PCP063", company,
// period and filter captions, SIF number, and the footer with the maker's
// caption, the user, the issue time and the page number.

struct FrameFilterLine {
    QString labelName;   // object name of the fixed label
    QString label;       // "Grupo SIF:"
    QString captionName; // object name of the caption the driver fills
};

struct PageFrameLayout {
    QString title;
    // Object names of the items each report names its own way.
    QString logoName;
    QString sifLabelName; // empty: no SIF number on the page

    QString userLabelName;
    QString companyCaptionName;
    QString periodCaptionName; // empty: no period line
    QString periodLabel = QStringLiteral("Período:");
    // Lines placed between the company and the period (the slaughter map's
    // production line) and below the period (every other map's filters).
    std::vector<FrameFilterLine> linesAbovePeriod;
    std::vector<FrameFilterLine> linesBelowPeriod;
    bool boldSif = false;
    QString pageLabel = QStringLiteral("Página:");
};

// Builds the page header's frame and the page footer; returns where, in mm
// from the header's top, the map's own header items may start.
double buildPageFrame(report::Report& report, const PageFrameLayout& layout);

// The report's before-print work: the user, the logo once per image and the
// SIF number of the company chosen on the form.
void fillPageFrame(report::Report& report, const PageFrameLayout& layout, double codigoEmpresa);

// Sets a caption label of the report by its object name.
void setCaption(report::Report& report, const QString& name, const QString& text);

// The captions the driver fills, the same rule in every map.
QString periodCaption(const MapFilters& filters);
// "12 - name" when the code is set, the label's caption alone when it is 0.
QString codeCaption(double value, const QString& label);

} // namespace pcp063
