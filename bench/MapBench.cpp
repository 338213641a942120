// Each map's statement through the module against a bare scan that reads
// the same source rows for the same company and period and sums them: the
// floor a map is measured against, under the server's default plan and under
// the best of a few planner settings; and against the bare scan with what
// the map's rules cannot do without, which tells the rules' cost from the
// statement's. All run alternately on one connection,
// for each period given; the figures are medians. The map's plan and its
// statement, with the values bound written in, are saved beside.
//   bench_maps COMPANY ROUNDS PLAN_FOLDER FROM:TO [FROM:TO...]
#include <algorithm>
#include <cstdio>
#include <map>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "bench/Timing.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlParameters.h"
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

// Per map: the bare scan with what the map's rules cannot do without, and
// nothing else: the grouping or the look-up that every row of the map goes
// through (a day's net per state, the origin of each received box, a box's
// production time, a lot's classifications). What a map costs above this
// is its own; what this costs above the bare scan is the rules'.
const char* const kReceptionFloor = R"SQL(WITH item AS MATERIALIZED (
    SELECT irp.numero_caixa, irp.peso
      FROM tavro_ven.recepcao_produto rp
      JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
      JOIN tavro_ven.item_recepcao_produto irp ON irp.id_recepcao_produto = rp.id_recepcao_produto
     WHERE rp.data_recepcao >= :data_inicial AND rp.data_recepcao < :data_final + interval '1 day'
       AND rp.codigo_empresa = :codigo_empresa AND %1
), origem AS (
    SELECT DISTINCT ON (le.numero_caixa) le.numero_caixa, le.codigo_sif
      FROM tavro_pcp.lote_entrada le
     WHERE le.especie_movimento = 'REC' AND le.numero_caixa IN (SELECT i.numero_caixa FROM item i)
     ORDER BY le.numero_caixa, le.id_lote_entrada DESC
)
SELECT o.codigo_sif, SUM(i.peso) FROM item i LEFT JOIN origem o ON o.numero_caixa = i.numero_caixa GROUP BY 1)SQL";
// Sums the boxes and weighings twice: the inner grouping is per day, category and inspection, the
// outer one adds the days up. Weighings are cut to the day with date_trunc, while the boxes'
// data_producao is grouped as stored. The supplement's source is not read here, so the same text
// serves the automatic and the manual production run.
const char* const kProductionFloor = R"SQL(SELECT t.id_categoria_sif, t.id_inspecao_federal, SUM(t.peso) FROM (
    SELECT x.data_producao, p.id_categoria_sif, p.id_inspecao_federal, SUM(x.peso) AS peso
      FROM (SELECT le.data_producao, le.sequencial_produto, le.peso
              FROM tavro_pcp.lote_entrada le
             WHERE le.data_producao >= :data_inicial AND le.data_producao < :data_final + interval '1 day'
               AND le.codigo_empresa = :codigo_empresa
            UNION ALL
            SELECT date_trunc('day', pp.data_movimento), pp.sequencial_produto, pp.peso
              FROM tavro_pcp.pesagem_produto pp
              JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = pp.id_linha_producao
             WHERE pp.data_movimento >= :data_inicial AND pp.data_movimento < :data_final + interval '1 day'
               AND lp.codigo_empresa = :codigo_empresa) x
      JOIN tavro_ven.produto p ON p.sequencial_produto = x.sequencial_produto
     GROUP BY 1, 2, 3) t
 GROUP BY 1, 2)SQL";
// The keys have to be the labels that mapRuns builds. The main loop reads this map with at(),
// which throws for a label without an entry, whereas a label absent from kBareScans is just
// skipped. The two reception floors share one text and differ only in the condition on e.uf that
// arg() puts in place of %1.
const std::map<QString, QString> kRuleFloors = {
    {QStringLiteral("abate"), QStringLiteral(R"SQL(SELECT COUNT(*), SUM(k.peso) FROM (
    SELECT c.id_lote_abate, c.id_classificacao_pesagem, SUM(c.peso1 + c.peso2) AS peso
      FROM tavro_pec.lote_abate la
      JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
      JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = la.id_lote_abate
     WHERE la.data_abate >= :data_inicial AND la.data_abate <= :data_final
       AND oc.codigo_empresa = :codigo_empresa
     GROUP BY 1, 2) k)SQL")},
    {QStringLiteral("recebimento-interestadual"), QString::fromLatin1(kReceptionFloor).arg(QStringLiteral("e.uf <> 'EX'"))},
    {QStringLiteral("recebimento-importacao"), QString::fromLatin1(kReceptionFloor).arg(QStringLiteral("e.uf = 'EX'"))},
    {QStringLiteral("vendas-estaduais"), QStringLiteral(R"SQL(SELECT pe.data_faturamento, p.id_categoria_sif, p.id_inspecao_federal,
       e.uf, SUM(ip.quantidade_peso)
  FROM tavro_ven.pedido pe
  JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
  JOIN tavro_ven.produto p ON p.sequencial_produto = ip.sequencial_produto
  JOIN tavro_fin.cliente c ON c.id_cliente = pe.id_cliente
  JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
 WHERE pe.data_faturamento >= :data_inicial AND pe.data_faturamento < :data_final + interval '1 day'
   AND pe.codigo_empresa = :codigo_empresa AND pe.situacao = 'F'
 GROUP BY 1, 2, 3, 4)SQL")},
    {QStringLiteral("vendas-internacionais"), QStringLiteral(R"SQL(SELECT pe.data_faturamento, p.id_categoria_sif, p.id_inspecao_federal,
       ct.id_invoice, SUM(ip.quantidade_peso)
  FROM tavro_ven.pedido pe
  JOIN tavro_ven.container ct ON ct.id_pedido = pe.id_pedido
  JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
  JOIN tavro_ven.produto p ON p.sequencial_produto = ip.sequencial_produto
 WHERE pe.data_faturamento >= :data_inicial AND pe.data_faturamento < :data_final + interval '1 day'
   AND pe.codigo_empresa = :codigo_empresa AND pe.situacao = 'F'
 GROUP BY 1, 2, 3, 4)SQL")},
    {QStringLiteral("producao automatica"), QString::fromLatin1(kProductionFloor)},
    {QStringLiteral("producao manual"), QString::fromLatin1(kProductionFloor)},
};

// A bare scan's default plan is often not its cheapest: the floor is the
// best of these.
const char* const kPlannerSettings[] = {
    "RESET ALL",
    "SET max_parallel_workers_per_gather = 0",
    "SET enable_seqscan = off",
};

// The columns are read by position, field(0) to field(3), when the session line is printed, so
// their order here and the order of the words there go together.
const char* const kServerSettings =
    "SELECT current_setting('max_parallel_workers_per_gather'), current_setting('max_parallel_workers'), "
    "current_setting('max_worker_processes'), current_setting('jit')";

// For SET and RESET ALL, which take no parameters and return no rows. A SET lasts on the session
// until it is reset, so a caller that changes a setting also has to put it back.
void exec(const QString& sql)
{
    Query q;
    q.setSqlText(sql);
    q.execSql();
}

// A bare scan or a rules floor, for the company and period of `f`.
double timeScan(const QString& sql, const MapFilters& f)
{
    Query q;
    q.setSqlText(sql);
    q.param(QStringLiteral("codigo_empresa")).setFloat(f.codigoEmpresa);
    // Both dates are bound as the start of their day. Scans over time stamps add the last day
    // themselves: for 2024-01-01 to 2024-01-31 they read everything before 2024-02-01 00:00.
    // Moving the end date here as well would count a day too many.
    q.param(QStringLiteral("data_inicial")).setDateTime(f.dataInicial.startOfDay());
    q.param(QStringLiteral("data_final")).setDateTime(f.dataFinal.startOfDay());
    // Only open() is timed; setting the text and binding the values happen before the clock
    // starts.
    return milliseconds([&] { q.open(); });
}

// The statement with the values the map bound written in, as psql runs it:
// what a reader of a saved plan needs to try a change.
QString literalStatement(Query& q)
{
    // names[i - 1] is the parameter that the server text calls $i: the names count from 0, the
    // placeholders from 1.
    const ParsedSql parsed = parseSqlParameters(q.sqlText());
    QString text = parsed.serverText;
    // From the highest number down, because $1 is also the beginning of $10: replacing $1 first
    // would turn $10 into the first value followed by a 0.
    for (int i = int(parsed.names.size()); i >= 1; --i) {
        const QVariant value = q.param(parsed.names[i - 1]).value();
        // Dates and numbers are cast so that their type is stated rather than inferred from a bare
        // literal. Quotes inside a text are doubled, so D'Oeste is written 'D''Oeste'. Whatever is
        // neither null, date nor text is written as a numeric.
        QString literal;
        // Tested before the types, since a null QVariant can still carry one and would otherwise
        // be written as an empty date or text.
        if (value.isNull())
            literal = QStringLiteral("NULL");
        else if (value.metaType().id() == QMetaType::QDateTime)
            literal = QStringLiteral("CAST('%1' AS timestamp)").arg(value.toDateTime().toString(Qt::ISODate));
        else if (value.metaType().id() == QMetaType::QString)
            literal = QStringLiteral("'%1'").arg(value.toString().replace(u'\'', QStringLiteral("''")));
        else
            literal = QStringLiteral("CAST(%1 AS numeric)").arg(value.toString());
        text.replace(QStringLiteral("$%1").arg(i), literal);
    }
    return text + QStringLiteral(";\n");
}

// Needs a step that has been prepared, because the statement and its bound values are taken from
// the step's query. EXPLAIN with ANALYZE really executes the statement, so this costs one more run
// of the map and must stay outside anything being timed.
void savePlan(MapStep& step, const QString& folder, const QString& name)
{
    Query& q = step.query();
    // Opening with WriteOnly empties a file of the same name, so a repeated benchmark replaces its
    // earlier results. If the statement's file cannot be opened it is left out, and the plan is
    // still attempted.
    QFile statement(QDir(folder).filePath(name + QStringLiteral(".sql")));
    if (statement.open(QIODevice::WriteOnly))
        statement.write(literalStatement(q).toUtf8());
    const QStringList sql = q.sql();
    Query explain;
    explain.setWithoutJit(true); // as the maps run
    // The EXPLAIN goes in as a line of its own ahead of the map's text, which stays as it is,
    // named parameters included. That is why the values can be copied over by name below.
    explain.setSql(QStringList{QStringLiteral("EXPLAIN (ANALYZE, BUFFERS)")} + sql);
    for (const QString& name : q.paramNames())
        explain.param(name).setValue(q.param(name).value());
    explain.open();
    // `name` is the function's argument again here; the loop above used the same word for a
    // parameter's name.
    QFile file(QDir(folder).filePath(name + QStringLiteral(".plan.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // EXPLAIN returns its plan as rows of one text column, one row per line of the plan.
    for (explain.first(); !explain.eof(); explain.next())
        file.write(explain.field(0).asString().toUtf8() + "\n");
}

// "year", "month" or the period's dates: how its plans are named.
QString periodLabel(const QDate& from, const QDate& to)
{
    // daysTo leaves the first day out: 2023-01-01 to 2023-12-31 gives 364, and a leap year gives
    // 365. Longer periods get this label too.
    if (from.daysTo(to) >= 364)
        return QStringLiteral("year");
    // A whole calendar month, whatever its length: from 2024-02-01, one month on is 2024-03-01 and
    // a day back is 2024-02-29, which `to` must equal.
    if (from.day() == 1 && to == from.addMonths(1).addDays(-1))
        return QStringLiteral("month");
    // An underscore joins the dates because the label becomes part of a file name. For example,
    // 2024-01-10_2024-01-20, which is wider than its column in the table and pushes the rest of
    // the row to the right.
    return from.toString(Qt::ISODate) + u'_' + to.toString(Qt::ISODate);
}

// Every map (the production map once per source) with its filters.
std::vector<std::pair<QString, MapFilters>> mapRuns(const MapFilters& f)
{
    std::vector<std::pair<QString, MapFilters>> runs;
    // These steps are made only for their names; the ones that are timed belong to the caller.
    for (const auto& step : makeMapSteps()) {
        if (step->name() != QStringLiteral("producao")) {
            runs.emplace_back(step->name(), f);
            continue;
        }
        // The accented word is the value the filter takes. The label built from it has no accent,
        // since it is the key into both tables of scans and part of the plans' file names. The
        // step's name comes first, before a space, so that the caller can cut it off again.
        for (const char* source : {"Automática", "Manual"}) {
            MapFilters production = f;
            production.tipoProducao = QString::fromUtf8(source);
            runs.emplace_back(QStringLiteral("producao ") +
                                  (production.tipoProducao == QStringLiteral("Manual") ? QStringLiteral("manual")
                                                                                       : QStringLiteral("automatica")),
                              production);
        }
    }
    return runs;
}

// A session whose JIT compiles everything (the thresholds at 0, as a host
// might tune them): the statement as the map runs it, with JIT off for
// itself, against the same statement left to the session's JIT; and the
// session's setting afterwards.
void benchUnderJit(MapStep& step, const QString& label, const MapFilters& f)
{
    // A threshold of 0 puts practically any plan above it, so compiling, inlining and optimizing
    // all apply. The jit switch itself is not set here; its value is in the line printed at the
    // end.
    exec(QStringLiteral("SET jit_above_cost = 0"));
    exec(QStringLiteral("SET jit_inline_above_cost = 0"));
    exec(QStringLiteral("SET jit_optimize_above_cost = 0"));
    const auto timed = [&](bool withoutJit) {
        step.query().setWithoutJit(withoutJit);
        return milliseconds([&] { step.prepare(f); });
    };
    // The first run's time is dropped. The two figures after it are single readings, not medians.
    timed(true); // warm-up
    const double asRun = timed(true);
    const double withJit = timed(false);
    // The step is used again for the next production source and for later periods, so its query
    // goes back to running without JIT.
    step.query().setWithoutJit(true);
    // Has to be read before the RESET ALL below: it shows the session as the map's runs left it,
    // for example "on, jit_above_cost 0" where the server has JIT on.
    Query setting;
    setting.setSqlText(QStringLiteral("SELECT current_setting('jit') || ', jit_above_cost ' || "
                                      "current_setting('jit_above_cost')"));
    setting.open();
    std::printf("%-26s session compiling everything: as the map runs it %.1f ms, left to JIT %.1f ms "
                "(session afterwards: jit %s)\n",
                label.toUtf8().constData(), asRun, withJit, setting.field(0).asString().toUtf8().constData());
    // Without this the thresholds would stay at 0 and weigh on the timings of the next map.
    exec(QStringLiteral("RESET ALL"));
}

} // namespace

// Returns 0 when done and 2 for a period it cannot use; exceptions are left to main. For each
// period and map it warms up, times the rounds, prints a row and only then saves the plan, so the
// extra execution does not disturb the figures.
int run(int argc, char** argv)
{
    // Declared first, so it is destroyed after the queries and steps of this function.
    Database db(QStringLiteral("Data_Base"));
    db.open();
    MapFilters base;
    base.codigoEmpresa = QString::fromLocal8Bit(argv[1]).toDouble();
    // Text that is not a number gives 0 from atoi; at least one round is run, since there is no
    // median of nothing.
    const int rounds = std::max(1, atoi(argv[2]));
    const QString plans = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(plans);
    std::vector<std::pair<QDate, QDate>> periods;
    for (int i = 4; i < argc; ++i) {
        // Without a colon, value(1) is an empty string, its date is invalid and the argument is
        // refused. The periods are all checked before the first measurement, so a typing error in
        // the last one does not surface halfway through a long run. A period of a single day is
        // accepted.
        const QStringList dates = QString::fromLocal8Bit(argv[i]).split(u':');
        const QDate from = QDate::fromString(dates.value(0), Qt::ISODate);
        const QDate to = QDate::fromString(dates.value(1), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || to < from) {
            std::fprintf(stderr, "bench_maps: not a period: %s\n", argv[i]);
            return 2;
        }
        periods.emplace_back(from, to);
    }

    // Which path the maps take, and what the server may give them in
    // parallel: both decide the figures.
    {
        Query settings;
        settings.setSqlText(QString::fromUtf8(kServerSettings));
        settings.open();
        std::printf("session: %s; server: max_parallel_workers_per_gather %s, max_parallel_workers %s, "
                    "max_worker_processes %s, jit %s\n",
                    db.canWrite() ? "writes (value lists and stock rows in the scratch tables)"
                                  : "read-only (value lists and stock rows bound)",
                    settings.field(0).asString().toUtf8().constData(), settings.field(1).asString().toUtf8().constData(),
                    settings.field(2).asString().toUtf8().constData(), settings.field(3).asString().toUtf8().constData());
    }
    // The widths are those of the row's format further down; a column changed in one has to be
    // changed in the other.
    std::printf("%-26s %-6s %7s %9s %9s %9s  %-8s %8s %8s %9s %10s %9s\n", "map", "period", "rows", "map ms",
                "bare best", "bare dflt", "best", "map/best", "map/dflt", "rules ms", "rules/best", "map/rules");
    // Made once and kept for all periods; the raw pointers taken in the loop point into this list.
    const auto steps = makeMapSteps();
    for (const auto& [from, to] : periods) {
        base.dataInicial = from;
        base.dataFinal = to;
        const QString period = periodLabel(from, to);
        for (const auto& [label, f] : mapRuns(base)) {
            // Skipping here also keeps a label without scans from reaching kRuleFloors.at(), which
            // would throw.
            const auto bare = kBareScans.find(label);
            if (bare == kBareScans.end())
                continue;
            // "producao manual" becomes "producao", the step's own name; a label without a space
            // stays whole.
            const QString stepName = label.section(u' ', 0, 0);
            MapStep* step = nullptr;
            for (const auto& candidate : steps)
                if (candidate->name() == stepName)
                    step = candidate.get();
            const QString rules = kRuleFloors.at(label);
            std::vector<double> mapTimes, rulesTimes;
            std::map<int, std::vector<double>> bareTimes;
            step->prepare(f); // warm-up
            timeScan(rules, f);
            for (std::size_t s = 0; s < std::size(kPlannerSettings); ++s)
                timeScan(QString::fromUtf8(bare->second), f);
            // Map, rules and bare scans take turns within each round, so a slow spell of the
            // machine or a change in the caches falls on all of them and not on one alone.
            for (int round = 0; round < rounds; ++round) {
                mapTimes.push_back(milliseconds([&] { step->prepare(f); }));
                rulesTimes.push_back(timeScan(rules, f));
                for (std::size_t s = 0; s < std::size(kPlannerSettings); ++s) {
                    // The setting holds for the bare scan only. The reset after it lets the next
                    // setting start from the session's defaults and the next round's map run under
                    // the server's own plan.
                    exec(QString::fromLatin1(kPlannerSettings[s]));
                    bareTimes[int(s)].push_back(timeScan(QString::fromUtf8(bare->second), f));
                    exec(QStringLiteral("RESET ALL"));
                }
            }
            // Starts above any real time. The comparison is strict, so a tie stays with the
            // earlier setting: medians of 12, 9 and 9 ms give a floor of 9 and best = 1, "serial".
            double floor = 1e300;
            int best = 0;
            for (const auto& [s, times] : bareTimes) {
                if (median(times) < floor) {
                    floor = median(times);
                    best = s;
                }
            }
            // Indexed like kPlannerSettings; a setting added or moved there needs its name at the
            // same place here.
            const char* const bestNames[] = {"default", "serial", "indexes"};
            const double mapMs = median(mapTimes);
            const double defaultMs = median(bareTimes[0]);
            const double rulesMs = median(rulesTimes);
            // With a map of 30 ms, a floor of 10 and rules of 20, the ratios are map/best 3.00,
            // rules/best 2.00 and map/rules 1.50; the last two multiply to the first. The row
            // count is that of the latest prepare.
            std::printf("%-26s %-6s %7d %9.1f %9.1f %9.1f  %-8s %8.2f %8.2f %9.1f %10.2f %9.2f\n",
                        label.toUtf8().constData(), period.toUtf8().constData(), step->query().recordCount(), mapMs,
                        floor, defaultMs, bestNames[best], mapMs / floor, mapMs / defaultMs, rulesMs, rulesMs / floor,
                        mapMs / rulesMs);
            std::fflush(stdout);
            // replace() works in place, hence the copy of the label. "producao manual" over a
            // month is saved as producao-manual-month.
            savePlan(*step, plans, QString(label).replace(u' ', u'-') + u'-' + period);
            if (stepName == QStringLiteral("producao"))
                benchUnderJit(*step, label, f);
        }
    }
    std::printf("(best: the bare scan's best plan: default = the server's own, serial = no parallel workers, "
                "indexes = no sequential scans; rules: the bare scan with the grouping or look-up every row of the "
                "map goes through)\n");
    return 0;
}

int main(int argc, char** argv)
{
    // Set before the application object, whose constructor picks the platform plugin; it lets the
    // benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the constructor, which takes Qt's own options out of argc and argv. Five means
    // the program, the company, the rounds, the folder and at least one period.
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_maps COMPANY ROUNDS PLAN_FOLDER FROM:TO [FROM:TO...]\n");
        return 2;
    }
    // A failure while running ends with 1, unusable arguments with 2.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_maps: %s\n", e.what());
        return 1;
    }
}
