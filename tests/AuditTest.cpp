#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "audit/ConferenciaDias.h"
#include "audit/RevisaoMes.h"
#include "audit/SorteioDias.h"
#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

TEST(SampledDays, TheSameSeedDrawsTheSameDistinctDaysOfThePeriod)
{
    const QDate from(2026, 11, 1);
    const QDate to(2026, 11, 30);
    const QList<QDate> drawn = drawDays(from, to, 10, 4242);
    EXPECT_EQ(drawn, drawDays(from, to, 10, 4242));
    EXPECT_NE(drawn, drawDays(from, to, 10, 4243));
    ASSERT_EQ(drawn.size(), 10);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(drawn[i] >= from && drawn[i] <= to) << drawn[i].toString(Qt::ISODate).toStdString();
        if (i > 0) {
            EXPECT_LT(drawn[i - 1], drawn[i]); // in order, no repeats
        }
    }
    // The whole period, when it has no more days than asked for.
    EXPECT_EQ(drawDays(from, from.addDays(2), 10, 1), (QList<QDate>{from, from.addDays(1), from.addDays(2)}));
}

TEST(SampledDays, ListedDaysAreDaysOfThePeriod)
{
    const QDate from(2026, 11, 1);
    const QDate to(2026, 11, 30);
    EXPECT_EQ(parseDays(QStringLiteral("2026-11-09, 03/11/2026,2026-11-09"), from, to),
              (QList<QDate>{QDate(2026, 11, 3), QDate(2026, 11, 9)}));
    for (const char* bad : {"2026-12-01", "2026-10-31", "31/11/2026", "ontem"})
        EXPECT_THROW(parseDays(QString::fromLatin1(bad), from, to), std::invalid_argument) << bad;
}

TEST(MonthReview, DaysFarFromTheMonthsLevelAndWorkingDaysWithoutRows)
{
    // Four weeks from Monday 2026-11-02: Mondays to Fridays at about 100,
    // weekends empty; one Wednesday empty, one Tuesday at 400.
    const QDate monday(2026, 11, 2);
    std::vector<double> values;
    for (int day = 0; day < 28; ++day)
        values.push_back(day % 7 >= 5 ? 0 : 100 + (day * 37) % 7 - 3);
    values[9] = 0;   // Wednesday 11/11
    values[15] = 400; // Tuesday 17/11
    EXPECT_TRUE(dailyActivity(values, monday));
    EXPECT_EQ(missingDays(values, monday), std::vector<std::size_t>{9});
    EXPECT_EQ(unusualDays(values), std::vector<std::size_t>{15});
    // A month without a usual level (every day alike) flags nothing.
    EXPECT_TRUE(unusualDays(std::vector<double>(20, 50)).empty());
    // A map that moves one day in three has no working weekday: no gaps.
    std::vector<double> sometimes(28, 0);
    for (std::size_t day = 0; day < sometimes.size(); day += 3)
        sometimes[day] = 80;
    EXPECT_FALSE(dailyActivity(sometimes, monday));
    EXPECT_TRUE(missingDays(sometimes, monday).empty());
}

// A session of the test database in a transaction the test rolls back.
class AuditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        run(host.get(), QStringLiteral("begin"));
        db.adoptHandle(host.get());
        for (const auto& step : steps)
            pointers.push_back(step.get());
    }
    void TearDown() override
    {
        db.detachHandle();
        run(host.get(), QStringLiteral("rollback"));
    }
    QStringList allMaps() const
    {
        QStringList names;
        for (const auto& step : steps)
            names << step->name();
        return names;
    }
    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    std::vector<std::unique_ptr<MapStep>> steps = makeMapSteps();
    std::vector<MapStep*> pointers;
};

TEST_F(AuditTest, EveryRowOfEveryMapTiesOnEveryDayOfTheTestPlant)
{
    for (const double company : {1.0, 2.0}) {
        MapFilters filters;
        filters.codigoEmpresa = company;
        ConferenciaDias check;
        check.run(pointers, allMaps(), filters, drawDays(QDate(2026, 11, 1), QDate(2026, 11, 30), 30, 1));
        EXPECT_EQ(check.results().size(), 30u * 7u);
        std::size_t documents = 0;
        std::set<QString> rules;
        for (const CheckedMapDay& day : check.results()) {
            EXPECT_EQ(day.findings(), 0) << day.map.toStdString() << ' ' << day.day.toString(Qt::ISODate).toStdString();
            for (const CheckedRow& row : day.rows) {
                documents += row.documents.size();
                for (const QString& rule : row.rules())
                    rules.insert(day.map + QStringLiteral(": ") + rule);
            }
        }
        EXPECT_GT(documents, 1000u) << company;
        // Rows that tie only by a rule of their map, each kind of them.
        EXPECT_EQ(rules, (std::set<QString>{
                             QStringLiteral("abate: Linha repetida por município: conta uma vez"),
                             QStringLiteral("vendas-estaduais: Devoluções acima das vendas do dia"),
                             QStringLiteral("estoque: Saldo do dia abaixo de zero: o mapa mostra zero")}))
            << company;
    }
}

// For each map, its documents of a day changed after its rows were read:
// the day's check finds rows that do not tie. (The stock map's documents are
// the rows of the maps it nets, read in the same run.)
TEST_F(AuditTest, EachMapsRowsDoNotTieWithDocumentsChangedAfterTheMapWasRead)
{
    // Each change is of the day 2026-11-07 but for the imports' (2026-11-12).
    const struct {
        const char* map;
        const char* change;
    } cases[] = {
        {"abate", "update tavro_pec.carcaca_pesagem set peso1 = peso1 + 1 where id_lote_abate in "
                  "(select id_lote_abate from tavro_pec.lote_abate where codigo_empresa = 1 and data_abate::date = '2026-11-07')"},
        {"recebimento-interestadual",
         "update tavro_ven.item_recepcao_produto set peso = peso + 1 where id_recepcao_produto in "
         "(select id_recepcao_produto from tavro_ven.recepcao_produto where codigo_empresa = 1 "
         "and data_recepcao::date = '2026-11-07')"},
        {"recebimento-importacao",
         "update tavro_ven.item_recepcao_produto set peso = peso + 1 where id_recepcao_produto in "
         "(select id_recepcao_produto from tavro_ven.recepcao_produto where codigo_empresa = 1 "
         "and data_recepcao::date = '2026-11-12')"},
        {"vendas-estaduais", "update tavro_ven.item_pedido set quantidade_peso = quantidade_peso + 1 where id_pedido in "
                             "(select id_pedido from tavro_ven.pedido where codigo_empresa = 1 "
                             "and data_faturamento::date = '2026-11-07')"},
        {"vendas-internacionais",
         "update tavro_ven.item_pedido set quantidade_peso = quantidade_peso + 1 where id_pedido in "
         "(select id_pedido from tavro_ven.pedido where codigo_empresa = 1 and data_faturamento::date = '2026-11-07')"},
        {"producao", "update tavro_pcp.lote_entrada set peso = peso + 1 where codigo_empresa = 1 "
                     "and data_producao::date = '2026-11-07'"},
    };
    MapFilters filters;
    filters.codigoEmpresa = 1;
    for (const auto& c : cases) {
        const QString map = QString::fromLatin1(c.map);
        const QDate day = map == QStringLiteral("recebimento-importacao") ? QDate(2026, 11, 12) : QDate(2026, 11, 7);
        ConferenciaDias check;
        check.run(pointers, {map}, filters, {day});
        EXPECT_EQ(check.findings(), 0) << c.map;
        check.mapRead = [&](const QDate&, const QString&) { run(host.get(), QString::fromLatin1(c.change)); };
        check.run(pointers, {map}, filters, {day});
        EXPECT_GT(check.findings(), 0) << c.map;
    }
}

// Company 9's state sales: on 10/03 100 kg sold; on 11/03 50 kg sold and 80
// kg returned, a day the map prints as zero by its own rule.
const char* const kSalesFixture = R"SQL(
insert into tavro_fis.empresa (codigo_empresa, razao_social, sif) values (9, 'Frigorífico de Teste', 9999);
insert into tavro.usuario_empresa (usuario, codigo_empresa) values (session_user, 9);
insert into tavro_ven.entidade (id_entidade, nome, uf, id_pais) values (9201, 'Cliente MS', 'MS', 1058);
insert into tavro_fin.cliente (id_cliente, id_entidade, uf) values (9301, 9201, 'MS');
insert into tavro_ven.produto (sequencial_produto, codigo_produto, descricao, id_inspecao_federal, id_categoria_sif,
                               comestivel) values (99001, '99001', 'PRODUTO DE TESTE', 1, 1, 1);
insert into tavro_ven.pedido (id_pedido, codigo_empresa, id_cliente, situacao, data_faturamento) values
    (91, 9, 9301, 'F', '2025-03-10'), (92, 9, 9301, 'F', '2025-03-11');
insert into tavro_ven.item_pedido (id_item_pedido, id_pedido, sequencial_produto, quantidade_peso) values
    (911, 91, 99001, 100), (921, 92, 99001, 50);
insert into tavro_mat.nota_entrada (id_nota_entrada, codigo_empresa, data_entrada) values (9802, 9, '2025-03-11');
insert into tavro_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, id_pedido, id_cliente, id_nota_entrada)
    values (9702, 92, 9301, 9802);
insert into tavro_ven.lote_devolucao (id_lote_devolucao, id_boletim_ocorrencia_dev) values (9602, 9702);
insert into tavro_ven.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao, sequencial_produto, peso)
    values (9502, 9602, 99001, 80);
)SQL";

TEST_F(AuditTest, SalesDaysTieByTheirDocumentsByTheMapsRuleOrNotAfterAChange)
{
    run(host.get(), QString::fromUtf8(kSalesFixture));
    MapFilters filters;
    filters.codigoEmpresa = 9;
    const QStringList sales{QStringLiteral("vendas-estaduais")};
    ConferenciaDias check;
    check.run(pointers, sales, filters, {QDate(2025, 3, 10), QDate(2025, 3, 11)});
    ASSERT_EQ(check.results().size(), 2u);
    EXPECT_EQ(check.findings(), 0);
    const CheckedRow& sold = check.results()[0].rows.at(0);
    EXPECT_EQ(sold.figure, 100000);
    EXPECT_TRUE(sold.rules().isEmpty());
    const CheckedRow& returned = check.results()[1].rows.at(0);
    EXPECT_EQ(returned.figure, 0);
    EXPECT_EQ(returned.documents.size(), 3u); // the sale, the return and the map's rule
    EXPECT_EQ(returned.rules(), QStringList{QStringLiteral("Devoluções acima das vendas do dia")});

    // The order's item changed after the map was read: the row no longer ties.
    check.mapRead = [this](const QDate&, const QString&) {
        run(host.get(), QStringLiteral("update tavro_ven.item_pedido set quantidade_peso = 130 where id_item_pedido = 911"));
    };
    check.run(pointers, sales, filters, {QDate(2025, 3, 10)});
    EXPECT_EQ(check.findings(), 1);
    EXPECT_EQ(check.results()[0].rows.at(0).documented(), 130000);
}

TEST_F(AuditTest, TheMonthsReviewFindsEachKindOnTheTestPlant)
{
    // A lot slaughtered in the morning of the period's last day.
    run(host.get(), QStringLiteral(
        "insert into tavro_pec.lote_abate (id_lote_abate, codigo_empresa, id_ordem_compra_gado, data_abate, sequencia) "
        "select 999001, 1, id_ordem_compra_gado, '2026-11-30 09:30', 999 from tavro_pec.lote_abate "
        "where codigo_empresa = 1 order by id_lote_abate limit 1"));
    MapFilters filters;
    filters.codigoEmpresa = 1;
    filters.dataInicial = QDate(2026, 11, 1);
    filters.dataFinal = QDate(2026, 11, 30);
    RevisaoMes review;
    review.run(pointers, allMaps(), filters);
    std::set<ReviewFinding::Kind> kinds;
    for (const ReviewFinding& finding : review.findings())
        kinds.insert(finding.kind);
    using K = ReviewFinding::Kind;
    EXPECT_EQ(kinds, (std::set<K>{K::MissingDay, K::UnusualLevel, K::LeftOutByFault, K::StockCut,
                                  K::UnclassifiedProduct, K::SlaughteredLate}));
    // A series per map, two for slaughter (heads and kilograms), a value a day.
    ASSERT_EQ(review.series().size(), 8u);
    for (const DailySeries& series : review.series())
        EXPECT_EQ(series.values.size(), 30u) << series.measure.toStdString();
    // A period that ends before it starts has no day to review.
    filters.dataFinal = QDate(2026, 10, 1);
    review.run(pointers, allMaps(), filters);
    EXPECT_TRUE(review.series().empty());
    EXPECT_TRUE(review.findings().empty());
}

// The test plant's months are regular but for the days made irregular on
// purpose: a holiday without slaughter (the twelfth day), an extra shift of
// boxes (the twenty-fourth), and days whose kilograms a fault or the map's
// last-day rule keeps off the map. No gap and no unusual level elsewhere.
TEST_F(AuditTest, TheTestPlantsMonthIsIrregularOnlyOnItsDeliberateDays)
{
    const QDate holiday(2026, 11, 12);
    const QDate extraShift(2026, 11, 24);
    for (const double company : {1.0, 2.0}) {
        MapFilters filters;
        filters.codigoEmpresa = company;
        filters.dataInicial = QDate(2026, 11, 1);
        filters.dataFinal = QDate(2026, 11, 30);
        RevisaoMes review;
        review.run(pointers, allMaps(), filters);
        using K = ReviewFinding::Kind;
        const auto explainedByData = [&](const ReviewFinding& level) {
            return std::any_of(review.findings().begin(), review.findings().end(), [&](const ReviewFinding& f) {
                return f.map == level.map && f.day == level.day &&
                       (f.kind == K::LeftOutByFault || f.kind == K::SlaughteredLate || f.kind == K::UnclassifiedProduct);
            });
        };
        bool holidayFound = false;
        bool shiftFound = false;
        for (const ReviewFinding& finding : review.findings()) {
            const std::string where = finding.map.toStdString() + ' ' + finding.day.toString(Qt::ISODate).toStdString();
            if (finding.kind == K::MissingDay) {
                EXPECT_EQ(finding.day, holiday) << where;
                EXPECT_EQ(finding.map, QStringLiteral("abate")) << where;
                holidayFound = true;
            } else if (finding.kind == K::UnusualLevel) {
                const bool shift = finding.day == extraShift && finding.map == QStringLiteral("producao");
                shiftFound = shiftFound || shift;
                EXPECT_TRUE(shift || explainedByData(finding)) << where;
            }
        }
        EXPECT_TRUE(holidayFound) << company;
        EXPECT_TRUE(shiftFound) << company;
    }
}

} // namespace
