#pragma once

#include <vector>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "audit/Feriados.h"

namespace pcp063 {

class MapStep;
struct MapFilters;

// One daily figure of a map over the period: a value per day.
struct DailySeries {
    QString map;   // the map's tool name
    QString title; // the map's printed title
    QString measure; // "Kg abatidos", "Cabeças abatidas", ...
    QDate first;
    std::vector<double> values; // one per day from `first`
    std::vector<bool> flagged;  // the days a finding names
    // Why the series' gaps and levels were not judged; empty when they were.
    QString notJudged;
    // The map's documents were judged by its rules: a map too irregular
    // for levels is judged so.
    bool judgedByDocuments = false;
    QDate day(std::size_t index) const { return first.addDays(static_cast<qint64>(index)); }
};

// Something in the period the plant should look at before it sends its maps.
struct ReviewFinding {
    enum class Kind {
        MissingDays,    // a run of working days without documents
        UnusualLevel,   // far from the usual level of its weekday
        LeftOutByFault, // kilograms off the map for missing or wrong data
        StockCut,       // the stock map's dates whose net it cut at zero (one for the period)
        UnclassifiedProduct, // a product of the verification list that moved
        SlaughteredLate, // slaughtered after 0h on the period's last day
        Unfinished,     // documents of the period the map leaves off, not finished
        OutsidePeriod,  // rows of the map's sources dated outside the period
        HolidayWorked,  // a holiday with movement: told, not flagged
        ChangedSinceSent, // a map recorded as sent that no longer prints as it was sent
        WeekdayNotWorked, // movement on a weekday the map does not work
        UnusualWeight,    // a document far outside its product's (species') usual weight
        ImpossibleOrder,  // two dates of documents in an order that cannot be
        OtherCompany,     // a register of another company on this company's map
        ReturnAboveSale,  // a return of more than its order sold of the product
        DatedAway,        // a document dated outside the period by a plausible slip
    };
    Kind kind;
    QString map;
    QString title;
    QDate day;
    QString text;
    double figure = 0;
    QString unit;
    // The daily figure it is about; empty: the map as a whole.
    QString measure;
    // The documents behind it, where it names them.
    QStringList documents;
    // Told for the plant's information; not something to look at.
    bool informative() const { return kind == Kind::HolidayWorked; }
};

QString findingKindName(ReviewFinding::Kind kind);

// The rules of the review a plant may switch off in its calendar's table,
// by the name it switches them with, and what each looks for.
struct ReviewRule {
    QString name;
    QString looksFor;
};
const std::vector<ReviewRule>& switchableRules();
inline const QString kWeekdayRule = QStringLiteral("dia-nao-trabalhado");
inline const QString kSpreadRule = QStringLiteral("nivel-por-desvio");

// A quantity as the findings print it: Brazilian separators, three decimals
// for kilograms ("Kg"), none for heads and days.
QString quantityText(double value, const QString& unit);

// The statistics below judge a series of daily values from `first`, with
// `holidays` marking (per day) the plant's calendar days off. A day without
// any value is 0.

// The weekdays (1 Monday .. 7 Sunday, index 0 unused) the plant works:
// those with rows on at least half of their days that are not holidays,
// when the period has two or more such days of the weekday; none when no
// weekday has rows on three in four of its days (a map that moves now and
// then).
std::vector<bool> workingWeekdays(const std::vector<double>& values, const QDate& first,
                                  const std::vector<bool>& holidays);

// A run of working days without rows: the indexes of its first and last
// working days and how many working days it spans.
struct DayRun {
    std::size_t first = 0;
    std::size_t last = 0;
    int workingDays = 0;
    bool operator==(const DayRun& other) const
    {
        return first == other.first && last == other.last && workingDays == other.workingDays;
    }
};

// Every run of working days without rows, at the start, in the middle or at
// the end of the period; days off (weekdays not worked, holidays) without
// rows neither break a run nor count in it.
std::vector<DayRun> missingRuns(const std::vector<double>& values, const QDate& first,
                                const std::vector<bool>& holidays);
// The same with the weekdays the plant works given (learnt from more days
// than the period's).
std::vector<DayRun> missingRuns(const std::vector<double>& values, const QDate& first,
                                const std::vector<bool>& holidays, const std::vector<bool>& working);

// Days far from the usual level of their kind of day (Monday to Friday,
// Saturday, Sunday: a Saturday is compared with the period's Saturdays when
// it has three with rows, else with every day): half that level or more
// away from it and, unless the distances' MAD is zero (a fixed daily
// quota), a modified z-score 0.6745 d / MAD beyond 3.5, the MAD of the
// day's kind when it has seven days with rows, else of every day.
// Holidays and days without rows are not judged. With `bySpread`, also a
// day less than half away whose modified z-score is beyond 8, the MAD taken
// as 2 % of the level at least (a series of near-equal days does not call
// a small step unusual); a fixed daily quota keeps the half rule alone.
std::vector<std::size_t> unusualDays(const std::vector<double>& values, const QDate& first,
                                     const std::vector<bool>& holidays, bool bySpread = true);

// Why a series is too short or irregular for its gaps and levels to mean
// anything; empty when it can be judged.
QString whyNotJudged(const std::vector<double>& values, const QDate& first, const std::vector<bool>& holidays);
// The same with the weekdays the plant works given, learnt from `daysSeen`
// days.
QString whyNotJudged(const std::vector<double>& values, const std::vector<bool>& holidays,
                     const std::vector<bool>& working, std::size_t daysSeen);

// Why the review takes no period from `from` to `to`: longer than a year,
// its daily charts and weekday levels say nothing. Empty when it does.
QString reviewPeriodProblem(const QDate& from, const QDate& to);

// The month's review: per chosen map its daily figures, from its coverage
// account (the documents the map shows, by day) or, for the stock map, from
// the map itself; and the findings. Days off are the plant's calendar's
// (national holidays and the company's own days). The weekdays a map works
// are learnt from the period, or from the four weeks before it when the
// period alone cannot tell.
class RevisaoMes {
public:
    // `steps`: the driver's whole sequence, of the review's own; `chosen`:
    // the maps to review, by tool name.
    void run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters);
    // The same with the calendar given.
    void run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
             const PlantCalendar& calendar);

    const std::vector<DailySeries>& series() const { return m_series; }
    const std::vector<ReviewFinding>& findings() const { return m_findings; }
    // The findings to look at: all but those told for information.
    int flaggedCount() const;
    // "Printed title (measure)" of each series that was not judged.
    QStringList notJudged() const;
    // The same of those whose map's documents were not judged by rules
    // either: the maps the plant must look at itself.
    QStringList notJudgedAtAll() const;
    // The calendar the days were judged by.
    const PlantCalendar& calendar() const { return m_calendar; }
    // The switchable rules the review ran, and those the plant switched off.
    QStringList rulesRun() const;
    QStringList rulesSwitchedOff() const;

private:
    void reviewCoverage(MapStep& step, const MapFilters& filters);
    void reviewStock(MapStep& stock, const MapFilters& filters);
    void reviewUnfinished(MapStep& step, const MapFilters& filters);
    void reviewDocumentRules(MapStep& step, const MapFilters& filters);
    void reviewSent(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters);
    // `documents`: per day, the documents counted on it (for the days a
    // finding names).
    void addSeries(DailySeries series, const QString& unit, bool judgesDays, const std::vector<bool>& pattern,
                   std::size_t daysSeen, const std::vector<QStringList>& documents = {});
    // Per day from `start`, whether the plant's calendar keeps it off.
    std::vector<bool> daysOff(const QDate& start, qint64 count) const;
    std::pair<std::vector<bool>, std::size_t> workPattern(MapStep& step, const MapFilters& filters,
                                                          const std::vector<double>& kilograms);

    PlantCalendar m_calendar;
    bool m_withYear = false;
    std::vector<bool> m_holidays;
    std::vector<DailySeries> m_series;
    std::vector<ReviewFinding> m_findings;
};

} // namespace pcp063
