/*
 * Paginates a report in one pass over its rows, turning bands into placements that can be painted
 * later, page by page. For each row the groups that ended are closed, new ones are opened, the row
 * is added to the running totals and its detail is placed; placing a band ends the page and starts
 * another when room runs out. Measuring and reading share one data cursor, which is left wherever
 * the last read put it, so each method that reads rows moves it first. Sums are copied when a band
 * is placed, because the totals go on changing.
 */
#include "report/PageModel.h"

#include <algorithm>

#include "report/BandLayout.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063::report {

std::span<const Placement> PageModel::page(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > pageCount())
        return {};
    const std::size_t begin = m_pageStarts[pageNumber - 1];
    // A page ends where the next begins, and the last at the end of the placements: with starts 0,
    // 5 and 9 and 12 placements, page 2 takes 5 to 8 and page 3 takes 9 to 11. The span points
    // into the model, which must outlive it.
    const std::size_t end =
        pageNumber == pageCount() ? m_placements.size() : m_pageStarts[static_cast<std::size_t>(pageNumber)];
    return std::span<const Placement>(m_placements.data() + begin, end - begin);
}

Paginator::Paginator(const Report& report, DataSource* data) : m_report(report), m_data(data)
{
    m_rows = data ? data->recordCount() : 0;
    std::vector<const Band*> bands = {&report.pageHeader, &report.detail, &report.summary, &report.pageFooter};
    for (const auto& group : report.groups) {
        bands.push_back(&group->header);
        bands.push_back(&group->footer);
    }
    for (const Band* band : bands) {
        int index = 0;
        for (const auto& item : band->items) {
            auto* sum = dynamic_cast<SumField*>(item.get());
            if (!sum)
                continue;
            // The index counts the sums within one band, in the order recordSums copies them, so
            // it is the sum's place after the band's offset. It is written into the report's own
            // item, although the report is held as const.
            sum->sumIndex = index++;
            // A name that matches no group leaves -1, and openGroup never resets such a total: it
            // runs over the whole report.
            int level = -1;
            for (std::size_t g = 0; g < report.groups.size(); ++g) {
                if (report.groups[g]->name.compare(sum->resetGroup, Qt::CaseInsensitive) == 0)
                    level = static_cast<int>(g);
            }
            m_sums.push_back({sum, band, level});
        }
    }
}

double Paginator::bandHeight(const Band& band, int row)
{
    if (!band.visible)
        return 0;
    // Detail heights are asked for twice (a group measures its rows ahead).
    const bool cached = &band == &m_report.detail && row >= 0;
    if (cached) {
        // -1 marks a height not measured yet, since 0 is a valid height. The cache is indexed by
        // row alone, so a detail's height must not depend on its page or on the running totals.
        if (m_detailHeights.empty())
            m_detailHeights.assign(static_cast<std::size_t>(m_rows), -1.0);
        const double known = m_detailHeights[static_cast<std::size_t>(row)];
        if (known >= 0)
            return known;
    }
    PaintContext context;
    context.bandWidth = m_report.printableRect().width();
    if (row >= 0 && m_data) {
        m_data->moveTo(row);
        context.data = m_data;
    }
    const double height = layOutBand(band, context).height;
    if (cached)
        m_detailHeights[static_cast<std::size_t>(row)] = height;
    return height;
}

bool Paginator::bandHasRoom(double height) const
{
    return m_y + height <= m_bodyBottom + 1e-6;
}

void Paginator::startPage(int row)
{
    // The start is noted before the header is added, so that the header belongs to the new page.
    m_model.m_pageStarts.push_back(m_model.m_placements.size());
    m_y = 0;
    m_pageHasBody = false;
    const double height = bandHeight(m_report.pageHeader, row);
    if (height > 0)
        m_model.m_placements.push_back(
            {&m_report.pageHeader, row, 0.0f, static_cast<float>(height), -1, 0.0f, static_cast<float>(height)});
    m_y = height;
    m_bodyTop = height;
}

void Paginator::endPage()
{
    // The footer is laid out for the last row placed on the page, not for the row that caused the
    // break, and set against the bottom of the printable area.
    const double height = bandHeight(m_report.pageFooter, m_lastRow);
    if (height > 0) {
        const double y = m_report.printableRect().height() - height;
        m_model.m_placements.push_back({&m_report.pageFooter, m_lastRow, static_cast<float>(y),
                                        static_cast<float>(height), -1, 0.0f, static_cast<float>(height)});
    }
}

int Paginator::recordSums(const Band& band)
{
    int sumsOffset = -1;
    for (const SumState& s : m_sums) {
        if (s.band != &band)
            continue;
        if (sumsOffset < 0)
            sumsOffset = static_cast<int>(m_model.m_sums.size());
        // A copy, as the total may be reset or grow before the page is painted. A band without
        // sums keeps the offset -1.
        m_model.m_sums.push_back(s.total);
    }
    return sumsOffset;
}

void Paginator::place(const Band& band, int row)
{
    const double height = bandHeight(band, row);
    // A hidden or empty band leaves no placement and does not change the last row of the page.
    if (height <= 0)
        return;
    const int sumsOffset = recordSums(band);
    // Measured against a whole body, not the room left: with a body from 20 to 270 mm, only a band
    // over 250 mm is sliced, and a lower one moves to the next page uncut.
    if (height > m_bodyBottom - m_bodyTop + 1e-6) {
        placeInSlices(band, row, height, sumsOffset);
        return;
    }
    if (!bandHasRoom(height)) {
        endPage();
        startPage(row);
    }
    m_model.m_placements.push_back({&band, row, static_cast<float>(m_y), static_cast<float>(height), sumsOffset, 0.0f,
                                    static_cast<float>(height)});
    m_y += height;
    m_pageHasBody = true;
    // Set only after a possible page break, so the footer of the page just ended still refers to
    // the row before.
    if (row >= 0)
        m_lastRow = row;
}

// A band taller than a page's body starts where the page has got to and
// goes on below the page header of as many pages as it needs; each cut
// falls between the lines of its memos, never through an item.
void Paginator::placeInSlices(const Band& band, int row, double height, int sumsOffset)
{
    constexpr double kMinimumSlice = 5.0; // mm; less room than this is not worth starting on
    double offset = 0;
    while (offset < height - 1e-6) {
        const double room = m_bodyBottom - m_y;
        const bool freshPage = !m_pageHasBody;
        if (room < kMinimumSlice && !freshPage) {
            endPage();
            startPage(row);
            continue;
        }
        // The rest of the band is taken whole when it fits; otherwise the cut is sought at or
        // above the end of the room.
        double cut = height;
        if (offset + room < height - 1e-6) {
            cut = cutAbove(band, row, offset + room);
            if (cut <= offset + 1e-6) {
                if (!freshPage) { // nothing fits here whole: try a fresh page first
                    endPage();
                    startPage(row);
                    continue;
                }
                // On a fresh page another break would change nothing, so the cut is forced. At
                // least 1 mm is taken each time, which keeps the loop moving even if header and
                // footer leave no body.
                cut = offset + std::max(room, 1.0); // an item taller than a page: cut through it
            }
        }
        m_model.m_placements.push_back({&band, row, static_cast<float>(m_y), static_cast<float>(cut - offset),
                                        sumsOffset, static_cast<float>(offset), static_cast<float>(height)});
        m_y += cut - offset;
        m_pageHasBody = true;
        if (row >= 0)
            m_lastRow = row;
        offset = cut;
        if (offset < height - 1e-6) {
            endPage();
            startPage(row);
        }
    }
}

// The lowest place at or above `limit` (mm from the band's top) where the
// band can be cut without cutting an item or a line of a memo.
double Paginator::cutAbove(const Band& band, int row, double limit)
{
    PaintContext context;
    context.bandWidth = m_report.printableRect().width();
    if (row >= 0 && m_data) {
        m_data->moveTo(row);
        context.data = m_data;
    }
    const BandLayout layout = layOutBand(band, context);
    double cut = limit;
    // Repeated until nothing moves, since raising the cut for one item may make it cross another.
    // From a cut at 100, a memo at 90 with lines ending at 96 and 102 raises it to 96; an item
    // from 94 to 98 raises it to 94; that now crosses the memo's first line, so it ends at 90. The
    // cut only ever goes up the band, so the loop ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < band.items.size(); ++i) {
            const ReportItem* item = band.items[i].get();
            if (!item->isVisible())
                continue;
            const double top = layout.boxes[i].top();
            const double bottom = layout.boxes[i].bottom();
            if (top >= cut - 1e-6 || bottom <= cut + 1e-6)
                continue;
            double allowed = top;
            if (const auto* text = dynamic_cast<const TextItem*>(item)) {
                for (double lineBottom : text->lineBottoms(context)) {
                    if (top + lineBottom <= cut + 1e-6)
                        allowed = top + lineBottom;
                }
            }
            if (allowed < cut - 1e-6) {
                cut = allowed;
                moved = true;
            }
        }
    }
    return cut;
}

bool Paginator::sameKey(std::size_t level, int a, int b)
{
    // The first call reads the break values of all rows for all levels, which moves the data
    // cursor. Only the given level is compared, and callers compare neighbouring rows, so a value
    // that returns later in the data opens a new group.
    if (m_keys.empty()) {
        m_keys.resize(m_report.groups.size());
        for (std::size_t g = 0; g < m_keys.size(); ++g) {
            m_keys[g].reserve(static_cast<std::size_t>(m_rows));
            for (int row = 0; row < m_rows; ++row) {
                m_data->moveTo(row);
                m_keys[g].push_back(m_data->value(m_report.groups[g]->breakField));
            }
        }
    }
    return m_keys[level][static_cast<std::size_t>(a)] == m_keys[level][static_cast<std::size_t>(b)];
}

double Paginator::groupHeight(std::size_t level, int firstRow)
{
    double height = bandHeight(m_report.groups[level]->header, firstRow);
    int row = firstRow;
    for (; row < m_rows && (row == firstRow || sameKey(level, row - 1, row)); ++row) {
        for (std::size_t inner = level + 1; inner < m_report.groups.size(); ++inner) {
            if (row > firstRow && !sameKey(inner, row - 1, row)) {
                height += bandHeight(m_report.groups[inner]->footer, row - 1);
                height += bandHeight(m_report.groups[inner]->header, row);
            }
        }
        height += bandHeight(m_report.detail, row);
    }
    return height + bandHeight(m_report.groups[level]->footer, row - 1);
}

void Paginator::openGroup(std::size_t level, int row)
{
    // Opening a group clears its own totals and those of the levels inside it; outer and
    // whole-report totals run on. As this happens on opening, the footer of the group before has
    // already been placed with its full sums.
    for (SumState& s : m_sums) {
        if (s.resetLevel >= static_cast<int>(level))
            s.total = 0;
    }
    const Group& group = *m_report.groups[level];
    // On a page without body content a move would gain nothing. Otherwise the group moves only if
    // it fits a whole body but not the room left: with a body from 20 to 270 and the page filled
    // to 200, a group of 100 mm moves, while one of 300 mm starts where it is.
    if (group.keepTogether && m_pageHasBody) {
        const double height = groupHeight(level, row);
        const double pageRoom = m_bodyBottom - m_bodyTop;
        if (height <= pageRoom && m_y + height > m_bodyBottom) {
            endPage();
            startPage(row);
        }
    }
    place(group.header, row);
}

void Paginator::closeGroup(std::size_t level, int row)
{
    place(m_report.groups[level]->footer, row);
}

void Paginator::accumulate(int row)
{
    if (m_sums.empty())
        return;
    m_data->moveTo(row);
    for (SumState& s : m_sums) {
        // A row counts only while its skip field is null; a null value adds nothing.
        if (!s.item->skipWhenField.isEmpty() && !m_data->value(s.item->skipWhenField).isNull())
            continue;
        const QVariant value = m_data->value(s.item->dataField);
        if (!value.isNull())
            s.total += value.toDouble();
    }
}

PageModel Paginator::run()
{
    // The footer's room as it prints: a caption too long for its box
    // makes it taller than designed.
    const double footer = bandHeight(m_report.pageFooter, -1);
    // Has to be set before any band is placed, since place and openGroup measure their room
    // against it.
    m_bodyBottom = m_report.printableRect().height() - footer;
    startPage(m_rows > 0 ? 0 : -1);
    const std::size_t levels = m_report.groups.size();
    for (int row = 0; row < m_rows; ++row) {
        std::size_t firstBreak = levels;
        // Finds the outermost level whose value changed. All levels inside it close and open too,
        // even if their own value is the same; without a break both loops below do nothing.
        for (std::size_t level = 0; level < levels && firstBreak == levels; ++level) {
            if (row == 0 || !sameKey(level, row - 1, row))
                firstBreak = level;
        }
        if (row > 0) {
            // Closes from the innermost level outwards, with the previous row, which is the last
            // of the ending groups. The decrement inside the test lets the unsigned counter reach
            // level 0 without wrapping.
            for (std::size_t level = levels; level-- > firstBreak;)
                closeGroup(level, row - 1);
        }
        for (std::size_t level = firstBreak; level < levels; ++level)
            openGroup(level, row);
        // Added after the groups have reset their totals and before the detail is placed, so a sum
        // in the detail band includes its own row.
        accumulate(row);
        place(m_report.detail, row);
    }
    if (m_rows > 0) {
        for (std::size_t level = levels; level-- > 0;)
            closeGroup(level, m_rows - 1);
    }
    // Without rows no group is opened, and the report is still one page or more, with header,
    // summary and footer laid out for row -1.
    place(m_report.summary, m_rows > 0 ? m_rows - 1 : -1);
    endPage();
    // The model is moved out and the totals are not cleared, so a Paginator serves for one run.
    return std::move(m_model);
}

} // namespace pcp063::report
