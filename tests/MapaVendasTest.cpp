#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/vendas/MapaVendas.h"
#include "tests/support/CoverageLines.h"
#include "report/Report.h"
#include "tests/support/PrintedSums.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// Company 9's sales of March 2025, in a transaction the test rolls back.
// Customers: 9301 of MS, 9302 foreign (China), 9303 whose registers have no
// state. Order categories: 91 of operation "R", 92 of none.
//   o1 10/03 MS 100 kg; a return of 4 kg by customer 9303 (entry 10/03)
//   (o8 of situation "A", not invoiced, never counts)
//   o2 11/03 MS 50 kg; a return of 80 kg (entry 11/03): the day nets to 0
//   o3 10/03 MS 20 kg, a container order of category 91: a state sale
//   o4 10/03 China 40 kg, in two containers bound for China, category 92
//   o5 12/03 MS 5 kg of origin "R", a container order of category 91
//   o6 10/03 China 7 kg, no container; a return of 3 kg by the foreign customer
//   o7 10/03 no state 9 kg
const char* const kFixture = R"SQL(
insert into tavro_fis.empresa (codigo_empresa, razao_social, sif) values (9, 'Frigorífico de Teste', 9999);
insert into tavro.usuario_empresa (usuario, codigo_empresa) values (session_user, 9);
insert into tavro_ven.categoria_pedido (id_categoria_pedido, descricao, operacao)
    values (91, 'ARMAZÉM', 'R'), (92, 'EXPORTAÇÃO', null);
insert into tavro_ven.entidade (id_entidade, nome, uf, id_pais)
    values (9201, 'Cliente MS', 'MS', 1058), (9202, 'Customer', 'EX', 1600), (9203, 'Sem Estado', null, null);
insert into tavro_fin.cliente (id_cliente, id_entidade, uf) values (9301, 9201, 'MS'), (9302, 9202, 'EX'),
                                                                   (9303, 9203, null);
insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, id_inspecao_federal, id_categoria_sif,
                               comestivel)
    values (99001, '99001', 'PRODUTO DE TESTE', 1, 1, 1);
insert into tavro_ven.pedido (id_pedido, codigo_empresa, id_cliente, id_categoria_pedido, situacao, origem,
                              data_faturamento) values
    (91, 9, 9301, 92, 'F', null, '2025-03-10'), (92, 9, 9301, 92, 'F', null, '2025-03-11'),
    (93, 9, 9301, 91, 'F', null, '2025-03-10'), (94, 9, 9302, 92, 'F', null, '2025-03-10'),
    (95, 9, 9301, 91, 'F', 'R', '2025-03-12'), (96, 9, 9302, 92, 'F', null, '2025-03-10'),
    (97, 9, 9303, 92, 'F', null, '2025-03-10'), (98, 9, 9301, 92, 'A', null, '2025-03-10');
insert into tavro_ven.item_pedido (id_item_pedido, id_pedido, sequencial_produto, quantidade_peso) values
    (911, 91, 99001, 100), (921, 92, 99001, 50), (931, 93, 99001, 20), (941, 94, 99001, 40), (951, 95, 99001, 5),
    (961, 96, 99001, 7), (971, 97, 99001, 9), (981, 98, 99001, 1000);
insert into tavro_ven.ordem_venda (id_ordem_venda, codigo_empresa, pais_destino) values (9901, 9, 1600);
insert into tavro_ven.invoice (id_invoice, id_ordem_venda) values (9911, 9901);
insert into tavro_ven.container (id_container, id_pedido, id_invoice) values
    (9931, 93, null), (9941, 94, 9911), (9942, 94, 9911), (9951, 95, 9911);
insert into tavro_mat.nota_entrada (id_nota_entrada, codigo_empresa, data_entrada) values
    (9801, 9, '2025-03-10'), (9802, 9, '2025-03-11'), (9806, 9, '2025-03-10');
insert into tavro_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, id_pedido, id_cliente, id_nota_entrada)
    values (9701, 91, 9303, 9801), (9702, 92, 9301, 9802), (9706, 96, 9302, 9806);
insert into tavro_ven.lote_devolucao (id_lote_devolucao, id_boletim_ocorrencia_dev) values
    (9601, 9701), (9602, 9702), (9606, 9706);
insert into tavro_ven.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao, sequencial_produto, peso)
    values (9501, 9601, 99001, 4), (9502, 9602, 99001, 80), (9506, 9606, 99001, 3);
)SQL";

class MapaVendasTest : public ::testing::Test {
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
    // "destination|kg|latest day" per row.
    QStringList rows(MapStep& map)
    {
        map.prepare(filters);
        Query& q = map.query();
        const QString place = q.hasField(QStringLiteral("PAIS_DESC")) ? QStringLiteral("PAIS_DESC") : QStringLiteral("UF");
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(place).asString() + u'|' + q.field(QStringLiteral("QUANTIDADE")).displayText() + u'|' +
                       q.field(QStringLiteral("DATA_FATURAMENTO")).displayText();
        return out;
    }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    MapFilters filters;
};

TEST_F(MapaVendasTest, StateSalesNetReturnsPerDayAndCountEveryState)
{
    auto state = makeMapaVendasEstaduais();
    // MS: 10/03 100 + 20 (the container order of category "R"); 11/03 50 - 80
    // counts 0; 12/03 the origin "R" container order's -5 counts 0. The
    // foreign customer's sale counts under EX, its return does not; the
    // customer without a state counts, less the return of a customer
    // without a state.
    EXPECT_EQ(rows(*state), (QStringList{QStringLiteral("EX|7|10/03/2025"), QStringLiteral("MS|120|12/03/2025"),
                                         QStringLiteral("|5|10/03/2025")}));
    filters.destino = QStringLiteral("MS");
    EXPECT_EQ(rows(*state), QStringList{QStringLiteral("MS|120|12/03/2025")});
    filters.destino = QStringLiteral(" ms ");
    EXPECT_TRUE(rows(*state).isEmpty()); // the state's abbreviation as the ERP keeps it
}

TEST_F(MapaVendasTest, InternationalSalesCountEachContainerAndForeignReturns)
{
    auto international = makeMapaVendasInternacionais();
    // 40 kg in two containers: 80; the origin "R" order's container +5; the
    // foreign return -3; the container order of category "R" is a state sale.
    const QStringList china{QStringLiteral("CHINA|82|12/03/2025")};
    EXPECT_EQ(rows(*international), china);
    international->query().first();
    EXPECT_EQ(international->query().field(QStringLiteral("SIF")).asString(), QStringLiteral("9999"));
    // a country's code is a number, whatever zeros lead it
    for (const char* code : {"1600", "01600", " 1600 "}) {
        filters.destino = QString::fromLatin1(code);
        EXPECT_EQ(rows(*international), china) << code;
    }
    filters.destino = QStringLiteral("1058");
    EXPECT_TRUE(rows(*international).isEmpty());
    filters.destino.clear();
    filters.destino = QStringLiteral("SP"); // letters name no country, and break nothing
    EXPECT_TRUE(rows(*international).isEmpty());

    // the row keeps the item once per container (82) and carries the mark;
    // the TOTAL counts it once: 40 + 5 - 3
    filters.destino.clear();
    international->prepare(filters);
    Query& q = international->query();
    q.first();
    EXPECT_EQ(q.field(QStringLiteral("MARCA")).asString(), QStringLiteral("*"));
    report::Report& report = international->report();
    report.generate();
    EXPECT_DOUBLE_EQ(test::printedSums(report, report.summary).at(QStringLiteral("QUANTIDADE_UNICA")), 42);
    EXPECT_TRUE(report.find<report::Label>(QStringLiteral("ppLabelMarca"))->isVisible());
}

} // namespace

namespace {

using test::accountLines;

// The accounts over the fixture, with two more items on o1 (11 kg of a
// product without a SIF group, 13 kg of one without an active category) and
// an export order o9 whose one container has no invoice (6 kg). State: the
// source nets to 121 kg; the map prints 132, as 11/03 (-30) and 12/03 (-5)
// print zero. International: 48 kg; the map prints o4's 40 kg once more for
// its second container.
TEST_F(MapaVendasTest, TheCoverageAccountsNameWhatEachMapLeavesOutOrAdds)
{
    run(host.get(), QStringLiteral(
                        "insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, "
                        "id_inspecao_federal, id_categoria_sif, comestivel) values "
                        "(99002, '99002', 'SEM GRUPO', null, 1, 1), (99003, '99003', 'SEM CATEGORIA', 1, 9, 1); "
                        "insert into tavro_ven.pedido (id_pedido, codigo_empresa, id_cliente, id_categoria_pedido, "
                        "situacao, origem, data_faturamento) values (99, 9, 9302, 92, 'F', null, '2025-03-11'); "
                        "insert into tavro_ven.container (id_container, id_pedido, id_invoice) values (9991, 99, null); "
                        "insert into tavro_ven.item_pedido (id_item_pedido, id_pedido, sequencial_produto, "
                        "quantidade_peso) values (912, 91, 99002, 11), (913, 91, 99003, 13), (991, 99, 99001, 6)"));
    auto state = makeMapaVendasEstaduais();
    Query rows;
    CoverageAccount account;
    ASSERT_TRUE(coverageAccount(*state, filters, rows, account));
    EXPECT_EQ(accountLines(account), (QStringList{QStringLiteral("Devoluções acima das vendas do dia:-35"),
                                                  QStringLiteral("Produto sem categoria SIF:13"),
                                                  QStringLiteral("Produto sem grupo SIF:11"),
                                                  QStringLiteral("121|132|0")}));
    EXPECT_EQ(account.leftOutByFault(), 24000); // the map's own cut is no fault

    auto international = makeMapaVendasInternacionais();
    ASSERT_TRUE(coverageAccount(*international, filters, rows, account));
    // the printed TOTAL counts the item of two containers once
    EXPECT_EQ(accountLines(account), (QStringList{QStringLiteral("Container sem país de destino:6"),
                                                  QStringLiteral("48|42|0")}));

    // A destination the user chose puts the rest under the filter.
    filters.destino = QStringLiteral("SP");
    ASSERT_TRUE(coverageAccount(*state, filters, rows, account));
    EXPECT_EQ(accountLines(account), (QStringList{QStringLiteral("Fora do filtro:97"),
                                                  QStringLiteral("Produto sem categoria SIF:13"),
                                                  QStringLiteral("Produto sem grupo SIF:11"),
                                                  QStringLiteral("121|0|0")}));
}

// A state sale to a customer whose entity register is gone (6 kg), and an
// international return by a foreign customer whose entity has no country
// (2 kg, against o6).
TEST_F(MapaVendasTest, CustomersWithoutARegisterOrACountryAreReasonsOfTheirOwn)
{
    run(host.get(), QStringLiteral(
                        "insert into tavro_ven.entidade (id_entidade, nome, uf, id_pais) values "
                        "(9204, 'Sem País', 'EX', null); "
                        "insert into tavro_fin.cliente (id_cliente, id_entidade, uf) values (9304, 9204, 'EX'), "
                        "(9305, 424242, 'MS'); "
                        "insert into tavro_ven.pedido (id_pedido, codigo_empresa, id_cliente, id_categoria_pedido, "
                        "situacao, origem, data_faturamento) values (90, 9, 9305, 92, 'F', null, '2025-03-11'); "
                        "insert into tavro_ven.item_pedido (id_item_pedido, id_pedido, sequencial_produto, "
                        "quantidade_peso) values (901, 90, 99001, 6); "
                        "insert into tavro_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, id_pedido, id_cliente, "
                        "id_nota_entrada) values (9707, 96, 9304, 9806); "
                        "insert into tavro_ven.lote_devolucao (id_lote_devolucao, id_boletim_ocorrencia_dev) values "
                        "(9607, 9707); "
                        "insert into tavro_ven.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao, "
                        "sequencial_produto, peso) values (9507, 9607, 99001, 2)"));
    Query rows;
    CoverageAccount account;
    auto state = makeMapaVendasEstaduais();
    ASSERT_TRUE(coverageAccount(*state, filters, rows, account));
    EXPECT_TRUE(accountLines(account).contains(QStringLiteral("Cliente sem cadastro:6")));
    EXPECT_EQ(account.unexplained(), 0);
    auto international = makeMapaVendasInternacionais();
    ASSERT_TRUE(coverageAccount(*international, filters, rows, account));
    EXPECT_TRUE(accountLines(account).contains(QStringLiteral("Cliente sem país:-2")));
    EXPECT_EQ(account.unexplained(), 0);
}

} // namespace
