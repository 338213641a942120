#include "audit/RevisaoMes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "db/Query.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/ReconciliacaoEstoque.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

const QString kLateReason = QStringLiteral("Abatido no último dia após 0h");
// The reasons that name a product's SIF classification: the product belongs
// in the verification list, and is named there once, not day by day.
const QStringList kClassificationReasons = {
    QStringLiteral("Produto sem grupo SIF"), QStringLiteral("Grupo SIF sem código"),
    QStringLiteral("Produto sem categoria SIF"), QStringLiteral("Produto sem categoria SIF ativa")};

double median(std::vector<double> values)
{
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0)
        return upper;
    return (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle))) / 2;
}

std::size_t dayIndex(const Field& date, const QDate& first)
{
    return static_cast<std::size_t>(first.daysTo(date.asDateTime().date()));
}

} // namespace

QString findingKindName(ReviewFinding::Kind kind)
{
    switch (kind) {
    case ReviewFinding::Kind::MissingDay:
        return QStringLiteral("Dia útil sem movimento");
    case ReviewFinding::Kind::UnusualLevel:
        return QStringLiteral("Dia fora do nível do mês");
    case ReviewFinding::Kind::LeftOutByFault:
        return QStringLiteral("Quilos fora do mapa");
    case ReviewFinding::Kind::StockCut:
        return QStringLiteral("Estoque cortado em zero");
    case ReviewFinding::Kind::UnclassifiedProduct:
        return QStringLiteral("Produto na lista de verificação");
    case ReviewFinding::Kind::SlaughteredLate:
        return QStringLiteral("Abatido após 0h do último dia");
    }
    return QString();
}

namespace {

// A weekday is a working one when at least three in four of its days in the
// period have rows; fewer than two of its days tell nothing.
std::vector<bool> workingWeekdays(const std::vector<double>& values, const QDate& first)
{
    std::vector<int> withRows(8, 0);
    std::vector<int> total(8, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int weekday = first.addDays(static_cast<qint64>(i)).dayOfWeek();
        ++total[static_cast<std::size_t>(weekday)];
        if (values[i] != 0)
            ++withRows[static_cast<std::size_t>(weekday)];
    }
    std::vector<bool> working(8, false);
    for (std::size_t weekday = 1; weekday <= 7; ++weekday)
        working[weekday] = total[weekday] >= 2 && withRows[weekday] * 4 >= total[weekday] * 3;
    return working;
}

bool isWorking(const std::vector<bool>& working, const QDate& first, std::size_t i)
{
    return working[static_cast<std::size_t>(first.addDays(static_cast<qint64>(i)).dayOfWeek())];
}

} // namespace

bool dailyActivity(const std::vector<double>& values, const QDate& first)
{
    const std::vector<bool> working = workingWeekdays(values, first);
    return std::count(working.begin(), working.end(), true) >= 3;
}

std::vector<std::size_t> unusualDays(const std::vector<double>& values)
{
    std::vector<double> present;
    for (double value : values)
        if (value != 0)
            present.push_back(value);
    // Fewer days than this give no usual level to speak of.
    if (present.size() < 7)
        return {};
    const double centre = median(present);
    std::vector<double> deviations;
    for (double value : present)
        deviations.push_back(std::abs(value - centre));
    const double mad = median(deviations);
    if (mad <= 0)
        return {};
    // Far also means half the usual level away or more: a month of even
    // days has a small MAD, and a plant does not call a day a third below
    // the usual one unusual.
    const double floor = 0.5 * std::abs(centre);
    std::vector<std::size_t> days;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double distance = std::abs(values[i] - centre);
        if (values[i] != 0 && 0.6745 * distance / mad > 3.5 && distance >= floor)
            days.push_back(i);
    }
    return days;
}

std::vector<std::size_t> missingDays(const std::vector<double>& values, const QDate& first)
{
    const std::vector<bool> working = workingWeekdays(values, first);
    std::vector<std::size_t> days;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0 || !isWorking(working, first, i))
            continue;
        std::ptrdiff_t before = static_cast<std::ptrdiff_t>(i) - 1;
        while (before >= 0 && !isWorking(working, first, static_cast<std::size_t>(before)))
            --before;
        std::size_t after = i + 1;
        while (after < values.size() && !isWorking(working, first, after))
            ++after;
        if (before >= 0 && after < values.size() && values[static_cast<std::size_t>(before)] != 0 && values[after] != 0)
            days.push_back(i);
    }
    return days;
}

void RevisaoMes::run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters)
{
    m_series.clear();
    m_findings.clear();
    if (filters.dataFinal < filters.dataInicial)
        return; // a period without days has nothing to review
    for (MapStep* step : steps) {
        if (!chosen.contains(step->name()))
            continue;
        const auto mapStart = static_cast<std::ptrdiff_t>(m_findings.size());
        if (step->hasCoverage())
            reviewCoverage(*step, filters);
        else if (!step->inputs().empty())
            reviewStock(*step, filters);
        // A map's findings in calendar order.
        std::stable_sort(m_findings.begin() + mapStart, m_findings.end(),
                         [](const ReviewFinding& a, const ReviewFinding& b) { return a.day < b.day; });
    }
}

void RevisaoMes::addSeries(DailySeries series, const QString& unit)
{
    series.flagged.assign(series.values.size(), false);
    auto flag = [&](std::size_t i, ReviewFinding::Kind kind, const QString& text) {
        series.flagged[i] = true;
        m_findings.push_back({kind, series.map, series.title, series.day(i), text, series.values[i], unit, series.measure});
    };
    // A map that moves only now and then (imports) has neither a usual
    // level nor days it should have moved.
    if (dailyActivity(series.values, series.first)) {
        for (std::size_t i : missingDays(series.values, series.first))
            flag(i, ReviewFinding::Kind::MissingDay,
                 QStringLiteral("%1: nenhum no dia, com movimento nos dias úteis vizinhos").arg(series.measure));
        for (std::size_t i : unusualDays(series.values))
            flag(i, ReviewFinding::Kind::UnusualLevel,
                 QStringLiteral("%1 longe da mediana do mês").arg(series.measure));
    }
    m_series.push_back(std::move(series));
}

void RevisaoMes::reviewCoverage(MapStep& step, const MapFilters& filters)
{
    Query rows;
    step.openCoverage(rows, filters);
    const QDate first = filters.dataInicial;
    const std::size_t days = static_cast<std::size_t>(first.daysTo(filters.dataFinal) + 1);
    const QString title = step.report().printerDocumentName;
    const bool countsHeads = !step.headsColumn().isEmpty() && rows.hasField(QStringLiteral("CABECAS"));
    const bool hasAdjustments = rows.hasField(QStringLiteral("AJUSTE"));
    const bool hasRules = rows.hasField(QStringLiteral("REGRA"));
    std::vector<double> kilograms(days, 0);
    std::vector<double> heads(days, 0);
    // Off the map by fault: per day and reason; unclassified: per product.
    std::map<std::pair<QDate, QString>, double> faults;
    std::map<QString, std::pair<QDate, double>> products;
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::size_t day = dayIndex(rows.field(QStringLiteral("DATA")), first);
        if (day >= days)
            continue;
        const double weight = grams(rows.field(QStringLiteral("QUANTIDADE"))) / 1000.0;
        const bool adjustment = hasAdjustments && rows.field(QStringLiteral("AJUSTE")).asInteger() != 0;
        const Field motivo = rows.field(QStringLiteral("MOTIVO"));
        if (motivo.isNull() || adjustment) {
            kilograms[day] += adjustment ? -weight : weight;
            if (countsHeads && !adjustment)
                heads[day] += static_cast<double>(rows.field(QStringLiteral("CABECAS")).asInteger());
            continue;
        }
        const QString reason = motivo.asString();
        const QDate date = first.addDays(static_cast<qint64>(day));
        if (reason == kLateReason) {
            m_findings.push_back({ReviewFinding::Kind::SlaughteredLate, step.name(), title, date,
                                  rows.field(QStringLiteral("DOCUMENTO")).asString() +
                                      QStringLiteral(": fica fora deste período, no mapa do dia seguinte"),
                                  weight, QStringLiteral("Kg"), QString()});
        } else if (kClassificationReasons.contains(reason)) {
            const QString product = rows.field(QStringLiteral("PRODUTO")).asString() + QStringLiteral(" (") + reason + u')';
            auto [entry, added] = products.try_emplace(product, date, 0.0);
            entry->second.second += weight;
        } else if (reason != kFilterReason && !(hasRules && rows.field(QStringLiteral("REGRA")).asInteger() != 0)) {
            faults[{date, reason}] += weight;
        }
    }
    for (const auto& [key, weight] : faults)
        m_findings.push_back({ReviewFinding::Kind::LeftOutByFault, step.name(), title, key.first, key.second, weight,
                              QStringLiteral("Kg"), QString()});
    for (const auto& [product, entry] : products)
        m_findings.push_back({ReviewFinding::Kind::UnclassifiedProduct, step.name(), title, entry.first,
                              QStringLiteral("Produto ") + product + QStringLiteral(": movimento do período fora do mapa"),
                              entry.second, QStringLiteral("Kg"), QString()});
    if (countsHeads)
        addSeries({step.name(), title, QStringLiteral("Cabeças abatidas"), first, heads, {}}, QStringLiteral("cab."));
    const QString measure = countsHeads ? QStringLiteral("Kg abatidos")
                            : step.feedsStockMap() && step.stockSource()->sign < 0 ? QStringLiteral("Kg vendidos")
                            : step.feedsStockMap() && step.stockSource()->origin == u'P' ? QStringLiteral("Kg produzidos")
                                                                                        : QStringLiteral("Kg recebidos");
    addSeries({step.name(), title, measure, first, kilograms, {}}, QStringLiteral("Kg"));
}

void RevisaoMes::reviewStock(MapStep& stock, const MapFilters& filters)
{
    for (MapStep* source : stock.inputs())
        source->prepare(filters);
    stock.prepare(filters);
    const QDate first = filters.dataInicial;
    const std::size_t days = static_cast<std::size_t>(first.daysTo(filters.dataFinal) + 1);
    const QString title = stock.report().printerDocumentName;
    std::vector<double> net(days, 0);
    Query& rows = stock.query();
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::size_t day = dayIndex(rows.field(QStringLiteral("DATA")), first);
        if (day < days)
            net[day] += grams(rows.field(stock.weightColumn())) / 1000.0;
    }
    ReconciliacaoEstoque reconciliation(stock.inputs());
    reconciliation.open();
    std::map<QDate, double> cuts;
    Query& cut = reconciliation.Q_Cortes;
    for (cut.first(); !cut.eof(); cut.next())
        cuts[cut.field(QStringLiteral("DATA")).asDateTime().date()] += grams(cut.field(QStringLiteral("PESO_CORTADO"))) / 1000.0;
    // One finding for the period, on its largest cut: the reconciliation
    // lists every date, and the chart marks them.
    if (!cuts.empty()) {
        double total = 0;
        auto largest = cuts.begin();
        for (auto cut = cuts.begin(); cut != cuts.end(); ++cut) {
            total += cut->second;
            if (cut->second > largest->second)
                largest = cut;
        }
        m_findings.push_back({ReviewFinding::Kind::StockCut, stock.name(), title, largest->first,
                              QStringLiteral("Vendas acima do produzido e recebido em %1 %2: o mapa mostra zero "
                                             "(maior corte neste dia, %3 Kg; ver a Conciliação do Estoque)")
                                  .arg(cuts.size())
                                  .arg(cuts.size() == 1 ? QStringLiteral("data") : QStringLiteral("datas"))
                                  .arg(largest->second, 0, 'f', 3),
                              total, QStringLiteral("Kg"), QString()});
    }
    // The stock map's days follow its sources' dates: its gaps and levels
    // are theirs, reviewed there.
    DailySeries series{stock.name(), title, QStringLiteral("Kg de saldo"), first, net, {}};
    series.flagged.assign(days, false);
    for (const auto& [date, weight] : cuts)
        if (first.daysTo(date) >= 0 && static_cast<std::size_t>(first.daysTo(date)) < days)
            series.flagged[static_cast<std::size_t>(first.daysTo(date))] = true;
    m_series.push_back(std::move(series));
}

} // namespace pcp063
