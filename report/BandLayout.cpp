#include "report/BandLayout.h"

#include <algorithm>
#include <numeric>

#include "report/Report.h"

namespace pcp063::report {

BandLayout layOutBand(const Band& band, const PaintContext& context)
{
    constexpr double kTolerance = 1e-6;
    const std::size_t count = band.items.size();
    std::vector<double> growth(count, 0.0), shift(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const ReportItem& item = *band.items[i];
        if (item.isVisible())
            growth[i] = std::max(0.0, item.neededHeight(context) - item.geometry().height());
    }
    // From the top down, so that what pushes an item has found its own place.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return band.items[a]->geometry().top() < band.items[b]->geometry().top();
    });
    double extra = 0;
    for (std::size_t at = 0; at < count; ++at) {
        const std::size_t i = order[at];
        const double top = band.items[i]->geometry().top();
        for (std::size_t before = 0; before < at; ++before) {
            const std::size_t j = order[before];
            if (growth[j] > 0 && band.items[j]->geometry().bottom() <= top + kTolerance)
                shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        if (band.items[i]->isVisible())
            extra = std::max(extra, shift[i] + growth[i]);
    }
    BandLayout layout;
    layout.height = band.height + extra;
    layout.boxes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ReportItem& item = *band.items[i];
        QRectF box = item.geometry().translated(0, shift[i]);
        // A stretching item reaches down to the band's bottom, as its band
        // grew; anything else is as tall as its own text needs.
        box.setHeight(box.height() + (item.stretches() ? extra - shift[i] : growth[i]));
        layout.boxes.push_back(box);
    }
    return layout;
}

} // namespace pcp063::report
