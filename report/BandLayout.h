#pragma once

#include <vector>

#include <QRectF>

namespace pcp063::report {

class Band;
struct PaintContext;

// Where a band's items go for one row. An item that grows with its text (a
// memo, a label too long for its box) takes the items that stand below it
// down with it, and the band grows by as much; items beside it stay where
// the design put them.
struct BandLayout {
    double height = 0;         // mm, the band as it prints
    std::vector<QRectF> boxes; // mm from the band's top left, one per item, in the band's order
};

BandLayout layOutBand(const Band& band, const PaintContext& context);

} // namespace pcp063::report
