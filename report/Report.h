#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include "report/PdfArchive.h"
#include "report/ReportItems.h"

class QIODevice;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace pcp063::report {

class DataSource;
class PageModel;
class ReportViewer;

// A horizontal strip of a report with its items.
class Band {
public:
    enum class Kind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    Band(Kind kind, double heightMm) : kind(kind), height(heightMm) {}

    Kind kind;
    double height; // design height in mm
    bool visible = true;
    std::vector<std::unique_ptr<ReportItem>> items;

    template <typename T, typename... Args> T& add(Args&&... args)
    {
        auto item = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *item;
        items.push_back(std::move(item));
        return ref;
    }
};

// Rows with the same value of `breakField` in a row, between a header and a
// footer; kept on one page when the whole group fits on one.
class Group {
public:
    explicit Group(const QString& name, const QString& breakField)
        : name(name), breakField(breakField), header(Band::Kind::GroupHeader, 0), footer(Band::Kind::GroupFooter, 0)
    {
    }
    QString name;
    QString breakField;
    bool keepTogether = true;
    Band header;
    Band footer;
};

// A banded report: page set-up, bands, a data pipeline, a before-print event
// and the devices it goes to ("Screen", "Printer", "PDFFile").
class Report {
public:
    explicit Report(const QString& objectName);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString objectName() const { return m_name; }

    // Page set-up: A4 in either orientation, margins in mm.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    QSizeF pageSize() const;      // mm, oriented
    QRectF printableRect() const; // mm, inside the margins

    Band pageHeader{Band::Kind::PageHeader, 0};
    Band detail{Band::Kind::Detail, 0};
    Band summary{Band::Kind::Summary, 0};
    Band pageFooter{Band::Kind::PageFooter, 0};
    std::vector<std::unique_ptr<Group>> groups; // outermost first
    Group& addGroup(const QString& name, const QString& breakField);

    // The rows; the report does not own them.
    DataSource* dataPipeline = nullptr;

    // Raised every time the report is generated, for every device.
    std::function<void(Report&)> beforePrint;

    QString deviceType = QStringLiteral("Screen");
    QString textFileName;          // the PDF the "PDFFile" device writes
    bool allowPrintToFile = false; // the print dialog offers printing to a file
    QString printerDocumentName;
    // Set: the "PDFFile" device writes the PDF as an archival record
    // (PDF/A-1b, fonts embedded, these properties in its metadata).
    std::optional<PdfArchive> pdfArchive;
    // Told each page as it is painted on a printer or into a PDF (1 for the
    // first page painted), for a person watching a long document go out.
    std::function<void(int page)> pagePainted;

    // The item of that object name anywhere in the report, or nullptr.
    ReportItem* findItem(const QString& objectName) const;
    template <typename T> T* find(const QString& objectName) const { return dynamic_cast<T*>(findItem(objectName)); }

    // Generates the pages (raising beforePrint) and sends them to the device
    // of `deviceType`: the attached viewer, the printer after its dialog, or
    // the PDF file. Returns false when the print dialog was cancelled.
    bool print();

    // Generates the pages afresh (raising beforePrint). Every item bound to
    // a field, and every group's break field, is checked against the data
    // pipeline first: a wrong binding fails here, with the item's name,
    // before any page exists.
    void generate();
    const PageModel* pages() const { return m_pages.get(); }
    int pageCount() const;
    QDateTime printedAt() const { return m_printedAt; }

    // Paints page `pageNumber` (1-based) with the page's top left corner at
    // the painter's origin, in logical units (see Units.h). Never throws: it
    // runs inside paint events; an item that cannot be painted is left out.
    void paintPage(QPainter& painter, int pageNumber) const noexcept;

    // Pages `from` to `to` (1-based, inclusive) onto a printer or PDF writer
    // that is set up for this report's page.
    void paintPages(QPagedPaintDevice& device, int from, int to) const;

    void attachViewer(ReportViewer* viewer) { m_viewer = viewer; }
    ReportViewer* viewer() const { return m_viewer; }

    // Sets up a printer or writer for this report's paper and orientation.
    void setUpDevice(QPagedPaintDevice& device) const;

private:
    void checkBindings() const;
    std::vector<const Band*> bands() const;
    bool printToPrinter();
    void printToPdf();
    QString documentTitle() const;
    // The pages as a PDF into `out`; with a packet, PDF/A-1b carrying it.
    void writePdf(QIODevice& out, const QByteArray& xmpPacket) const;
    void writeArchivalPdf(QIODevice& out) const;

    QString m_name;
    std::unique_ptr<PageModel> m_pages;
    QDateTime m_printedAt;
    ReportViewer* m_viewer = nullptr;
};

// The printer chosen in a form's printer set-up (a printer, or a file to
// print to): where every report's print dialog starts. Until one is chosen,
// the system's default printer.
void setPreferredPrinter(const QPrinter& chosen);
void applyPreferredPrinter(QPrinter& printer);
void forgetPreferredPrinter();

} // namespace pcp063::report
