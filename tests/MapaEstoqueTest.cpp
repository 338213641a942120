#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "db/ValueText.h"
#include "maps/MapFilters.h"
#include "maps/estoque/MapaEstoque.h"
#include "maps/ReconciliacaoEstoque.h"
#include "report/PageModel.h"
#include "report/Report.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// A map that feeds the stock map: its rows are the statement's.
class Source : public MapStep {
public:
    Source(const QString& dateColumn, double sign, QChar origin) : m_how{dateColumn, sign, origin} {}
    QString name() const override { return QStringLiteral("fonte"); }
    QStringList selectedBy() const override { return {}; }
    QString emptyMessage() const override { return {}; }
    std::optional<StockSource> stockSource() const override { return m_how; }
    void prepare(const MapFilters&) override {}
    Query& query() override { return q; }
    report::Report& report() override { return r; }

    // Opens with `values`: "(date, category, SIF group, edible, kg)" rows.
    void open(const QString& values)
    {
        q.setSqlText(values.isEmpty()
                         ? QStringLiteral("SELECT CAST(NULL AS timestamp) AS %1, 1 AS ID_CATEGORIA_SIF, 'x' AS DESCRICAO, "
                                          "1 AS CODIGO_INSPECAO, 'x' AS DESC_SIF, 'SIM' AS COMESTIVEL, 1 AS QUANTIDADE "
                                          "WHERE false")
                               .arg(m_how.dateColumn)
                         : QStringLiteral("SELECT CAST(d AS timestamp) AS %1, c AS ID_CATEGORIA_SIF, 'CAT ' || c AS "
                                          "DESCRICAO, g AS CODIGO_INSPECAO, 'SIF ' || g AS DESC_SIF, e AS COMESTIVEL, "
                                          "CAST(k AS numeric) AS QUANTIDADE FROM (VALUES %2) v(d, c, g, e, k)")
                               .arg(m_how.dateColumn, values));
        q.open();
    }

    Query q;
    report::Report r{QStringLiteral("ppFonte")};

private:
    StockSource m_how;
};

class MapaEstoqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        db.adoptHandle(host.get());
        filters.codigoEmpresa = 1;
        filters.dataInicial = QDate(2025, 3, 1);
        filters.dataFinal = QDate(2025, 3, 31);
    }
    void TearDown() override { db.detachHandle(); }

    // Opens the five sources with their rows (empty: none).
    void sources(const QString& production, const QString& interstate, const QString& imports,
                 const QString& stateSales, const QString& internationalSales)
    {
        producao.open(production);
        interestadual.open(interstate);
        importacao.open(imports);
        estaduais.open(stateSales);
        internacionais.open(internationalSales);
    }
    // "dd/MM|category|group|edible|kg" per row of the stock query.
    QStringList rows()
    {
        map.prepare(filters);
        QStringList lines;
        Query& q = map.Q_RelMapaEst;
        for (q.first(); !q.eof(); q.next())
            lines << QStringList{q.field(QStringLiteral("DATA")).asDateTime().toString(QStringLiteral("dd/MM")),
                                 q.field(QStringLiteral("ID_CATEGORIA_SIF")).asString(),
                                 q.field(QStringLiteral("CODIGO_INSPECAO")).asString(),
                                 q.field(QStringLiteral("COMESTIVEL")).asString(),
                                 shortestNumber(q.field(QStringLiteral("PESO")).asFloat())}
                         .join(u'|');
        return lines;
    }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
    MapFilters filters;
    Source producao{QStringLiteral("DATA_PRODUCAO"), 1, u'P'};
    Source interestadual{QStringLiteral("DATA_RECEPCAO"), 1, u'R'};
    Source importacao{QStringLiteral("DATA_RECEPCAO"), 1, u'R'};
    Source estaduais{QStringLiteral("DATA_FATURAMENTO"), -1, u'V'};
    Source internacionais{QStringLiteral("DATA_FATURAMENTO"), -1, u'V'};
    MapaEstoque map{{&producao, &interestadual, &importacao, &estaduais, &internacionais}};
};

// Pair 1/10 has production and receptions on 10/03 and sales on 10/03
// and 11/03: each date nets on its own, so 11/03's sales print 0 and do not
// lower 10/03. Pair 2/20 sells more than it produced: 0, adding nothing to
// the date's total or the grand total. Pair 3/30 is "NÃO" in one source and
// "SIM" in another.
TEST_F(MapaEstoqueTest, NetsEachDateAndPairOnItsOwnAndCutsAtZero)
{
    sources(QStringLiteral("('2025-03-10', 1, 10, 'SIM', 100.5), ('2025-03-10', 2, 20, 'NÃO', 10),"
                           "('2025-03-10', 3, 30, 'NÃO', 7)"),
            QStringLiteral("('2025-03-10', 1, 10, 'SIM', 20)"), QStringLiteral("('2025-03-10', 3, 30, 'SIM', 1)"),
            QStringLiteral("('2025-03-10', 1, 10, 'SIM', 30.25), ('2025-03-11', 1, 10, 'SIM', 40),"
                           "('2025-03-10', 2, 20, 'NÃO', 15)"),
            QStringLiteral("('2025-03-10', 1, 10, 'SIM', 0.25)"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10/03|1|10|SIM|90"), QStringLiteral("10/03|2|20|NÃO|0"),
                                   QStringLiteral("10/03|3|30|SIM|8"), QStringLiteral("11/03|1|10|SIM|0")}));
    EXPECT_EQ(test::scalar(host.get(), QStringLiteral("select count(*) from tavro_ven.mapa_sif_pcp063_tmp")),
              QStringLiteral("9"));

    // The printed sums: each date's, then the grand total.
    report::Report& report = map.report();
    report.generate();
    QStringList sums;
    for (int page = 1; page <= report.pageCount(); ++page)
        for (const report::Placement& placed : report.pages()->page(page))
            if (const double* sum = report.pages()->sums(placed))
                sums << shortestNumber(sum[0]);
    EXPECT_EQ(sums, (QStringList{QStringLiteral("98"), QStringLiteral("0"), QStringLiteral("98")}));
}

TEST_F(MapaEstoqueTest, FiveEmptySourcesLeaveNothingAndEndTheRun)
{
    sources({}, {}, {}, {}, {});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(map.emptyEndsRun());
    EXPECT_EQ(map.emptyMessage(), QStringLiteral("Mapa de Estoque - Nenhuma informação encontrada!"));
}

// Texts with quotes, backslashes, commas and braces, and empty values,
// reach the scratch table as they were; an empty number is 0.
TEST_F(MapaEstoqueTest, WritesAnyTextBackExactly)
{
    producao.q.setSqlText(QStringLiteral(
        "SELECT CAST('2025-03-10 14:30' AS timestamp) AS DATA_PRODUCAO, CAST(NULL AS numeric) AS ID_CATEGORIA_SIF, "
        "'a \"b\" \\c, {d}' AS DESCRICAO, 7 AS CODIGO_INSPECAO, CAST(NULL AS varchar) AS DESC_SIF, 'SIM' AS COMESTIVEL, "
        "CAST(NULL AS numeric) AS QUANTIDADE"));
    producao.q.open();
    interestadual.open({});
    importacao.open({});
    estaduais.open(QStringLiteral("('2025-03-10 14:30', 1, 7, 'SIM', 2.125)"));
    internacionais.open({});
    map.prepare(filters);
    EXPECT_EQ(test::column(host.get(),
                           QStringLiteral("select concat_ws('|', to_char(data, 'DD/MM HH24:MI'), id_categoria_sif, descricao, "
                                          "coalesce(descricao_sif, 'null'), peso) from tavro_ven.mapa_sif_pcp063_tmp "
                                          "order by peso")),
              (QStringList{QStringLiteral("10/03 14:30|1|CAT 1|SIF 7|-2.125"),
                           QStringLiteral("10/03 14:30|0|a \"b\" \\c, {d}|null|0")}));
}

// Two sessions run the stock map at once: each reads back exactly its own
// rows, whatever the other writes or deletes in between.
TEST_F(MapaEstoqueTest, TwoSessionsEachReadTheirOwnRows)
{
    sources(QStringLiteral("('2025-03-10', 1, 10, 'SIM', 100)"), {}, {}, {}, {});
    writeStockScratchTable({&producao, &interestadual, &importacao, &estaduais, &internacionais});

    test::Connection other = test::connectTestDatabase();
    run(other.get(), QStringLiteral("delete from tavro_ven.mapa_sif_pcp063_tmp; "
                                    "insert into tavro_ven.mapa_sif_pcp063_tmp (data, id_categoria_sif, descricao, "
                                    "codigo_inspecao, descricao_sif, comestivel, peso) "
                                    "values ('2025-03-10', 1, 'X', 10, 'Y', 'SIM', 5)"));
    map.Q_RelMapaEst.close();
    map.Q_RelMapaEst.open();
    ASSERT_EQ(map.Q_RelMapaEst.recordCount(), 1);
    EXPECT_EQ(map.Q_RelMapaEst.field(QStringLiteral("PESO")).asFloat(), 100);
    EXPECT_EQ(test::scalar(other.get(), QStringLiteral("select sum(peso) from tavro_ven.mapa_sif_pcp063_tmp")),
              QStringLiteral("5"));
}

// The reconciliation of the same movements: per pair what was produced,
// received and sold, the net, and what the stock map cut away (11/03's
// sales of pair 1/10, 10/03's excess sales of pair 2/20). The stock map's
// printed total plus the cut equals the net.
TEST_F(MapaEstoqueTest, TheReconciliationShowsWhatTheStockMapCut)
{
    sources(QStringLiteral("('2025-03-10', 1, 10, 'SIM', 100.5), ('2025-03-10', 2, 20, 'NÃO', 10),"
                           "('2025-03-10', 3, 30, 'NÃO', 7)"),
            QStringLiteral("('2025-03-10', 1, 10, 'SIM', 20)"), QStringLiteral("('2025-03-10', 3, 30, 'SIM', 1)"),
            QStringLiteral("('2025-03-10', 1, 10, 'SIM', 30.25), ('2025-03-11', 1, 10, 'SIM', 40),"
                           "('2025-03-10', 2, 20, 'NÃO', 15)"),
            QStringLiteral("('2025-03-10', 1, 10, 'SIM', 0.25)"));
    ReconciliacaoEstoque reconciliacao(map.inputs());
    reconciliacao.open();
    QStringList pairs;
    double net = 0;
    double cut = 0;
    double printed = 0;
    Query& q = reconciliacao.Q_Reconciliacao;
    for (q.first(); !q.eof(); q.next()) {
        QStringList fields;
        for (const char* name : {"ID_CATEGORIA_SIF", "CODIGO_INSPECAO", "PRODUCAO", "RECEBIMENTOS", "VENDAS", "SALDO",
                                 "DATAS_CORTADAS", "PESO_CORTADO", "PESO_NO_MAPA"})
            fields << shortestNumber(q.field(QString::fromLatin1(name)).asFloat());
        pairs << fields.join(u'|');
        net += q.field(QStringLiteral("SALDO")).asFloat();
        cut += q.field(QStringLiteral("PESO_CORTADO")).asFloat();
        printed += q.field(QStringLiteral("PESO_NO_MAPA")).asFloat();
    }
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("1|10|100.5|20|70.5|50|1|40|90"),
                                  QStringLiteral("2|20|10|0|15|-5|1|5|0"), QStringLiteral("3|30|7|1|0|8|0|0|8")}));
    QStringList cuts;
    Query& c = reconciliacao.Q_Cortes;
    for (c.first(); !c.eof(); c.next())
        cuts << c.field(QStringLiteral("DATA")).asDateTime().toString(QStringLiteral("dd/MM")) + u'|' +
                    c.field(QStringLiteral("CODIGO_INSPECAO")).asString() + u'|' +
                    shortestNumber(c.field(QStringLiteral("PESO_CORTADO")).asFloat());
    EXPECT_EQ(cuts, (QStringList{QStringLiteral("10/03|20|5"), QStringLiteral("11/03|10|40")}));

    double stockTotal = 0;
    for (const QString& row : rows())
        stockTotal += row.section(u'|', 4).toDouble();
    EXPECT_EQ(stockTotal, 98);
    EXPECT_EQ(printed, stockTotal);
    // The printed total with the cut (negative) sums put back is the net.
    EXPECT_EQ(stockTotal - cut, net);
    EXPECT_EQ(net, 53);
}

} // namespace
