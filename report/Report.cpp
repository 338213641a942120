/*
 * Turns a report's bands and rows into pages and sends them to a viewer, a printer or a PDF file.
 * print() picks the device; its three paths share generate(), which checks the bindings, paginates
 * and keeps the result in m_pages. Those pages hold placements, not drawings: paintPage() returns
 * to the data pipeline and lays each band out again, so pipeline and bands must still match the
 * pages made from them. Printer and PDF output go through paintPages(), which scales the device to
 * logical units.
 */
#include "report/Report.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "db/Errors.h"
#include "host/DialogService.h"
#include "report/BandLayout.h"
#include "report/DataSource.h"
#include "report/OutputFile.h"
#include "report/PageModel.h"
#include "report/ReportViewer.h"
#include "report/XmpPacket.h"

namespace pcp063::report {

namespace {

const QSizeF kA4{210.0, 297.0};

QString pdfCreator()
{
    return QStringLiteral("PCP063");
}

// What Qt writes as the Info dictionary's producer: its own version.
QString pdfProducer()
{
    return QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
}

} // namespace

Report::Report(const QString& objectName) : m_name(objectName)
{
}

Report::~Report()
{
    // The viewer holds a plain pointer back to this report, so it is cleared here; a viewer that
    // goes first must be detached with attachViewer(nullptr).
    if (m_viewer)
        m_viewer->setReport(nullptr);
}

QSizeF Report::pageSize() const
{
    return orientation == QPageLayout::Portrait ? kA4 : kA4.transposed();
}

QRectF Report::printableRect() const
{
    const QSizeF size = pageSize();
    // In mm from the paper's corner: portrait A4 with the default margins of 6.35 gives 197.3 by
    // 284.3.
    return QRectF(margins.left(), margins.top(), size.width() - margins.left() - margins.right(),
                  size.height() - margins.top() - margins.bottom());
}

Group& Report::addGroup(const QString& name, const QString& breakField)
{
    // Call order sets the nesting, outermost group first. Each group has its own allocation, so
    // the returned reference survives later additions.
    groups.push_back(std::make_unique<Group>(name, breakField));
    return *groups.back();
}

std::vector<const Band*> Report::bands() const
{
    // This is a search order, not the printing order: with duplicate item names, findItem()
    // returns the one in the earlier band here.
    std::vector<const Band*> all = {&pageHeader, &detail, &summary, &pageFooter};
    for (const auto& group : groups) {
        all.push_back(&group->header);
        all.push_back(&group->footer);
    }
    return all;
}

ReportItem* Report::findItem(const QString& objectName) const
{
    for (const Band* band : bands()) {
        for (const auto& item : band->items) {
            if (item->objectName().compare(objectName, Qt::CaseInsensitive) == 0)
                return item.get();
        }
    }
    return nullptr;
}

void Report::checkBindings() const
{
    // An empty field name means unbound and passes, even in a report without a pipeline. The first
    // wrong binding throws.
    auto require = [this](const QString& field, const QString& who) {
        if (field.isEmpty())
            return;
        if (!dataPipeline)
            throw Error(QStringLiteral("Relatório %1: %2 está ligado ao campo %3, mas o relatório não tem dados")
                            .arg(m_name, who, field));
        if (!dataPipeline->hasField(field))
            throw Error(QStringLiteral("Relatório %1: %2 está ligado ao campo %3, que os seus dados não têm")
                            .arg(m_name, who, field));
    };
    for (const auto& group : groups)
        require(group->breakField, QStringLiteral("o grupo ") + group->name);
    for (const Band* band : bands()) {
        for (const auto& item : band->items) {
            if (const auto* text = dynamic_cast<const DataText*>(item.get()))
                require(text->dataField, item->objectName());
            else if (const auto* sum = dynamic_cast<const SumField*>(item.get())) {
                require(sum->dataField, item->objectName());
                if (!sum->skipWhenField.isEmpty())
                    require(sum->skipWhenField, item->objectName());
            }
        }
    }
}

void Report::generate()
{
    // Dropped first, so that a failure further down leaves no pages rather than those of an
    // earlier run.
    m_pages.reset();
    m_printedAt = QDateTime::currentDateTime();
    if (beforePrint)
        beforePrint(*this);
    // Checked after beforePrint, since the handler may change the items, the groups or the
    // pipeline itself.
    checkBindings();
    m_pages = std::make_unique<PageModel>(Paginator(*this, dataPipeline).run());
}

int Report::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

bool Report::print()
{
    if (deviceType.compare(QStringLiteral("Printer"), Qt::CaseInsensitive) == 0)
        return printToPrinter();
    if (deviceType.compare(QStringLiteral("PDFFile"), Qt::CaseInsensitive) == 0) {
        printToPdf();
        return true;
    }
    // The screen is the fallback for other device names. Without a viewer the pages are still made
    // and can be read through pages().
    generate();
    if (m_viewer)
        m_viewer->pagesGenerated();
    return true;
}

void Report::setUpDevice(QPagedPaintDevice& device) const
{
    // Zero device margins put the origin at the paper's corner; paintPage() adds the report's
    // margins itself, and they would otherwise count twice.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

namespace {

struct PrinterChoice {
    QString printerName;
    QString outputFileName;
};

PrinterChoice& preferredPrinter()
{
    static PrinterChoice choice;
    return choice;
}

} // namespace

void setPreferredPrinter(const QPrinter& chosen)
{
    // Both names are replaced together, so choosing a real printer also clears an output file
    // chosen earlier.
    preferredPrinter() = {chosen.printerName(), chosen.outputFileName()};
}

void applyPreferredPrinter(QPrinter& printer)
{
    const PrinterChoice& choice = preferredPrinter();
    if (!choice.printerName.isEmpty())
        printer.setPrinterName(choice.printerName);
    if (!choice.outputFileName.isEmpty())
        printer.setOutputFileName(choice.outputFileName);
}

void forgetPreferredPrinter()
{
    preferredPrinter() = {};
}

bool Report::printToPrinter()
{
    // The pages come first because their count bounds the range offered in the dialog.
    generate();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    setUpDevice(printer);
    printer.setDocName(printerDocumentName.isEmpty() ? m_name : printerDocumentName);
    printer.setFromTo(1, pageCount());
    applyPreferredPrinter(printer);
    if (!dialogs().printSetup(printer, allowPrintToFile, pageCount()))
        return false;
    int from = printer.fromPage();
    int to = printer.toPage();
    // A start below 1 means no range was set, so the whole report goes out. A range of 3 to 9 on
    // five pages is cut to 3 to 5 below.
    if (printer.printRange() == QPrinter::AllPages || from < 1) {
        from = 1;
        to = pageCount();
    }
    paintPages(printer, from, std::min(to, pageCount()));
    return true;
}

void Report::printToPdf()
{
    // Tested before beforePrint runs, so a handler cannot supply a missing name; pdfArchive is
    // read after generate(), so a handler can still set it.
    if (textFileName.isEmpty())
        throw Error(QStringLiteral("Sem nome de arquivo para o PDF do relatório %1").arg(m_name));
    generate();
    // Written whole or not at all: a PDF cut short by a failure never takes
    // the file's name.
    OutputFile file(textFileName);
    if (pdfArchive)
        writeArchivalPdf(file.device());
    else
        writePdf(file.device(), {});
    file.commit();
}

QString Report::documentTitle() const
{
    return printerDocumentName.isEmpty() ? m_name : printerDocumentName;
}

void Report::writePdf(QIODevice& out, const QByteArray& xmpPacket) const
{
    QPdfWriter writer(&out);
    writer.setCreator(pdfCreator());
    writer.setTitle(documentTitle());
    if (!xmpPacket.isEmpty()) {
        // Qt then writes the sRGB output intent and leaves transparency out
        // (the fonts it embeds in either mode); the packet replaces the one
        // it would write.
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setDocumentXmpMetadata(xmpPacket);
    }
    setUpDevice(writer);
    paintPages(writer, 1, pageCount());
}

// PDF/A wants the packet's dates to be the Info dictionary's, and Qt dates
// the Info dictionary itself when painting begins: the packet takes the time
// just before, and a PDF whose Info got a later second is made again.
void Report::writeArchivalPdf(QIODevice& out) const
{
    // Each attempt paints the whole report into a fresh buffer, so pagePainted counts from 1 again
    // on a retry. If the packet takes 10:00:00 and Info gets 10:00:01, the buffer is dropped and
    // nothing has reached `out`.
    for (int attempt = 1;; ++attempt) {
        const QDateTime now = QDateTime::currentDateTime();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        writePdf(pdf, xmpPacket(*pdfArchive, {documentTitle(), pdfCreator(), pdfProducer(), now}));
        if (infoCreationDate(pdf.data()) == pdfDate(now)) {
            // A failed write shows when the file is committed.
            out.write(pdf.data());
            return;
        }
        if (attempt == 3)
            throw Error(
                QStringLiteral("Relatório %1: os metadados do PDF não puderam receber a data do próprio PDF").arg(m_name));
    }
}

void Report::paintPages(QPagedPaintDevice& device, int from, int to) const
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Não foi possível começar a imprimir o relatório %1").arg(m_name));
    const double scale = device.logicalDpiX() / kLogicalDpi;
    bool pageAdded = true;
    for (int page = from; page <= to && pageAdded; ++page) {
        // The painter opens on the first page, so pages are added only between pages and no blank
        // one trails.
        if (page > from)
            pageAdded = device.newPage();
        // Without this the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, device.logicalDpiY() / kLogicalDpi);
        paintPage(painter, page);
        painter.restore();
        // Counts pages painted, not page numbers: a range of 4 to 6 reports 1, 2, 3.
        if (pagePainted)
            pagePainted(page - from + 1);
    }
    // end() stands first in the condition so that it runs even when a page could not be added.
    if (!painter.end() || !pageAdded)
        throw Error(QStringLiteral("Não foi possível terminar de imprimir o relatório %1").arg(m_name));
}

// Painting moves the pipeline's current row and does not put it back, so callers must not rely on
// its position afterwards.
void Report::paintPage(QPainter& painter, int pageNumber) const noexcept
{
    if (!m_pages)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF printable = printableRect();
    PaintContext context;
    context.bandWidth = printable.width();
    context.pageNumber = pageNumber;
    context.pageCount = m_pages->pageCount();
    context.printedAt = m_printedAt;
    for (const Placement& placement : m_pages->page(pageNumber)) {
        // Cleared for each placement, so a band without a row (negative index) never shows the
        // previous band's data.
        context.data = nullptr;
        if (placement.row >= 0 && dataPipeline) {
            try {
                dataPipeline->moveTo(placement.row);
                context.data = dataPipeline;
            } catch (const std::exception&) {
                // The whole band is left out. The painter has not been saved for this placement
                // yet, so save and restore stay paired.
                continue;
            }
        }
        context.sums = m_pages->sums(placement);
        BandLayout layout;
        try {
            layout = layOutBand(*placement.band, context);
        } catch (const std::exception&) {
            continue; // as an item that cannot be painted, below
        }
        // A band taller than a page is shown a slice per page: its items
        // move up by what earlier pages showed, and only the slice is drawn.
        const bool slice = placement.isSlice();
        // If earlier pages showed 280 mm of a band and the rest starts at y 0, bandTop is -280,
        // and an item 300 mm down the band lands 20 mm below the top margin.
        const double bandTop = placement.y - placement.offset;
        // A null rectangle tells the items that the band is whole; text items otherwise use it to
        // skip lines cut by the slice's edge.
        context.clip = slice ? mmToUnits(QRectF(printable.left(), printable.top() + placement.y, printable.width(),
                                                placement.height))
                             : QRectF();
        if (slice) {
            painter.save();
            painter.setClipRect(context.clip, Qt::IntersectClip);
        }
        for (std::size_t i = 0; i < placement.band->items.size(); ++i) {
            const auto& item = placement.band->items[i];
            if (!item->isVisible())
                continue;
            // boxes runs parallel to items, so hidden items are skipped by index and still count
            // in the numbering.
            const QRectF box = layout.boxes[i].translated(printable.left(), printable.top() + bandTop);
            const QRectF units = mmToUnits(box);
            if (slice && !units.intersects(context.clip))
                continue;
            try {
                item->paint(painter, units, context);
            } catch (const std::exception&) {
                // The bindings were checked when the pages were made; a
                // value that still cannot be shown is left out of the page
                // rather than ending the program from a paint event.
            }
        }
        if (slice)
            painter.restore();
    }
    painter.restore();
}

} // namespace pcp063::report
