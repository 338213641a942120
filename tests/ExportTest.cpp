/*
 * Exports a small query to XLSX and PDF files and reads the spreadsheets back cell by cell, so
 * most checks are made on the file itself. The fixture opens the query; a test then calls an
 * export directly or clicks through a dialog, and compares the parsed sheets with the rows.
 * Scripted dialogs stand in for the user: answers are queued before the call that asks, and
 * messages and opened links are recorded to be checked afterwards. Dates are compared as day
 * counts rounded to six decimals, because the sheet holds them as floating-point numbers.
 */
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "forms/C_Print_Form5.h"
#include "forms/U_Export_Excel.h"
#include "forms/U_RelatorioExportar.h"
#include "tests/support/SampleReport.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/XlsxReader.h"

using namespace pcp063;
using pcp063::test::readXlsx;
using pcp063::test::XlsxCell;

namespace {

// Rows of every kind a map's query returns, a null among them.
const QString kRowsOfEveryKind = QStringLiteral(
    "select CAST(v.peso AS numeric(15,3)) as peso, CAST(v.n AS integer) as lotes, CAST(v.n AS smallint) as curto, "
    "v.dia as dia, v.hora as hora, v.nome as nome from (values "
    "(1234.5, 7, date '2026-11-03', timestamp '2026-11-03 08:30:00', 'Frigorífico'), "
    "(NULL, 8, date '2026-11-04', timestamp '2026-11-04 00:00:00', NULL)) "
    "as v(peso, n, dia, hora, nome)");

// Members are built in the order written and destroyed in reverse, so the database outlives the
// query, and the scripted dialogs outlive the form.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        query.setSqlText(kRowsOfEveryKind);
        query.open();
    }
    // A missing reference gives a default XlsxCell, so a lost cell fails a comparison instead of
    // dereferencing end(). The result can't tell a missing cell from an empty one; tests that need
    // an absent cell ask cells.count() instead.
    static XlsxCell cell(const test::XlsxSheetContents& sheet, const char* ref)
    {
        const auto found = sheet.cells.find(QString::fromLatin1(ref));
        return found == sheet.cells.end() ? XlsxCell{} : found->second;
    }

    Database db{QStringLiteral("Data_Base")};
    test::ScriptedDialogService dialogs;
    QTemporaryDir dir;
    Query query;
    TF_Print_Form5 form;
};

// XLSX dates are days since 1899-12-30, written with up to 17 digits.
QString serial(const QDateTime& when)
{
    // The time of day is the fraction of a day, over 86400000 ms. For 2026-11-03 08:30 that is
    // 46329 days plus 30600000 / 86400000 = 0.354167, giving "46329.354167".
    const double days = QDate(1899, 12, 30).daysTo(when.date()) + when.time().msecsSinceStartOfDay() / 86400000.0;
    return QString::number(days, 'f', 6);
}
// Brings a number read from the file to the same six decimals as serial(), so digits lost or added
// by floating point don't matter. Text that is no number becomes "0.000000", so the cell type has
// to be checked separately.
QString rounded(const QString& value)
{
    return QString::number(value.toDouble(), 'f', 6);
}

TEST_F(ExportTest, ASpreadsheetOfAQueryKeepsNumbersAsNumbersAndDatesAsDates)
{
    // The format is set on the open query and has to survive the close and reopen, since A2 is
    // expected to carry it.
    query.setFieldDisplayFormat(QStringLiteral("peso"), QStringLiteral("#,0.000;-#,0.000"));
    query.close();
    query.open();
    const QString path = dir.filePath(QStringLiteral("relatorio.xlsx"));
    dialogs.messageAnswers = {Yes};
    form.exportar_excel2(query, path);

    const auto sheets = readXlsx(path);
    // An ASSERT, because sheets[0] is read next and a missing sheet has to end the test here.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Relatório"));
    const auto& s = sheets[0];
    for (const auto& [ref, name] : {std::pair{"A1", "peso"}, std::pair{"B1", "lotes"}, std::pair{"C1", "curto"},
                                    std::pair{"D1", "dia"}, std::pair{"E1", "hora"}, std::pair{"F1", "nome"}})
        EXPECT_EQ(cell(s, ref).value, QString::fromLatin1(name)) << ref;
    // What row 2, and E3 of row 3, should hold: "n" is a numeric cell and "s" a text cell. E2 and
    // E3 are the same timestamp column, yet E3 falls at midnight and gets the date format without
    // a time, so the format is chosen by the value and not by the column.
    struct Expected {
        const char* ref;
        const char* type;
        QString value;
        const char* format;
    } expected[] = {
        {"A2", "n", QStringLiteral("1234.5"), "#,0.000;-#,0.000"},
        {"B2", "n", QStringLiteral("7"), "0"},
        {"C2", "s", QStringLiteral("7"), "General"}, // a 16-bit integer goes as its text
        {"D2", "n", serial(QDate(2026, 11, 3).startOfDay()), "dd/mm/yyyy"},
        {"E2", "n", serial(QDateTime(QDate(2026, 11, 3), QTime(8, 30))), "dd/mm/yyyy hh:mm:ss"},
        {"F2", "s", QStringLiteral("Frigorífico"), "General"},
        {"E3", "n", serial(QDate(2026, 11, 4).startOfDay()), "dd/mm/yyyy"},
    };
    for (const Expected& e : expected) {
        const XlsxCell c = cell(s, e.ref);
        EXPECT_EQ(c.type, QString::fromLatin1(e.type)) << e.ref;
        // Text is compared exactly and numbers after rounding. The branch follows the type found
        // in the file; a wrong type has already been reported by the check above.
        if (c.type == QStringLiteral("n"))
            EXPECT_EQ(rounded(c.value), rounded(e.value)) << e.ref;
        else
            EXPECT_EQ(c.value, e.value) << e.ref;
        EXPECT_EQ(c.format, QString::fromLatin1(e.format)) << e.ref;
    }
    EXPECT_EQ(s.cells.count(QStringLiteral("A3")), 0u); // null: no cell
    EXPECT_EQ(s.cells.count(QStringLiteral("F3")), 0u);

    // The opened link is recorded in requests but not counted by messages(), so the closing
    // question is the single message.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"));
    EXPECT_EQ(dialogs.requests.back().kind, QStringLiteral("url")); // opened on Yes
}

TEST_F(ExportTest, ASpreadsheetThatCannotBeWrittenEndsInTheOneMessage)
{
    // The folders don't exist below the temporary one, so the file can't be created. A count of
    // one also shows that the question about viewing the spreadsheet isn't asked after a failure.
    form.exportar_excel2(query, dir.filePath(QStringLiteral("no/such/folder/relatorio.xlsx")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].messageKind, MessageKind::Information);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado "
                                                         "o programa: Office ou OpenOffice."));
}

// exportar_excel decides a cell's type from its text, where exportar_excel2 goes by the field's
// type. The 16-bit "7" in column C shows the difference: text there, a number here.
TEST_F(ExportTest, TheWorkbookExportTypesCellsByTheirTextAndWidensColumns)
{
    const QString path = dir.filePath(QStringLiteral("pasta.xlsx"));
    form.exportar_excel(query, path, 5);
    const auto sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& s = sheets[0];
    EXPECT_EQ(cell(s, "A1").value, QStringLiteral("peso"));
    EXPECT_EQ(cell(s, "A2").type, QStringLiteral("n"));
    EXPECT_EQ(cell(s, "A2").value, QStringLiteral("1234.5"));
    EXPECT_EQ(cell(s, "C2").type, QStringLiteral("n")); // "7" reads as a number here
    EXPECT_EQ(rounded(cell(s, "D2").value), serial(QDate(2026, 11, 3).startOfDay()));
    EXPECT_EQ(rounded(cell(s, "E2").value), serial(QDateTime(QDate(2026, 11, 3), QTime(8, 30))));
    EXPECT_EQ(s.cells.count(QStringLiteral("F2")), 0u); // only the first 5 columns
    // widths in characters (the file adds the cell padding): "03/11/2026
    // 08:30:00" + 10 for the time column; the default for the narrow one
    EXPECT_NEAR(s.widths.at(5), 29.71, 0.01);
    // Widths are keyed by column number from 1, so 5 is E (hora) and 2 is B (lotes). The timestamp
    // text has 19 characters: 19 + 10 = 29, and 0.71 of padding makes 29.71.
    EXPECT_NEAR(s.widths.at(2), 9.14, 0.01);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Relatório exportado com sucesso"));

    // no rows: no heading row either; an existing file is asked about first
    Query none;
    none.setSqlText(QStringLiteral("select 1 as um where false"));
    none.open();
    dialogs.messageAnswers = {Yes};
    // The path still holds the first export. Empty cells therefore prove two things: Yes let the
    // old sheet be replaced, and a query without rows writes no headings.
    form.exportar_excel(none, path, 0);
    EXPECT_TRUE(readXlsx(path)[0].cells.empty());
    dialogs.messageAnswers = {No};
    // This query does have rows, so a sheet that is still empty shows that No left the file alone.
    form.exportar_excel(query, path, 0);
    EXPECT_TRUE(readXlsx(path)[0].cells.empty());
    EXPECT_EQ(dialogs.messages().back().messageKind, MessageKind::Warning);
}

TEST_F(ExportTest, TheDatasetDialogMovesColumnsAndWritesTwoSheetsIntoOneWorkbook)
{
    // The tag selects how the dialog writes a field. Here 1 sends nome through onMascarar, 2
    // writes peso as a number and 3 writes dia as a date serial, while the untagged lotes goes out
    // as text.
    query.setFieldTag(QStringLiteral("peso"), 2);
    query.setFieldDisplayFormat(QStringLiteral("peso"), QStringLiteral("#,0.000;-#,0.000"));
    query.setFieldTag(QStringLiteral("dia"), 3);
    query.setFieldTag(QStringLiteral("nome"), 1);
    TF_Export_Excel dialog;
    dialog.DataSet1 = &query;
    // Gives one asterisk per character, so "Frigorífico" turns into eleven of them.
    dialog.onMascarar = [](const QString& text, bool mask) { return mask ? QString(text.size(), u'*') : text; };
    dialog.show();
    EXPECT_EQ(dialog.edNomDst->text(), QStringLiteral("Planilha"));
    ASSERT_EQ(dialog.lbOrigem->count(), 6);
    // Nothing can be exported while the destination list is empty.
    EXPECT_FALSE(dialog.B_OK->isEnabled());

    // several selected together arrive in reverse order; ">>" keeps the order
    for (int row : {0, 3, 5})
        dialog.lbOrigem->item(row)->setSelected(true);
    // Rows 0, 3 and 5 are peso, dia and nome; they arrive as nome, dia, peso, which sets the
    // column order A to C of the sheets below.
    dialog.SpeedButton1->click();
    auto texts = [](QListWidget* list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t.append(list->item(i)->text());
        return t;
    };
    EXPECT_EQ(texts(dialog.lbDestino),
              (QStringList{QStringLiteral("nome"), QStringLiteral("dia"), QStringLiteral("peso")}));
    EXPECT_EQ(dialog.lbOrigem->currentRow(), 0);
    EXPECT_TRUE(dialog.B_OK->isEnabled());

    // Unchecked, both exports go to the same workbook. The first writes three columns; the second
    // writes six, after the remaining fields have been moved.
    dialog.ckNovoDst->setChecked(false);
    dialog.B_OK->click();
    dialog.SpeedButton2->click();
    EXPECT_EQ(texts(dialog.lbDestino).mid(3),
              (QStringList{QStringLiteral("lotes"), QStringLiteral("curto"), QStringLiteral("hora")}));
    EXPECT_FALSE(dialog.SpeedButton1->isEnabled());
    dialog.B_OK->click();

    const auto sheets = readXlsx(dialog.workbookPath());
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Planilha1"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Planilha2"));
    // Columns A to C are common to both sheets. D exists in the second sheet alone, so it is
    // checked after the loop.
    for (const auto& s : sheets) {
        EXPECT_EQ(cell(s, "A1").value, QStringLiteral("nome"));
        EXPECT_TRUE(cell(s, "A1").bold);
        EXPECT_EQ(cell(s, "A2").value, QStringLiteral("***********")); // tag 1: masked
        EXPECT_EQ(rounded(cell(s, "B2").value), serial(QDate(2026, 11, 3).startOfDay()));
        EXPECT_EQ(cell(s, "C2").format, QStringLiteral("#,0.000;-#,0.000"));
        EXPECT_EQ(cell(s, "C3").value, QStringLiteral("0")); // tag 2 reads a null as 0
    }
    EXPECT_EQ(cell(sheets[1], "D2").type, QStringLiteral("s")); // no tag: the text
    EXPECT_EQ(dialog.ContPlan, 2);
    EXPECT_EQ(dialog.Gauge1->value(), 2);
    const auto opened = std::count_if(dialogs.requests.begin(), dialogs.requests.end(),
                                      [](const auto& r) { return r.kind == QStringLiteral("url"); });
    EXPECT_EQ(opened, 2);

    // with "Nova pasta" each export starts a workbook; the numbering goes on
    const QString first = dialog.workbookPath();
    dialog.ckNovoDst->setChecked(true);
    // An empty name falls back to "Plan". ContPlan was 2 and goes on to 3, hence "Plan3" in a
    // workbook of its own.
    dialog.edNomDst->clear();
    dialog.B_OK->click();
    EXPECT_NE(dialog.workbookPath(), first);
    const auto fresh = readXlsx(dialog.workbookPath());
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].name, QStringLiteral("Plan3"));
}

TEST_F(ExportTest, TheDatasetDialogNamesColumnsAsTheStatementWritesThem)
{
    Query map;
    // PostgreSQL folds unquoted names to lower case, so the result set alone would give
    // "quantidade" and "peso_total". The spelling has to come from the statement's outer select
    // list, and not from the lower-case alias inside the WITH.
    map.setSqlText(QStringLiteral("WITH d AS (SELECT 1 AS quantidade)\n"
                                  "SELECT d.quantidade AS QUANTIDADE, 2 AS Peso_Total, 3 AS \"Código\", 4 AS dia\n"
                                  "  FROM d"));
    map.open();
    TF_Export_Excel dialog;
    dialog.DataSet1 = &map;
    dialog.show();
    QStringList names;
    for (int i = 0; i < dialog.lbOrigem->count(); ++i)
        names << dialog.lbOrigem->item(i)->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("QUANTIDADE"), QStringLiteral("Peso_Total"), QStringLiteral("Código"),
                                  QStringLiteral("dia")}));
}

TEST_F(ExportTest, ASheetNameTheFormatRefusesIsRefusedBeforeItJoinsTheWorkbook)
{
    TF_Export_Excel dialog;
    dialog.DataSet1 = &query;
    dialog.show();
    // Moves all the columns over, as B_OK is disabled without one and clicking a disabled button
    // does nothing.
    dialog.SpeedButton2->click();
    dialog.ckNovoDst->setChecked(false);
    struct Case {
        QString name;
        int contPlan; // before the export
        bool refused;
    };
    // The number ContPlan + 1 is appended to the name before it is judged. XLSX sheet names can't
    // contain "/", "[" or "]", can't start with an apostrophe and hold at most 31 characters; the
    // long name has 34 before its number.
    const Case cases[] = {
        {QStringLiteral("Pesos/Lotes"), 0, true},
        {QStringLiteral("Mapa [Abate]"), 0, true},
        {QStringLiteral("Mapa de abate por município e lote"), 0, true},
        {QStringLiteral("'Abate"), 0, true},
        {QStringLiteral("Abate"), 0, false}, // "Abate1"
        {QStringLiteral("ABATE"), 0, true},  // "ABATE1" again, whatever the case
        {QStringLiteral("Abate"), 1, false}, // "Abate2"
    };
    for (const Case& c : cases) {
        // messages() is drawn from requests, so clearing them makes the count below belong to this
        // case alone.
        dialogs.requests.clear();
        dialog.ContPlan = c.contPlan;
        dialog.edNomDst->setText(c.name);
        dialog.B_OK->click();
        const auto shown = dialogs.messages();
        EXPECT_EQ(shown.size(), c.refused ? 1u : 0u) << c.name.toStdString();
        // A refused name must not use up a number, otherwise the next sheet would skip one.
        EXPECT_EQ(dialog.ContPlan, c.refused ? c.contPlan : c.contPlan + 1) << c.name.toStdString();
    }
    const auto sheets = readXlsx(dialog.workbookPath());
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Abate1"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Abate2"));
}

TEST_F(ExportTest, TheReportExportDialogChecksThePathAndAddsPdfsExtension)
{
    test::SampleReport sample(test::sampleRowsSql(1, 3));
    TF_RelatorioExportar dialog;
    // The two outputs have separate sources: the spreadsheet takes its rows from Q_Registro, and
    // the PDF is printed from ppRelatorio.
    dialog.Q_Registro = &query;
    dialog.ppRelatorio = &sample.report;
    dialog.show();
    EXPECT_EQ(dialog.B_Localiza->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(dialog.cxComboFormaExportar->currentIndex(), 0);
    EXPECT_TRUE(dialog.b_detalhe->isHidden());

    dialog.B_Localiza->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));

    const QString base = dir.filePath(QStringLiteral("mapa"));
    // Plays the save dialog by adding the suffix it is offered, which is "xlsx" while the first
    // format is selected.
    dialogs.onSaveFile = [&](const QString&, const QString& suffix) { return base + u'.' + suffix; };
    dialog.b_arquivo->click();
    EXPECT_EQ(dialog.caminho->text(), base + QStringLiteral(".xlsx"));
    // The path chosen for a spreadsheet stays in the box when the format changes. The PDF export
    // appends to it and doesn't replace the ending, so "mapa.xlsx" becomes "mapa.xlsx.pdf".
    dialog.cxComboFormaExportar->setCurrentIndex(1);
    dialog.B_Localiza->click();
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".xlsx.pdf")));

    dialog.caminho->setText(base);
    dialog.cxComboFormaExportar->setCurrentIndex(0);
    // Declines to view the finished spreadsheet.
    dialogs.messageAnswers = {No};
    dialog.B_Localiza->click();
    EXPECT_EQ(readXlsx(base)[0].name, QStringLiteral("Relatório")); // the path as typed
}

} // namespace
