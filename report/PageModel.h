#pragma once

#include <span>

#include <QVariant>
#include <vector>

namespace pcp063::report {

class Band;
class DataSource;
class Report;
class SumField;

// One band placed on a page: which band, for which row, where and how high
// (mm from the top of the page's printable area), and the band's sums. A
// band taller than a page's body is placed in slices, one per page: `offset`
// is how much of the band earlier pages showed.
struct Placement {
    const Band* band;
    int row; // data row, or -1
    float y;
    float height;         // shown on this page
    int sumsOffset;       // into PageModel::sums, or -1
    float offset = 0;     // mm of the band above this slice
    float bandHeight = 0; // the whole band, stretched

    bool isSlice() const { return offset > 0 || height < bandHeight - 1e-3f; }
};

// The outcome of pagination: what goes where on every page. Pages are
// painted from it on demand, so a long report holds no page images.
class PageModel {
public:
    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    // The placements of page `pageNumber` (1-based).
    std::span<const Placement> page(int pageNumber) const;
    const double* sums(const Placement& placement) const
    {
        return placement.sumsOffset < 0 ? nullptr : m_sums.data() + placement.sumsOffset;
    }

private:
    friend class Paginator;
    std::vector<Placement> m_placements;
    std::vector<std::size_t> m_pageStarts;
    std::vector<double> m_sums;
};

// Lays a report's bands out on pages: page header and footer on every page
// (the footer's room kept free), groups opened and closed on their break
// field and moved whole to a new page when they fit on one, details growing
// with their memos, the summary at the end.
class Paginator {
public:
    Paginator(const Report& report, DataSource* data);
    PageModel run();

private:
    // A sum item with its running total and the group level that restarts
    // it (-1: the whole report).
    struct SumState {
        SumField* item;
        const Band* band;
        int resetLevel;
        double total = 0;
    };
    double bandHeight(const Band& band, int row);
    bool bandHasRoom(double height) const;
    void place(const Band& band, int row);
    void placeInSlices(const Band& band, int row, double height, int sumsOffset);
    double cutAbove(const Band& band, int row, double limit);
    int recordSums(const Band& band);
    void startPage(int row);
    void endPage();
    void openGroup(std::size_t level, int row);
    void closeGroup(std::size_t level, int row);
    double groupHeight(std::size_t level, int firstRow);
    bool sameKey(std::size_t level, int a, int b);
    void accumulate(int row);

    const Report& m_report;
    DataSource* m_data;
    int m_rows = 0;
    double m_bodyTop = 0;    // below the page header
    double m_bodyBottom = 0; // above the page footer
    double m_y = 0;
    bool m_pageHasBody = false;
    int m_lastRow = -1;
    PageModel m_model;
    std::vector<double> m_detailHeights;       // per row, once known (groups measure them ahead)
    std::vector<std::vector<QVariant>> m_keys; // per group level, the break value of every row
    std::vector<SumState> m_sums;
};

} // namespace pcp063::report
