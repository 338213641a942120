#include "audit/RevisaoMes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <QLocale>

#include "audit/ComparacaoEnvio.h"
#include "audit/DiasPlanta.h"
#include "audit/DocumentosForaDaRegra.h"
#include "audit/DocumentosPendentes.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/ValueText.h"
#include "driver/MapRun.h"
#include "maps/MapColumns.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/ReconciliacaoEstoque.h"
#include "maps/RegrasDocumento.h"
#include "report/DisplayFormat.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

// Compared letter for letter with the MOTIVO text of the coverage rows. A reason that matches
// neither this nor the list below, and is neither the user's filter nor a rule, ends up among the
// faults in reviewCoverage, so a change of wording in the queries has to be made here too.
const QString kLateReason = QStringLiteral("Abatido no último dia após 0h");
// The reasons that name a product's SIF classification: the product belongs
// in the verification list, and is named there once, not day by day.
const QStringList kClassificationReasons = {
    QStringLiteral("Produto sem grupo SIF"), QStringLiteral("Grupo SIF sem código"),
    QStringLiteral("Produto sem categoria SIF"), QStringLiteral("Produto sem categoria SIF ativa")};

// Takes its argument by value because nth_element reorders it, and needs at least one value, since
// values[0] of an empty vector does not exist.
double median(std::vector<double> values)
{
    const std::size_t middle = values.size() / 2;
    // After this call everything left of the middle is no greater than it, so for an even count
    // the other middle value is simply the largest on the left. With 4, 1, 3, 2 the middle index
    // is 2 and holds 3, the largest on the left is 2, and the median is 2.5.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0)
        return upper;
    return (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle))) / 2;
}

// The day of a date field, row after row. A month's coverage rows come by
// the ten thousand on a few dozen days, and making each a local date time
// (its zone looked up every time) cost more than the rest of the row: the
// day of an ISO text is known by its first ten characters, so each day is
// made once while its rows follow each other.
class DayReader {
public:
    QDate operator()(const Field& field)
    {
        if (field.isNull())
            return QDate();
        const QString text = field.asString();
        const bool iso = text.size() >= 10 && text.at(4) == u'-' && text.at(7) == u'-' &&
                         (text.size() == 10 || text.at(10) == u' ');
        const QString key = iso ? text.left(10) : text;
        if (key != m_key || !m_day.isValid()) {
            m_day = field.asDateTime().date();
            m_key = key;
        }
        return m_day;
    }

private:
    QString m_key;
    QDate m_day;
};

// A column's index, looked up once for all the rows.
int columnOf(const Query& rows, const QString& name)
{
    const QStringList names = rows.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString findingKindName(ReviewFinding::Kind kind)
{
    switch (kind) {
    case ReviewFinding::Kind::MissingDays:
        return QStringLiteral("Dias úteis sem movimento");
    case ReviewFinding::Kind::UnusualLevel:
        return QStringLiteral("Dia fora do nível usual");
    case ReviewFinding::Kind::LeftOutByFault:
        return QStringLiteral("Quilos fora do mapa");
    case ReviewFinding::Kind::StockCut:
        return QStringLiteral("Estoque cortado em zero");
    case ReviewFinding::Kind::UnclassifiedProduct:
        return QStringLiteral("Produto na lista de verificação");
    case ReviewFinding::Kind::SlaughteredLate:
        return QStringLiteral("Abatido após 0h do último dia");
    case ReviewFinding::Kind::Unfinished:
        return QStringLiteral("Documentos não concluídos");
    case ReviewFinding::Kind::OutsidePeriod:
        return QStringLiteral("Datas fora do período");
    case ReviewFinding::Kind::HolidayWorked:
        return QStringLiteral("Dia sem expediente com movimento");
    case ReviewFinding::Kind::ChangedSinceSent:
        return QStringLiteral("Mapa mudou desde o envio");
    case ReviewFinding::Kind::WeekdayNotWorked:
        return QStringLiteral("Movimento em dia não trabalhado");
    case ReviewFinding::Kind::UnusualWeight:
        return QStringLiteral("Peso fora do usual");
    case ReviewFinding::Kind::ImpossibleOrder:
        return QStringLiteral("Datas em ordem impossível");
    case ReviewFinding::Kind::OtherCompany:
        return QStringLiteral("Registro de outra empresa");
    case ReviewFinding::Kind::ReturnAboveSale:
        return QStringLiteral("Devolução acima da venda");
    case ReviewFinding::Kind::DatedAway:
        return QStringLiteral("Data deslocada do período");
    }
    return QString();
}

const std::vector<ReviewRule>& switchableRules()
{
    using K = DocumentRule::Kind;
    static const std::vector<ReviewRule> rules = {
        {kWeekdayRule, QStringLiteral("movimento em dia da semana que o mapa não trabalha")},
        {documentRuleSwitch(K::UnusualWeight), QStringLiteral("peso de um documento longe do usual do produto")},
        {documentRuleSwitch(K::ImpossibleOrder), QStringLiteral("datas de documentos em ordem impossível")},
        {documentRuleSwitch(K::OtherCompany), QStringLiteral("registro de outra empresa")},
        {documentRuleSwitch(K::ReturnAboveSale), QStringLiteral("devolução acima do vendido")},
        {documentRuleSwitch(K::DatedAway), QStringLiteral("documento datado fora do período por engano")},
        {kSpreadRule, QStringLiteral("dia longe do nível pela dispersão, mesmo a menos da metade")},
    };
    return rules;
}

namespace {

ReviewFinding::Kind findingKindOf(DocumentRule::Kind kind)
{
    switch (kind) {
    case DocumentRule::Kind::UnusualWeight:
        return ReviewFinding::Kind::UnusualWeight;
    case DocumentRule::Kind::ImpossibleOrder:
        return ReviewFinding::Kind::ImpossibleOrder;
    case DocumentRule::Kind::OtherCompany:
        return ReviewFinding::Kind::OtherCompany;
    case DocumentRule::Kind::ReturnAboveSale:
        return ReviewFinding::Kind::ReturnAboveSale;
    case DocumentRule::Kind::DatedAway:
        break;
    }
    return ReviewFinding::Kind::DatedAway;
}

} // namespace

namespace {

// Fewer days with rows than this give no usual level to speak of.
constexpr std::size_t kFewestDays = 7;
// A group of days (Saturdays, say) has a level of its own with this many
// days with rows.
constexpr std::size_t kFewestOfAGroup = 3;
// The weeks before the period that tell the weekdays a map works when the
// period alone cannot.
constexpr std::size_t kHistoryDays = 28;
// A day this many MADs from its level is unusual however near in kilograms,
// the MAD taken as this share of the level at least.
constexpr double kStrongDeviation = 8;
constexpr double kQuietSpread = 0.02;
// A map that works fewer weekdays than this has no weekday it never works.
constexpr std::ptrdiff_t kFewestWorkingWeekdays = 4;

// Qt counts weekdays from 1 for Monday to 7 for Sunday, which is why the vectors indexed by
// weekday have eight places and leave place 0 unused.
std::size_t weekdayOf(const QDate& first, std::size_t i)
{
    return static_cast<std::size_t>(first.addDays(static_cast<qint64>(i)).dayOfWeek());
}

const QLocale& brazil()
{
    // Fixed rather than taken from the machine, so day names and separators come out the same
    // wherever the program runs; built once, on first use.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// A day as the findings name it: with the year when the period spans two.
QString shortDate(const QDate& day, bool withYear)
{
    return withYear ? dayText(day) : dayMonthText(day);
}

QString dayAndWeekday(const QDate& day, bool withYear)
{
    return shortDate(day, withYear) + QStringLiteral(" (") + brazil().dayName(day.dayOfWeek()) + u')';
}

// A figure as every report of the module writes one: a weight to the gram,
// a count with its thousands.
QString number(double value, int decimals)
{
    return decimals == 3 ? formatFloat(kWeightFormat, value) : countText(std::llround(value));
}

int decimalsOf(const QString& unit)
{
    return unit == QStringLiteral("kg") ? 3 : 0;
}

// The group of days whose level a day is compared with: Monday to Friday,
// Saturday, Sunday. A plant's weekdays work alike; its Saturday is a half
// shift, compared with Saturdays.
std::size_t levelGroup(const QDate& first, std::size_t i)
{
    const std::size_t weekday = weekdayOf(first, i);
    // The result indexes the three-place vectors of usualLevels and unusualDays: Monday to Friday
    // give 0, Saturday (6) gives 1, Sunday (7) gives 2.
    return weekday <= 5 ? 0 : weekday - 5;
}

// The usual level of each day with rows that is not a holiday: the median
// of its group's days when the group has enough days with rows. 0 for the
// days not judged.
std::vector<double> usualLevels(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays)
{
    std::vector<std::vector<double>> byGroup(3);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != 0 && !holidays[i])
            byGroup[levelGroup(first, i)].push_back(values[i]);
    std::vector<double> levels(values.size(), 0);
    // A group of too few days (a Sunday's odd truck) has no level of its
    // own, and its days are not judged against the others'.
    std::vector<double> ofGroup(3, 0);
    for (std::size_t group = 0; group < byGroup.size(); ++group)
        if (byGroup[group].size() >= kFewestOfAGroup)
            ofGroup[group] = median(byGroup[group]);
    // A second pass, because a median needs its whole group first. The test is the same as in the
    // first pass, so empty days, holidays and days of a group that is too small keep 0, which
    // unusualDays takes as the sign to skip them. Saturdays of 10, 11, 12 and 30 all get the level
    // 11.5; two Sundays get 0.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != 0 && !holidays[i])
            levels[i] = ofGroup[levelGroup(first, i)];
    return levels;
}

std::size_t daysWithRows(const std::vector<double>& values, const std::vector<bool>& holidays)
{
    // Days off are left out even when they have rows, so a worked holiday does not help a map
    // reach the number of days needed for judging levels.
    std::size_t count = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != 0 && !holidays[i])
            ++count;
    return count;
}

} // namespace

QString quantityText(double value, const QString& unit)
{
    return number(value, decimalsOf(unit));
}

std::vector<bool> workingWeekdays(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays)
{
    // Holidays enter neither count: a Monday off does not speak against Mondays, and a worked one
    // does not speak for them.
    std::vector<int> withRows(8, 0);
    std::vector<int> total(8, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (holidays[i])
            continue;
        const std::size_t weekday = weekdayOf(first, i);
        ++total[weekday];
        if (values[i] != 0)
            ++withRows[weekday];
    }
    // Half, not most: two Wednesdays of a month without documents still
    // leave Wednesday a working day. But a plant has a weekday it works
    // nearly always (rows on three in four of its days); a map without one
    // moves now and then (imports), and has no working days at all.
    std::vector<bool> working(8, false);
    bool regular = false;
    for (std::size_t weekday = 1; weekday <= 7; ++weekday) {
        // A weekday must have come at least twice, so a period of seven days or fewer yields no
        // working days. With rows on two of four Wednesdays, 2 * 2 >= 4 makes Wednesday a working
        // day; for the stricter test below, 2 * 4 >= 4 * 3 fails, so Wednesday alone does not make
        // the map regular.
        working[weekday] = total[weekday] >= 2 && withRows[weekday] * 2 >= total[weekday];
        regular = regular || (total[weekday] >= 2 && withRows[weekday] * 4 >= total[weekday] * 3);
    }
    // One regular weekday is enough to keep the whole pattern. Without one, the weekdays that
    // passed the half test are cleared as well, and callers recognise an unknown pattern by
    // finding no true entry.
    if (!regular)
        working.assign(8, false);
    return working;
}

std::vector<DayRun> missingRuns(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays)
{
    // Learns the weekdays from the very values it examines. addSeries uses the other overload,
    // since its pattern may come from the weeks before the period.
    return missingRuns(values, first, holidays, workingWeekdays(values, first, holidays));
}

std::vector<DayRun> missingRuns(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays,
                                const std::vector<bool>& working)
{
    std::vector<DayRun> runs;
    std::optional<DayRun> open;
    // Only a day with rows closes a run, on whatever weekday it falls. Empty days off and
    // non-working weekdays neither close nor lengthen it, so an empty Friday at index 4 and an
    // empty Monday at index 7 make one run with first 4, last 7 and workingDays 2.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0) {
            if (open)
                runs.push_back(*open);
            open.reset();
            continue;
        }
        if (holidays[i] || !working[weekdayOf(first, i)])
            continue;
        if (!open)
            open = DayRun{i, i, 0};
        // Moved only on working days, so a run ends on its last missing working day and not on the
        // weekend after it.
        open->last = i;
        ++open->workingDays;
    }
    // A run that lasts to the end of the period has met no day with rows to close it.
    if (open)
        runs.push_back(*open);
    return runs;
}

std::vector<std::size_t> unusualDays(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays,
                                     bool bySpread)
{
    if (daysWithRows(values, holidays) < kFewestDays)
        return {};
    const std::vector<double> levels = usualLevels(values, first, holidays);
    // The spread of a day's own group when the group has days enough, else
    // of every day: a Saturday matched by its own level would otherwise
    // narrow the weekdays' spread.
    std::vector<double> distances;
    std::vector<std::vector<double>> byGroup(3);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (levels[i] == 0)
            continue;
        distances.push_back(std::abs(values[i] - levels[i]));
        byGroup[levelGroup(first, i)].push_back(distances.back());
    }
    const double overallMad = median(distances);
    std::vector<double> mads(3, overallMad);
    for (std::size_t group = 0; group < byGroup.size(); ++group)
        if (byGroup[group].size() >= kFewestDays)
            mads[group] = median(byGroup[group]);
    std::vector<std::size_t> days;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (levels[i] == 0)
            continue;
        const double distance = std::abs(values[i] - levels[i]);
        const double mad = mads[levelGroup(first, i)];
        // Far means half the usual level away or more: a month of even days
        // has a small MAD, and a plant does not call a day a third below
        // the usual one unusual. A fixed daily quota has a MAD of zero and
        // only this rule.
        const bool far = distance >= 0.5 * std::abs(levels[i]);
        // Many MADs away, though less than half: a steady series' day a
        // third short (a shift's documents never entered).
        const bool spread = bySpread && mad > 0 &&
                            0.6745 * distance / std::max(mad, kQuietSpread * std::abs(levels[i])) > kStrongDeviation;
        if ((far && (mad <= 0 || 0.6745 * distance / mad > 3.5)) || spread)
            days.push_back(i);
    }
    return days;
}

QString whyNotJudged(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays)
{
    return whyNotJudged(values, holidays, workingWeekdays(values, first, holidays), values.size());
}

QString whyNotJudged(const std::vector<double>& values, const std::vector<bool>& holidays,
                     const std::vector<bool>& working, std::size_t daysSeen)
{
    // An empty result means that days and levels are both judged, and RevisaoMes::notJudged()
    // relies on that. The tests run from the general to the particular: first whether any weekday
    // is known at all, then whether the period has days enough for a level.
    const std::size_t withRows = daysWithRows(values, holidays);
    const auto days = [](std::size_t n) {
        return n == 1 ? QStringLiteral("1 dia") : QStringLiteral("%1 dias").arg(n);
    };
    if (std::count(working.begin(), working.end(), true) == 0) {
        if (withRows == 0)
            return QStringLiteral("dias e níveis não avaliados: nenhum dia com movimento no período");
        // workingWeekdays needs a weekday to come twice, and only from 14 days on is that sure for
        // all seven. Below that the short period is given as the reason, above it the irregular
        // movement.
        if (daysSeen < 14)
            return QStringLiteral("dias e níveis não avaliados: período de %1, curto para dizer em que dias da semana "
                                  "o mapa se move")
                .arg(days(daysSeen));
        return QStringLiteral("dias e níveis não avaliados: movimento em %1, sem dia da semana em que se repita")
            .arg(days(withRows));
    }
    // The weekdays are known (from the weeks before, if need be): the days
    // without documents are judged, the level only with days enough.
    if (withRows == 0)
        return QStringLiteral("nível não avaliado: nenhum dia com movimento no período");
    if (withRows < kFewestDays)
        return QStringLiteral("nível não avaliado: só %1 com movimento").arg(days(withRows));
    return QString();
}

QString reviewPeriodProblem(const QDate& from, const QDate& to)
{
    constexpr qint64 kLongestPeriod = 366;
    // Both ends count, hence the + 1: 1 January to 31 December of a leap year is 366 days and
    // still accepted. Invalid dates give no message here, because run() returns quietly on them
    // before it asks.
    const qint64 days = from.daysTo(to) + 1;
    if (from.isValid() && to.isValid() && days > kLongestPeriod)
        return QStringLiteral("Revisão do Mês - O período tem %1 dias; a revisão vai até %2 dias (um ano).")
            .arg(days)
            .arg(kLongestPeriod);
    return QString();
}

void RevisaoMes::run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters)
{
    // Looks up the calendar of the company in the filters; the overload below takes one ready-made
    // and does the work.
    run(steps, chosen, filters, plantCalendar(filters.codigoEmpresa));
}

void RevisaoMes::run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
                     const PlantCalendar& calendar)
{
    m_series.clear();
    m_findings.clear();
    m_holidays.clear();
    m_calendar = calendar;
    if (!filters.dataInicial.isValid() || !filters.dataFinal.isValid() || filters.dataFinal < filters.dataInicial)
        return; // a period without days has nothing to review
    if (const QString problem = reviewPeriodProblem(filters.dataInicial, filters.dataFinal); !problem.isEmpty())
        throw Error(problem);
    m_withYear = filters.dataInicial.year() != filters.dataFinal.year();
    m_holidays = daysOff(filters.dataInicial, filters.dataInicial.daysTo(filters.dataFinal) + 1);
    for (MapStep* step : steps) {
        if (!chosen.contains(step->name()))
            continue;
        const auto mapStart = static_cast<std::ptrdiff_t>(m_findings.size());
        if (step->hasCoverage()) {
            reviewCoverage(*step, filters);
            reviewUnfinished(*step, filters);
            reviewDocumentRules(*step, filters);
        } else if (!step->inputs().empty()) {
            reviewStock(*step, filters);
        }
        // A map's findings in calendar order.
        std::stable_sort(m_findings.begin() + mapStart, m_findings.end(),
                         [](const ReviewFinding& a, const ReviewFinding& b) { return a.day < b.day; });
    }
    reviewSent(steps, chosen, filters);
}

// A period already sent: each chosen map that no longer prints as its
// latest record, with its changed rows as its documents.
void RevisaoMes::reviewSent(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters)
{
    ComparacaoEnvio comparison;
    comparison.run(steps, filters.codigoEmpresa, filters.dataInicial, filters.dataFinal, chosen);
    for (const MapComparison& map : comparison.results()) {
        if (!map.changed())
            continue;
        const qsizetype rows = static_cast<qsizetype>(map.changes.size());
        ReviewFinding finding{ReviewFinding::Kind::ChangedSinceSent, map.record.map, map.title, filters.dataFinal, {}, 0, {}, {}, {}};
        finding.text = QStringLiteral("o mapa registrado como enviado em %1 por %2 mudou%3; compare com o enviado e "
                                      "retifique o que não confere com os documentos")
                           .arg(sentWhen(map.record), map.record.login, map.note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(map.note));
        finding.figure = static_cast<double>(rows);
        finding.unit = rows == 1 ? QStringLiteral("linha") : QStringLiteral("linhas");
        for (const RowChange& change : map.changes) {
            const QString kind = change.kind == RowChange::Kind::Added     ? QStringLiteral("nova")
                                 : change.kind == RowChange::Kind::Removed ? QStringLiteral("retirada")
                                                                           : QStringLiteral("alterada");
            QStringList values;
            for (const ChangedValue& value : change.values)
                values << QStringLiteral("%1 %2 → %3").arg(value.column, value.sent, value.now);
            finding.documents << QStringLiteral("%1: %2%3").arg(kind, change.labels,
                                                                values.isEmpty() ? QString()
                                                                                 : QStringLiteral(" (") +
                                                                                       values.join(QStringLiteral("; ")) + u')');
        }
        m_findings.push_back(std::move(finding));
    }
}

std::vector<bool> RevisaoMes::daysOff(const QDate& start, qint64 count) const
{
    // By count, not by date: the day after the last date there is is none.
    std::vector<bool> off;
    // Entry i stands for start plus i days. The start is a parameter because workPattern also
    // needs the days off of the weeks before the period, which m_holidays does not cover.
    off.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        off.push_back(m_calendar.isHoliday(start.addDays(i)));
    return off;
}

QStringList RevisaoMes::rulesRun() const
{
    QStringList names;
    for (const ReviewRule& rule : switchableRules())
        if (m_calendar.runs(rule.name))
            names << rule.name;
    return names;
}

QStringList RevisaoMes::rulesSwitchedOff() const
{
    QStringList names;
    for (const PlantDay& off : m_calendar.rulesOff())
        names << off.ruleOff;
    return names;
}

// Each document of the map that breaks one of its rules is a finding of its
// own, on the map's kilograms and the document's day.
void RevisaoMes::reviewDocumentRules(MapStep& step, const MapFilters& filters)
{
    const QString title = step.report().printerDocumentName;
    const QString measure = step.reviewMeasures().kilograms;
    const auto series = std::find_if(m_series.begin(), m_series.end(), [&](const DailySeries& s) {
        return s.map == step.name() && s.measure == measure;
    });
    bool ran = false;
    // A statement shared by several rules runs once, for the first of them.
    std::map<QString, std::vector<DocumentOutsideRule>> read;
    for (const DocumentRule& rule : step.documentRules(filters)) {
        if (!m_calendar.runs(documentRuleSwitch(rule.kind)))
            continue;
        ran = true;
        auto documents = read.find(rule.sql);
        if (documents == read.end())
            documents = read.emplace(rule.sql, documentsOutsideRule(rule, filters)).first;
        for (const DocumentOutsideRule& document : documents->second) {
            if (!breaks(document, rule))
                continue;
            const QString text = QString(rule.says)
                                     .replace(QStringLiteral("%1"), document.documento)
                                     .replace(QStringLiteral("%2"), number(document.quantidade, 3))
                                     .replace(QStringLiteral("%3"), document.referencia ? number(*document.referencia, 3)
                                                                                        : QString())
                                     .replace(QStringLiteral("%4"), document.outroDia.isValid()
                                                                        ? dayText(document.outroDia)
                                                                        : QStringLiteral("data em branco"))
                                     .replace(QStringLiteral("%5"), document.detalhe);
            m_findings.push_back({findingKindOf(rule.kind), step.name(), title, document.dia, text,
                                  document.quantidade, QStringLiteral("kg"), measure, {document.documento}});
            if (series == m_series.end() || !document.dia.isValid())
                continue;
            const qint64 day = series->first.daysTo(document.dia);
            if (day >= 0 && day < static_cast<qint64>(series->flagged.size()))
                series->flagged[static_cast<std::size_t>(day)] = true;
        }
    }
    for (DailySeries& of : m_series)
        if (of.map == step.name())
            of.judgedByDocuments = ran;
}

int RevisaoMes::flaggedCount() const
{
    // Counts what has to be looked at; findings that merely inform stay in the list but out of
    // this number.
    return static_cast<int>(std::count_if(m_findings.begin(), m_findings.end(),
                                          [](const ReviewFinding& f) { return !f.informative(); }));
}

QStringList RevisaoMes::notJudgedAtAll() const
{
    QStringList names;
    for (const DailySeries& series : m_series)
        if (!series.notJudged.isEmpty() && !series.judgedByDocuments)
            names << series.title + QStringLiteral(" (") + series.measure + u')';
    return names;
}

QStringList RevisaoMes::notJudged() const
{
    QStringList names;
    for (const DailySeries& series : m_series)
        if (!series.notJudged.isEmpty())
            names << series.title + QStringLiteral(" (") + series.measure + u')';
    return names;
}

// `judgesDays`: the series whose missing days and days off are the map's
// (kilograms); the others (a slaughter's heads) are judged on levels only,
// and a day the map's kilograms already name is not named again.
// `pattern`: the weekdays the map works, `daysSeen` the days they were
// learnt from.
void RevisaoMes::addSeries(DailySeries series, const QString& unit, bool judgesDays, const std::vector<bool>& pattern,
                           std::size_t daysSeen, const std::vector<QStringList>& documents)
{
    series.flagged.assign(series.values.size(), false);
    const QDate first = series.first;
    auto add = [&](std::size_t i, ReviewFinding::Kind kind, const QString& text, double figure, const QString& figureUnit) {
        m_findings.push_back({kind, series.map, series.title, series.day(i), text, figure, figureUnit, series.measure, {}});
        // The chart marks what is to be looked at, not what is told.
        series.flagged[i] = series.flagged[i] || !m_findings.back().informative();
    };
    const int decimals = decimalsOf(unit);
    if (judgesDays) {
        for (std::size_t i = 0; i < series.values.size(); ++i)
            if (m_holidays[i] && series.values[i] != 0)
                add(i, ReviewFinding::Kind::HolidayWorked,
                    QStringLiteral("%1, %2: %3 %4")
                        .arg(m_calendar.holiday(series.day(i)), dayAndWeekday(series.day(i), m_withYear),
                             number(series.values[i], decimals), series.measure),
                    series.values[i], unit);
    }
    series.notJudged = whyNotJudged(series.values, m_holidays, pattern, daysSeen);
    const bool hasWorkingDays = std::count(pattern.begin(), pattern.end(), true) > 0;
    if (judgesDays && hasWorkingDays) {
        const auto zero = [](double value) { return value == 0; };
        for (const DayRun& run : missingRuns(series.values, first, m_holidays, pattern)) {
            QString text = run.workingDays == 1
                               ? QStringLiteral("Nenhum documento no dia útil %1")
                                     .arg(dayAndWeekday(series.day(run.first), m_withYear))
                               : QStringLiteral("Nenhum documento em %1 dias úteis seguidos, de %2 a %3")
                                     .arg(run.workingDays)
                                     .arg(dayAndWeekday(series.day(run.first), m_withYear),
                                          dayAndWeekday(series.day(run.last), m_withYear));
            const auto runFirst = series.values.begin() + static_cast<std::ptrdiff_t>(run.first);
            const auto runLast = series.values.begin() + static_cast<std::ptrdiff_t>(run.last);
            if (std::all_of(runLast, series.values.end(), zero))
                text += QStringLiteral(", até o fim do período: documentos ainda por lançar?");
            else if (std::all_of(series.values.begin(), runFirst, zero))
                text += QStringLiteral(", desde o início do período");
            for (std::size_t i = run.first; i <= run.last; ++i)
                series.flagged[i] = series.flagged[i] ||
                                    (!m_holidays[i] && series.values[i] == 0 && pattern[weekdayOf(first, i)]);
            m_findings.push_back({ReviewFinding::Kind::MissingDays, series.map, series.title, series.day(run.first), text,
                                  static_cast<double>(run.workingDays),
                                  run.workingDays == 1 ? QStringLiteral("dia útil") : QStringLiteral("dias úteis"),
                                  series.measure, {}});
        }
    }
    // A day of a weekday the map does not work that moved: a clock or a
    // typist a day off, as often as a real extra shift; counted, with its
    // documents, unless the plant works such days now and then. Only a map
    // that works a plant's week has days it does not work: one that moves
    // on two or three weekdays (imports) moves on others too.
    const auto workingWeekdayCount = std::count(pattern.begin(), pattern.end(), true);
    if (judgesDays && workingWeekdayCount >= kFewestWorkingWeekdays && m_calendar.runs(kWeekdayRule)) {
        for (std::size_t i = 0; i < series.values.size(); ++i) {
            if (series.values[i] == 0 || m_holidays[i] || pattern[weekdayOf(first, i)])
                continue;
            add(i, ReviewFinding::Kind::WeekdayNotWorked,
                QStringLiteral("%1: %2 %3, dia da semana em que o mapa não trabalha")
                    .arg(dayAndWeekday(series.day(i), m_withYear), number(series.values[i], decimals), series.measure),
                series.values[i], unit);
            if (i < documents.size())
                m_findings.back().documents = documents[i];
        }
    }
    if (hasWorkingDays) {
        const std::vector<double> levels = usualLevels(series.values, first, m_holidays);
        for (std::size_t i : unusualDays(series.values, first, m_holidays, m_calendar.runs(kSpreadRule))) {
            const bool named = std::any_of(m_findings.begin(), m_findings.end(), [&](const ReviewFinding& f) {
                return f.kind == ReviewFinding::Kind::UnusualLevel && f.map == series.map && f.day == series.day(i);
            });
            if (named)
                continue;
            add(i, ReviewFinding::Kind::UnusualLevel,
                QStringLiteral("%1: %2 no dia; o usual é %3").arg(series.measure, number(series.values[i], decimals),
                                                                  number(levels[i], decimals)),
                series.values[i], unit);
        }
    }
    m_series.push_back(std::move(series));
}

// The weekdays `step` works, from the period's kilograms or, when the
// period alone cannot tell (shorter than four weeks, or a long stop in it),
// from the four weeks before it.
std::pair<std::vector<bool>, std::size_t> RevisaoMes::workPattern(MapStep& step, const MapFilters& filters,
                                                                  const std::vector<double>& kilograms)
{
    std::vector<bool> pattern = workingWeekdays(kilograms, filters.dataInicial, m_holidays);
    // Four full weeks bring each weekday four times, enough to trust the period itself. Anything
    // shorter, or a period without a regular weekday, goes on to ask the weeks before.
    if (kilograms.size() >= kHistoryDays && std::count(pattern.begin(), pattern.end(), true) > 0)
        return {pattern, kilograms.size()};
    MapFilters before = filters;
    // Exactly 28 days ending on the eve of the period: one that starts on 29 January looks at 1 to
    // 28 January. The other filters stay as they are, so the same selection is examined.
    before.dataInicial = filters.dataInicial.addDays(-static_cast<qint64>(kHistoryDays));
    before.dataFinal = filters.dataInicial.addDays(-1);
    Query rows;
    step.openCoverage(rows, before);
    const bool hasAdjustments = rows.hasField(QStringLiteral("AJUSTE"));
    std::vector<double> days(kHistoryDays, 0);
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 day = before.dataInicial.daysTo(rows.field(QStringLiteral("DATA")).asDateTime().date());
        const bool adjustment = hasAdjustments && rows.field(QStringLiteral("AJUSTE")).asInteger() != 0;
        // Counts only rows that are on the map: no reason for leaving them out and no adjustment.
        // One per row is enough, as workingWeekdays asks only whether a day is zero.
        if (day >= 0 && day < static_cast<qint64>(kHistoryDays) && rows.field(QStringLiteral("MOTIVO")).isNull() && !adjustment)
            days[static_cast<std::size_t>(day)] += 1;
    }
    // The weeks before the plant's first documents in the ERP are not its
    // own; with none before the period, the period alone.
    const auto firstWithRows = std::find_if(days.begin(), days.end(), [](double v) { return v != 0; });
    if (firstWithRows == days.end())
        return {pattern, kilograms.size()};
    // The start must be worked out before the erase, which invalidates the iterator. If the first
    // rows are at index 10, the history starts ten days later and 18 days remain, and that is the
    // number reported as days seen.
    const QDate start = before.dataInicial.addDays(firstWithRows - days.begin());
    days.erase(days.begin(), firstWithRows);
    const std::vector<bool> holidays = daysOff(start, static_cast<qint64>(days.size()));
    // The weeks before alone: a stop in the period would dilute them.
    const std::vector<bool> learnt = workingWeekdays(days, start, holidays);
    // When the history shows no regular weekday either, the period's own pattern is returned, even
    // if it is empty.
    if (std::count(learnt.begin(), learnt.end(), true) == 0)
        return {pattern, kilograms.size()};
    return {learnt, days.size()};
}

void RevisaoMes::reviewCoverage(MapStep& step, const MapFilters& filters)
{
    Query rows;
    step.openCoverage(rows, filters);
    const QDate first = filters.dataInicial;
    const auto days = static_cast<qint64>(first.daysTo(filters.dataFinal) + 1);
    const QString title = step.report().printerDocumentName;
    const int dataColumn = columnOf(rows, QStringLiteral("DATA"));
    const int quantidadeColumn = columnOf(rows, QStringLiteral("QUANTIDADE"));
    const int motivoColumn = columnOf(rows, QStringLiteral("MOTIVO"));
    const int documentoColumn = columnOf(rows, QStringLiteral("DOCUMENTO"));
    const int cabecasColumn = columnOf(rows, QStringLiteral("CABECAS"));
    const int ajusteColumn = columnOf(rows, QStringLiteral("AJUSTE"));
    const int regraColumn = columnOf(rows, QStringLiteral("REGRA"));
    const bool countsHeads = !step.headsColumn().isEmpty() && cabecasColumn >= 0;
    const bool hasAdjustments = ajusteColumn >= 0;
    const bool hasRules = regraColumn >= 0;
    DayReader dayOf;
    std::vector<double> kilograms(static_cast<std::size_t>(days), 0);
    std::vector<double> heads(static_cast<std::size_t>(days), 0);
    std::vector<std::set<QString>> documentsOfDay(static_cast<std::size_t>(days));
    // Off the map by fault: per day and reason; unclassified: per product.
    std::map<std::pair<QDate, QString>, double> faults;
    std::map<QString, std::pair<QDate, double>> products;
    // Dated outside the period: per document, its date and kilograms.
    std::map<QString, std::pair<QDate, double>> outside;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QDate date = dayOf(rows.field(dataColumn));
        const qint64 day = first.daysTo(date);
        const double weight = grams(rows.field(quantidadeColumn)) / 1000.0;
        const bool adjustment = hasAdjustments && rows.field(ajusteColumn).asInteger() != 0;
        const Field motivo = rows.field(motivoColumn);
        const bool byRule = hasRules && rows.field(regraColumn).asInteger() != 0;
        if (day < 0 || day >= days || !date.isValid()) {
            // The map's own additions and rules, and the user's filters, are
            // not the plant's documents.
            if (!adjustment && !byRule && (motivo.isNull() || motivo.asString() != kFilterReason)) {
                auto [entry, added] = outside.try_emplace(rows.field(documentoColumn).asString(), date, 0.0);
                entry->second.second += weight;
            }
            continue;
        }
        const auto at = static_cast<std::size_t>(day);
        if (motivo.isNull() || adjustment) {
            kilograms[at] += adjustment ? -weight : weight;
            if (!adjustment)
                documentsOfDay[at].insert(rows.field(documentoColumn).asString());
            if (countsHeads && !adjustment)
                heads[at] += static_cast<double>(rows.field(cabecasColumn).asInteger());
            continue;
        }
        const QString reason = motivo.asString();
        if (reason == kLateReason) {
            m_findings.push_back({ReviewFinding::Kind::SlaughteredLate, step.name(), title, date,
                                  rows.field(QStringLiteral("DOCUMENTO")).asString() +
                                      QStringLiteral(" abatido após 0h do último dia do período: a regra do mapa deixa o "
                                                     "lote de fora, e ele não entra no mapa de mês nenhum"),
                                  weight, QStringLiteral("kg"), QString(), {}});
        } else if (kClassificationReasons.contains(reason)) {
            const QString product = rows.field(QStringLiteral("PRODUTO")).asString() + QStringLiteral(" (") + reason + u')';
            auto [entry, added] = products.try_emplace(product, date, 0.0);
            entry->second.second += weight;
        } else if (reason != kFilterReason && !byRule) {
            faults[{date, reason}] += weight;
        }
    }
    for (const auto& [key, weight] : faults)
        m_findings.push_back({ReviewFinding::Kind::LeftOutByFault, step.name(), title, key.first, key.second, weight,
                              QStringLiteral("kg"), QString(), {}});
    for (const auto& [product, entry] : products)
        m_findings.push_back({ReviewFinding::Kind::UnclassifiedProduct, step.name(), title, entry.first,
                              QStringLiteral("Produto ") + product + QStringLiteral(": movimento do período fora do mapa"),
                              entry.second, QStringLiteral("kg"), QString(), {}});
    if (!outside.empty()) {
        ReviewFinding finding{ReviewFinding::Kind::OutsidePeriod, step.name(), title, QDate(), QString(), 0,
                              QStringLiteral("kg"), QString(), {}};
        for (const auto& [document, entry] : outside) {
            if (!finding.day.isValid() || (entry.first.isValid() && entry.first < finding.day))
                finding.day = entry.first;
            finding.figure += entry.second;
            finding.documents << QStringLiteral("%1, de %2: %3 kg")
                                     .arg(document,
                                          entry.first.isValid() ? dayText(entry.first)
                                                                : QStringLiteral("data em branco"),
                                          number(entry.second, 3));
        }
        finding.text = outside.size() == 1
                           ? QStringLiteral("Um documento das fontes do mapa com data fora do período; não entra na "
                                            "conta dos dias")
                           : QStringLiteral("%1 documentos das fontes do mapa com data fora do período; não entram na "
                                            "conta dos dias")
                                 .arg(outside.size());
        if (!finding.day.isValid())
            finding.day = first;
        m_findings.push_back(std::move(finding));
    }
    const MapStep::ReviewMeasures measures = step.reviewMeasures();
    const auto [pattern, daysSeen] = workPattern(step, filters, kilograms);
    std::vector<QStringList> documents;
    documents.reserve(documentsOfDay.size());
    for (const std::set<QString>& day : documentsOfDay)
        documents.emplace_back(day.begin(), day.end());
    addSeries({step.name(), title, measures.kilograms, first, kilograms, {}, {}}, QStringLiteral("kg"), true, pattern,
              daysSeen, documents);
    if (countsHeads)
        addSeries({step.name(), title, measures.heads, first, heads, {}, {}}, QStringLiteral("cab."), false, pattern,
                  daysSeen);
}

void RevisaoMes::reviewUnfinished(MapStep& step, const MapFilters& filters)
{
    const UnfinishedDocuments unfinished = unfinishedDocuments(step, filters);
    if (unfinished.documents.empty())
        return;
    ReviewFinding finding{ReviewFinding::Kind::Unfinished, step.name(), step.report().printerDocumentName,
                          unfinished.documents.front().dia, QString(), 0, unfinished.words.unit, QString(), {}};
    QStringList days;
    const int decimals = decimalsOf(unfinished.words.unit);
    for (const UnfinishedDocument& document : unfinished.documents) {
        finding.figure += document.quantidade;
        const QString day = shortDate(document.dia, m_withYear);
        if (!days.contains(day))
            days << day;
        finding.documents << QStringLiteral("%1, de %2: %3 %4")
                                 .arg(document.documento, dayText(document.dia),
                                      number(document.quantidade, decimals), unfinished.words.unit);
    }
    const std::size_t count = unfinished.documents.size();
    const QString listedDays = days.size() <= 8 ? days.join(QStringLiteral(", "))
                                                : days.mid(0, 8).join(QStringLiteral(", ")) +
                                                      (days.size() == 9 ? QStringLiteral(" e mais um dia")
                                                                        : QStringLiteral(" e mais %1 dias").arg(days.size() - 8));
    finding.text = QStringLiteral("%1, %2 %3; %4")
                       .arg(count == 1 ? unfinished.words.one : QStringLiteral("%1 %2").arg(count).arg(unfinished.words.what),
                            count == 1 ? unfinished.words.datedOne : unfinished.words.dated, listedDays,
                            count == 1 ? unfinished.words.pendingOne : unfinished.words.pending);
    m_findings.push_back(std::move(finding));
}

void RevisaoMes::reviewStock(MapStep& stock, const MapFilters& filters)
{
    prepareMap(stock, filters);
    const QDate first = filters.dataInicial;
    const std::size_t days = static_cast<std::size_t>(first.daysTo(filters.dataFinal) + 1);
    const QString title = stock.report().printerDocumentName;
    std::vector<double> net(days, 0);
    Query& rows = stock.query();
    const int dataColumn = columnOf(rows, QStringLiteral("DATA"));
    const int weightColumn = columnOf(rows, stock.weightColumn());
    DayReader dayOf;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QDate date = dayOf(rows.field(dataColumn));
        const qint64 day = first.daysTo(date);
        if (day >= 0 && static_cast<std::size_t>(day) < days)
            net[static_cast<std::size_t>(day)] += grams(rows.field(weightColumn)) / 1000.0;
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
                                             "(maior corte neste dia, %3 kg; ver a Conciliação do Estoque)")
                                  .arg(cuts.size())
                                  .arg(cuts.size() == 1 ? QStringLiteral("data") : QStringLiteral("datas"))
                                  .arg(number(largest->second, 3)),
                              total, QStringLiteral("kg"), QString(), {}});
    }
    // The stock map's days follow its sources' dates: its gaps and levels
    // are theirs, reviewed there.
    DailySeries series{stock.name(), title, stock.reviewMeasures().kilograms, first, net, {}, {}};
    series.flagged.assign(days, false);
    for (const auto& [date, weight] : cuts)
        if (first.daysTo(date) >= 0 && static_cast<std::size_t>(first.daysTo(date)) < days)
            series.flagged[static_cast<std::size_t>(first.daysTo(date))] = true;
    m_series.push_back(std::move(series));
}

} // namespace pcp063
