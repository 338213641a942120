/*
 * Draws the page header and footer for the map reports and fills in the parts known only at print
 * time. buildPageFrame creates the items once, stacks the caption lines downwards and returns
 * where the map's own header items may start. fillPageFrame runs later and finds the items by
 * name, so it needs the same PageFrameLayout that built them. The caption helpers turn filter
 * values into the texts for captions that were created empty.
 */
#include "maps/PageFrame.h"

#include "db/U_TAVRO.h"
#include "db/ValueText.h"
#include "maps/MapFilters.h"
#include "report/Report.h"

namespace pcp063 {

using namespace report;

namespace {

const QColor kSilver(192, 192, 192);
constexpr double kLineHeight = 3.5;
constexpr double kLabelWidth = 30;    // right-aligned fixed labels end here
constexpr double kCaptionLeft = 31;
constexpr double kFilterCaptionWidth = 84.7;

// Returns a reference to the label held by the band, so that a caller can go on styling it, as
// buildPageFrame does with the SIF number.
Label& italicLabel(Band& band, const QString& name, const QRectF& mm, const QString& text, Qt::Alignment alignment)
{
    auto& label = band.add<Label>(name, mm, text);
    label.font.italic = true;
    label.alignment = alignment;
    return label;
}

// The fixed label ends at 30 mm and the caption starts at 31 mm, so the lines align in two
// columns. The caption stays empty until setCaption fills it under captionName.
void addCaptionLine(Band& header, double top, const QString& labelName, const QString& label,
                    const QString& captionName, double captionWidth)
{
    italicLabel(header, labelName, QRectF(0, top, kLabelWidth, kLineHeight), label, Qt::AlignRight);
    italicLabel(header, captionName, QRectF(kCaptionLeft, top, captionWidth, kLineHeight), QString(), Qt::AlignLeft);
}

void buildPageFooter(Report& report, const PageFrameLayout& layout)
{
    const double width = report.printableRect().width();
    const bool landscape = report.orientation == QPageLayout::Landscape;
    Band& footer = report.pageFooter;
    footer.height = 5;
    footer.add<Line>(QStringLiteral("ppLineRodape"), QRectF(0, 0.5, width, 1));
    footer.add<Label>(QStringLiteral("ppLabelMorvelin"), QRectF(0, 1.2, 40, kLineHeight),
                      QStringLiteral("MORVELIN Software"));
    auto& user = footer.add<Label>(layout.userLabelName, QRectF(width / 2 - 70, 1.2, 65, kLineHeight),
                                   QStringLiteral("Usuário:"));
    user.alignment = Qt::AlignRight;
    // In portrait the user label ends 5 mm left of the middle and the issue time starts at the
    // middle: on a width of 190, at 90 and 95. Landscape uses a fixed place instead.
    const double issueLeft = landscape ? 184 : width / 2;
    footer.add<Label>(QStringLiteral("ppLabelEmissao"), QRectF(issueLeft, 1.2, 12, kLineHeight),
                      QStringLiteral("Emissão:"));
    footer.add<SystemField>(QStringLiteral("ppSystemEmissao"), QRectF(issueLeft + 12, 1.2, 30, kLineHeight),
                            SystemField::Kind::PrintDateTime);
    if (layout.pageLabel.isEmpty())
        return; // a listing without page numbers
    auto& pageLabel = footer.add<Label>(QStringLiteral("ppLabelPagina"), QRectF(width - 26, 1.2, 16, kLineHeight),
                                        layout.pageLabel);
    pageLabel.alignment = Qt::AlignRight;
    // The small bold type belongs to the default label text; a layout with another text keeps the
    // label's font as created.
    if (layout.pageLabel == QStringLiteral("Página:")) {
        pageLabel.font.pointSize = 6;
        pageLabel.font.bold = true;
    }
    auto& page = footer.add<SystemField>(QStringLiteral("ppSystemPagina"), QRectF(width - 10, 1.2, 10, kLineHeight),
                                         SystemField::Kind::PageNumber);
    page.alignment = Qt::AlignRight;
    page.font.bold = true;
}

} // namespace

double buildPageFrame(Report& report, const PageFrameLayout& layout)
{
    const double width = report.printableRect().width();
    Band& header = report.pageHeader;

    auto& logo = header.add<Image>(layout.logoName, QRectF(3.2, 0.8, 37.6, 23.5));
    // 0 means that the picture has not been tried yet; fillPageFrame tests this and sets it to 1.
    logo.tag = 0;
    auto& title = header.add<Label>(QStringLiteral("ppLabelTitulo"), QRectF(width - 150, 19.5, 150, 5), layout.title);
    title.font.pointSize = 12;
    title.font.bold = true;
    title.alignment = Qt::AlignRight;
    header.add<Line>(QStringLiteral("ppLineSuperior"), QRectF(0, 24.9, width, 1));

    italicLabel(header, QStringLiteral("ppLabelEmpresa"), QRectF(0, 26.5, kLabelWidth, kLineHeight),
                QStringLiteral("Empresa:"), Qt::AlignRight);
    italicLabel(header, layout.companyCaptionName, QRectF(kCaptionLeft, 26.5, 130.4, kLineHeight), QString(),
                Qt::AlignLeft);
    if (!layout.sifLabelName.isEmpty()) {
        auto& sif = italicLabel(header, layout.sifLabelName, QRectF(width - 40, 26.3, 40, kLineHeight),
                                QStringLiteral("SIF:"), Qt::AlignRight);
        sif.font.bold = layout.boldSif;
    }
    auto& code = header.add<Label>(QStringLiteral("ppLabelPCP063"), QRectF(width - 10.6, 30.3, 10.6, 4),
                                   QStringLiteral("PCP063"));
    code.font.pointSize = 8;
    code.font.bold = true;
    code.alignment = Qt::AlignHCenter;
    code.transparent = false;
    code.background = kSilver;

    // The first line under the company starts at 26.5 + 3.5 = 30. A line moves top down only when
    // it is present, so an absent period leaves no gap.
    double top = 26.5 + kLineHeight;
    for (const FrameFilterLine& line : layout.linesAbovePeriod) {
        addCaptionLine(header, top, line.labelName, line.label, line.captionName, kFilterCaptionWidth);
        top += kLineHeight;
    }
    if (!layout.periodCaptionName.isEmpty()) {
        addCaptionLine(header, top, QStringLiteral("ppLabelPeriodo"), layout.periodLabel, layout.periodCaptionName,
                       kFilterCaptionWidth);
        top += kLineHeight;
    }
    for (const FrameFilterLine& line : layout.linesBelowPeriod) {
        addCaptionLine(header, top, line.labelName, line.label, line.captionName, kFilterCaptionWidth);
        top += kLineHeight;
    }
    buildPageFooter(report, layout);
    // The lower limit keeps the map's items clear of the PCP063 box, which ends at 30.3 + 4 =
    // 34.3; the result is at least 35.5. With a period and three filter lines, top is 30 + 4 x 3.5
    // = 44 and the result 45.
    return std::max(top, 34.5) + 1;
}

// The user and the SIF number are written anew on each call, so they follow the company passed in,
// while the logo is kept.
void fillPageFrame(Report& report, const PageFrameLayout& layout, double codigoEmpresa)
{
    setCaption(report, layout.userLabelName, QStringLiteral("Usuário: ") + UsuarioBanco());

    // The logo is read once per image for the life of the form, and a logo
    // that cannot be read leaves the box empty.
    if (auto* logo = report.find<Image>(layout.logoName); logo && logo->isVisible() && logo->tag == 0) {
        // Set before the read, so a failed attempt counts as well. An image hidden at this point
        // keeps 0 and can still be loaded by a later call.
        logo->tag = 1;
        logo->picture = LogoEmpresa();
    }

    if (layout.sifLabelName.isEmpty())
        return; // a listing without the plant's SIF number
    // A company without a SIF number gets the label's design text back, not
    // the number of a company printed before it.
    const QVariant sif = BuscaValor(QStringLiteral("TAVRO_FIS.EMPRESA"), QStringLiteral("SIF"),
                                    QStringLiteral("CODIGO_EMPRESA"), QString(), codigoEmpresa);
    setCaption(report, layout.sifLabelName,
               sif.isNull() ? QStringLiteral("SIF:") : QStringLiteral("SIF: ") + shortestNumber(sif.toDouble()));
}

void setCaption(Report& report, const QString& name, const QString& text)
{
    if (auto* label = report.find<Label>(name))
        label->setCaption(text);
}

QString periodCaption(const MapFilters& filters)
{
    return dayText(filters.dataInicial) + QStringLiteral(" à ") + dayText(filters.dataFinal);
}

QString codeCaption(double value, const QString& label)
{
    // 0 is the filters' sign for no choice, so it is not printed as a code.
    if (value == 0)
        return label;
    return shortestNumber(value) + QStringLiteral(" - ") + label;
}

} // namespace pcp063
