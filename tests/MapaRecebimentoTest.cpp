#include <map>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/Cobertura.h"
#include "maps/recebimento/MapaRecebimento.h"
#include "tests/support/CoverageLines.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// Company 9's receptions of March 2025, inside a transaction the test rolls
// back: a Brazilian sender (town A), a Chinese one, a foreign one without a
// country and one whose register has no state.
//   r1 10/03 10:00 purchase "C", closed, box 555 (entry lot "REC", SIF 777)
//   r2 12/03 23:59 transfer "E", open, a box without entry lot
//   r3 13/03 00:00 purchase "C", closed
//   r4 11/03 stock return "N" from China, closed
//   r5 11/03 tracked product "R" from abroad without a country, closed
//   r6 11/03 purchase "C" from the sender without a state, closed
const char* const kFixture = R"SQL(
insert into tavro_fis.empresa (codigo_empresa, razao_social) values (9, 'Frigorífico de Teste');
insert into tavro.usuario_empresa (usuario, codigo_empresa) values (session_user, 9);
insert into tavro_ven.entidade (id_entidade, nome, cidade, uf, id_pais) values
    (9101, 'Fornecedor A', 'CIDADE A', 'MS', 1058), (9102, 'Supplier', 'BEIJING', 'EX', 1600),
    (9103, 'Sem País', null, 'EX', null), (9104, 'Sem Estado', 'CIDADE B', null, null);
insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, id_inspecao_federal, id_categoria_sif,
                               comestivel)
    values (99001, '99001', 'PRODUTO DE TESTE', 1, 1, 1);
insert into tavro_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, tipo_recepcao,
                                        data_recepcao, data_encerramento) values
    (91, 9, 9101, 'C', '2025-03-10 10:00', '2025-03-10 11:00'), (92, 9, 9101, 'E', '2025-03-12 23:59', null),
    (93, 9, 9101, 'C', '2025-03-13 00:00', '2025-03-13 01:00'), (94, 9, 9102, 'N', '2025-03-11', '2025-03-11'),
    (95, 9, 9103, 'R', '2025-03-11', '2025-03-11'), (96, 9, 9104, 'C', '2025-03-11', '2025-03-11');
insert into tavro_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto,
                                             numero_caixa, peso) values
    (911, 91, 99001, 99555, 100), (921, 92, 99001, 99556, 10), (931, 93, 99001, null, 1000),
    (941, 94, 99001, null, 50), (951, 95, 99001, null, 7), (961, 96, 99001, null, 3);
insert into tavro_pcp.lote_entrada (id_lote_entrada, codigo_empresa, sequencial_produto, id_parametro_lote,
                                    id_item_tabela_pcp, numero_caixa, especie_movimento, producao, codigo_sif,
                                    data_producao, peso) values
    (990001, 9, 99001, 1, 1, 99555, 'REC', 0, 776, '2025-03-01', 100),
    (990002, 9, 99001, 1, 1, 99555, 'REC', 0, 777, '2025-03-01', 100),
    (990003, 9, 99001, 1, 1, 99555, 'PRD', 1, 778, '2025-03-01', 100);
)SQL";

class MapaRecebimentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        run(host.get(), QStringLiteral("begin"));
        run(host.get(), QString::fromUtf8(kFixture));
        db.adoptHandle(host.get());
        filters.codigoEmpresa = 9;
        filters.dataInicial = QDate(2025, 3, 10);
        filters.dataFinal = QDate(2025, 3, 12);
    }
    void TearDown() override
    {
        db.detachHandle();
        run(host.get(), QStringLiteral("rollback"));
    }
    // "place|SIF origin|kg" per row.
    static QStringList rows(MapStep& map, const MapFilters& filters)
    {
        map.prepare(filters);
        Query& q = map.query();
        QStringList out;
        const QString place = q.hasField(QStringLiteral("PAIS")) ? QStringLiteral("PAIS") : QStringLiteral("UF");
        for (q.first(); !q.eof(); q.next())
            out << q.field(place).asString() + u'|' + q.field(QStringLiteral("SIF")).asString() + u'|' +
                       q.field(QStringLiteral("QUANTIDADE")).displayText();
        return out;
    }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    MapFilters filters;
};

TEST_F(MapaRecebimentoTest, SituationAndTypeFiltersWithTheirAllCases)
{
    auto interstate = makeMapaRecebimentoInterestadual();
    struct Case {
        const char* what;
        bool abertos;
        bool encerrados;
        std::array<bool, 6> types; // TransP, RetEst, TransTri, Comp, RetArm, ProdRast
        QStringList expected;
    };
    const QStringList closed{QStringLiteral("MS|777|100")};
    const QStringList both{QStringLiteral("MS|777|100"), QStringLiteral("MS||10")}; // sorted
    const std::array<bool, 6> all{true, true, true, true, true, true};
    const std::array<bool, 6> none{};
    const std::array<bool, 6> purchases{false, false, false, true, false, false};
    const Case cases[] = {
        {"the form's defaults: closed receptions of every type", false, true, all, closed},
        {"open and closed", true, true, all, both},
        {"neither situation is both", false, false, all, both},
        {"no type box is every type", true, true, none, both},
        {"purchases only", true, true, purchases, closed},
        {"open ones only", true, false, all, {QStringLiteral("MS||10")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapFilters f = filters;
        f.chkAbertos = c.abertos;
        f.chkEncerrados = c.encerrados;
        f.chkTransP = c.types[0];
        f.chkRetEst = c.types[1];
        f.chkTransTri = c.types[2];
        f.chkComp = c.types[3];
        f.chkRetArm = c.types[4];
        f.chkProdRast = c.types[5];
        QStringList got = rows(*interstate, f);
        got.sort();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(MapaRecebimentoTest, TheEndDayEndsAt235959AndForeignSendersAreImportsOnly)
{
    auto interstate = makeMapaRecebimentoInterestadual();
    auto imports = makeMapaRecebimentoImportacao();
    filters.chkAbertos = true;
    filters.dataFinal = QDate(2025, 3, 12); // 23:59 in, 13/03 00:00 out
    EXPECT_EQ(rows(*interstate, filters).size(), 2);
    filters.dataFinal = QDate(2025, 3, 13);
    QStringList got = rows(*interstate, filters);
    got.sort();
    EXPECT_EQ(got, (QStringList{QStringLiteral("MS|777|100"), QStringLiteral("MS||1010")}));

    // a sender without a state is in neither map; one without a country has an empty "Pais"
    got = rows(*imports, filters);
    got.sort();
    EXPECT_EQ(got, (QStringList{QStringLiteral("CHINA||50"), QStringLiteral("||7")}));
}

} // namespace

namespace {

using test::accountLines;

// Each reason moves a known quantity off the interstate map: 11 kg of a
// product without a SIF group, 13 kg of one without an active category
// (both on r1), r6's 3 kg from a sender without a state, and r2's 10 kg,
// open, left out by the form's default situation filter. Imports show all.
TEST_F(MapaRecebimentoTest, TheCoverageAccountNamesWhyEachKilogramIsOffTheMap)
{
    run(host.get(), QStringLiteral(
                        "insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, "
                        "id_inspecao_federal, id_categoria_sif, comestivel) values "
                        "(99002, '99002', 'SEM GRUPO', null, 1, 1), (99003, '99003', 'SEM CATEGORIA', 1, 9, 1); "
                        "insert into tavro_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
                        "sequencial_produto, numero_caixa, peso) values (912, 91, 99002, null, 11), "
                        "(913, 91, 99003, null, 13)"));
    auto interstate = makeMapaRecebimentoInterestadual();
    Query rows;
    CoverageAccount account;
    ASSERT_TRUE(coverageAccount(*interstate, filters, rows, account));
    EXPECT_EQ(accountLines(account), (QStringList{QStringLiteral("Fora do filtro:10"),
                                                  QStringLiteral("Produto sem categoria SIF:13"),
                                                  QStringLiteral("Produto sem grupo SIF:11"),
                                                  QStringLiteral("Remetente sem UF:3"),
                                                  QStringLiteral("137|100|0")}));
    EXPECT_EQ(account.leftOutByFault(), 27000);
    // Each row names its reception, date and product.
    rows.first();
    EXPECT_TRUE(rows.field(QStringLiteral("MOTIVO")).isNull()); // shown rows first
    EXPECT_EQ(rows.field(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("91"));

    auto imports = makeMapaRecebimentoImportacao();
    ASSERT_TRUE(coverageAccount(*imports, filters, rows, account));
    EXPECT_EQ(accountLines(account), QStringList{QStringLiteral("57|57|0")});
}

// On the demo plant the accounts tie for both maps, whatever the filters.
TEST(MapaRecebimentoDemo, TheCoverageAccountsTieOnTheDemoPlant)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    std::vector<std::unique_ptr<MapStep>> maps;
    maps.push_back(makeMapaRecebimentoInterestadual());
    maps.push_back(makeMapaRecebimentoImportacao());
    const std::vector<std::function<void(MapFilters&)>> variations = {
        [](MapFilters&) {},
        [](MapFilters& f) { f.chkAbertos = true; },
        [](MapFilters& f) {
            f.chkComp = false;
            f.numCategoria = 1;
        },
        [](MapFilters& f) { f.numSIF = 1110; },
    };
    bool faultFound = false;
    std::map<QString, Grams> sources;
    for (int company : {1, 2}) {
        for (int week = 0; week < 5; ++week) {
            for (const auto& vary : variations) {
                MapFilters f;
                f.codigoEmpresa = company;
                f.dataInicial = QDate(2026, 11, 1).addDays(7 * week);
                f.dataFinal = week == 4 ? QDate(2026, 11, 30) : f.dataInicial.addDays(6);
                vary(f);
                for (const auto& map : maps) {
                    Query rows;
                    CoverageAccount account;
                    ASSERT_TRUE(coverageAccount(*map, f, rows, account));
                    EXPECT_EQ(account.unexplained(), 0) << map->name().toStdString() << " week " << week;
                    sources[map->name()] += account.source;
                    faultFound = faultFound || account.leftOutByFault() > 0;
                }
            }
        }
    }
    EXPECT_TRUE(faultFound); // the demo's misfiled products and senders show up
    for (const auto& map : maps)
        EXPECT_GT(sources[map->name()], 0) << map->name().toStdString();
    db.detachHandle();
}

} // namespace
