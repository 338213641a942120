/*
 * Walks a generated report's placements from first page to last and collects one band's sums by
 * field; a report without pages gives an empty map.
 */
#include "tests/support/PrintedSums.h"

#include "report/PageModel.h"
#include "report/Report.h"

namespace pcp063::test {

std::map<QString, double> printedSums(const report::Report& report, const report::Band& band)
{
    std::map<QString, double> sums;
    const report::PageModel* pages = report.pages();
    if (!pages)
        return sums;
    for (int page = 1; page <= pages->pageCount(); ++page) {
        for (const report::Placement& placed : pages->page(page)) {
            // The band is matched by address, so it must be the one inside `report`, not a copy.
            const double* values = placed.band == &band ? pages->sums(placed) : nullptr;
            if (!values)
                continue;
            // Each placement overwrites the one before, which leaves the last one's values.
            for (const auto& item : band.items)
                if (const auto* sum = dynamic_cast<const report::SumField*>(item.get()))
                    sums[sum->dataField] = values[sum->sumIndex];
        }
    }
    return sums;
}

} // namespace pcp063::test
