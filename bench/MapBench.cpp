// Each map's statement through the module against a bare scan that reads
// the same source rows for the same company and period and sums them: the
// floor a map is measured against. Both run alternately on one connection;
// the figures are medians. The map's plan is saved beside.
//   bench_maps COMPANY FROM TO ROUNDS PLAN_FOLDER
#include <algorithm>
#include <cstdio>
#include <map>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include "bench/Timing.h"
#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"

using namespace pcp063;

namespace {

// Per map: the cheapest honest query over the map's source rows.
const std::map<QString, const char*> kBareScans = {
    {QStringLiteral("abate"), R"SQL(SELECT COUNT(*), SUM(c.peso1 + c.peso2)
  FROM tavro_pec.lote_abate la
  JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
  JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = la.id_lote_abate
 WHERE la.data_abate >= :data_inicial AND la.data_abate <= :data_final
   AND oc.codigo_empresa = :codigo_empresa)SQL"},
    {QStringLiteral("recebimento-interestadual"), R"SQL(SELECT COUNT(*), SUM(irp.peso)
  FROM tavro_ven.recepcao_produto rp
  JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
  JOIN tavro_ven.item_recepcao_produto irp ON irp.id_recepcao_produto = rp.id_recepcao_produto
 WHERE rp.data_recepcao >= :data_inicial AND rp.data_recepcao < :data_final + interval '1 day'
   AND rp.codigo_empresa = :codigo_empresa AND e.uf <> 'EX')SQL"},
    {QStringLiteral("recebimento-importacao"), R"SQL(SELECT COUNT(*), SUM(irp.peso)
  FROM tavro_ven.recepcao_produto rp
  JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
  JOIN tavro_ven.item_recepcao_produto irp ON irp.id_recepcao_produto = rp.id_recepcao_produto
 WHERE rp.data_recepcao >= :data_inicial AND rp.data_recepcao < :data_final + interval '1 day'
   AND rp.codigo_empresa = :codigo_empresa AND e.uf = 'EX')SQL"},
    {QStringLiteral("vendas-estaduais"), R"SQL(SELECT COUNT(*), SUM(ip.quantidade_peso)
  FROM tavro_ven.pedido pe
  JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
 WHERE pe.data_faturamento >= :data_inicial AND pe.data_faturamento < :data_final + interval '1 day'
   AND pe.codigo_empresa = :codigo_empresa AND pe.situacao = 'F')SQL"},
    {QStringLiteral("vendas-internacionais"), R"SQL(SELECT COUNT(*), SUM(ip.quantidade_peso)
  FROM tavro_ven.pedido pe
  JOIN tavro_ven.container ct ON ct.id_pedido = pe.id_pedido
  JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
 WHERE pe.data_faturamento >= :data_inicial AND pe.data_faturamento < :data_final + interval '1 day'
   AND pe.codigo_empresa = :codigo_empresa AND pe.situacao = 'F')SQL"},
    // Production: the period's boxes and weighings of the company, and the
    // supplement's source, the stock ledger's entries (automatic) or the
    // PCP orders' produced quantities (manual).
    {QStringLiteral("producao automatica"), R"SQL(SELECT SUM(n), SUM(k) FROM (
    SELECT COUNT(*) AS n, SUM(le.peso) AS k
      FROM tavro_pcp.lote_entrada le
     WHERE le.data_producao >= :data_inicial AND le.data_producao < :data_final + interval '1 day'
       AND le.codigo_empresa = :codigo_empresa
    UNION ALL
    SELECT COUNT(*), SUM(pp.peso)
      FROM tavro_pcp.pesagem_produto pp
      JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = pp.id_linha_producao
     WHERE pp.data_movimento >= :data_inicial AND pp.data_movimento < :data_final + interval '1 day'
       AND lp.codigo_empresa = :codigo_empresa
    UNION ALL
    SELECT COUNT(*), SUM(ce.quantidade)
      FROM tavro_mat.conta_corrente_estoque ce
     WHERE ce.data_saldo BETWEEN :data_inicial AND :data_final
       AND ce.codigo_empresa = :codigo_empresa AND ce.operacao = 'E') t)SQL"},
    {QStringLiteral("producao manual"), R"SQL(SELECT SUM(n), SUM(k) FROM (
    SELECT COUNT(*) AS n, SUM(le.peso) AS k
      FROM tavro_pcp.lote_entrada le
     WHERE le.data_producao >= :data_inicial AND le.data_producao < :data_final + interval '1 day'
       AND le.codigo_empresa = :codigo_empresa
    UNION ALL
    SELECT COUNT(*), SUM(pp.peso)
      FROM tavro_pcp.pesagem_produto pp
      JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = pp.id_linha_producao
     WHERE pp.data_movimento >= :data_inicial AND pp.data_movimento < :data_final + interval '1 day'
       AND lp.codigo_empresa = :codigo_empresa
    UNION ALL
    SELECT COUNT(*), SUM(it.quantidade_produzida)
      FROM tavro_pcp.item_tabela_pcp it
      JOIN tavro_pcp.tabela_pcp tp ON tp.id_tabela_pcp = it.id_tabela_pcp
     WHERE tp.data_programacao >= :data_inicial AND tp.data_programacao < :data_final + interval '1 day'
       AND it.codigo_empresa = :codigo_empresa) t)SQL"},
};

// A bare scan's default plan is often not its cheapest: the floor is the
// best of these.
const char* const kPlannerSettings[] = {
    "RESET ALL",
    "SET max_parallel_workers_per_gather = 0",
    "SET enable_seqscan = off",
};

void exec(const QString& sql)
{
    Query q;
    q.setSqlText(sql);
    q.execSql();
}

double timeBareScan(const char* sql, const MapFilters& f)
{
    Query q;
    q.setSqlText(QString::fromUtf8(sql));
    q.param(QStringLiteral("codigo_empresa")).setFloat(f.codigoEmpresa);
    q.param(QStringLiteral("data_inicial")).setDateTime(f.dataInicial.startOfDay());
    q.param(QStringLiteral("data_final")).setDateTime(f.dataFinal.startOfDay());
    QElapsedTimer timer;
    timer.start();
    q.open();
    return timer.nsecsElapsed() / 1e6;
}

void savePlan(MapStep& step, const QString& folder, const QString& name)
{
    Query& q = step.query();
    const QStringList sql = q.sql();
    Query explain;
    explain.setWithoutJit(true); // as the maps run
    explain.setSql(QStringList{QStringLiteral("EXPLAIN (ANALYZE, BUFFERS)")} + sql);
    for (const QString& name : q.paramNames())
        explain.param(name).setValue(q.param(name).value());
    explain.open();
    QFile file(QDir(folder).filePath(name + QStringLiteral(".plan.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (explain.first(); !explain.eof(); explain.next())
        file.write(explain.field(0).asString().toUtf8() + "\n");
}

} // namespace

int run(char** argv);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_maps COMPANY FROM TO ROUNDS PLAN_FOLDER\n");
        return 2;
    }
    try {
        return run(argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_maps: %s\n", e.what());
        return 1;
    }
}

int run(char** argv)
{
    Database db(QStringLiteral("Data_Base"));
    db.open();
    MapFilters f;
    f.codigoEmpresa = QString::fromLocal8Bit(argv[1]).toDouble();
    f.dataInicial = QDate::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODate);
    f.dataFinal = QDate::fromString(QString::fromLocal8Bit(argv[3]), Qt::ISODate);
    const int rounds = std::max(1, atoi(argv[4]));
    const QString plans = QString::fromLocal8Bit(argv[5]);
    QDir().mkpath(plans);

    // The production map once per template.
    std::vector<std::pair<QString, MapFilters>> runs;
    for (const auto& step : makeMapSteps()) {
        if (step->name() != QStringLiteral("producao")) {
            runs.emplace_back(step->name(), f);
            continue;
        }
        for (const char* source : {"Automática", "Manual"}) {
            MapFilters production = f;
            production.tipoProducao = QString::fromUtf8(source);
            runs.emplace_back(QStringLiteral("producao ") +
                                  (production.tipoProducao == QStringLiteral("Manual") ? QStringLiteral("manual")
                                                                                       : QStringLiteral("automatica")),
                              production);
        }
    }
    const auto steps = makeMapSteps();
    for (const auto& [label, filters] : runs) {
        const auto bare = kBareScans.find(label);
        if (bare == kBareScans.end())
            continue;
        const QString stepName = label.section(u' ', 0, 0);
        MapStep* step = nullptr;
        for (const auto& candidate : steps)
            if (candidate->name() == stepName)
                step = candidate.get();
        const MapFilters& f = filters;
        std::vector<double> mapTimes;
        std::map<int, std::vector<double>> bareTimes;
        step->prepare(f); // warm-up
        for (std::size_t s = 0; s < std::size(kPlannerSettings); ++s)
            timeBareScan(bare->second, f);
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            step->prepare(f);
            mapTimes.push_back(timer.nsecsElapsed() / 1e6);
            for (std::size_t s = 0; s < std::size(kPlannerSettings); ++s) {
                exec(QString::fromLatin1(kPlannerSettings[s]));
                bareTimes[int(s)].push_back(timeBareScan(bare->second, f));
                exec(QStringLiteral("RESET ALL"));
            }
        }
        double floor = 1e300;
        int best = 0;
        for (const auto& [s, times] : bareTimes) {
            if (median(times) < floor) {
                floor = median(times);
                best = s;
            }
        }
        const double mapMs = median(mapTimes);
        std::printf("%-28s %8d rows  map %9.1f ms  bare scan %9.1f ms (%s)  ratio %5.2f\n",
                    label.toUtf8().constData(), step->query().recordCount(), mapMs, floor,
                    kPlannerSettings[best], mapMs / floor);
        savePlan(*step, plans, QString(label).replace(u' ', u'-'));
        if (stepName == QStringLiteral("producao")) {
            // A session whose JIT compiles everything (the thresholds at 0,
            // as a host might tune them): the statement as the map runs it,
            // with JIT off for itself, against the same statement left to
            // the session's JIT; and the session's setting afterwards.
            exec(QStringLiteral("SET jit_above_cost = 0"));
            exec(QStringLiteral("SET jit_inline_above_cost = 0"));
            exec(QStringLiteral("SET jit_optimize_above_cost = 0"));
            const auto timed = [&](bool withoutJit) {
                step->query().setWithoutJit(withoutJit);
                QElapsedTimer timer;
                timer.start();
                step->prepare(f);
                return timer.nsecsElapsed() / 1e6;
            };
            timed(true); // warm-up
            const double asRun = timed(true);
            const double withJit = timed(false);
            step->query().setWithoutJit(true);
            Query setting;
            setting.setSqlText(QStringLiteral("SELECT current_setting('jit') || ', jit_above_cost ' || "
                                              "current_setting('jit_above_cost')"));
            setting.open();
            std::printf("%-28s session compiling everything: as the map runs it %9.1f ms, left to JIT %9.1f ms "
                        "(session afterwards: jit %s)\n",
                        label.toUtf8().constData(), asRun, withJit,
                        setting.field(0).asString().toUtf8().constData());
            exec(QStringLiteral("RESET ALL"));
        }
    }
    return 0;
}
