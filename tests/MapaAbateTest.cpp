/*
 * Tests the slaughter map against a real database session: its rows, printed totals, page
 * captions, row order and the coverage account that explains what it leaves out. Each test starts
 * from the same small plant, inserted in an open transaction, changes the filters or adds rows,
 * and prepares the map again. Expected values are written out by hand from those rows, except in
 * the last test, which compares the map with a second, more literal SQL statement on the demo
 * plant. The inserts, the map's queries and the rollback must share one session, since uncommitted
 * rows are invisible to others.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/abate/MapaAbate.h"
#include "report/Report.h"
#include "tests/support/CoverageLines.h"
#include "tests/support/PrintedSums.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// A small plant of its own (company 9, March 2025) inside a transaction of
// the session the module uses; the test rolls it back.
//   lot 1: 10/03, line 91, farms in towns A and B, a bull and a cow, two
//          pens, three GTAs;
//   lot 2: 10/03, line 92, two farms of town A, a sow and a boar, no GTA;
//   lot 3: 11/03, line 91, a buffalo (sex letter X);
//   lot 4: 12/03 at 14:30, line 91;
//   lot 5: 11/03 on a deboning line (process D);
//   lot 6: 11/03, its purchase order without a company.
const char* const kFixture = R"SQL(
insert into tavro_fis.empresa (codigo_empresa, razao_social) values (9, 'Frigorífico de Teste');
insert into tavro_pcp.linha_producao values (91, 9, 'ABATE TESTE', 'M'), (92, 9, 'ABATE TESTE 2', 'M'),
                                            (93, 9, 'DESOSSA TESTE', 'D');
insert into tavro_ven.entidade (id_entidade, nome) values (9001, 'Corretor de Teste');
insert into tavro_fin.cidade values (9901, 'Cidade A', 'MS'), (9902, 'Cidade B', 'SP');
insert into tavro_fin.cep (cep, id_cidade) values ('99000-001', 9901), ('99000-002', 9902);
insert into tavro_pec.propriedade_rural (id_propriedade_rural, nome, cep) values
    (99001, 'Fazenda A1', '99000-001'), (99002, 'Fazenda A2', '99000-001'), (99003, 'Fazenda B', '99000-002');
insert into tavro_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, id_entidade_acessor)
    values (9000001, 9, 91, 9001), (9000002, 9, 92, 9001), (9000003, 9, 91, 9001), (9000004, 9, 91, 9001),
           (9000005, 9, 93, 9001), (9000006, null, 91, 9001);
insert into tavro_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, id_entidade)
    values (90000011, 9000001, 99001, 1), (90000012, 9000001, 99003, 1),
           (90000021, 9000002, 99001, 1), (90000022, 9000002, 99002, 2),
           (90000031, 9000003, 99003, 1), (90000041, 9000004, 99001, 1),
           (90000051, 9000005, 99001, 1), (90000061, 9000006, 99001, 1);
insert into tavro_pec.lote_abate (id_lote_abate, codigo_empresa, id_ordem_compra_gado, data_abate, sequencia) values
    (9000001, 9, 9000001, '2025-03-10', 1), (9000002, 9, 9000002, '2025-03-10', 2),
    (9000003, 9, 9000003, '2025-03-11', 1), (9000004, 9, 9000004, '2025-03-12 14:30', 1),
    (9000005, 9, 9000005, '2025-03-11', 2), (9000006, 9, 9000006, '2025-03-11', 3);
insert into tavro_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, quantidade, quantidade_morto,
                                         quantidade_emergencia)
    values (90000011, 9000001, 20, 1, 1), (90000012, 9000001, 10, 0, 1), (90000021, 9000002, 5, 0, 0),
           (90000031, 9000003, 1, 0, 0), (90000041, 9000004, 1, 0, 0), (90000051, 9000005, 1, 0, 0),
           (90000061, 9000006, 1, 0, 0);
insert into tavro_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_classificacao_pesagem, peso1, peso2)
    values (900000101, 9000001, 1, 100, 100), (900000102, 9000001, 3, 90, 90),
           (900000201, 9000002, 6, 50, 50), (900000202, 9000002, 5, 40, 40.5),
           (900000301, 9000003, 7, 120, 120), (900000401, 9000004, 1, 110, 110),
           (900000501, 9000005, 1, 100, 100), (900000601, 9000006, 1, 100, 100);
insert into tavro_pec.gta (id_gta, id_lote_abate, numero_gta, serie)
    values (90000011, 9000001, 500, 'A'), (90000012, 9000001, 700, 'B'), (90000013, 9000001, 700, 'C'),
           (90000031, 9000003, 300, 'A');
)SQL";

// Builds the expected lists. The texts are decoded as UTF-8 because several carry accents, as in
// "Classificação sem espécie".
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

// Gives each test its own connection, transaction, map and filters, so a row added or a filter
// changed in one test does not reach the next.
class MapaAbateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        // The transaction must be open before the inserts, or they would be committed one by one
        // and the rollback in TearDown would leave them behind.
        run(host.get(), QStringLiteral("begin"));
        run(host.get(), QString::fromUtf8(kFixture));
        // From here the module's queries use the same session as the inserts, which lets them see
        // the uncommitted plant.
        db.adoptHandle(host.get());
        filters.codigoEmpresa = 9;
        filters.razaoSocial = QStringLiteral(" 09 - Frigorífico de Teste");
        filters.dataInicial = QDate(2025, 3, 10);
        // Midnight of the 12th is the upper limit, so lot 4, at 14:30 that day, starts out off the
        // map.
        filters.dataFinal = QDate(2025, 3, 12);
    }
    void TearDown() override
    {
        // The module lets go of the session first; the handle stays open, as the rollback on the
        // next line still needs it.
        db.detachHandle();
        run(host.get(), QStringLiteral("rollback"));
    }

    // The map's rows as "date|seq|town|category|heads|weight|dead|gta|series".
    QStringList rows()
    {
        // Prepared on each call, so a test can change a filter and call rows() again to see its
        // effect.
        map.prepare(filters);
        QStringList out;
        Query& q = map.Q_RelMapaAbate;
        for (q.first(); !q.eof(); q.next()) {
            QStringList fields;
            // Display text is what a reader of the report would see: decimals take a comma (180,5)
            // and a missing value gives an empty piece, as in "0||" for a lot without a GTA. MARCA
            // is not among the columns and has its own test.
            for (const char* name :
                 {"DATA", "SEQUENCIA", "CIDADE", "SEXO", "QUANTIDADE", "PESO_TOTAL", "QT_MORTO", "NUMERO_GTA", "SERIE"})
                fields << q.field(QString::fromLatin1(name)).displayText();
            out << fields.join(u'|');
        }
        return out;
    }

    // Declared before db and map, so it is destroyed after them and the session outlives what uses
    // it.
    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    MapaAbate map;
    MapFilters filters;
};

// Joining weighings to farms and pens would multiply rows; this pins the figures that must come
// out. Lot 1 has 20 + 10 = 30 heads, (100 + 100) + (90 + 90) = 380 kg and 1 + 1 + 0 + 1 = 3 dead,
// the emergency counts included. With a bull and a cow in the lot, the category shown is BOVINO
// MACHO. Two GTAs share the highest number, 700, and the series shown is B, that of the lower id.
TEST_F(MapaAbateTest, OneRowPerLotAndTownWithEachWeighingCountedOnce)
{
    // Lot 2 has two farms under one postal code, so one town: 100 + 80.5 = 180.5 kg, not 361. Lots
    // 4, 5 and 6 are absent: after midnight of the last day, on a deboning line, and with an order
    // without a company.
    EXPECT_EQ(rows(), (strings({
                          // two towns: two rows, each with the lot's full weight and heads
                          "10/03/2025|1|Cidade A - MS|BOVINO MACHO|30|380|3|700|B",
                          "10/03/2025|1|Cidade B - SP|BOVINO MACHO|30|380|3|700|B",
                          // two farms of one town: one row, every carcass counted once
                          "10/03/2025|2|Cidade A - MS|SUINO MACHO|5|180,5|0||",
                          // a sex letter other than F or M: no category
                          "11/03/2025|1|Cidade B - SP||1|240|0|300|A",
                      })));
}

// A lot with two towns prints its full figures on both rows, so adding up the rows would give 66
// heads and 1180.5 kg. The repeated row is marked with an asterisk in MARCA and must stay out of
// the totals.
TEST_F(MapaAbateTest, ALotFromTwoTownsKeepsTwoRowsAndCountsOnceInTheTotals)
{
    map.prepare(filters);
    QStringList marks;
    Query& q = map.Q_RelMapaAbate;
    for (q.first(); !q.eof(); q.next())
        marks << q.field(QStringLiteral("MARCA")).asString();
    EXPECT_EQ(marks, strings({"", "*", "", ""})); // lot 1's second town
    // The sums are read from the printed summary band, so the report has to be generated first.
    map.ppRelAbate.generate();
    const auto total = test::printedSums(map.ppRelAbate, map.ppRelAbate.summary);
    EXPECT_EQ(total.at(QStringLiteral("QUANTIDADE")), 36); // 30 + 5 + 1, lot 1 once
    // 380 + 180.5 + 240, with lot 1 taken once.
    EXPECT_DOUBLE_EQ(total.at(QStringLiteral("PESO_TOTAL")), 800.5);
    EXPECT_EQ(total.at(QStringLiteral("QT_MORTO")), 3);
    EXPECT_TRUE(map.ppRelAbate.find<report::Label>(QStringLiteral("ppLabelMarca"))->isVisible());

    // without a repeated lot the note stays off the page
    filters.idLinhaProducao = 92;
    map.prepare(filters);
    // No generate() in between: preparing the map is enough to hide the note again.
    EXPECT_FALSE(map.ppRelAbate.find<report::Label>(QStringLiteral("ppLabelMarca"))->isVisible());
}

// Zero in either filter switches that filter off instead of matching a code 0.
TEST_F(MapaAbateTest, ZeroMeansEveryLineAndEveryCompany)
{
    filters.idLinhaProducao = 92;
    EXPECT_EQ(rows(), strings({"10/03/2025|2|Cidade A - MS|SUINO MACHO|5|180,5|0||"}));

    // every company, an order without one included; never a deboning line
    filters.idLinhaProducao = 0;
    filters.codigoEmpresa = 0;
    const QStringList all = rows();
    // Lot 1 twice, then lots 2, 3 and 6. Lot 5 stays out because of its line's process, and lot 4
    // because of its hour. The count also relies on the demo plant having no rows of its own on
    // these days.
    EXPECT_EQ(all.size(), 5);
    EXPECT_TRUE(all.contains(QStringLiteral("11/03/2025|3|Cidade A - MS|BOVINO MACHO|1|200|0||")));
}

// The period runs from midnight of the first day to midnight of the last, both included. A lot
// stamped later on the last day is therefore out, and moving the end to the 13th brings lot 4 in
// with 110 + 110 = 220 kg.
TEST_F(MapaAbateTest, TheEndDayCountsFromMidnightOnly)
{
    EXPECT_FALSE(rows().join(u'\n').contains(QStringLiteral("12/03/2025")));
    filters.dataFinal = QDate(2025, 3, 13);
    EXPECT_TRUE(rows().contains(QStringLiteral("12/03/2025|1|Cidade A - MS|BOVINO MACHO|1|220|0||")));
    // With both ends on the 12th the period shrinks to a single instant, midnight, and a lot at
    // 14:30 misses it.
    filters.dataInicial = filters.dataFinal = QDate(2025, 3, 12);
    EXPECT_TRUE(rows().isEmpty());
}

// The account in kilograms and heads. Of the fixture: lot 1 printed once
// more for its second town (-380 kg, -30 heads), lot 4 slaughtered on the
// last day after midnight (220 kg), lot 5 on a deboning line (200 kg). Added:
// lot 7 without pens (100 kg), lot 8 without carcass weights (2 heads), lot 9
// whose order received cattle from no located farm (60 kg, 3 heads), lot 10
// whose order names an adviser without a register (70 kg, 4 heads), and 20 kg
// of lot 3 in a classification without a species.
TEST_F(MapaAbateTest, TheCoverageAccountNamesWhyEachLotIsOffTheMapInKilogramsAndHeads)
{
    // Each added lot fails in one respect, so that it falls under one reason. Lots 7 and 8 borrow
    // lot 3's order, which has a town, a line and an adviser, and lack only pens or weighings. Lot
    // 9 needs an order of its own without receipts, and lot 10 one whose adviser code 424242
    // matches no entity.
    run(host.get(), QStringLiteral(
        "insert into tavro_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, "
        "id_entidade_acessor) values (9000009, 9, 91, 9001), (9000010, 9, 91, 424242); "
        "insert into tavro_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, "
        "id_entidade) values (90000101, 9000010, 99001, 1); "
        "insert into tavro_pec.lote_abate (id_lote_abate, codigo_empresa, id_ordem_compra_gado, data_abate, sequencia) "
        "values (9000007, 9, 9000003, '2025-03-10', 7), (9000008, 9, 9000003, '2025-03-10', 8), "
        "(9000009, 9, 9000009, '2025-03-10', 9), (9000010, 9, 9000010, '2025-03-10', 10); "
        "insert into tavro_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, quantidade, quantidade_morto, "
        "quantidade_emergencia) values (90000081, 9000008, 2, 0, 0), (90000091, 9000009, 3, 0, 0), "
        "(90000101, 9000010, 4, 0, 0); "
        "insert into tavro_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_classificacao_pesagem, peso1, "
        "peso2) values (900000701, 9000007, 1, 50, 50), (900000901, 9000009, 1, 30, 30), "
        "(900001001, 9000010, 1, 35, 35), (900000302, 9000003, 999, 10, 10)"));
    CoverageAccount account;
    // Hides the fixture's rows() for the rest of this test.
    Query rows;
    // Stops the test on failure, as the figures below mean nothing without a filled account.
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    // Each line reads reason, kilograms, heads. The reasons add up to 220 + 20 + 200 + 100 + 60 +
    // 0 + 70 = 670 kg, and with the 800.5 kg shown that gives the 1470.5 kg of the source. Lot 6
    // appears nowhere, because its order has no company and the filter asks for company 9.
    EXPECT_EQ(test::accountLines(account), strings({"Abatido no último dia após 0h:220:1 heads",
                                                    "Classificação sem espécie:20:0 heads",
                                                    "Linha de produção não é de abate:200:1 heads",
                                                    "Lote sem currais:100:0 heads",
                                                    "Lote sem município de origem:60:3 heads",
                                                    "Lote sem pesagem de carcaça:0:2 heads",
                                                    "Ordem sem assessor:70:4 heads",
                                                    "1470.5|800.5|0"}));
    // Lots 1 to 5 bring 30 + 5 + 1 + 1 + 1 = 38 heads; lots 8, 9 and 10 add 2 + 3 + 4. Lot 7 has
    // no pens and so no heads.
    EXPECT_EQ(account.sourceHeads, 47);
    EXPECT_EQ(account.shownHeads, 36); // the printed TOTAL: lot 1 once
    EXPECT_EQ(account.unexplainedHeads(), 0);
    // The account holds weights as whole thousandths of a kilogram: 670000 is the 670 kg of the
    // reasons above.
    EXPECT_EQ(account.leftOutByFault(), 670000);

    // The user's line puts the other lines' lots under the filter.
    filters.idLinhaProducao = 92;
    // The same account object is filled again, so the second call must replace the first figures
    // and not add to them.
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    EXPECT_EQ(account.unexplained(), 0);
    EXPECT_EQ(account.unexplainedHeads(), 0);
    // Lot 2 alone, 180.5 kg in thousandths.
    EXPECT_EQ(account.shown, 180500);
}

// A lot without a purchase order (in "every company" only, as its company
// is the order's) and a lot whose order names no production line.
TEST_F(MapaAbateTest, LotsWithoutAnOrderOrALineAreReasonsOfTheirOwn)
{
    // Lot 11 has no order and weighs 15 + 15 = 30 kg; lot 12 has an order with a null line and
    // weighs 20 + 20 = 40 kg. Inner joins would drop both without a trace, so the account has to
    // look for them itself.
    run(host.get(), QStringLiteral(
        "insert into tavro_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, "
        "id_entidade_acessor) values (9000012, 9, null, 9001); "
        "insert into tavro_pec.lote_abate (id_lote_abate, codigo_empresa, id_ordem_compra_gado, data_abate, sequencia) "
        "values (9000011, 9, null, '2025-03-10', 11), (9000012, 9, 9000012, '2025-03-10', 12); "
        "insert into tavro_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, quantidade, quantidade_morto, "
        "quantidade_emergencia) values (90000111, 9000011, 3, 0, 0), (90000121, 9000012, 4, 0, 0); "
        "insert into tavro_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_classificacao_pesagem, peso1, "
        "peso2) values (900001101, 9000011, 1, 15, 15), (900001201, 9000012, 1, 20, 20)"));
    filters.codigoEmpresa = 0;
    CoverageAccount account;
    Query rows;
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    QStringList lines = test::accountLines(account);
    // Looks for single lines rather than comparing the whole list, since the fixture's other lots
    // bring reasons of their own.
    EXPECT_TRUE(lines.contains(QStringLiteral("Lote sem ordem de compra:30:3 heads"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Ordem sem linha de produção:40:4 heads"))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(account.unexplained(), 0);
    EXPECT_EQ(account.unexplainedHeads(), 0);
}

// In SQL, 2 + null is null, so adding the two counts directly would lose the two dead. The missing
// emergency count has to act as zero.
TEST_F(MapaAbateTest, AnEmptyEmergencyCountTakesNothingAwayFromTheDead)
{
    // dead in a pen whose emergency count was never filled in
    run(host.get(), QStringLiteral("update tavro_pec.lote_abate_curral set quantidade_morto = 2, "
                                   "quantidade_emergencia = null where id_lote_abate_curral = 90000031"));
    EXPECT_TRUE(rows().contains(QStringLiteral("11/03/2025|1|Cidade B - SP||1|240|2|300|A")));
}

// Switching the order rewrites a line of the statement's text. The clause must be replaced, not
// added, or repeated switching would pile up ORDER BY lines and break the SQL.
TEST_F(MapaAbateTest, TheOrderSwitchKeepsExactlyOneOrderClause)
{
    const auto orderLines = [&] {
        QStringList found;
        // Collects the marker comment together with any order line, so a second clause, a lost
        // marker or a clause placed above the marker all show up as a different list.
        for (const QString& line : map.Q_RelMapaAbate.sql())
            if (line.contains(QStringLiteral("ORDER BY DATA")) || line.contains(QStringLiteral("Clausula ORDER BY")))
                found << line;
        return found;
    };
    // Covers setting the same value twice as well as changing it in both directions.
    for (bool byTown : {true, true, false, true, false, false}) {
        map.setOrderByMunicipio(byTown);
        EXPECT_EQ(orderLines(), (QStringList{QStringLiteral("/* Clausula ORDER BY */"),
                                             byTown ? QStringLiteral("ORDER BY DATA,cidade,sequencia,sexo")
                                                    : QStringLiteral("ORDER BY DATA,sequencia,cidade,sexo")}));
    }
    // the order is a filter: what the tool's --order-by-town and the form's
    // box set
    filters.ordMunicipio = true;
    // The loop left the map ordered by sequence, so the rows can come out by town only if
    // prepare() applies the filter.
    const QStringList byTown = rows();
    ASSERT_EQ(byTown.size(), 4);
    EXPECT_TRUE(byTown[1].startsWith(QStringLiteral("10/03/2025|2|Cidade A"))); // town before sequence
    EXPECT_TRUE(byTown[2].startsWith(QStringLiteral("10/03/2025|1|Cidade B")));
    filters.ordMunicipio = false;
    const QStringList byDate = rows();
    ASSERT_EQ(byDate.size(), 4);
    EXPECT_TRUE(byDate[1].startsWith(QStringLiteral("10/03/2025|1|Cidade B"))); // sequence before town
}

// The frame draws on different sources: company, period and line captions come from the filters,
// the user's name from the database session, and the logo from the company set in the session. The
// session is set to company 1 while the filter says 9, so the two cannot be confused.
TEST_F(MapaAbateTest, ThePageFrameShowsTheFiltersUserLogoAndSif)
{
    filters.linhaProducao = QStringLiteral("ABATE TESTE");
    map.prepare(filters);
    run(host.get(), QStringLiteral("call tavro.pkg_tavro_set_empresa(1)"));
    report::Report& report = map.ppRelAbate;
    const auto caption = [&](const char* name) {
        return report.find<report::Label>(QString::fromLatin1(name))->caption();
    };
    report.generate();
    EXPECT_EQ(caption("rlblEmpresa"), QStringLiteral(" 09 - Frigorífico de Teste"));
    EXPECT_EQ(caption("rlblPeriodoAbate"), QStringLiteral("10/03/2025 à 12/03/2025"));
    EXPECT_EQ(caption("rblLinhaProducaoAbate"), QStringLiteral("ABATE TESTE"));
    EXPECT_EQ(caption("pplNomeUsuarioMPAbate"), QStringLiteral("Usuário: ") + test::scalar(host.get(), QStringLiteral("select session_user")));
    // A company without a number must leave the bare label, not a stale or half-filled one.
    EXPECT_EQ(caption("ppLabel1"), QStringLiteral("SIF:")); // company 9 has no SIF number
    auto* logo = report.find<report::Image>(QStringLiteral("ppImageLogo"));
    EXPECT_EQ(logo->tag, 1);
    EXPECT_FALSE(logo->picture.isNull()); // the session's company's logo

    // a company with a SIF number; then one without gets the design text back
    filters.codigoEmpresa = 1;
    // Company 1 changes the caption, which sets up the next step: going back to company 9 must
    // remove "1234".
    map.prepare(filters);
    report.generate();
    EXPECT_EQ(caption("ppLabel1"), QStringLiteral("SIF: 1234"));
    filters.codigoEmpresa = 9;
    map.prepare(filters);
    // Emptied by hand so that a second load would be noticed: the picture must still be null after
    // the next generate().
    logo->picture = QImage(); // the logo is read once for the form's life
    report.generate();
    EXPECT_EQ(caption("ppLabel1"), QStringLiteral("SIF:"));
    EXPECT_TRUE(logo->picture.isNull());
}

// The statement as the rules word it: carcass rows joined to everything,
// then grouped (with each town counted once per lot, and the lot's day as
// its date). The map's statement must return exactly its rows.
const char* const kLiteralSql = R"SQL(
SELECT x.data AS DATA, MAX(x.sequencia) AS SEQUENCIA, x.cidade AS CIDADE, MAX(x.sexo) AS SEXO,
       MAX(x.quantidade) AS QUANTIDADE, SUM(x.peso) AS PESO_TOTAL, MAX(x.qt_morto) AS QT_MORTO,
       x.numero_gta AS NUMERO_GTA, x.serie AS SERIE
  FROM (SELECT la.id_lote_abate, date_trunc('day', la.data_abate) AS data, la.sequencia,
               ci.descricao || ' - ' || ci.uf AS cidade,
               CASE WHEN eg.descricao LIKE '%PORCO%' OR eg.descricao LIKE '%PORCA%' OR eg.descricao LIKE '%SUINO%'
                    THEN CASE eg.sexo WHEN 'F' THEN 'SUINO FÊMEA' WHEN 'M' THEN 'SUINO MACHO' END
                    ELSE CASE eg.sexo WHEN 'F' THEN 'BOVINO FÊMEA' WHEN 'M' THEN 'BOVINO MACHO' END END AS sexo,
               c.peso1 + c.peso2 AS peso, cu.quantidade, cu.qt_morto,
               (SELECT MAX(g.numero_gta) FROM tavro_pec.gta g WHERE g.id_lote_abate = la.id_lote_abate) AS numero_gta,
               (SELECT g.serie FROM tavro_pec.gta g WHERE g.id_lote_abate = la.id_lote_abate
                   AND g.numero_gta = (SELECT MAX(g2.numero_gta) FROM tavro_pec.gta g2
                                        WHERE g2.id_lote_abate = la.id_lote_abate)
                 ORDER BY g.id_gta LIMIT 1) AS serie
          FROM tavro_pec.carcaca_pesagem c
          JOIN tavro_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = c.id_classificacao_pesagem
          JOIN tavro_pec.especie_gado eg ON eg.id_especie_gado = cp.id_especie_gado
          JOIN tavro_pec.lote_abate la ON la.id_lote_abate = c.id_lote_abate
          JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
          JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = oc.id_linha_producao
          JOIN tavro_ven.entidade ea ON ea.id_entidade = oc.id_entidade_acessor
          JOIN (SELECT DISTINCT r.id_ordem_compra_gado, ci.id_cidade
                  FROM tavro_pec.recebimento_gado r
                  JOIN tavro_pec.propriedade_rural pr ON pr.id_propriedade_rural = r.id_propriedade_rural
                  JOIN tavro_fin.cep ce ON ce.cep = pr.cep
                  JOIN tavro_fin.cidade ci ON ci.id_cidade = ce.id_cidade) rc
            ON rc.id_ordem_compra_gado = oc.id_ordem_compra_gado
          JOIN tavro_fin.cidade ci ON ci.id_cidade = rc.id_cidade
          JOIN (SELECT id_lote_abate, SUM(quantidade) AS quantidade,
                       SUM(quantidade_morto + quantidade_emergencia) AS qt_morto
                  FROM tavro_pec.lote_abate_curral GROUP BY id_lote_abate) cu ON cu.id_lote_abate = la.id_lote_abate
         WHERE (:codigo_empresa = 0 OR COALESCE(oc.codigo_empresa, 0) = :codigo_empresa)
           AND (:id_linha_producao = 0 OR oc.id_linha_producao = :id_linha_producao)
           AND lp.tipo_processo = 'M'
           AND la.data_abate BETWEEN date_trunc('day', :data_inicial) AND date_trunc('day', :data_final)) x
 GROUP BY x.id_lote_abate, x.data, x.cidade, x.numero_gta, x.serie
 ORDER BY 1, 2, 3, 4)SQL";

// Compares the map's statement with the literal one row by row and in order. The literal sorts by
// date, sequence, town and category, so the comparison holds for the map's order by sequence, not
// for the order by town. Its nine columns stand in the same order as the fields rows() reads.
TEST_F(MapaAbateTest, ReturnsTheRowsOfTheStatementAsTheRulesWordItOnTheDemoPlant)
{
    Query literal;
    literal.setSqlText(QString::fromUtf8(kLiteralSql));
    const auto literalRows = [&] {
        // One query serves all the cases, so it is closed before it gets new parameters and runs
        // again.
        literal.close();
        literal.param(QStringLiteral("codigo_empresa")).setFloat(filters.codigoEmpresa);
        literal.param(QStringLiteral("id_linha_producao")).setFloat(filters.idLinhaProducao);
        // Both limits are passed as midnight of their day, the same reading of the period as the
        // map's.
        literal.param(QStringLiteral("data_inicial")).setDateTime(filters.dataInicial.startOfDay());
        literal.param(QStringLiteral("data_final")).setDateTime(filters.dataFinal.startOfDay());
        literal.open();
        QStringList out;
        for (literal.first(); !literal.eof(); literal.next()) {
            QStringList fields;
            for (int c = 0; c < literal.fieldCount(); ++c)
                fields << literal.field(c).displayText();
            out << fields.join(u'|');
        }
        return out;
    };
    struct Case {
        double company;
        double line;
        QDate from;
        QDate to;
    };
    // One company with all its lines, two companies narrowed to one line, and all companies on a
    // single day. In that single-day case both limits are the same midnight, so only lots stamped
    // exactly then can match.
    for (const Case& c : {Case{1, 0, {2026, 11, 1}, {2026, 11, 30}}, Case{2, 22, {2026, 11, 3}, {2026, 11, 17}},
                          Case{0, 0, {2026, 11, 19}, {2026, 11, 19}}, Case{3, 31, {2026, 11, 1}, {2026, 11, 30}}}) {
        filters.codigoEmpresa = c.company;
        filters.idLinhaProducao = c.line;
        filters.dataInicial = c.from;
        filters.dataFinal = c.to;
        const QStringList expected = literalRows();
        // Two empty lists would compare equal and prove nothing, so each case must find rows.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(rows(), expected) << "company " << c.company << ", line " << c.line;
    }
}

} // namespace
