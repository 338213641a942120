/*
 * Paints one page of a report straight from the report each time, keeping no picture of it in
 * between. The navigation methods lead to setPage, which clamps the number, refits the scroll
 * bars, repaints and emits the signals. Scroll ranges and painting both take their scale from
 * pixelsPerMm, so they agree on the page's size. Page 0 means that there is nothing to show.
 */
#include "report/ReportViewer.h"

#include <QPainter>
#include <QScrollBar>

#include "report/Report.h"
#include "report/Units.h"

namespace pcp063::report {

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer()
{
    // The viewer does not own the report, which must still exist here, and takes itself off it
    // before going away.
    if (m_report)
        m_report->attachViewer(nullptr);
}

void ReportViewer::setReport(Report* report)
{
    if (m_report == report)
        return;
    if (m_report)
        m_report->attachViewer(nullptr);
    m_report = report;
    if (m_report)
        m_report->attachViewer(this);
    m_page = 0;
    updateScrollBars();
    viewport()->update();
}

int ReportViewer::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void ReportViewer::pagesGenerated()
{
    // Forgetting the old page makes setPage(1) act even when page 1 was already showing. A report
    // without pages makes setPage return early, so the status is set once more below, as "Página 0
    // de 0".
    m_page = 0;
    setPage(1);
    setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount()));
}

void ReportViewer::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void ReportViewer::setPage(int page)
{
    // With 5 pages, 0 becomes 1 and 9 becomes 5; without pages both bounds are 0.
    page = std::clamp(page, pageCount() > 0 ? 1 : 0, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    updateScrollBars();
    viewport()->update();
    setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount()));
    emit pageChanged();
}

void ReportViewer::firstPage()
{
    setPage(1);
}
void ReportViewer::priorPage()
{
    setPage(m_page - 1);
}
void ReportViewer::nextPage()
{
    setPage(m_page + 1);
}
void ReportViewer::lastPage()
{
    setPage(pageCount());
}
void ReportViewer::gotoPage(int pageNumber)
{
    setPage(pageNumber);
}

void ReportViewer::print()
{
    if (!m_report)
        return;
    // The device type is changed for this run alone and put back whether print returns or throws.
    const QString device = m_report->deviceType;
    m_report->deviceType = QStringLiteral("Printer");
    try {
        m_report->print();
    } catch (...) {
        m_report->deviceType = device;
        throw;
    }
    m_report->deviceType = device;
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = std::clamp(percentage, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

double ReportViewer::pixelsPerMm() const
{
    const QSizeF paper = m_report ? m_report->pageSize() : QSizeF(210, 297);
    // The floor of one pixel keeps the scale positive in a viewer smaller than its margins. A
    // viewport 690 wide with deadSpace 30 leaves 630 pixels, which on 210 mm paper is 3 pixels per
    // mm.
    const double fitWidth = std::max(1, viewport()->width() - 2 * deadSpace) / paper.width();
    const double fitHeight = std::max(1, viewport()->height() - 2 * deadSpace) / paper.height();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        return fitWidth;
    case ZoomSetting::WholePage:
        return std::min(fitWidth, fitHeight);
    case ZoomSetting::Percentage:
        break;
    }
    return m_zoomPercentage / 100.0 * logicalDpiX() / 25.4;
}

QSizeF ReportViewer::pageSizePx() const
{
    const QSizeF paper = m_report ? m_report->pageSize() : QSizeF(210, 297);
    return paper * pixelsPerMm();
}

void ReportViewer::updateScrollBars()
{
    const QSizeF page = pageSizePx();
    const QSize area = viewport()->size();
    const int width = qCeil(page.width()) + 2 * deadSpace;
    const int height = qCeil(page.height()) + 2 * deadSpace;
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    verticalScrollBar()->setPageStep(area.height());
    // An 891 pixel page needs 951 with its margins, so a 500 pixel viewport gets the range 0 to
    // 451; a page that fits gets 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The two fitting zooms depend on the viewport's size, so the page itself may have changed
    // size too.
    updateScrollBars();
}

void ReportViewer::scrollContentsBy(int, int)
{
    // Repaints everything instead of shifting pixels, since paintEvent works out the page's place
    // from the scroll bar values.
    viewport()->update();
}

void ReportViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), backgroundColor);
    if (!m_report || m_page < 1)
        return;
    const QSizeF page = pageSizePx();
    // A page smaller than the viewer sits in its middle; a larger one
    // scrolls, with a grey margin around it.
    const QSize area = viewport()->size();
    const double x = page.width() + 2 * deadSpace <= area.width() ? (area.width() - page.width()) / 2
                                                                  : deadSpace - horizontalScrollBar()->value();
    const double y = page.height() + 2 * deadSpace <= area.height() ? (area.height() - page.height()) / 2
                                                                    : deadSpace - verticalScrollBar()->value();
    const QPointF origin(x, y);
    const QRectF pageRect(origin, page);
    painter.fillRect(pageRect.translated(3, 3), QColor(90, 90, 90));
    painter.fillRect(pageRect, pageColor);
    // The clip is set before the translation, while the painter still counts in viewport pixels as
    // pageRect does.
    painter.setClipRect(pageRect);
    painter.translate(origin);
    const double scale = pixelsPerMm() / kUnitsPerMm;
    painter.scale(scale, scale);
    m_report->paintPage(painter, m_page);
}

} // namespace pcp063::report
