#include <algorithm>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "db/ValueText.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/producao/MapaProducao.h"
#include "maps/producao/MapaProducaoSql.h"
#include "report/Report.h"
#include "report/ReportItems.h"
#include "tests/support/CoverageLines.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// Company 9's production of 10 to 12 March 2025, in a transaction the test
// rolls back. SIF groups 9910, 9920, 9930; categories 991 "CAT A", 992
// "CAT B", 993 inactive. Production lines 91 and 92 of the company, both
// the session user's. Products (category, group, product line, material
// family/group):
//   A 99101 991/9910 line 991, 10/1    boxed
//   B 99102 991/9920 line 992, 11/2    weighed
//   C 99103 993/9930 line 992, 11/2    weighed; inactive category: pair (none, 9930)
//   D 99104 992/9930 line 991          stock entry without current account; PCP item
//   E 99105 991/9910 line 991          stock entry on a PCP table; PCP item (pair weighed)
//   F 99106 992/9920 line 992          stock entry on a PCP table; PCP item
// Boxes of A (PCP table 9901: line 91, yield family 9100, closed 12/03 23:00):
//   e1 10/03 08:00 100 kg lot 1 (line 91); e2 12/03 23:30 10 kg lot 2, a
//   leftover lot (line 91); e3 13/03 00:00 1000 kg (out); e4 cancelled the
//   same day, 500 kg (out); e5 cancelled the same day but deboned, 5 kg;
//   e6 11/03 20 kg on table 9902 (line 92, no family), line 92.
// Weighings: B 50 kg line 91; C 7 kg line 92; B 300 kg reversed the same day.
// Stock ledger: F 30 kg 11/03 and E 70 kg 11/03 against table 9901; D 40 kg
// 12/03 00:00 and 1000 kg 12/03 10:00 (after the unextended end).
// PCP items: F 33 and E 77 on table 9901; D 44 on table 9903 (booked by
// the plant, programmed and closed on 12/03).
const char* const kFixture = R"SQL(
insert into tavro_fis.empresa (codigo_empresa, razao_social, sif) values (9, 'Frigorífico de Teste', 9999);
insert into tavro.usuario_empresa (usuario, codigo_empresa) values (session_user, 9);
insert into tavro_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo)
    values (91, 9, 'DESOSSA', 'D'), (92, 9, 'INDUSTRIA', 'I');
insert into tavro_pcp.usuario_linha_producao (id_linha_producao, usuario) values (91, session_user), (92, session_user);
insert into tavro_pec.inspecao_federal (id_inspecao_federal, codigo_inspecao, descricao)
    values (9901, 9910, 'GRUPO A'), (9902, 9920, 'GRUPO B'), (9903, 9930, 'GRUPO C');
insert into tavro_ven.categoria_sif (id_categoria_sif, descricao, ativo)
    values (991, 'CAT A', 'S'), (992, 'CAT B', 'S'), (993, 'CAT INATIVA', 'N');
insert into tavro_ven.linha (sequencial_linha, codigo_linha, descricao) values (991, '991', 'L1'), (992, '992', 'L2');
insert into tavro_pcp.familia (id_familia, codigo_familia, descricao) values (991, 9100, 'REND');
insert into tavro_pcp.grupo (id_grupo, descricao, id_familia, apuracao_rendimento, codigo_tipo_movimentacao)
    values (991, 'GRUPO PCP', 991, 'M', 91);
insert into tavro_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo, tipo_material, situacao)
    select 599100 + m, 'M' || m, case when m = 1 then 10 else 11 end, case when m = 1 then 1 else 2 end, 'P', 'D'
      from generate_series(1, 6) m;
insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, sequencial_linha,
                               id_inspecao_federal, id_categoria_sif, comestivel, id_grupo, tipo_classificacao,
                               movimentacao_producao) values
    (99101, 'A', 'A', 599101, 991, 9901, 991, 1, 991, 'PRI', 'A'),
    (99102, 'B', 'B', 599102, 992, 9902, 991, 1, 991, 'PRI', 'A'),
    (99103, 'C', 'C', 599103, 992, 9903, 993, 1, null, 'PRI', 'A'),
    (99104, 'D', 'D', 599104, 991, 9903, 992, 0, 991, 'SUB', 'A'),
    (99105, 'E', 'E', 599105, 991, 9901, 991, 1, 991, 'PRI', 'M'),
    (99106, 'F', 'F', 599106, 992, 9902, 992, 1, 991, 'PRI', 'M');
insert into tavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, operacao, origem, id_familia,
                                  id_linha_producao, data_programacao, data_fechamento) values
    (9901, 9, 'T1', 'P', 'N', 991, 91, '2025-03-10', '2025-03-12 23:00'),
    (9902, 9, 'T2', 'P', 'N', null, 92, '2025-03-11', '2025-03-13 00:00'),
    (9903, 9, 'T3', 'T', 'B', null, 92, '2025-03-12 10:00', '2025-03-12 18:00');
insert into tavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto,
                                       quantidade_produzida) values
    (99011, 9901, 9, 99101, null), (99012, 9901, 9, 99106, 33), (99013, 9901, 9, 99105, 77),
    (99021, 9902, 9, 99101, null), (99031, 9903, 9, 99104, 44);
insert into tavro_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, descricao, sobra_producao)
    values (9901, 9, 1, 'LOTE 1', 0), (9902, 9, 2, 'LOTE 2', 1);
insert into tavro_pcp.lote_entrada (id_lote_entrada, codigo_empresa, sequencial_produto, id_parametro_lote,
                                    id_item_tabela_pcp, id_tabela_pcp, id_linha_producao, id_local_producao,
                                    numero_caixa, especie_movimento, producao, data_producao, data_etiqueta, peso,
                                    cancelado, data_cancelamento) values
    (99901, 9, 99101, 9901, 99011, 9901, 91, 1, 99901, 'PRD', 1, '2025-03-10 08:00', '2025-03-10 09:00', 100, 0, null),
    (99902, 9, 99101, 9902, 99011, 9901, 91, 2, 99902, 'PRD', 1, '2025-03-12 23:30', '2025-03-12 23:30', 10, 0, null),
    (99903, 9, 99101, 9901, 99011, 9901, 91, 1, 99903, 'PRD', 1, '2025-03-13 00:00', '2025-03-13', 1000, 0, null),
    (99904, 9, 99101, 9901, 99011, 9901, 91, 1, 99904, 'PRD', 1, '2025-03-10 08:00', '2025-03-10', 500, 1, '2025-03-10 15:00'),
    (99905, 9, 99101, 9901, 99011, 9901, 91, 1, 99905, 'PRD', 1, '2025-03-10 08:00', '2025-03-10', 5, 1, '2025-03-10 15:00'),
    (99906, 9, 99101, 9901, 99021, 9902, 92, 1, 99906, 'PRD', 1, '2025-03-11 10:00', '2025-03-11', 20, 0, null);
insert into tavro_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, data_pesagem, peso)
    values (99905, 99905, '2025-03-10', 5);
insert into tavro_pcp.pesagem_produto (id_pesagem_produto, sequencial_produto, id_parametro_lote, id_linha_producao,
                                       data_movimento, data_estorno, peso) values
    (99901, 99102, 9901, 91, '2025-03-11 09:00', null, 50),
    (99902, 99103, 9901, 92, '2025-03-11 09:00', null, 7),
    (99903, 99102, 9901, 91, '2025-03-11 09:00', '2025-03-11 18:00', 300);
insert into tavro_mat.conta_corrente_estoque (sequencial_material, codigo_empresa, codigo_material, operacao,
                                              codigo_tipo_movimentacao, data_saldo, quantidade) values
    (99999001, 9, 599106, 'E', 91, '2025-03-11', 30), (99999002, 9, 599105, 'E', 91, '2025-03-11', 70),
    (99999003, 9, 599104, 'E', 91, '2025-03-12 00:00', 40), (99999004, 9, 599104, 'E', 91, '2025-03-12 10:00', 1000);
insert into tavro_ven.conta_corrente_produto (id_conta_corrente_produto, sequencial_produto, conta_corrente_estoque,
                                              codigo_tipo_movimentacao, id_tabela_pcp, data_saldo) values
    (99999001, 99106, 99999001, 91, 9901, '2025-03-11'), (99999002, 99105, 99999002, 91, 9901, '2025-03-11');
)SQL";

class MapaProducaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        run(host.get(), QStringLiteral("begin"));
        run(host.get(), QString::fromUtf8(kFixture));
        db.adoptHandle(host.get());
        resetFilters();
        map.warn = [this](const QString& text) { warnings << text; };
    }
    void resetFilters()
    {
        filters = MapFilters{};
        filters.codigoEmpresa = 9;
        filters.razaoSocial = QStringLiteral("09 - Frigorífico de Teste");
        filters.dataInicial = QDate(2025, 3, 10);
        filters.dataFinal = QDate(2025, 3, 12);
    }
    void TearDown() override
    {
        db.detachHandle();
        run(host.get(), QStringLiteral("rollback"));
    }
    // "category|SIF group|kg|leftover kg" per row, in the map's order.
    QStringList rows()
    {
        map.prepare(filters);
        QStringList lines;
        Query& q = map.Q_RelMapaProd;
        for (q.first(); !q.eof(); q.next())
            lines << QStringList{q.field(QStringLiteral("ID_CATEGORIA_SIF")).asString(),
                                 q.field(QStringLiteral("CODIGO_INSPECAO")).asString(),
                                 shortestNumber(q.field(QStringLiteral("QUANTIDADE")).asFloat()),
                                 shortestNumber(q.field(QStringLiteral("PESO_SOBRA")).asFloat())}
                         .join(u'|');
        return lines;
    }
    QString caption(const char* name)
    {
        const auto* label = map.report().find<report::Label>(QString::fromLatin1(name));
        return label ? label->caption() : QStringLiteral("(none)");
    }
    bool shown(const char* name)
    {
        const auto* item = map.report().findItem(QString::fromLatin1(name));
        return item && item->isVisible();
    }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    MapFilters filters;
    MapaProducao map;
    QStringList warnings;
};

// Weighed rows: boxes of A at both ends of the extended period (e2 at
// 23:30 of the last day counts, e3 at midnight after does not; e4 was
// cancelled, e5 cancelled but deboned), B's weighing (the reversed one
// left out) and C's, whose inactive category leaves its pair without one.
// Supplement: F and D, whose pairs were never weighed; E's pair was, so E
// adds nothing. The ledger's 1000 kg of D at 10:00 of the last day is past
// the unextended end; the pair without a category keeps no supplement out.
TEST_F(MapaProducaoTest, WeighedProductionAndTheAutomaticSupplementOfPairsNeverWeighed)
{
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("991|9910|135|10"), QStringLiteral("991|9920|50|0"),
                                   QStringLiteral("992|9920|30|0"), QStringLiteral("992|9930|40|0"),
                                   QStringLiteral("|9930|7|0")}));
    EXPECT_EQ(caption("ppProducaoAuto"), QStringLiteral("Automática"));
    EXPECT_TRUE(warnings.isEmpty());
}

// The account of the automatic map: E's 70 kg supplement is kept out by A's
// weighed pair (the map's rule). Added on 11/03: weighings of 11 kg of a
// product without a SIF group, 13 kg of one without a category, 17 kg of
// one without a product line, 19 kg without lot parameters, and a box of
// 23 kg whose PCP item is gone. Choosing SIF group 9920 leaves B and F on
// the map; a lot number puts the other lots under the filter.
TEST_F(MapaProducaoTest, TheCoverageAccountNamesWhyWeighedAndSupplementKilogramsAreOff)
{
    run(host.get(), QStringLiteral(
                        "insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, "
                        "sequencial_linha, id_inspecao_federal, id_categoria_sif, comestivel, id_grupo, "
                        "tipo_classificacao, movimentacao_producao) values "
                        "(99107, 'G', 'G', 599102, 992, null, 991, 1, 991, 'PRI', 'A'), "
                        "(99108, 'H', 'H', 599102, 992, 9902, null, 1, 991, 'PRI', 'A'), "
                        "(99109, 'I', 'I', 599102, null, 9902, 991, 1, 991, 'PRI', 'A'); "
                        "insert into tavro_pcp.lote_entrada (id_lote_entrada, codigo_empresa, sequencial_produto, "
                        "id_parametro_lote, id_item_tabela_pcp, id_tabela_pcp, id_linha_producao, id_local_producao, "
                        "numero_caixa, especie_movimento, producao, data_producao, data_etiqueta, peso) values "
                        "(99908, 9, 99101, 9901, 424242, 9901, 91, 1, 99908, 'PRD', 1, '2025-03-11 10:00', "
                        "'2025-03-11 10:00', 23); "
                        "insert into tavro_pcp.pesagem_produto (id_pesagem_produto, sequencial_produto, "
                        "id_parametro_lote, id_linha_producao, data_movimento, data_estorno, peso) values "
                        "(99904, 99107, 9901, 91, '2025-03-11 09:00', null, 11), "
                        "(99905, 99108, 9901, 91, '2025-03-11 09:00', null, 13), "
                        "(99906, 99109, 9901, 91, '2025-03-11 09:00', null, 17), "
                        "(99907, 99102, 424242, 91, '2025-03-11 09:00', null, 19)"));
    Query rows;
    CoverageAccount account;
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    EXPECT_EQ(test::accountLines(account), (QStringList{QStringLiteral("Caixa sem item de tabela PCP:23"),
                                                        QStringLiteral("Pesagem sem parâmetro de lote:19"),
                                                        QStringLiteral("Produto sem categoria SIF:13"),
                                                        QStringLiteral("Produto sem grupo SIF:11"),
                                                        QStringLiteral("Produto sem linha:17"),
                                                        QStringLiteral("Suplemento de par com produção pesada:70"),
                                                        QStringLiteral("415|262|0")}));
    EXPECT_EQ(account.leftOutByFault(), 83000); // the pair rule is no fault

    filters.numSIF = 9920;
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    EXPECT_EQ(test::accountLines(account), (QStringList{QStringLiteral("Caixa sem item de tabela PCP:23"),
                                                        QStringLiteral("Fora do filtro:252"),
                                                        QStringLiteral("Pesagem sem parâmetro de lote:19"),
                                                        QStringLiteral("Produto sem categoria SIF:13"),
                                                        QStringLiteral("Produto sem grupo SIF:11"),
                                                        QStringLiteral("Produto sem linha:17"),
                                                        QStringLiteral("415|80|0")}));

    filters.numSIF = 0;
    filters.numLote = 1;
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    EXPECT_EQ(account.unexplained(), 0);
    const bool filtered = std::any_of(account.reasons.begin(), account.reasons.end(), [](const CoverageReason& r) {
        return r.motivo == kFilterReason && r.grams > 0;
    });
    EXPECT_TRUE(filtered);
}

// The other links a production row can lack, each moving a known weight:
// a weighing of a product without a register (3 kg), of one without a
// material (5 kg), of one whose SIF group has no code (9 kg); a box without
// lot parameters (7 kg); a supplement entry of a product of an inactive
// category (31 kg).
TEST_F(MapaProducaoTest, EachMissingLinkOfAProductionRowIsAReasonOfItsOwn)
{
    run(host.get(), QStringLiteral(
                        "insert into tavro_pec.inspecao_federal (id_inspecao_federal, codigo_inspecao, descricao) "
                        "values (9909, null, 'SEM CODIGO'); "
                        "insert into tavro_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo, "
                        "tipo_material, situacao) values (599107, 'M7', 11, 2, 'P', 'D'); "
                        "insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, "
                        "sequencial_linha, id_inspecao_federal, id_categoria_sif, comestivel, id_grupo, "
                        "tipo_classificacao, movimentacao_producao) values "
                        "(99110, 'J', 'J', null, 992, 9902, 991, 1, 991, 'PRI', 'A'), "
                        "(99111, 'K', 'K', 599102, 992, 9909, 991, 1, 991, 'PRI', 'A'), "
                        "(99112, 'L', 'L', 599107, 991, 9902, 993, 0, 991, 'SUB', 'A'); "
                        "insert into tavro_pcp.pesagem_produto (id_pesagem_produto, sequencial_produto, "
                        "id_parametro_lote, id_linha_producao, data_movimento, data_estorno, peso) values "
                        "(99911, 424242, 9901, 91, '2025-03-11 09:00', null, 3), "
                        "(99912, 99110, 9901, 91, '2025-03-11 09:00', null, 5), "
                        "(99913, 99111, 9901, 91, '2025-03-11 09:00', null, 9); "
                        "insert into tavro_pcp.lote_entrada (id_lote_entrada, codigo_empresa, sequencial_produto, "
                        "id_parametro_lote, id_item_tabela_pcp, id_tabela_pcp, id_linha_producao, id_local_producao, "
                        "numero_caixa, especie_movimento, producao, data_producao, data_etiqueta, peso) values "
                        "(99911, 9, 99101, 424242, 99011, 9901, 91, 1, 99911, 'PRD', 1, '2025-03-11 10:00', "
                        "'2025-03-11 10:00', 7); "
                        "insert into tavro_mat.conta_corrente_estoque (sequencial_material, codigo_empresa, "
                        "codigo_material, operacao, codigo_tipo_movimentacao, data_saldo, quantidade) values "
                        "(99999011, 9, 599107, 'E', 91, '2025-03-11', 31)"));
    Query rows;
    CoverageAccount account;
    ASSERT_TRUE(coverageAccount(map, filters, rows, account));
    EXPECT_EQ(test::accountLines(account), (QStringList{QStringLiteral("Caixa sem parâmetro de lote:7"),
                                                        QStringLiteral("Grupo SIF sem código:9"),
                                                        QStringLiteral("Produto sem cadastro:3"),
                                                        QStringLiteral("Produto sem categoria SIF ativa:31"),
                                                        QStringLiteral("Produto sem material:5"),
                                                        QStringLiteral("Suplemento de par com produção pesada:70"),
                                                        QStringLiteral("387|262|0")}));
}

// The same weighed rows; the supplement comes from the PCP orders: F's
// item (production booked by hand) and D's (a table booked by the plant,
// programmed and closed within the last day). E's pair is weighed.
TEST_F(MapaProducaoTest, TheManualSupplementTakesClosedPcpOrders)
{
    for (const QString& choice : {QStringLiteral("Manual"), QStringLiteral("texto digitado")}) {
        filters.tipoProducao = choice;
        EXPECT_EQ(rows(), (QStringList{QStringLiteral("991|9910|135|10"), QStringLiteral("991|9920|50|0"),
                                       QStringLiteral("992|9920|33|0"), QStringLiteral("992|9930|44|0"),
                                       QStringLiteral("|9930|7|0")}))
            << choice.toStdString();
        EXPECT_EQ(caption("ppProducaoAuto"), QStringLiteral("Manual"));
    }
}

// Per pair: the largest site, the latest production time, and the latest
// over the production times of each time's earliest label date. A box
// packed with e2 (12/03 23:30) but labelled the next day does not move the
// label date past 12/03; weighings and the supplement have no site.
TEST_F(MapaProducaoTest, SiteAndDatesFollowTheirRules)
{
    run(host.get(), QStringLiteral(
                        "insert into tavro_pcp.lote_entrada (id_lote_entrada, codigo_empresa, sequencial_produto, "
                        "id_parametro_lote, id_item_tabela_pcp, id_tabela_pcp, id_linha_producao, id_local_producao, "
                        "numero_caixa, especie_movimento, producao, data_producao, data_etiqueta, peso) values "
                        "(99907, 9, 99101, 9901, 99011, 9901, 91, 1, 99907, 'PRD', 1, '2025-03-12 23:30', "
                        "'2025-03-13 01:00', 1)"));
    map.prepare(filters);
    QStringList dates;
    Query& q = map.Q_RelMapaProd;
    for (q.first(); !q.eof(); q.next())
        dates << QStringList{q.field(QStringLiteral("CODIGO_INSPECAO")).asString(),
                             q.field(QStringLiteral("ID_LOCAL_PRODUCAO")).asString(),
                             q.field(QStringLiteral("DATA_PRODUCAO")).displayText(),
                             q.field(QStringLiteral("DATA_ETIQUETA")).displayText()}
                     .join(u'|');
    EXPECT_EQ(dates, (QStringList{QStringLiteral("9910|2|12/03/2025 23:30:00|12/03/2025"),
                                  QStringLiteral("9920||11/03/2025|11/03/2025"),
                                  QStringLiteral("9920||11/03/2025|11/03/2025"),
                                  QStringLiteral("9930||12/03/2025|12/03/2025"),
                                  QStringLiteral("9930||11/03/2025|11/03/2025")}));
}

TEST_F(MapaProducaoTest, EachOptionalFilterSwitchesItsBlock)
{
    struct Case {
        const char* what;
        std::function<void(MapFilters&)> set;
        QStringList expected;
    };
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    const std::vector<Case> cases = {
        // Lot 2 holds only e2; with A's pair still weighed, E adds nothing.
        {"lot", [](MapFilters& f) { f.numLote = 2; },
         {s("991|9910|10|10"), s("992|9920|30|0"), s("992|9930|40|0")}},
        // e6 is on the other table.
        {"PCP table", [](MapFilters& f) { f.numOrdem = 9901; },
         {s("991|9910|115|10"), s("991|9920|50|0"), s("992|9920|30|0"), s("992|9930|40|0"), s("|9930|7|0")}},
        // Material family 10 is A's alone: the weighings drop out.
        {"family", [](MapFilters& f) { f.numFamilia = 10; },
         {s("991|9910|135|10"), s("992|9920|30|0"), s("992|9930|40|0")}},
        // Group 2 is B's and C's: A's pair is no longer weighed, so E's
        // stock entry supplements it.
        {"group",
         [](MapFilters& f) {
             f.numFamilia = 11;
             f.numGrupo = 2;
         },
         {s("991|9910|70|0"), s("991|9920|50|0"), s("992|9920|30|0"), s("992|9930|40|0"), s("|9930|7|0")}},
        // Yield family 9100: table 9901's boxes and the weighings of
        // products whose PCP group has it (B; C has no group).
        {"yield family", [](MapFilters& f) { f.numFamiliaRend = 9100; },
         {s("991|9910|115|10"), s("991|9920|50|0"), s("992|9920|30|0"), s("992|9930|40|0")}},
        // Product line 992: B, C and F.
        {"product line", [](MapFilters& f) { f.numLinha = QStringLiteral("992"); },
         {s("991|9920|50|0"), s("992|9920|30|0"), s("|9930|7|0")}},
        // Production line 91: the boxes and weighings of line 91, F's entry
        // (its table is on line 91) and D's (by-products are not filtered).
        {"production lines", [](MapFilters& f) { f.linhasProducao = {QStringLiteral("91")}; },
         {s("991|9910|115|10"), s("991|9920|50|0"), s("992|9920|30|0"), s("992|9930|40|0")}},
        // Leaving line 91 out: e6, C and D.
        {"production lines left out", [](MapFilters& f) { f.linhasProducaoNao = {QStringLiteral("91")}; },
         {s("991|9910|20|0"), s("992|9930|40|0"), s("|9930|7|0")}},
        {"SIF groups left out", [](MapFilters& f) { f.gruposSIFNao = {QStringLiteral("9930")}; },
         {s("991|9910|135|10"), s("991|9920|50|0"), s("992|9920|30|0")}},
        {"SIF group", [](MapFilters& f) { f.numSIF = 9920; }, {s("991|9920|50|0"), s("992|9920|30|0")}},
        {"category", [](MapFilters& f) { f.numCategoria = 992; }, {s("992|9920|30|0"), s("992|9930|40|0")}},
    };
    for (const Case& c : cases) {
        resetFilters();
        c.set(filters);
        EXPECT_EQ(rows(), c.expected) << c.what;
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// An inclusion list whose every line is invalid keeps its block on with an
// empty list: every row the block governs drops out, and only the
// by-products' stock entries (no such block) remain. The lines still reach
// the header. Blank lines are skipped and numbers are read the Brazilian way.
TEST_F(MapaProducaoTest, MemoListsWarnOnInvalidLinesAndSkipBlankOnes)
{
    filters.linhasProducao = {QStringLiteral("abc"), QStringLiteral(" x1 ")};
    EXPECT_EQ(rows(), QStringList{QStringLiteral("992|9930|40|0")});
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("Campo Inválido: abc"), QStringLiteral("Campo Inválido:  x1 ")}));
    EXPECT_EQ(map.vUtilizaFiltroLinhaProd, 1);
    EXPECT_EQ(caption("ppLinhaProducao"), QStringLiteral("abc,x1"));

    warnings.clear();
    resetFilters();
    filters.linhasProducao = {QString(), QStringLiteral(" 91 "), QStringLiteral("  "), QStringLiteral("92,0")};
    filters.gruposSIFNao = {QStringLiteral("9930"), QString()};
    rows();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(test::column(host.get(), QStringLiteral("select chave || ':' || numero from tavro.clausula_in "
                                                      "where chave in (1, 2, 3) order by chave, numero")),
              (QStringList{QStringLiteral("1:91"), QStringLiteral("1:92"), QStringLiteral("2:9930")}));
    EXPECT_EQ(caption("ppLinhaProducao"), QStringLiteral("91,92,0"));
    // One exclusion list in use: the box shows, the other line is empty.
    EXPECT_TRUE(shown("ppShape1"));
    EXPECT_TRUE(shown("ppLinhaN2"));
    EXPECT_EQ(caption("ppGrupoN2"), QStringLiteral("9930"));
    EXPECT_EQ(caption("ppLinhaN2"), QString());
    EXPECT_EQ(map.vUtilizaFiltroLinhaProdNao, 0);

    resetFilters();
    rows();
    EXPECT_EQ(caption("ppLinhaProducao"), QStringLiteral("< Todas >"));
    EXPECT_FALSE(shown("ppShape1"));
    EXPECT_FALSE(shown("ppNaoListar"));
    EXPECT_EQ(test::column(host.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave in (1, 2, 3)")),
              QStringList{QStringLiteral("0")});
}

TEST_F(MapaProducaoTest, TheLeftoverColumnShowsOnlyWhenAsked)
{
    for (const bool sobras : {false, true}) {
        filters.visualizaSobras = sobras;
        rows();
        for (const char* name : {"lblSobra", "ppDBSobra", "ppDBCalcSobra2"})
            EXPECT_EQ(shown(name), sobras) << name;
        EXPECT_EQ(map.report().find<report::CheckBox>(QStringLiteral("ckVisualisarSobrasProducao"))->checked, sobras);
        EXPECT_TRUE(map.Q_RelMapaProd.hasField(QStringLiteral("PESO_SOBRA")));
    }
    filters.numSIF = 9910;
    filters.lbGrupoSIF = QStringLiteral("GRUPO A");
    rows();
    EXPECT_EQ(caption("pplGrupoSifProducao"), QStringLiteral("9910 - GRUPO A"));
    EXPECT_EQ(caption("pplDescPeriodoProducao"), QStringLiteral("10/03/2025 à 12/03/2025"));
    EXPECT_EQ(caption("ppLoteProducao"), QStringLiteral("<Todos>"));
}

// The production statement as the rules word it, step by step: weighed rows
// classified, grouped by site, day and label date and then again by day,
// the supplement excluded against a second grouping of the weighed pairs,
// the 0 rule comparing a column with itself. It shares the map's texts for
// the source rows (steps 1 and 2 and the supplement's rows) and spells out
// the grouping and the exclusion, which the map's statement computes once.
QString literalProductionSql(const QString& mapSql)
{
    const qsizetype weighedEnd = mapSql.indexOf(QStringLiteral("), pesado AS ("));
    const qsizetype sourceBegin = mapSql.indexOf(QStringLiteral("), fonte AS ("));
    const qsizetype sourceEnd = mapSql.indexOf(QStringLiteral("\n), suplemento AS ("));
    if (weighedEnd < 0 || sourceBegin < 0 || sourceEnd < 0)
        return {};
    const QString classification = QStringLiteral(R"SQL(
     WHERE inf.id_inspecao_federal IS NOT NULL
       /*INSP_CODIGO_NAO(I)*/ AND inf.codigo_inspecao NOT IN (SELECT c.numero FROM tavro.clausula_in c WHERE c.chave = 2) /*INSP_CODIGO_NAO(F)*/
       /*CODIGO_INSPECAO(I)*/ AND inf.codigo_inspecao = CASE WHEN CAST(:CODIGO_INSP AS numeric) = 0 THEN inf.codigo_inspecao ELSE CAST(:CODIGO_INSP AS numeric) END /*CODIGO_INSPECAO(F)*/
       /*CATEGORIA_SIF(I)*/ AND %1 = CASE WHEN CAST(:CODIGO_CATEGORIA AS numeric) = 0 THEN %1 ELSE CAST(:CODIGO_CATEGORIA AS numeric) END /*CATEGORIA_SIF(F)*/)SQL");
    return mapSql.left(weighedEnd) + mapSql.mid(sourceBegin, sourceEnd - sourceBegin) + QStringLiteral(R"SQL(
), classificado AS (
    SELECT x.*, cs.id_categoria_sif AS categoria, cs.descricao AS desc_categoria, inf.codigo_inspecao,
           inf.descricao AS desc_sif
      FROM (SELECT * FROM entrada UNION ALL SELECT * FROM pesagem) x
      JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = x.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = x.id_categoria_sif)SQL") +
           classification.arg(QStringLiteral("x.id_categoria_sif")) + QStringLiteral(R"SQL(
)
SELECT MAX(t.id_local_producao) AS ID_LOCAL_PRODUCAO, MAX(t.data_producao) AS DATA_PRODUCAO,
       MAX(t.data_etiqueta) AS DATA_ETIQUETA, t.categoria AS ID_CATEGORIA_SIF, t.descricao AS DESCRICAO,
       t.codigo_inspecao AS CODIGO_INSPECAO, t.desc_sif AS DESC_SIF, t.comestivel AS COMESTIVEL,
       SUM(t.quantidade) AS QUANTIDADE, SUM(t.peso_sobra) AS PESO_SOBRA
  FROM (SELECT MAX(g.id_local_producao) AS id_local_producao, g.data_producao, MIN(g.data_etiqueta) AS data_etiqueta,
               g.categoria, MAX(g.descricao) AS descricao, g.codigo_inspecao, MAX(g.desc_sif) AS desc_sif,
               MAX(g.comestivel) AS comestivel, SUM(g.quantidade) AS quantidade, SUM(g.peso_sobra) AS peso_sobra
          FROM (SELECT c.id_local_producao, c.data_producao, c.data_etiqueta, c.categoria,
                       MAX(c.desc_categoria) AS descricao, c.codigo_inspecao, MAX(c.desc_sif) AS desc_sif,
                       MAX(CASE WHEN c.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END) AS comestivel,
                       SUM(c.peso) AS quantidade,
                       SUM(CASE WHEN c.sobra_producao = 1 THEN c.peso ELSE 0 END) AS peso_sobra
                  FROM classificado c
                 GROUP BY c.id_local_producao, c.data_producao, c.data_etiqueta, c.categoria, c.codigo_inspecao) g
          LEFT JOIN tavro_pcp.local_producao lo ON lo.id_local_producao = g.id_local_producao
         GROUP BY g.data_producao, g.categoria, g.codigo_inspecao
        UNION ALL
        SELECT CAST(NULL AS numeric), x.data_producao, MIN(x.data_etiqueta), cs.id_categoria_sif, MAX(cs.descricao),
               inf.codigo_inspecao, MAX(inf.descricao), MAX(CASE WHEN x.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END),
               SUM(x.peso), 0
          FROM fonte x
          JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = x.id_inspecao_federal
          LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = x.id_categoria_sif)SQL") +
           classification.arg(QStringLiteral("cs.id_categoria_sif")) + QStringLiteral(R"SQL(
           AND NOT EXISTS (SELECT 1
                             FROM (SELECT w.categoria, w.codigo_inspecao
                                     FROM classificado w
                                     LEFT JOIN tavro_pcp.local_producao lo ON lo.id_local_producao = w.id_local_producao
                                    GROUP BY w.categoria, w.codigo_inspecao) par
                            WHERE par.categoria = cs.id_categoria_sif AND par.codigo_inspecao = inf.codigo_inspecao)
         GROUP BY x.data_producao, x.data_etiqueta, cs.id_categoria_sif, inf.codigo_inspecao) t
 GROUP BY t.categoria, t.descricao, t.codigo_inspecao, t.desc_sif, t.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO)SQL");
}

// Every column of every row, sorted (rows of one pair may tie in the order).
QStringList allRows(Query& q)
{
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList fields;
        for (int c = 0; c < q.fieldCount(); ++c)
            fields << q.field(c).asString();
        rows << fields.join(u'|');
    }
    rows.sort();
    return rows;
}

// On the demo plant, companies, periods, sources and filters varied: the
// map's statement returns exactly the rows of the statement as worded.
TEST(MapaProducaoDemo, ReturnsTheRowsOfTheStatementAsTheRulesWordIt)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    MapaProducao map;
    MapaProducao literal;
    literal.Q_MapaProdAuto.setSqlText(literalProductionSql(mapaProdAutoSql()));
    literal.Q_MapaProdManual.setSqlText(literalProductionSql(mapaProdManualSql()));
    ASSERT_FALSE(literal.Q_MapaProdAuto.sqlText().isEmpty());

    struct Case {
        const char* what;
        std::function<void(MapFilters&)> set;
    };
    const std::vector<Case> cases = {
        {"no filter", [](MapFilters&) {}},
        {"manual", [](MapFilters& f) { f.tipoProducao = QStringLiteral("Manual"); }},
        {"company 2, one day", [](MapFilters& f) {
             f.codigoEmpresa = 2;
             f.dataInicial = f.dataFinal = QDate(2026, 11, 10);
         }},
        {"mid-month, manual", [](MapFilters& f) {
             f.dataInicial = QDate(2026, 11, 5);
             f.dataFinal = QDate(2026, 11, 20);
             f.tipoProducao = QStringLiteral("Manual");
         }},
        {"family and group", [](MapFilters& f) {
             f.numFamilia = 12;
             f.numGrupo = 3;
         }},
        {"lot", [](MapFilters& f) { f.numLote = 5; }},
        {"yield family", [](MapFilters& f) { f.numFamiliaRend = 300; }},
        {"product line", [](MapFilters& f) { f.numLinha = QStringLiteral("3"); }},
        {"PCP order", [](MapFilters& f) { f.numOrdem = 1000091; }},
        {"production lines", [](MapFilters& f) { f.linhasProducao = {QStringLiteral("13")}; }},
        {"lines left out, manual", [](MapFilters& f) {
             f.linhasProducaoNao = {QStringLiteral("13")};
             f.tipoProducao = QStringLiteral("Manual");
         }},
        {"SIF groups left out", [](MapFilters& f) { f.gruposSIFNao = {QStringLiteral("1010"), QStringLiteral("1170")}; }},
        {"category and SIF group", [](MapFilters& f) {
             f.numCategoria = 2;
             f.numSIF = 1110;
         }},
    };
    for (const Case& c : cases) {
        MapFilters f;
        f.codigoEmpresa = 1;
        f.dataInicial = QDate(2026, 11, 1);
        f.dataFinal = QDate(2026, 11, 30);
        c.set(f);
        literal.prepare(f);
        const QStringList expected = allRows(literal.Q_RelMapaProd);
        map.prepare(f);
        EXPECT_EQ(allRows(map.Q_RelMapaProd), expected) << c.what;
        EXPECT_FALSE(expected.isEmpty()) << c.what;
    }
    db.detachHandle();
}

} // namespace
