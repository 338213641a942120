/*
 * Prints a small sample report to PDF and examines the file, checking that the archival setting
 * adds an output intent and an XMP packet with the given properties, and that an ordinary print
 * lacks both. The tests share a fixture with a temporary directory; a print writes to the report's
 * textFileName and the checks read the same path back. A file that passes gives an empty list of
 * findings, so other tests feed the checker an ordinary PDF and a handwritten one to show that it
 * does find things. The last test covers properties that make printing throw.
 */
#include <ctime>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "report/Report.h"
#include "tests/support/ArchivalPdf.h"
#include "tests/support/SampleReport.h"

using namespace pcp063;
using namespace pcp063::report;
using pcp063::test::SampleReport;
using pcp063::test::sampleRowsSql;

namespace {

using test::archivalFindings;
using test::ArchivalProperties;
using test::pdfInfo;
using test::toolOutput;

// The process's time zone for the life of the object.
class TimeZone {
public:
    // Both members read the old state before the body overwrites it. qgetenv gives an empty array
    // for an unset variable as well as for an empty one, so the flag keeps the two apart.
    explicit TimeZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library caches the zone; localtime_r need not look at TZ again, so the new value
        // takes hold for certain only after this call.
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

class PdfArchiveTest : public ::testing::Test {
protected:
    Database db{QStringLiteral("Data_Base")};
    // Removed with its files when the test ends, as each test gets a fixture object of its own.
    QTemporaryDir dir;

    // A small report of a few pages, titled with characters XML escapes.
    std::unique_ptr<SampleReport> sample(const QString& file)
    {
        auto made = std::make_unique<SampleReport>(sampleRowsSql(3, 12));
        made->report.printerDocumentName = QStringLiteral("Mapa <Abate> & \"Envio\" 01/2026");
        made->report.deviceType = QStringLiteral("PDFFile");
        made->report.textFileName = dir.filePath(file);
        return made;
    }
};

// The values exercise the round trip through XML: accented letters, markup characters, quotes and
// a line break. The same map is given to the report and to the checker.
const ArchivalProperties kRecord = {
    {QStringLiteral("numero"), QStringLiteral("42")},
    {QStringLiteral("empresa"), QStringLiteral("1 - Frigorífico <São João> & \"Filhos\"")},
    {QStringLiteral("periodo"), QStringLiteral("2026-11-01/2026-11-30")},
    {QStringLiteral("mapa"), QStringLiteral("abate")},
    {QStringLiteral("resumo"), QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")},
    {QStringLiteral("nota"), QStringLiteral("enviado ao SIGSIF\nsegunda linha")},
};

TEST_F(PdfArchiveTest, AnArchivalPdfIsPdfA1bWithItsFontsAndTheRecordInItsMetadataInAnyTimeZone)
{
    // The zones cover no offset, one behind UTC and one ahead by a half hour (+05:30), so sign and
    // minutes both matter. Each pass restores TZ and overwrites the previous file.
    for (const char* zone : {"UTC", "America/Sao_Paulo", "Asia/Kolkata"}) {
        TimeZone inZone(zone);
        auto made = sample(QStringLiteral("registro.pdf"));
        made->report.pdfArchive = PdfArchive{kRecord};
        ASSERT_TRUE(made->report.print());
        EXPECT_EQ(archivalFindings(made->report.textFileName, kRecord), QStringList()) << zone;
        // still the report: every page, with its texts
        EXPECT_EQ(pdfInfo(made->report.textFileName).value(QStringLiteral("Pages")),
                  QString::number(made->report.pageCount()));
        EXPECT_TRUE(toolOutput(QStringLiteral("pdftotext"), {made->report.textFileName, QStringLiteral("-")})
                        .contains(QStringLiteral("Mapa de Abate")));
    }
}

// The same checks on the ordinary PDF of the same report find what the
// archival mode adds: they can fail.
TEST_F(PdfArchiveTest, TheOrdinaryPdfStaysAsItWasAndIsNoArchive)
{
    auto made = sample(QStringLiteral("comum.pdf"));
    ASSERT_TRUE(made->report.print());
    const QStringList findings = archivalFindings(made->report.textFileName, kRecord);
    EXPECT_TRUE(findings.contains(QStringLiteral("no PDF/A output intent with an ICC profile")))
        << findings.join(u'\n').toStdString();
    EXPECT_TRUE(findings.contains(QStringLiteral("no XMP packet"))) << findings.join(u'\n').toStdString();
    // Searched in the joined text because a font finding goes on with the font's name, while
    // contains on the list matches whole entries only.
    EXPECT_FALSE(findings.join(u'\n').contains(QStringLiteral("font not embedded")));

    // An archive asked for once is not kept for the next ordinary PDF.
    made->report.pdfArchive = PdfArchive{kRecord};
    // Both prints write to the same path, so the last check sees only the file made after the
    // reset.
    ASSERT_TRUE(made->report.print());
    made->report.pdfArchive.reset();
    ASSERT_TRUE(made->report.print());
    EXPECT_TRUE(archivalFindings(made->report.textFileName, kRecord).contains(QStringLiteral("no XMP packet")));
}

// A font that is named and not embedded is what the font check looks for:
// a file that only names its font.
TEST_F(PdfArchiveTest, AFontOnlyNamedInThePdfIsFound)
{
    const QString path = dir.filePath(QStringLiteral("sem-fonte.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Object 4 names its BaseFont but has no font descriptor, hence no embedded font program.
    file.write("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
               "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
               "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
               "/Resources << /Font << /F1 4 0 R >> >> >>\nendobj\n"
               "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /LiberationSans >>\nendobj\n"
               "trailer\n<< /Root 1 0 R >>\n%%EOF\n");
    // Writes out what QFile still buffers before the checker opens the path.
    file.close();
    const QStringList findings = archivalFindings(path, kRecord);
    ASSERT_FALSE(findings.isEmpty());
    EXPECT_TRUE(findings.first().startsWith(QStringLiteral("font not embedded: LiberationSans")))
        << findings.join(u'\n').toStdString();
}

TEST_F(PdfArchiveTest, APropertyTheMetadataCannotHoldIsRefusedBeforeAnyFile)
{
    // In order: a leading digit, a space, a colon, a repeated name, and a BEL character in a
    // value. The line break in kRecord's nota is accepted, so not every control character is
    // refused.
    const struct {
        ArchivalProperties properties;
        const char* message;
    } cases[] = {
        {{{QStringLiteral("1numero"), QStringLiteral("1")}},
         "Os metadados do PDF não podem ter uma propriedade chamada \"1numero\""},
        {{{QStringLiteral("numero do registro"), QStringLiteral("1")}},
         "Os metadados do PDF não podem ter uma propriedade chamada \"numero do registro\""},
        {{{QStringLiteral("pcp:numero"), QStringLiteral("1")}},
         "Os metadados do PDF não podem ter uma propriedade chamada \"pcp:numero\""},
        {{{QStringLiteral("mapa"), QStringLiteral("abate")}, {QStringLiteral("mapa"), QStringLiteral("vendas")}},
         "Os metadados do PDF receberam a propriedade mapa duas vezes"},
        {{{QStringLiteral("nota"), QStringLiteral("sino\aalarme")}},
         "Os metadados do PDF não comportam o valor de nota: ele tem um caractere de controle"},
    };
    for (const auto& c : cases) {
        auto made = sample(QStringLiteral("recusado.pdf"));
        made->report.pdfArchive = PdfArchive{c.properties};
        try {
            made->report.print();
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // All cases share one file name, so a file left behind by one would also fail those after
        // it.
        EXPECT_FALSE(QFile::exists(made->report.textFileName)) << c.message;
    }
}

} // namespace
