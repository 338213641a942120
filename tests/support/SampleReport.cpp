/*
 * Builds a complete grouped report in code and the SQL that feeds it. The constructor opens the
 * query, puts a data source over it, hands that to the report and then fills the bands from page
 * header to page footer. Bands refer to the data by column name, so any SQL given must yield DATA,
 * SEQUENCIA, CIDADE, SEXO and PESO. sampleRowsSql() returns such a statement with predictable
 * values.
 */
#include "tests/support/SampleReport.h"

namespace pcp063::test {

using namespace report;

SampleReport::SampleReport(const QString& sql, QPageLayout::Orientation orientation)
{
    query.setSqlText(sql);
    query.open();
    // The report gets only a plain pointer to this source, and the source works on `query`. The
    // members are declared as query, data, report, so they are destroyed in the opposite order and
    // neither outlives what it uses.
    data = std::make_unique<QueryDataSource>(query);
    report.dataPipeline = data.get();
    report.orientation = orientation;
    // Read once the orientation is set: the full-width lines and the items at the right edge are
    // placed from it.
    const double width = report.printableRect().width();

    Band& header = report.pageHeader;
    header.height = 30;
    auto& title = header.add<Label>(QStringLiteral("ppTitle"), QRectF(width - 100, 8, 100, 6),
                                    QStringLiteral("Mapa de Abate"));
    title.font.pointSize = 12;
    title.font.bold = true;
    title.alignment = Qt::AlignRight;
    header.add<Line>(QStringLiteral("ppLine1"), QRectF(0, 15, width, 1));
    auto& empresa = header.add<Label>(QStringLiteral("ppLabelEmpresa"), QRectF(0, 17, 25, 4), QStringLiteral("Empresa:"));
    empresa.font.italic = true;
    empresa.alignment = Qt::AlignRight;
    auto& caption = header.add<Label>(QStringLiteral("rlblEmpresa"), QRectF(26, 17, 130, 4), QString());
    caption.font.italic = true;
    auto& code = header.add<Label>(QStringLiteral("ppCode"), QRectF(width - 10.6, 17, 10.6, 4), QStringLiteral("PCP063"));
    code.font.pointSize = 8;
    code.font.bold = true;
    code.alignment = Qt::AlignHCenter;
    code.transparent = false;
    code.background = QColor(192, 192, 192);
    auto& check = header.add<CheckBox>(QStringLiteral("myCkAbertos"), QRectF(0, 23, 40, 4), QStringLiteral("Abertos"));
    check.checked = true;
    header.add<CheckBox>(QStringLiteral("myCkEncerrados"), QRectF(40, 23, 40, 4), QStringLiteral("Encerrados"));
    header.add<Line>(QStringLiteral("ppLine2"), QRectF(0, 29, width, 1));

    Group& day = report.addGroup(QStringLiteral("ppGroupData"), QStringLiteral("DATA"));
    day.header.height = 10;
    // The bar covers 0 to 5 of the band's height and is added before the label and date that lie
    // on it.
    day.header.add<Shape>(QStringLiteral("ppShapeData"), QRectF(0, 0, width, 5)).fill = QColor(192, 192, 192);
    auto& dayLabel = day.header.add<Label>(QStringLiteral("ppLabelData"), QRectF(1, 1, 20, 4), QStringLiteral("Data Abate:"));
    dayLabel.font.bold = true;
    day.header.add<DataText>(QStringLiteral("ppDBData"), QRectF(22, 1, 30, 4), QStringLiteral("DATA"));
    // The first three captions start at the x of their detail columns, 0, 15 and 100; the weight's
    // starts at 150, inside its column of 140 to 185. Move them together with the detail items
    // below.
    for (auto [name, x, text] : {std::tuple{"ppH1", 0.0, "Lote"}, std::tuple{"ppH2", 15.0, "Municipio - UF"},
                                 std::tuple{"ppH3", 100.0, "Categoria"}, std::tuple{"ppH4", 150.0, "Peso"}}) {
        auto& h = day.header.add<Label>(QString::fromLatin1(name), QRectF(x, 6, 40, 4), QString::fromUtf8(text));
        h.font.bold = true;
    }
    auto& sumLabel = day.footer.add<Label>(QStringLiteral("ppLabelSoma"), QRectF(100, 1, 30, 4), QStringLiteral("Soma"));
    sumLabel.font.bold = true;
    day.footer.height = 6;
    // Same left edge, width, format and alignment as ppDBPeso and ppSumTotal, so that the day's
    // sum and the total line up under the weights.
    auto& daySum = day.footer.add<SumField>(QStringLiteral("ppSumDia"), QRectF(140, 1, 45, 4), QStringLiteral("PESO"));
    daySum.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    // Must match the name given to addGroup() above. ppSumTotal names no group, as it sums the
    // whole report.
    daySum.resetGroup = QStringLiteral("ppGroupData");
    daySum.alignment = Qt::AlignRight;
    daySum.font.bold = true;

    Band& detail = report.detail;
    detail.height = 4;
    auto& seq = detail.add<DataText>(QStringLiteral("ppDBSeq"), QRectF(0, 0, 12, 4), QStringLiteral("SEQUENCIA"));
    seq.alignment = Qt::AlignRight;
    // A memo rather than a DataText, because the long town names need more than one line in this
    // width.
    detail.add<DataMemo>(QStringLiteral("ppDBCidade"), QRectF(15, 0, 80, 4), QStringLiteral("CIDADE"));
    detail.add<DataText>(QStringLiteral("ppDBSexo"), QRectF(100, 0, 40, 4), QStringLiteral("SEXO"));
    auto& peso = detail.add<DataText>(QStringLiteral("ppDBPeso"), QRectF(140, 0, 45, 4), QStringLiteral("PESO"));
    peso.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    peso.alignment = Qt::AlignRight;

    Band& summary = report.summary;
    summary.height = 6;
    auto& total = summary.add<Label>(QStringLiteral("ppTotal"), QRectF(0, 1, 20, 4), QStringLiteral("TOTAL"));
    total.font.pointSize = 6;
    total.font.bold = true;
    auto& grand = summary.add<SumField>(QStringLiteral("ppSumTotal"), QRectF(140, 1, 45, 4), QStringLiteral("PESO"));
    grand.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    grand.alignment = Qt::AlignRight;
    grand.font.bold = true;

    Band& footer = report.pageFooter;
    footer.height = 4;
    footer.add<Line>(QStringLiteral("ppLine3"), QRectF(0, 0, width, 1));
    footer.add<Label>(QStringLiteral("ppMaker"), QRectF(0, 0.5, 40, 3.5), QStringLiteral("MORVELIN Software"));
    footer.add<Label>(QStringLiteral("ppUser"), QRectF(60, 0.5, 50, 3.5), QStringLiteral("Usuário:"));
    footer.add<Label>(QStringLiteral("ppEmissao"), QRectF(115, 0.5, 15, 3.5), QStringLiteral("Emissão:"));
    footer.add<SystemField>(QStringLiteral("ppDate"), QRectF(130, 0.5, 35, 3.5), SystemField::Kind::PrintDateTime);
    // Right-aligned up to width - 10, exactly where the page number's field begins.
    auto& pageLabel = footer.add<Label>(QStringLiteral("ppPageLabel"), QRectF(width - 25, 0.5, 15, 3.5),
                                        QStringLiteral("Página: "));
    pageLabel.alignment = Qt::AlignRight;
    auto& page = footer.add<SystemField>(QStringLiteral("ppPage"), QRectF(width - 10, 0.5, 10, 3.5),
                                         SystemField::Kind::PageNumber);
    page.alignment = Qt::AlignRight;
    page.font.bold = true;
}

// Numbers the rows n from 0 to days * perDay - 1 and derives every column from n, so the same
// arguments give the same rows. With 2 days of 3, n = 4 falls on 2026-11-02 (4 / 3 = 1 day on) as
// sequence 2, with weight 1000 + 148 + 0.125 = 1148.125. The long town comes at n = 3, 10, 17 and
// so on. The fraction .125 is exact in binary, so adding weights as doubles brings in no rounding
// error. The order by date keeps each day's rows together for the group.
QString sampleRowsSql(int days, int perDay)
{
    return QStringLiteral(
               "select date '2026-11-01' + n / %2 as data, mod(n, %2) + 1 as sequencia, "
               "case when mod(n, 7) = 3 then 'São José do Rio Preto da Serra Alta dos Campos Gerais do Município "
               "Vizinho - SP' else 'Município ' || mod(n, 13) || ' - MS' end as cidade, "
               "case when mod(n, 2) = 0 then 'BOVINO FÊMEA' else 'BOVINO MACHO' end as sexo, "
               "CAST(1000 + mod(n * 37, 500) + 0.125 AS numeric(15,3)) as peso "
               "from generate_series(0, %1 - 1) n order by 1, 2")
        .arg(days * perDay)
        .arg(perDay);
}

} // namespace pcp063::test
