// What a report prints of the database's text: every character that would
// act unseen on the page (a control character, a bidirectional override, a
// line break in a text) is written out where it stands.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "db/Database.h"
#include "db/Query.h"
#include "report/DataSource.h"
#include "report/Report.h"

using namespace pcp063;
using namespace pcp063::report;

namespace {

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A record's note that erases its line and writes a false one; a title for
// the terminal, a line break and a right-to-left override; a lot whose
// name breaks a line and hides what follows; a company's name of ordinary
// letters and a tab, a zero width space and a C1 control.
const char* const kHostileText = R"(
SELECT E'ok\r\033[2K' || 'abate' AS nota,
       E'um\ndois ' || U&'\202E' || 'fdp.gpj' || E'\033]0;titulo\007' AS obs,
       E'Lote 7\nDocumentos: Lote 8\033[8m' AS lote,
       E'Frigor\u00edfico S\u00e3o Jo\u00e3o \u00aa \u00ba \u20ac' AS empresa,
       E'Planta\tNorte' || U&'\200B\009B' AS rotulo)";

TEST(ReportShownText, EveryFieldAndCaptionFromTheDatabasePrintsWhatWouldActUnseenWrittenOut)
{
    Database db{QStringLiteral("Data_Base")};
    Query query;
    query.setSqlText(QString::fromLatin1(kHostileText));
    query.open();
    const auto value = [&](const char* name) { return query.field(QString::fromLatin1(name)).asString(); };
    // The rows as the audit reports build them from what they read: texts,
    // and lines of the report's own with the database's values in them.
    TableDataSource rows({QStringLiteral("NOTA"), QStringLiteral("OBS"), QStringLiteral("LINHAS")});
    rows.append({value("nota"), value("obs"),
                 QStringList{QStringLiteral("Mapa: 03/11/2026"), QStringLiteral("Documentos: ") + value("lote")}});
    Report report{QStringLiteral("ppTextos")};
    report.dataPipeline = &rows;
    report.pageHeader.height = 8;
    // A caption the report fills from the database, as the company's name.
    report.pageHeader.add<Label>(QStringLiteral("ppEmpresa"), QRectF(0, 1, 180, 5), QString())
        .setCaption(value("empresa") + u' ' + value("rotulo"));
    report.detail.height = 30;
    report.detail.add<DataText>(QStringLiteral("ppDBNota"), QRectF(0, 0, 180, 5), QStringLiteral("NOTA"));
    report.detail.add<DataMemo>(QStringLiteral("ppDBObs"), QRectF(0, 8, 180, 5), QStringLiteral("OBS"));
    report.detail.add<DataMemo>(QStringLiteral("ppDBLinhas"), QRectF(0, 16, 180, 5), QStringLiteral("LINHAS"));
    QTemporaryDir dir;
    report.deviceType = QStringLiteral("PDFFile");
    report.textFileName = dir.filePath(QStringLiteral("textos.pdf"));
    ASSERT_TRUE(report.print());

    const QString printed = pdfText(report.textFileName);
    const QStringList expected = {
        // the caption: ordinary text as it is, then the value written out
        QStringLiteral("Frigorífico São João ª º € Planta\\tNorte\\u200b\\x9b"),
        // a data field
        QStringLiteral("ok\\r\\x1b[2Kabate"),
        // a memo of a text: its line break written out, on one line
        QStringLiteral("um\\ndois \\u202efdp.gpj\\x1b]0;titulo\\x07"),
    };
    for (const QString& text : expected)
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " in\n" << printed.toStdString();
    // A memo of lines: each on a line of its own, the value in one of them
    // one text.
    EXPECT_TRUE(printed.contains(QRegularExpression(
        QStringLiteral("\\n *Mapa: 03/11/2026 *\\n *Documentos: Lote 7\\\\nDocumentos: Lote 8\\\\x1b\\[8m *\\n"))))
        << printed.toStdString();
}

} // namespace
