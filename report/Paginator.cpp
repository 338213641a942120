#include "report/PageModel.h"

#include <algorithm>

#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063::report {

std::span<const Placement> PageModel::page(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > pageCount())
        return {};
    const std::size_t begin = m_pageStarts[pageNumber - 1];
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
            sum->sumIndex = index++;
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
        if (m_detailHeights.empty())
            m_detailHeights.assign(static_cast<std::size_t>(m_rows), -1.0);
        const double known = m_detailHeights[static_cast<std::size_t>(row)];
        if (known >= 0)
            return known;
    }
    PaintContext context;
    if (row >= 0 && m_data) {
        m_data->moveTo(row);
        context.data = m_data;
    }
    double extra = 0;
    for (const auto& item : band.items) {
        if (item->isVisible() && item->stretches())
            extra = std::max(extra, item->neededHeight(context) - item->geometry().height());
    }
    if (cached)
        m_detailHeights[static_cast<std::size_t>(row)] = band.height + extra;
    return band.height + extra;
}

bool Paginator::bandHasRoom(double height) const
{
    // A band taller than a whole page goes on a page of its own, cut short,
    // rather than asking for new pages for ever.
    return m_y + height <= m_bodyBottom + 1e-6 || !m_pageHasBody;
}

void Paginator::startPage(int row)
{
    m_model.m_pageStarts.push_back(m_model.m_placements.size());
    m_y = 0;
    m_pageHasBody = false;
    const double height = bandHeight(m_report.pageHeader, row);
    if (height > 0)
        m_model.m_placements.push_back({&m_report.pageHeader, row, 0.0f, static_cast<float>(height), -1});
    m_y = height;
    m_bodyTop = height;
}

void Paginator::endPage()
{
    const double height = bandHeight(m_report.pageFooter, m_lastRow);
    if (height > 0) {
        const double y = m_report.printableRect().height() - height;
        m_model.m_placements.push_back(
            {&m_report.pageFooter, m_lastRow, static_cast<float>(y), static_cast<float>(height), -1});
    }
}

void Paginator::place(const Band& band, int row)
{
    const double height = bandHeight(band, row);
    if (height <= 0)
        return;
    if (!bandHasRoom(height)) {
        endPage();
        startPage(row);
    }
    int sumsOffset = -1;
    for (const SumState& s : m_sums) {
        if (s.band != &band)
            continue;
        if (sumsOffset < 0)
            sumsOffset = static_cast<int>(m_model.m_sums.size());
        m_model.m_sums.push_back(s.total);
    }
    m_model.m_placements.push_back({&band, row, static_cast<float>(m_y), static_cast<float>(height), sumsOffset});
    m_y += height;
    m_pageHasBody = true;
    if (row >= 0)
        m_lastRow = row;
}

bool Paginator::sameKey(std::size_t level, int a, int b)
{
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
    for (SumState& s : m_sums) {
        if (s.resetLevel >= static_cast<int>(level))
            s.total = 0;
    }
    const Group& group = *m_report.groups[level];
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
        const QVariant value = m_data->value(s.item->dataField);
        if (!value.isNull())
            s.total += value.toDouble();
    }
}

PageModel Paginator::run()
{
    const double footer = m_report.pageFooter.visible ? m_report.pageFooter.height : 0;
    m_bodyBottom = m_report.printableRect().height() - footer;
    startPage(m_rows > 0 ? 0 : -1);
    const std::size_t levels = m_report.groups.size();
    for (int row = 0; row < m_rows; ++row) {
        std::size_t firstBreak = levels;
        for (std::size_t level = 0; level < levels && firstBreak == levels; ++level) {
            if (row == 0 || !sameKey(level, row - 1, row))
                firstBreak = level;
        }
        if (row > 0) {
            for (std::size_t level = levels; level-- > firstBreak;)
                closeGroup(level, row - 1);
        }
        for (std::size_t level = firstBreak; level < levels; ++level)
            openGroup(level, row);
        accumulate(row);
        place(m_report.detail, row);
    }
    if (m_rows > 0) {
        for (std::size_t level = levels; level-- > 0;)
            closeGroup(level, m_rows - 1);
    }
    place(m_report.summary, m_rows > 0 ? m_rows - 1 : -1);
    endPage();
    return std::move(m_model);
}

} // namespace pcp063::report
