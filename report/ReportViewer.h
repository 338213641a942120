#pragma once

#include <QAbstractScrollArea>
#include <QColor>

namespace pcp063::report {

class Report;

// Shows a generated report one page at a time, painted on demand at the
// current zoom. The page scrolls inside the viewer, with `deadSpace` pixels
// of background around it.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    Report* report() const { return m_report; }
    // Attaches the viewer as the report's screen device.
    void setReport(Report* report);

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    // Sets the zoom setting to a percentage of the real size.
    void setZoomPercentage(int percentage);
    // Pixels per millimetre of paper at the current zoom.
    double pixelsPerMm() const;

    int deadSpace = 30;
    QColor pageColor = Qt::white;
    QColor backgroundColor{160, 160, 160};   // the classic button-shadow grey

    int pageCount() const;
    int absolutePageNo() const { return m_page; }
    QString status() const { return m_status; }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int pageNumber);

    // Prints the report to the printer, through the print dialog.
    void print();

    // Called by the report when it has generated its pages for the screen.
    void pagesGenerated();

signals:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setPage(int page);
    void setStatus(const QString& status);
    void updateScrollBars();
    QSizeF pageSizePx() const;

    Report* m_report = nullptr;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_page = 0;
    QString m_status;
};

} // namespace pcp063::report
