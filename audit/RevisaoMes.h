#pragma once

#include <vector>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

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
    QDate day(std::size_t index) const { return first.addDays(static_cast<qint64>(index)); }
};

// Something in the period the plant should look at before it sends its maps.
struct ReviewFinding {
    enum class Kind {
        MissingDay,     // a working day without rows between days with rows
        UnusualLevel,   // far from the month's usual daily level
        LeftOutByFault, // kilograms off the map for missing or wrong data
        StockCut,       // the stock map's dates whose net it cut at zero (one for the period)
        UnclassifiedProduct, // a product of the verification list that moved
        SlaughteredLate, // slaughtered after 0h on the period's last day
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
};

QString findingKindName(ReviewFinding::Kind kind);

// Days far from the usual level of `values` (ignoring days without any):
// a modified z-score, 0.6745 (x - median) / MAD, beyond 3.5, and half the
// median or more away from it. Too few days, or a MAD of zero, flag none.
std::vector<std::size_t> unusualDays(const std::vector<double>& values);

// True when the figures come on most days of at least three weekdays (a
// weekday with rows on three in four of its days is a working one): a map
// the plant moves daily, whose gaps and levels mean something.
bool dailyActivity(const std::vector<double>& values, const QDate& first);

// Days without a figure on a working weekday whose nearest working days
// before and after have one: the plant worked around it.
std::vector<std::size_t> missingDays(const std::vector<double>& values, const QDate& first);

// The month's review: per chosen map its daily figures, from its coverage
// account (the documents the map shows, by day) or, for the stock map, from
// the map itself; and the findings.
class RevisaoMes {
public:
    // `steps`: the driver's whole sequence, of the review's own; `chosen`:
    // the maps to review, by tool name.
    void run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters);

    const std::vector<DailySeries>& series() const { return m_series; }
    const std::vector<ReviewFinding>& findings() const { return m_findings; }

private:
    void reviewCoverage(MapStep& step, const MapFilters& filters);
    void reviewStock(MapStep& stock, const MapFilters& filters);
    void addSeries(DailySeries series, const QString& unit);

    std::vector<DailySeries> m_series;
    std::vector<ReviewFinding> m_findings;
};

} // namespace pcp063
