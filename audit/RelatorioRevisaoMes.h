#pragma once

#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

class RevisaoMes;
struct MapFilters;

// The month's review as one report in the maps' page frame: the count of
// findings at the top of every page; per map and daily figure a bar chart
// of the period (the days a finding names in red) and the findings under it.
class RelatorioRevisaoMes {
public:
    RelatorioRevisaoMes();

    void fill(const RevisaoMes& review, const MapFilters& filters);

    report::Report ppRevisaoMes{QStringLiteral("ppRevisaoMes")};

private:
    void buildLayout();

    PageFrameLayout m_frame;
    report::TableDataSource m_rows;
    double m_codigoEmpresa = 0;
};

struct ReviewFinding;

// The line at the top of the report and of the tool's output.
QString reviewVerdict(const RevisaoMes& review);
// The line that names the rules the review ran and those the plant
// switched off, with the plant's reasons.
QString reviewRulesLine(const RevisaoMes& review);
// A finding's figure with its unit, as the report and the tool print it.
QString findingFigure(const ReviewFinding& finding);
// The documents a finding lists, the first few of a long list.
QStringList listedDocuments(const ReviewFinding& finding);

} // namespace pcp063
