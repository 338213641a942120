#include <algorithm>
#include <functional>
#include <iostream>
#include <set>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "audit/ComparacaoEnvio.h"
#include "audit/ConferenciaDias.h"
#include "audit/MapasEnviados.h"
#include "audit/DiasPlanta.h"
#include "audit/Feriados.h"
#include "audit/PrazoEnvio.h"
#include "audit/RelatorioConferenciaDias.h"
#include "audit/RelatorioRevisaoMes.h"
#include "audit/RevisaoMes.h"
#include "audit/SorteioDias.h"
#include "db/Database.h"
#include "db/Query.h"
#include "driver/CsvWriter.h"
#include "driver/MapRun.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "tests/support/RolledBackMaps.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;
using pcp063::test::scalar;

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

// Brazil's national holidays as the calendars print them, Carnival and
// Corpus Christi only when the plant keeps them.
TEST(Holidays, TheNationalHolidaysOfEachYearWithThePlantsOptionalDays)
{
    const auto days = [](const QList<Holiday>& holidays) {
        QStringList texts;
        for (const Holiday& holiday : holidays)
            texts << holiday.day.toString(QStringLiteral("MM-dd"));
        return texts.join(u' ').toStdString();
    };
    const struct {
        int year;
        HolidayChoice choice;
        const char* expected;
    } cases[] = {
        {2025, {}, "01-01 04-18 04-21 05-01 09-07 10-12 11-02 11-15 11-20 12-25"},
        {2025, {true, true}, "01-01 03-03 03-04 04-18 04-21 05-01 06-19 09-07 10-12 11-02 11-15 11-20 12-25"},
        {2026, {true, true}, "01-01 02-16 02-17 04-03 04-21 05-01 06-04 09-07 10-12 11-02 11-15 11-20 12-25"},
        {2026, {false, true}, "01-01 04-03 04-21 05-01 06-04 09-07 10-12 11-02 11-15 11-20 12-25"},
        {2027, {true, false}, "01-01 02-08 02-09 03-26 04-21 05-01 09-07 10-12 11-02 11-15 11-20 12-25"},
        {2027, {true, true}, "01-01 02-08 02-09 03-26 04-21 05-01 05-27 09-07 10-12 11-02 11-15 11-20 12-25"},
        // Before the Black Consciousness day became national.
        {2023, {}, "01-01 04-07 04-21 05-01 09-07 10-12 11-02 11-15 12-25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days(nationalHolidays(c.year, c.choice)), c.expected) << c.year;
    EXPECT_EQ(easterSunday(2024), QDate(2024, 3, 31));
    EXPECT_EQ(easterSunday(2038), QDate(2038, 4, 25)); // the latest it falls this century
}

// Four weeks from Monday 2026-11-02 of a plant that works Monday to Friday
// at about 100 and Saturday at half that, never on Sunday.
std::vector<double> plantWeeks(int weeks = 4)
{
    std::vector<double> values;
    for (int day = 0; day < 7 * weeks; ++day)
        values.push_back(day % 7 == 6 ? 0 : day % 7 == 5 ? 50 : 100 + (day * 37) % 7 - 3);
    return values;
}

const QDate kMonday(2026, 11, 2);

TEST(MonthReview, RunsOfWorkingDaysWithoutDocumentsOfAnyLengthAndAtEitherEnd)
{
    const struct {
        const char* name;
        std::vector<std::size_t> empty;    // days without documents
        std::vector<std::size_t> holidays; // the plant's days off
        std::vector<DayRun> runs;
    } cases[] = {
        {"one day", {9}, {}, {{9, 9, 1}}},
        {"two days", {10, 11}, {}, {{10, 11, 2}}},
        {"five days, Monday to Friday", {14, 15, 16, 17, 18}, {}, {{14, 18, 5}}},
        {"over a Sunday", {12, 14}, {}, {{12, 14, 2}}},
        {"the period's first days", {0, 1}, {}, {{0, 1, 2}}},
        {"the period's last days", {24, 25, 26}, {}, {{24, 26, 3}}},
        {"a holiday without documents is no hole", {16}, {16}, {}},
        {"a holiday inside a hole neither breaks nor counts", {15, 16, 17}, {16}, {{15, 17, 2}}},
        {"two Wednesdays of four: still a working day", {2, 16}, {}, {{2, 2, 1}, {16, 16, 1}}},
    };
    for (const auto& c : cases) {
        std::vector<double> values = plantWeeks();
        std::vector<bool> holidays(values.size(), false);
        for (std::size_t day : c.empty)
            values[day] = 0;
        for (std::size_t day : c.holidays)
            holidays[day] = true;
        EXPECT_EQ(missingRuns(values, kMonday, holidays), c.runs) << c.name;
        EXPECT_TRUE(unusualDays(values, kMonday, holidays).empty()) << c.name;
        EXPECT_TRUE(whyNotJudged(values, kMonday, holidays).isEmpty()) << c.name;
    }
}

TEST(MonthReview, LevelsAreJudgedAgainstTheDaysOwnWeekday)
{
    const std::vector<bool> none(28, false);
    // Saturday half shifts are the Saturdays' level.
    EXPECT_TRUE(unusualDays(plantWeeks(), kMonday, none).empty());
    // One Tuesday at four times the level.
    std::vector<double> busy = plantWeeks();
    busy[15] = 400;
    EXPECT_EQ(unusualDays(busy, kMonday, none), std::vector<std::size_t>{15});
    // A fixed daily quota (every distance zero) and one day at three times it.
    std::vector<double> quota(28, 0);
    for (std::size_t day = 0; day < quota.size(); ++day)
        quota[day] = day % 7 < 5 ? 80 : 0;
    EXPECT_TRUE(unusualDays(quota, kMonday, none).empty());
    quota[8] = 240;
    EXPECT_EQ(unusualDays(quota, kMonday, none), std::vector<std::size_t>{8});
    // A holiday with movement is not judged against the level.
    std::vector<bool> holiday = none;
    holiday[8] = true;
    EXPECT_TRUE(unusualDays(quota, kMonday, holiday).empty());
}

TEST(MonthReview, APlantOfTwoWeekdaysIsJudgedAndOneOfNoneIsNot)
{
    const std::vector<bool> none(28, false);
    // Slaughter on Tuesdays and Thursdays only; one Thursday missing, one
    // Tuesday at three times.
    std::vector<double> twoDays(28, 0);
    for (std::size_t day = 0; day < twoDays.size(); ++day)
        if (day % 7 == 1 || day % 7 == 3)
            twoDays[day] = 200;
    twoDays[10] = 0;
    twoDays[22] = 600;
    EXPECT_TRUE(whyNotJudged(twoDays, kMonday, none).isEmpty());
    EXPECT_EQ(missingRuns(twoDays, kMonday, none), (std::vector<DayRun>{{10, 10, 1}}));
    EXPECT_EQ(unusualDays(twoDays, kMonday, none), std::vector<std::size_t>{22});
    // A map that moves one day in three has no weekday of its own.
    std::vector<double> sometimes(28, 0);
    for (std::size_t day = 0; day < sometimes.size(); day += 3)
        sometimes[day] = 80;
    EXPECT_FALSE(whyNotJudged(sometimes, kMonday, none).isEmpty());
    EXPECT_TRUE(missingRuns(sometimes, kMonday, none).empty());
    // Mondays only: a weekday of its own, too few days for a level.
    std::vector<double> mondays(28, 0);
    for (std::size_t day = 0; day < mondays.size(); day += 7)
        mondays[day] = 80;
    EXPECT_EQ(whyNotJudged(mondays, kMonday, none), QStringLiteral("nível não avaliado: só 4 dias com movimento"));
}

// The tenth working day of the month after the period's, for each month of
// 2026 and 2027: weekends and national holidays are no working days (Good
// Friday, Tiradentes, Finados and Proclamação, Consciência Negra), Carnival
// and Corpus Christi only where the plant keeps them.
TEST(MapsDueDate, TheTenthWorkingDayOfTheNextMonth)
{
    const char* const expected[] = {
        "2026-02-13", "2026-03-13", "2026-04-15", "2026-05-15", "2026-06-12", "2026-07-14",
        "2026-08-14", "2026-09-15", "2026-10-15", "2026-11-16", "2026-12-14", "2027-01-15",
        "2027-02-12", "2027-03-12", "2027-04-14", "2027-05-14", "2027-06-14", "2027-07-14",
        "2027-08-13", "2027-09-15", "2027-10-15", "2027-11-16", "2027-12-14", "2028-01-14",
    };
    const PlantCalendar national;
    for (int i = 0; i < 24; ++i) {
        const QDate lastDay = QDate(2026 + i / 12, i % 12 + 1, 1).addMonths(1).addDays(-1);
        EXPECT_EQ(mapsDueDate(lastDay, national).toString(Qt::ISODate), QString::fromLatin1(expected[i]))
            << lastDay.toString(Qt::ISODate).toStdString();
        // Any day of the period's last month gives the same day.
        EXPECT_EQ(mapsDueDate(lastDay.addDays(-9), national), mapsDueDate(lastDay, national));
    }
    // A plant that keeps Carnival (8 and 9 February 2027) and a day of its own.
    const PlantCalendar keepsCarnival({{QDate(), kCarnival, QStringLiteral("Carnaval")},
                                       {QDate(2027, 2, 10), QString(), QStringLiteral("Cinzas")}});
    EXPECT_EQ(mapsDueDate(QDate(2027, 1, 31), keepsCarnival), QDate(2027, 2, 17));
    EXPECT_EQ(dueDateLine(QDate(2026, 11, 30), national),
              QStringLiteral("Prazo de envio dos mapas: 14/12/2026 (10º dia útil de dezembro)"));
}

TEST(MonthReview, APeriodOfAYearAtMost)
{
    EXPECT_TRUE(reviewPeriodProblem(QDate(2028, 1, 1), QDate(2028, 12, 31)).isEmpty()); // a leap year
    EXPECT_EQ(reviewPeriodProblem(QDate(2026, 1, 1), QDate(2027, 1, 2)),
              QStringLiteral("Revisão do Mês - O período tem 367 dias; a revisão vai até 366 dias (um ano)."));
}

TEST(PlantCalendar, TheNationalHolidaysTheMovableDaysItKeepsAndItsOwnDays)
{
    const PlantCalendar calendar({{QDate(2026, 5, 13), QString(), QStringLiteral("Aniversário da cidade")},
                                  {QDate(), kCarnival, QStringLiteral("Carnaval")}});
    EXPECT_EQ(calendar.holiday(QDate(2026, 5, 13)), QStringLiteral("Aniversário da cidade"));
    EXPECT_EQ(calendar.holiday(QDate(2027, 2, 9)), QStringLiteral("Carnaval"));
    EXPECT_EQ(calendar.holiday(QDate(2026, 11, 2)), QStringLiteral("Finados"));
    EXPECT_EQ(calendar.holiday(QDate(2026, 4, 3)), QStringLiteral("Sexta-feira Santa"));
    EXPECT_FALSE(calendar.isHoliday(QDate(2026, 6, 4))); // Corpus Christi, worked
    EXPECT_FALSE(calendar.isHoliday(QDate(2027, 5, 13))); // its own day was of 2026
    EXPECT_FALSE(PlantCalendar().isHoliday(QDate(2026, 2, 17)));
}

// A session of the test database in a transaction the test rolls back.
class AuditTest : public test::RolledBackMaps {
protected:
    QStringList allMaps() const
    {
        QStringList names;
        for (const auto& step : steps)
            names << step->name();
        return names;
    }
};

DayChoice listed(const QList<QDate>& days)
{
    DayChoice choice;
    choice.days = days;
    return choice;
}

MapFilters november(double company = 1)
{
    MapFilters filters;
    filters.codigoEmpresa = company;
    filters.dataInicial = QDate(2026, 11, 1);
    filters.dataFinal = QDate(2026, 11, 30);
    return filters;
}

// What did not tie, a line per row, for a failing test's message.
std::string notTying(const ConferenciaDias& check)
{
    std::string text;
    for (const CheckedMap& map : check.results())
        for (const CheckedRow& row : map.rows)
            if (!row.ties()) {
                text += map.map.toStdString() + ": " + row.printed.toStdString() + " | " + row.recounted.toStdString();
                for (const ValueDifference& d : row.differences)
                    text += " [" + d.column.toStdString() + ": " + d.onMap.toStdString() + " / " +
                            d.recounted.toStdString() + "]";
                text += '\n';
            }
    return text;
}

// Every map of the test plant's month, for both companies: each printed
// value ties with the recount, the documents of the drawn days are listed,
// and the rows that tie only by a rule of their map say which.
TEST_F(AuditTest, EveryRowOfEveryMapTiesOverTheTestPlantsMonth)
{
    for (const double company : {1.0, 2.0}) {
        ConferenciaDias check;
        DayChoice choice;
        choice.count = 10;
        choice.seed = 1;
        MapFilters filters = november(company);
        filters.numCategoriaProd = 0; // the verification list of every category
        check.run(pointers, allMaps(), filters, choice);
        EXPECT_EQ(check.findings(), 0) << notTying(check);
        ASSERT_EQ(check.results().size(), 8u);
        EXPECT_EQ(check.days().size(), 10);
        std::size_t documents = 0;
        std::set<QString> rules;
        for (const CheckedMap& map : check.results()) {
            EXPECT_FALSE(map.rows.empty()) << map.map.toStdString();
            for (const CheckedRow& row : map.rows) {
                documents += row.documents.size();
                for (const QString& rule : row.rules)
                    rules.insert(map.map + QStringLiteral(": ") + rule);
                for (const CheckedDocument& document : row.documents)
                    if (map.map != QStringLiteral("estoque") && document.dia.isValid()) {
                        EXPECT_TRUE(check.days().contains(document.dia)) << map.map.toStdString();
                    }
            }
        }
        EXPECT_GT(documents, 500u) << company;
        EXPECT_TRUE(rules.count(QStringLiteral("estoque: Saldo do dia abaixo de zero: o mapa mostra zero"))) << company;
    }
}

// A lot slaughtered at 14:30 on a day inside the period is on the period's
// map, and the check ties it there as printed.
TEST_F(AuditTest, ALotSlaughteredInTheAfternoonTiesWhereThePeriodsMapPrintsIt)
{
    const QString found = test::scalar(host.get(), QStringLiteral(
        "select to_char(data_abate, 'YYYY-MM-DD') || ' ' || sequencia from tavro_pec.lote_abate "
        "where codigo_empresa = 1 and data_abate::time = '14:30' and data_abate < '2026-11-30' "
        "order by data_abate limit 1"));
    ASSERT_FALSE(found.isEmpty());
    const QDate day = QDate::fromString(found.section(u' ', 0, 0), Qt::ISODate);
    const QString lot = found.section(u' ', 1, 1);
    ConferenciaDias check;
    check.run(pointers, {QStringLiteral("abate")}, november(), listed({day}));
    EXPECT_EQ(check.findings(), 0) << notTying(check);
    ASSERT_EQ(check.results().size(), 1u);
    const CheckedMap& map = check.results().front();
    EXPECT_TRUE(std::any_of(map.rows.begin(), map.rows.end(), [&](const CheckedRow& row) {
        return row.ties() && row.day == day && row.printed.contains(QStringLiteral("Lote: ") + lot + QStringLiteral(" "));
    })) << lot.toStdString();
    for (const CheckedDocument& document : map.leftOut)
        EXPECT_NE(document.motivo, QStringLiteral("Abatido no último dia após 0h"));
}

// Days are drawn among those with documents of the chosen maps (the
// slaughter map has none on the plant's holiday), and no more than those.
TEST_F(AuditTest, DaysAreDrawnAmongTheDaysWithDocumentsAndNoMore)
{
    const QStringList slaughter{QStringLiteral("abate")};
    ConferenciaDias check;
    DayChoice choice;
    // November less its Sundays, the holidays of the 2nd and 20th and the
    // plant's day without slaughter, the 12th.
    choice.count = 22;
    choice.seed = 7;
    check.run(pointers, slaughter, november(), choice);
    EXPECT_EQ(check.daysWithDocuments().size(), 22);
    for (const QDate& dayOff : {QDate(2026, 11, 1), QDate(2026, 11, 2), QDate(2026, 11, 12), QDate(2026, 11, 20)})
        EXPECT_FALSE(check.daysWithDocuments().contains(dayOff)) << dayOff.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(check.days(), check.daysWithDocuments());
    choice.count = 23;
    EXPECT_THROW(check.run(pointers, slaughter, november(), choice), DayChoiceError);
}

// The documents are read after the map: one changed in between makes the
// rows it adds to not tie, for every map (the stock map's through its
// sources).
TEST_F(AuditTest, RowsDoNotTieWithDocumentsChangedAfterTheMapWasRead)
{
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
         "(select id_recepcao_produto from tavro_ven.recepcao_produto where codigo_empresa = 1)"},
        {"vendas-estaduais", "update tavro_ven.item_pedido set quantidade_peso = quantidade_peso + 1 where id_pedido in "
                             "(select id_pedido from tavro_ven.pedido where codigo_empresa = 1 "
                             "and data_faturamento::date = '2026-11-07')"},
        {"vendas-internacionais",
         "update tavro_ven.item_pedido set quantidade_peso = quantidade_peso + 1 where id_pedido in "
         "(select id_pedido from tavro_ven.pedido where codigo_empresa = 1 and data_faturamento::date = '2026-11-07')"},
        {"producao", "update tavro_pcp.lote_entrada set peso = peso + 1 where codigo_empresa = 1 "
                     "and data_producao::date = '2026-11-07'"},
        {"estoque", "update tavro_pcp.lote_entrada set peso = peso + 1000 where codigo_empresa = 1 "
                    "and data_producao::date = '2026-11-07'"},
    };
    for (const auto& c : cases) {
        const QStringList map{QString::fromLatin1(c.map)};
        ConferenciaDias check;
        check.run(pointers, map, november(), listed({QDate(2026, 11, 7)}));
        EXPECT_EQ(check.findings(), 0) << c.map << '\n' << notTying(check);
        run(host.get(), QStringLiteral("savepoint changed"));
        bool changed = false;
        check.progress = [&](const QString& step, int, int) {
            if (!changed && step.contains(QStringLiteral("recontagem"))) {
                run(host.get(), QString::fromLatin1(c.change));
                changed = true;
            }
        };
        check.run(pointers, map, november(), listed({QDate(2026, 11, 7)}));
        EXPECT_GT(check.findings(), 0) << c.map;
        // A row that does not tie lists every document of its, of any day.
        if (map.front() != QStringLiteral("estoque"))
            for (const CheckedRow& row : check.results().at(0).rows)
                if (!row.ties() && !row.recounted.isEmpty()) {
                    EXPECT_EQ(static_cast<long long>(row.documents.size()), row.documentCount) << c.map;
                }
        run(host.get(), QStringLiteral("rollback to savepoint changed"));
    }
}

// With drawn days, whose documents one statement reads with those of the
// rest of the period, a row that does not tie still lists every document
// of its, those of the days not drawn among them, and a row that ties only
// those of the drawn days.
TEST_F(AuditTest, ARowThatDoesNotTieOnADrawOfDaysListsEveryDocumentOfItsOfAnyDay)
{
    const QStringList map{QStringLiteral("producao")};
    DayChoice choice;
    choice.count = 3;
    choice.seed = 11;
    ConferenciaDias check;
    run(host.get(), QStringLiteral("savepoint changed"));
    bool changed = false;
    check.progress = [&](const QString& step, int, int) {
        if (!changed && step.contains(QStringLiteral("recontagem"))) {
            run(host.get(), QStringLiteral("update tavro_pcp.lote_entrada set peso = peso + 1 where codigo_empresa = 1 "
                                           "and data_producao::date = '2026-11-07'"));
            changed = true;
        }
    };
    check.run(pointers, map, november(), choice);
    run(host.get(), QStringLiteral("rollback to savepoint changed"));
    ASSERT_EQ(check.days().size(), 3);
    EXPECT_GT(check.findings(), 0);
    int notTyingRows = 0;
    bool otherDay = false;
    for (const CheckedRow& row : check.results().at(0).rows) {
        if (row.recounted.isEmpty())
            continue;
        if (row.ties()) {
            for (const CheckedDocument& document : row.documents)
                EXPECT_TRUE(check.days().contains(document.dia)) << row.recounted.toStdString();
            continue;
        }
        ++notTyingRows;
        EXPECT_EQ(static_cast<long long>(row.documents.size()), row.documentCount) << row.recounted.toStdString();
        for (const CheckedDocument& document : row.documents)
            otherDay = otherDay || !check.days().contains(document.dia);
    }
    EXPECT_GT(notTyingRows, 0);
    EXPECT_TRUE(otherDay);
}

// A row that does not tie prints the map's row and the documents' on two
// lines of the report's own, and its CSV holds them as two lines.
TEST_F(AuditTest, ARowThatDoesNotTiePrintsTheMapsRowAndTheDocumentsOnTwoLines)
{
    const QString lot = scalar(host.get(), QStringLiteral("select min(id_lote_abate) from tavro_pec.lote_abate where "
                                                          "codigo_empresa = 1 and data_abate::date = '2026-11-07'"));
    ConferenciaDias check;
    bool changed = false;
    check.progress = [&](const QString& step, int, int) {
        if (!changed && step.contains(QStringLiteral("recontagem"))) {
            run(host.get(), QStringLiteral("update tavro_pec.carcaca_pesagem set peso1 = peso1 + 1 "
                                           "where id_lote_abate = %1")
                                .arg(lot));
            changed = true;
        }
    };
    check.run(pointers, {QStringLiteral("abate")}, november(), listed({QDate(2026, 11, 7)}));
    ASSERT_GT(check.findings(), 0);
    RelatorioConferenciaDias report;
    report.fill(check, november(), -1);
    QTemporaryDir files;
    const QString csvPath = files.filePath(QStringLiteral("conferencia.csv"));
    writeTableCsv(report.rows(), csvPath);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(csvText.contains(QRegularExpression(QStringLiteral("\"Mapa: [^\"\\n]+\\nDocumentos: [^\"\\n]+\""))))
        << csvText.toStdString();
    report.ppConferenciaDias.deviceType = QStringLiteral("PDFFile");
    report.ppConferenciaDias.textFileName = files.filePath(QStringLiteral("conferencia.pdf"));
    ASSERT_TRUE(report.ppConferenciaDias.print());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), report.ppConferenciaDias.textFileName, QStringLiteral("-")});
    pdftotext.waitForFinished(60000);
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("\\n *Mapa: [^\\n]+\\n *Documentos: [^\\n]+\\n"))))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("\\n"))) << printed.toStdString();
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

// The sales fixture's company and month.
MapFilters salesFixturesMarch()
{
    MapFilters filters;
    filters.codigoEmpresa = 9;
    filters.dataInicial = QDate(2025, 3, 1);
    filters.dataFinal = QDate(2025, 3, 31);
    return filters;
}

// The period's row is the sale of the 10th; the 11th adds nothing by the
// map's rule, which the row names; the documents of the checked day are
// listed under it, the other day's counted.
TEST_F(AuditTest, ASalesRowTiesByTheMapsRuleOnADayOfReturns)
{
    run(host.get(), QString::fromUtf8(kSalesFixture));
    ConferenciaDias check;
    check.run(pointers, {QStringLiteral("vendas-estaduais")}, salesFixturesMarch(), listed({QDate(2025, 3, 11)}));
    EXPECT_EQ(check.findings(), 0) << notTying(check);
    ASSERT_EQ(check.results().size(), 1u);
    ASSERT_EQ(check.results()[0].rows.size(), 1u);
    const CheckedRow& row = check.results()[0].rows[0];
    EXPECT_EQ(row.figure, 100000);
    EXPECT_EQ(row.documentCount, 4); // the two sales, the return and the rule's line
    EXPECT_EQ(row.documents.size(), 3u);
    EXPECT_FALSE(row.rules.isEmpty());
}

// A day's net is of the calendar day: an order invoiced at 09:00 nets with
// the returns filed under one invoiced at midnight (the check found the map
// netting each hour on its own: 140 kg printed).
TEST_F(AuditTest, ASalesDayNetsItsOrdersWhateverTheirHour)
{
    run(host.get(), QString::fromUtf8(kSalesFixture));
    run(host.get(), QStringLiteral(
        "insert into tavro_ven.pedido (id_pedido, codigo_empresa, id_cliente, situacao, data_faturamento) "
        "values (93, 9, 9301, 'F', '2025-03-11 09:00');"
        "insert into tavro_ven.item_pedido (id_item_pedido, id_pedido, sequencial_produto, quantidade_peso) "
        "values (931, 93, 99001, 40);"));
    ConferenciaDias check;
    check.run(pointers, {QStringLiteral("vendas-estaduais")}, salesFixturesMarch(), listed({QDate(2025, 3, 11)}));
    EXPECT_EQ(check.findings(), 0) << notTying(check);
    ASSERT_EQ(check.results().at(0).rows.size(), 1u);
    EXPECT_EQ(check.results()[0].rows[0].figure, 110000); // 100 + (50 + 40 - 80)
}

// The filters as typed on the form mean to the recount what they mean to
// the map: a country of leading zeros, a product line written "05,0", a
// production source typed in lower case.
TEST_F(AuditTest, FiltersTypedAsTheFormTakesThemTieAsTheMapTakesThem)
{
    const struct {
        const char* map;
        std::function<void(MapFilters&)> set;
    } cases[] = {
        {"vendas-internacionais", [](MapFilters& f) { f.destino = QStringLiteral(" 02496"); }},
        {"producao", [](MapFilters& f) { f.numLinha = QStringLiteral("05,0"); }},
        {"producao", [](MapFilters& f) { f.tipoProducao = QStringLiteral("manual"); }},
    };
    for (const auto& c : cases) {
        MapFilters filters = november();
        c.set(filters);
        ConferenciaDias check;
        check.run(pointers, {QString::fromLatin1(c.map)}, filters, listed({QDate(2026, 11, 7)}));
        EXPECT_EQ(check.findings(), 0) << c.map << '\n' << notTying(check);
        ASSERT_EQ(check.results().size(), 1u);
        EXPECT_FALSE(check.results()[0].rows.empty()) << c.map;
    }
}

// A fault planted in a map's statement (never in its data) makes the rows
// it touches not tie: a weight, the day window, a join that doubles rows, a
// label, the company's scope, for every map. The check of the unaltered map
// ties (every fault must change the text).
TEST_F(AuditTest, FaultsPlantedInEachMapAreFound)
{
    const struct {
        const char* map;
        const char* kind;
        const char* from;
        const char* to;
    } faults[] = {
        {"abate", "weight", "SUM(c.peso1 + c.peso2)", "SUM(c.peso1 + c.peso1)"},
        {"abate", "day window", "la.data_abate >= date_trunc('day', :data_inicial)",
         "la.data_abate > date_trunc('day', :data_inicial)"},
        {"abate", "doubled join", "JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate",
         "JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate "
         "JOIN tavro_pec.gta dobra ON dobra.id_lote_abate = l.id_lote_abate"},
        {"abate", "label (GTA)", "gt.numero_gta DESC NULLS LAST", "gt.numero_gta ASC NULLS LAST"},
        {"abate", "company scope", "OR oc.codigo_empresa = :codigo_empresa", "OR oc.codigo_empresa >= :codigo_empresa"},
        {"recebimento-interestadual", "weight", "e.id_pais, irp.peso,", "e.id_pais, irp.peso * 1.001 AS peso,"},
        {"recebimento-interestadual", "day window", "rp.data_recepcao >= date_trunc('day', :data_inicial)",
         "rp.data_recepcao >= date_trunc('day', :data_inicial) + interval '1 day'"},
        {"recebimento-interestadual", "doubled join",
         "JOIN tavro_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto",
         "JOIN tavro_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto "
         "JOIN tavro_ven.item_recepcao_produto par ON par.id_recepcao_produto = rp.id_recepcao_produto "
         "AND par.id_item_recepcao_produto <= irp.id_item_recepcao_produto"},
        {"recebimento-interestadual", "label (municipality)", "s.cidade AS MUNICIPIO", "s.uf AS MUNICIPIO"},
        {"recebimento-interestadual", "company scope", "OR rp.codigo_empresa = :codigo_empresa",
         "OR rp.codigo_empresa >= :codigo_empresa"},
        {"recebimento-importacao", "weight", "e.id_pais, irp.peso,", "e.id_pais, irp.peso * 1.001 AS peso,"},
        {"recebimento-importacao", "label (country)", "LEFT JOIN tavro_fis.pais pa ON pa.id_pais = i.id_pais",
         "LEFT JOIN tavro_fis.pais pa ON pa.id_pais = i.id_pais + 1"},
        {"recebimento-importacao", "company scope", "OR rp.codigo_empresa = :codigo_empresa",
         "OR rp.codigo_empresa >= :codigo_empresa"},
        {"vendas-estaduais", "weight", "ELSE ip.quantidade_peso END AS quantidade",
         "ELSE ip.quantidade_peso * 1.001 END AS quantidade"},
        {"vendas-estaduais", "day window", "AND pe.data_faturamento >= date_trunc('day', :data_inicial)",
         "AND pe.data_faturamento >= date_trunc('day', :data_inicial) + interval '1 day'"},
        {"vendas-estaduais", "doubled join", "JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido",
         "JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido "
         "JOIN tavro_ven.item_pedido par ON par.id_pedido = pe.id_pedido AND par.sequencial_produto = ip.sequencial_produto"},
        {"vendas-estaduais", "label (state)", "pe.uf AS destino,", "'SP' AS destino,"},
        {"vendas-estaduais", "company scope", "OR pe.codigo_empresa = :codigo_empresa",
         "OR pe.codigo_empresa >= :codigo_empresa"},
        {"vendas-internacionais", "weight", "p.comestivel, ip.quantidade_peso AS quantidade",
         "p.comestivel, ip.quantidade_peso * 1.001 AS quantidade"},
        {"vendas-internacionais", "doubled join", "JOIN tavro_ven.container ct ON ct.id_pedido = pe.id_pedido",
         "JOIN tavro_ven.container ct ON ct.id_pedido = pe.id_pedido JOIN tavro_ven.container dobra ON "
         "dobra.id_pedido = pe.id_pedido"},
        {"vendas-internacionais", "label (country)", "LEFT JOIN tavro_fis.pais pa ON pa.id_pais = ov.pais_destino",
         "LEFT JOIN tavro_fis.pais pa ON pa.id_pais = ov.pais_destino + 1"},
        {"vendas-internacionais", "company scope", "OR pe.codigo_empresa = :codigo_empresa",
         "OR pe.codigo_empresa >= :codigo_empresa"},
        {"producao", "weight", "p.comestivel, le.peso, pl.sobra_producao", "p.comestivel, le.peso * 1.001 AS peso, pl.sobra_producao"},
        {"producao", "day window", "le.data_producao >= date_trunc('day', :DATA_INICIAL)",
         "le.data_producao >= date_trunc('day', :DATA_INICIAL) + interval '1 day'"},
        {"producao", "doubled join", "it.id_item_tabela_pcp = le.id_item_tabela_pcp", "it.id_tabela_pcp = le.id_tabela_pcp"},
        {"producao", "label (edible)", "MAX(CASE WHEN x.comestivel = 1 THEN 'SIM'",
         "MAX(CASE WHEN x.comestivel = 0 THEN 'SIM'"},
        {"producao", "company scope", "AND lp.codigo_empresa = :CODIGO_EMPRESA", "AND lp.codigo_empresa >= :CODIGO_EMPRESA"},
        {"estoque", "rule (cut at zero)", "CASE WHEN SUM(PESO) < 0 THEN 0 ELSE SUM(PESO) END", "SUM(PESO)"},
        {"estoque", "label (description)", "MAX(DESCRICAO_SIF) AS DESCRICAO_SIF", "MAX(DESCRICAO) AS DESCRICAO_SIF"},
        {"estoque", "date", "SELECT DATA,", "SELECT DATA + interval '1 day' AS DATA,"},
    };
    // Every day, so that the slaughter map's daily rows are all tied, of a
    // period that opens on a working day (Tuesday the 3rd): a day window
    // that skips the first day skips documents.
    MapFilters period = november();
    period.dataInicial = QDate(2026, 11, 3);
    DayChoice everyDay;
    for (QDate day = period.dataInicial; day.month() == 11; day = day.addDays(1))
        everyDay.days << day;
    for (const auto& fault : faults) {
        const QString name = QString::fromLatin1(fault.map);
        const auto step = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s->name() == name; });
        ASSERT_NE(step, steps.end()) << fault.map;
        bool planted = false;
        (*step)->editStatement = [&](const QString& sql) {
            QString altered = sql;
            altered.replace(QString::fromUtf8(fault.from), QString::fromUtf8(fault.to));
            planted = planted || altered != sql;
            return altered;
        };
        ConferenciaDias check;
        try {
            check.run(pointers, {name}, period, everyDay);
        } catch (const std::exception& e) {
            ADD_FAILURE() << fault.map << ": " << fault.kind << ": " << e.what();
        }
        (*step)->editStatement = nullptr;
        const QString shots = qEnvironmentVariable("PCP063_SCREENSHOTS");
        if (!shots.isEmpty() && QString::fromLatin1(fault.kind).startsWith(QStringLiteral("label"))) {
            RelatorioConferenciaDias report;
            report.fill(check, period, -1);
            report.ppConferenciaDias.deviceType = QStringLiteral("PDFFile");
            report.ppConferenciaDias.textFileName =
                shots + QStringLiteral("/conferencia-falha-%1.pdf").arg(QString::fromLatin1(fault.map));
            report.ppConferenciaDias.print();
        }
        EXPECT_TRUE(planted) << fault.map << ": " << fault.kind;
        EXPECT_GT(check.findings(), 0) << fault.map << ": " << fault.kind;
    }
}

// A fault planted in a recount is found the same way: the two sides are a
// double entry, not the map checked against itself.
TEST_F(AuditTest, FaultsPlantedInEachRecountAreFound)
{
    const struct {
        const char* map;
        const char* from;
        const char* to;
    } faults[] = {
        {"abate", "cp.peso1 + cp.peso2", "cp.peso1 + cp.peso1"},
        {"recebimento-interestadual", "i.cidade AS MUNICIPIO", "i.uf AS MUNICIPIO"},
        {"producao", "le.peso AS quantidade,", "le.peso * 2 AS quantidade,"},
        {"vendas-estaduais", "i.uf AS UF,", "'SP' AS UF,"},
        {"recebimento-importacao", "SIF, PAIS, QUANTIDADE", "SIF, UF AS PAIS, QUANTIDADE"},
        {"vendas-internacionais", "i.pais_desc AS PAIS_DESC", "i.desc_sif AS PAIS_DESC"},
    };
    for (const auto& fault : faults) {
        bool planted = false;
        ConferenciaDias check;
        check.editRecount = [&](const QString& map, const QString& sql) {
            if (map != QString::fromLatin1(fault.map))
                return sql;
            const QString altered = QString(sql).replace(QString::fromUtf8(fault.from), QString::fromUtf8(fault.to));
            planted = planted || altered != sql;
            return altered;
        };
        check.run(pointers, {QString::fromLatin1(fault.map)}, november(), listed({QDate(2026, 11, 7)}));
        EXPECT_TRUE(planted) << fault.map;
        EXPECT_GT(check.findings(), 0) << fault.map;
    }
}

MapFilters novemberOf(double company)
{
    MapFilters filters;
    filters.codigoEmpresa = company;
    filters.dataInicial = QDate(2026, 11, 1);
    filters.dataFinal = QDate(2026, 11, 30);
    return filters;
}

// A return entered in the period for an order invoiced before it.
const char* const kReturnOfAnEarlierOrder =
    "update tavro_ven.pedido set data_faturamento = '2026-10-30' where id_pedido = ("
    "select b.id_pedido from tavro_ven.boletim_ocorrencia_dev b join tavro_ven.pedido pe using (id_pedido) "
    "join tavro_fin.cliente c on c.id_cliente = b.id_cliente "
    "join tavro_mat.nota_entrada ne on ne.id_nota_entrada = b.id_nota_entrada "
    "where pe.codigo_empresa = 1 and c.uf <> 'EX' and pe.origem is null and ne.data_entrada >= '2026-11-05' "
    "order by 1 limit 1)";

TEST_F(AuditTest, TheMonthsReviewFindsEachKindOnTheTestPlant)
{
    // A lot slaughtered in the morning of the period's last day.
    run(host.get(), QStringLiteral(
        "insert into tavro_pec.lote_abate (id_lote_abate, codigo_empresa, id_ordem_compra_gado, data_abate, sequencia) "
        "select 999001, 1, id_ordem_compra_gado, '2026-11-30 09:30', 999 from tavro_pec.lote_abate "
        "where codigo_empresa = 1 order by id_lote_abate limit 1"));
    run(host.get(), QString::fromLatin1(kReturnOfAnEarlierOrder));
    MapFilters filters = novemberOf(1);
    RevisaoMes review;
    // The plant's own day off on a day it worked.
    review.run(pointers, allMaps(), filters, PlantCalendar({{QDate(2026, 11, 3), QString(), QStringLiteral("Padroeira")}}));
    std::set<ReviewFinding::Kind> kinds;
    for (const ReviewFinding& finding : review.findings())
        kinds.insert(finding.kind);
    using K = ReviewFinding::Kind;
    EXPECT_EQ(kinds, (std::set<K>{K::MissingDays, K::UnusualLevel, K::LeftOutByFault, K::StockCut,
                                  K::UnclassifiedProduct, K::SlaughteredLate, K::Unfinished, K::OutsidePeriod,
                                  K::HolidayWorked}));
    for (const ReviewFinding& finding : review.findings()) {
        if (finding.kind == K::OutsidePeriod) {
            EXPECT_EQ(finding.map, QStringLiteral("vendas-estaduais"));
            EXPECT_EQ(finding.day, QDate(2026, 10, 30));
            ASSERT_EQ(finding.documents.size(), 1);
            EXPECT_TRUE(finding.documents[0].startsWith(QStringLiteral("Devolução "))) << finding.documents[0].toStdString();
        }
        if (finding.kind == K::HolidayWorked) {
            EXPECT_EQ(finding.day, QDate(2026, 11, 3));
        }
        if (finding.kind == K::SlaughteredLate) {
            EXPECT_EQ(finding.text, QStringLiteral("Lote 999 abatido após 0h do último dia do período: a regra do mapa "
                                                   "deixa o lote de fora, e ele não entra no mapa de mês nenhum"));
        }
    }
    // Holidays are told, not counted.
    EXPECT_LT(review.flaggedCount(), static_cast<int>(review.findings().size()));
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

bool sameFinding(const ReviewFinding& a, const ReviewFinding& b)
{
    return a.kind == b.kind && a.map == b.map && a.day == b.day && a.measure == b.measure;
}

// The test plant's months are regular but for the days made irregular on
// purpose: a day off of its own without slaughter (the twelfth day), an
// extra shift of boxes (the twenty-fourth), receptions still open on the
// last days, and days whose kilograms a fault or the map's last-day rule
// keeps off the map. Sundays and national holidays without movement are
// no finding; no other gap and no unusual level.
TEST_F(AuditTest, TheTestPlantsMonthIsIrregularOnlyOnItsDeliberateDays)
{
    const QDate holiday(2026, 11, 12);
    const QDate extraShift(2026, 11, 24);
    for (const double company : {1.0, 2.0}) {
        RevisaoMes review;
        review.run(pointers, allMaps(), novemberOf(company), PlantCalendar());
        using K = ReviewFinding::Kind;
        const auto explainedByData = [&](const ReviewFinding& level) {
            return std::any_of(review.findings().begin(), review.findings().end(), [&](const ReviewFinding& f) {
                return f.map == level.map && f.day == level.day &&
                       (f.kind == K::LeftOutByFault || f.kind == K::SlaughteredLate || f.kind == K::UnclassifiedProduct);
            });
        };
        const auto openAtTheEnd = [&](const ReviewFinding& hole) {
            return hole.text.contains(QStringLiteral("até o fim do período")) &&
                   std::any_of(review.findings().begin(), review.findings().end(), [&](const ReviewFinding& f) {
                       return f.map == hole.map && f.kind == K::Unfinished &&
                              f.text.contains(hole.day.toString(QStringLiteral("dd/MM")));
                   });
        };
        bool holidayFound = false;
        bool shiftFound = false;
        for (const ReviewFinding& finding : review.findings()) {
            const std::string where = finding.map.toStdString() + ' ' + finding.day.toString(Qt::ISODate).toStdString();
            EXPECT_NE(finding.kind, K::HolidayWorked) << where;
            if (finding.kind == K::MissingDays && finding.map == QStringLiteral("abate")) {
                EXPECT_EQ(finding.day, holiday) << where;
                EXPECT_EQ(finding.figure, 1) << where;
                holidayFound = true;
            } else if (finding.kind == K::MissingDays) {
                EXPECT_TRUE(openAtTheEnd(finding)) << where << ' ' << finding.text.toStdString();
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

// The month with documents moved as a month's real mistakes move them: each
// move is named, and little else changes.
TEST_F(AuditTest, AMonthsMistakesAreEachNamed)
{
    RevisaoMes before;
    before.run(pointers, allMaps(), novemberOf(1), PlantCalendar());
    // Wednesday 25th's lots typed in on the 26th; the receptions of Monday
    // 16th to Wednesday 18th never entered; the plant stopped on Tuesday 10th
    // for its city's day, but slaughtered; the 11th's orders all left
    // uninvoiced.
    run(host.get(), QStringLiteral("update tavro_pec.lote_abate set data_abate = data_abate + interval '1 day' "
                                   "where codigo_empresa = 1 and data_abate::date = '2026-11-25'"));
    run(host.get(), QStringLiteral("delete from tavro_ven.item_recepcao_produto where id_recepcao_produto in ("
                                   "select id_recepcao_produto from tavro_ven.recepcao_produto where codigo_empresa = 1 "
                                   "and data_recepcao::date between '2026-11-16' and '2026-11-18')"));
    run(host.get(), QStringLiteral("delete from tavro_ven.recepcao_produto where codigo_empresa = 1 "
                                   "and data_recepcao::date between '2026-11-16' and '2026-11-18'"));
    run(host.get(), QStringLiteral("update tavro_ven.pedido set situacao = 'A' where codigo_empresa = 1 "
                                   "and data_faturamento::date = '2026-11-11'"));
    RevisaoMes after;
    after.run(pointers, allMaps(), novemberOf(1),
              PlantCalendar({{QDate(2026, 11, 10), QString(), QStringLiteral("Aniversário da cidade")}}));
    std::vector<ReviewFinding> added;
    for (const ReviewFinding& finding : after.findings())
        if (std::none_of(before.findings().begin(), before.findings().end(),
                         [&](const ReviewFinding& old) { return sameFinding(old, finding); }))
            added.push_back(finding);
    using K = ReviewFinding::Kind;
    const auto named = [&](K kind, const char* map, const QDate& day, const QString& says) {
        return std::any_of(added.begin(), added.end(), [&](const ReviewFinding& f) {
            return f.kind == kind && f.map == QString::fromLatin1(map) && f.day == day && f.text.contains(says);
        });
    };
    EXPECT_TRUE(named(K::MissingDays, "abate", QDate(2026, 11, 25), QStringLiteral("dia útil 25/11 (quarta-feira)")));
    EXPECT_TRUE(named(K::MissingDays, "recebimento-interestadual", QDate(2026, 11, 16),
                      QStringLiteral("3 dias úteis seguidos, de 16/11 (segunda-feira) a 18/11 (quarta-feira)")));
    EXPECT_TRUE(named(K::HolidayWorked, "abate", QDate(2026, 11, 10), QStringLiteral("Aniversário da cidade")));
    // The day's orders join the month's uninvoiced ones: the finding stays
    // one, on its first day, with more of them.
    const auto uninvoiced = [](const RevisaoMes& review) {
        for (const ReviewFinding& f : review.findings())
            if (f.kind == K::Unfinished && f.map == QStringLiteral("vendas-estaduais"))
                return f.documents.size();
        return qsizetype(0);
    };
    EXPECT_GT(uninvoiced(after), uninvoiced(before) + 3);
    // Besides those, flagged: the 26th's double slaughter, the 11th's sales
    // without a document, and a level or two the moves leave short; the
    // holiday is told for each map that worked on it.
    int others = 0;
    for (const ReviewFinding& f : added) {
        const bool expected = (f.map == QStringLiteral("abate") && f.day == QDate(2026, 11, 26)) ||
                              (f.kind == K::MissingDays && f.day == QDate(2026, 11, 11)) ||
                              f.kind == K::HolidayWorked || named(K::MissingDays, "abate", f.day, QString()) ||
                              (f.kind == K::MissingDays && f.day == QDate(2026, 11, 16));
        if (!expected) {
            ++others;
            std::cout << "  also: " << f.map.toStdString() << ' ' << f.day.toString(Qt::ISODate).toStdString() << ' '
                      << findingKindName(f.kind).toStdString() << ": " << f.text.toStdString() << '\n';
        }
    }
    EXPECT_LE(others, 3);
}

// A stop too long for the period to tell the weekdays a map works by
// itself: the four weeks before it tell them, and the stop is named. On the
// year's plant, which has weeks before June; in a transaction rolled back.
TEST(MonthReviewOfAYear, TheWeeksBeforeAPeriodTellTheWeekdaysOfALongStop)
{
    test::Connection host = test::connectTestDatabase("dbname=pcp063_year");
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    auto steps = makeMapSteps();
    std::vector<MapStep*> pointers;
    for (const auto& step : steps)
        pointers.push_back(step.get());
    MapFilters june;
    june.codigoEmpresa = 1;
    june.dataInicial = QDate(2026, 6, 1);
    june.dataFinal = QDate(2026, 6, 30);
    MapFilters february = june;
    february.dataInicial = QDate(2026, 2, 9);
    february.dataFinal = QDate(2026, 2, 22);
    const struct {
        MapFilters period;
        const char* from;
        const char* to;
        const char* says;
        const char* notJudged;
    } stops[] = {
        // Two weeks of June: its Saturdays tell the weekdays by themselves.
        {june, "2026-06-08", "2026-06-19",
         "Nenhum documento em 11 dias úteis seguidos, de 08/06 (segunda-feira) a 19/06 (sexta-feira)", ""},
        // The whole month, and a fortnight whole: the weeks before tell.
        {june, "2026-06-01", "2026-06-30",
         "Nenhum documento em 26 dias úteis seguidos, de 01/06 (segunda-feira) a 30/06 (terça-feira), até o fim do "
         "período: documentos ainda por lançar?",
         "nível não avaliado: nenhum dia com movimento no período"},
        {february, "2026-02-09", "2026-02-22",
         "Nenhum documento em 12 dias úteis seguidos, de 09/02 (segunda-feira) a 21/02 (sábado), até o fim do "
         "período: documentos ainda por lançar?",
         "nível não avaliado: nenhum dia com movimento no período"},
    };
    for (const auto& stop : stops) {
        run(host.get(), QStringLiteral("begin"));
        run(host.get(), QStringLiteral("delete from tavro_ven.item_recepcao_produto where id_recepcao_produto in ("
                                       "select id_recepcao_produto from tavro_ven.recepcao_produto where codigo_empresa = 1 "
                                       "and data_recepcao::date between '%1' and '%2')")
                            .arg(QString::fromLatin1(stop.from), QString::fromLatin1(stop.to)));
        RevisaoMes review;
        review.run(pointers, {QStringLiteral("recebimento-interestadual")}, stop.period, PlantCalendar());
        run(host.get(), QStringLiteral("rollback"));
        QStringList holes;
        for (const ReviewFinding& f : review.findings())
            if (f.kind == ReviewFinding::Kind::MissingDays)
                holes << f.text;
        EXPECT_EQ(holes, QStringList{QString::fromUtf8(stop.says)}) << stop.from;
        ASSERT_EQ(review.series().size(), 1u);
        EXPECT_EQ(review.series()[0].notJudged, QString::fromUtf8(stop.notJudged)) << stop.from;
    }
    db.detachHandle();
}

// The plant's days off are kept in the module's table: read by the ERP's
// role, changed by the ERP's owner only.
TEST_F(AuditTest, TheERPsRoleReadsThePlantsDaysAndCannotChangeThem)
{
    run(host.get(), QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, dia, descricao) "
                                   "values (1, '2026-11-10', 'Aniversário da cidade')"));
    run(host.get(), QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, feriado_movel, descricao) "
                                   "values (1, 'corpus-christi', 'Corpus Christi')"));
    run(host.get(), QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, dia, descricao) "
                                   "values (3, '2026-11-11', 'Dia de outra empresa')"));
    run(host.get(), QStringLiteral("set local role tavro_user"));
    const QList<PlantDay> days = readPlantDays(1);
    ASSERT_EQ(days.size(), 2);
    const PlantCalendar calendar = plantCalendar(1);
    EXPECT_EQ(calendar.holiday(QDate(2026, 11, 10)), QStringLiteral("Aniversário da cidade"));
    EXPECT_EQ(calendar.holiday(QDate(2026, 6, 4)), QStringLiteral("Corpus Christi"));
    // Company 3 is not one this login may see.
    EXPECT_TRUE(readPlantDays(3).isEmpty());
    for (const char* change : {"insert into pcp063.dia_planta (codigo_empresa, dia, descricao) values (1, '2026-11-11', 'x')",
                               "update pcp063.dia_planta set descricao = 'x'", "delete from pcp063.dia_planta"}) {
        run(host.get(), QStringLiteral("savepoint s"));
        PGresult* result = PQexec(host.get(), change);
        EXPECT_EQ(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)), QStringLiteral("42501")) << change;
        PQclear(result);
        run(host.get(), QStringLiteral("rollback to savepoint s"));
    }
}


// Rows as sent against rows of today: each kind of change found once, with
// the values that changed; equal rows, in any order, are no change.
TEST(SentRowsTest, EachChangeOfARowIsNamedOnce)
{
    using K = RowChange::Kind;
    const std::vector<SentColumn> columns = {{QStringLiteral("DATA"), QStringLiteral("Data"), ValueKind::Date},
                                             {QStringLiteral("PRODUTO"), QStringLiteral("Produto"), ValueKind::Text},
                                             {QStringLiteral("PESO"), QStringLiteral("Peso"), ValueKind::Number}};
    const QStringList a{QStringLiteral("2026-11-03"), QStringLiteral("CARNE"), QStringLiteral("1234.500")};
    const QStringList b{QStringLiteral("2026-11-04"), QStringLiteral("MIÚDOS"), QStringLiteral("10.000")};
    const QStringList aHeavier{QStringLiteral("2026-11-03"), QStringLiteral("CARNE"), QStringLiteral("1240.000")};
    const QStringList aLater{QStringLiteral("2026-11-05"), QStringLiteral("CARNE"), QStringLiteral("1234.500")};
    const QStringList c{QStringLiteral("2026-11-06"), QStringLiteral("BANHA"), QStringLiteral("5.000")};
    struct Case {
        const char* what;
        std::vector<QStringList> sent, now;
        std::vector<K> kinds;
        QString changedValues; // "column sent now" of the first change
    };
    const std::vector<Case> cases = {
        {"same rows in another order", {a, b}, {b, a}, {}, {}},
        {"a figure changed", {a, b}, {aHeavier, b}, {K::Changed}, QStringLiteral("Peso 1.234,500 1.240,000")},
        {"a date changed", {a, b}, {aLater, b}, {K::Changed}, QStringLiteral("Data 03/11/2026 05/11/2026")},
        {"a row removed", {a, b}, {b}, {K::Removed}, {}},
        {"a row added", {a}, {a, c}, {K::Added}, {}},
        {"one of two equal rows gone", {a, a}, {a}, {K::Removed}, {}},
        {"nothing sent, all new", {}, {a, b}, {K::Added, K::Added}, {}},
    };
    for (const Case& test : cases) {
        const std::vector<RowChange> changes = compareRows({columns, test.sent}, {columns, test.now});
        std::vector<K> kinds;
        for (const RowChange& change : changes)
            kinds.push_back(change.kind);
        EXPECT_EQ(kinds, test.kinds) << test.what;
        if (!test.changedValues.isEmpty() && !changes.empty() && !changes[0].values.empty()) {
            const ChangedValue& v = changes[0].values[0];
            EXPECT_EQ(v.column + u' ' + v.sent + u' ' + v.now, test.changedValues) << test.what;
            EXPECT_EQ(changes[0].values.size(), 1u) << test.what;
        }
    }
    // A column the map no longer prints is told, and the rest compared.
    const std::vector<SentColumn> fewer(columns.begin(), columns.begin() + 2);
    const std::vector<RowChange> changes =
        compareRows({columns, {a}}, {fewer, {{QStringLiteral("2026-11-03"), QStringLiteral("CARNE")}}});
    EXPECT_TRUE(changes.empty());
}

// The filters a record keeps run the maps again as they were: every filter
// comes back, and a record of an older release lacking some keeps the
// form's defaults for them.
TEST(SentRowsTest, TheRecordedFiltersComeBackAsTheyWere)
{
    MapFilters filters;
    filters.razaoSocial = QStringLiteral("01 - Frigorífico");
    filters.numCategoria = 3;
    filters.chkAbertos = true;
    filters.chkEncerrados = false;
    filters.destino = QStringLiteral("RS");
    filters.linhasProducao = {QStringLiteral("4"), QString(), QStringLiteral("7")};
    filters.tipoProducao = QStringLiteral("Manual");
    filters.numCategoriaProd = 5;
    filters.sifEmBranco = true;
    const MapFilters back = filtersFromJson(filtersToJson(filters));
    EXPECT_EQ(back.razaoSocial, filters.razaoSocial);
    EXPECT_EQ(back.numCategoria, 3);
    EXPECT_TRUE(back.chkAbertos);
    EXPECT_FALSE(back.chkEncerrados);
    EXPECT_EQ(back.destino, QStringLiteral("RS"));
    EXPECT_EQ(back.linhasProducao, filters.linhasProducao);
    EXPECT_EQ(back.tipoProducao, QStringLiteral("Manual"));
    EXPECT_EQ(back.numCategoriaProd, 5);
    EXPECT_TRUE(back.sifEmBranco);
    QJsonObject older = filtersToJson(filters);
    older.remove(QStringLiteral("chkEncerrados"));
    EXPECT_TRUE(filtersFromJson(older).chkEncerrados);
}

// A period already recorded as sent: the review names the map that no
// longer prints as it was sent, and only that one.
TEST_F(AuditTest, TheReviewNamesAMapThatChangedSinceItWasSent)
{
    const MapFilters filters = novemberOf(1);
    for (const char* name : {"abate", "vendas-estaduais"})
        for (MapStep* step : pointers)
            if (step->name() == QString::fromLatin1(name)) {
                prepareMap(*step, filters);
                recordSent(*step, filters, {});
            }
    RevisaoMes clean;
    clean.run(pointers, {QStringLiteral("abate"), QStringLiteral("vendas-estaduais")}, filters, PlantCalendar());
    using K = ReviewFinding::Kind;
    EXPECT_TRUE(std::none_of(clean.findings().begin(), clean.findings().end(),
                             [](const ReviewFinding& f) { return f.kind == K::ChangedSinceSent; }));
    run(host.get(), QStringLiteral("update tavro_pec.carcaca_pesagem set peso1 = peso1 + 10 where id_carcaca_pesagem = "
                                   "(select min(c.id_carcaca_pesagem) from tavro_pec.carcaca_pesagem c "
                                   "join tavro_pec.lote_abate l using (id_lote_abate) "
                                   "join tavro_pec.ordem_compra_gado o using (id_ordem_compra_gado) "
                                   "where o.codigo_empresa = 1 and l.data_abate::date = '2026-11-03')"));
    RevisaoMes after;
    after.run(pointers, {QStringLiteral("abate"), QStringLiteral("vendas-estaduais")}, filters, PlantCalendar());
    std::vector<ReviewFinding> changed;
    for (const ReviewFinding& f : after.findings())
        if (f.kind == K::ChangedSinceSent)
            changed.push_back(f);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].map, QStringLiteral("abate"));
    EXPECT_TRUE(changed[0].text.contains(QStringLiteral("mudou; compare com o enviado"))) << changed[0].text.toStdString();
    EXPECT_EQ(changed[0].figure, 1);
    ASSERT_EQ(changed[0].documents.size(), 1);
    // Under the map's own headings: the day's caption, the weight's under "Abate".
    EXPECT_TRUE(changed[0].documents[0].startsWith(QStringLiteral("alterada: Data Abate: 03/11/2026")))
        << changed[0].documents[0].toStdString();
    EXPECT_TRUE(changed[0].documents[0].contains(QStringLiteral("(Peso (Abate) "))) << changed[0].documents[0].toStdString();
}

} // namespace

namespace {

// A slip planted in a copy of the test plant's month of company 1: `pick`
// chooses the document (its id), `plant` moves it (%1: the id), and `day`
// and `document` say, after the move, on which day and by which name the
// review must name it.
struct PlantedSlip {
    const char* what;
    const char* map;
    ReviewFinding::Kind kind;
    const char* pick;
    const char* plant;
    const char* day;
    const char* document;
};

// A Brazilian closed reception's item of company 1 received on `day`, of a
// product received often enough to have a usual weight.
#define RECEPTION_ITEM(day)                                                                                          \
    "select min(irp.id_item_recepcao_produto) from tavro_ven.item_recepcao_produto irp "                           \
    "join tavro_ven.recepcao_produto rp using (id_recepcao_produto) join tavro_ven.entidade e using (id_entidade) " \
    "where rp.codigo_empresa = 1 and e.uf <> 'EX' and rp.data_encerramento is not null and irp.numero_caixa is not null " \
    "and rp.data_recepcao::date = '" day "' and (select count(*) from tavro_ven.item_recepcao_produto o " \
    "where o.sequencial_produto = irp.sequencial_produto) >= 4"
#define RECEPTION(day)                                                                                              \
    "select min(rp.id_recepcao_produto) from tavro_ven.recepcao_produto rp join tavro_ven.entidade e using (id_entidade) " \
    "where rp.codigo_empresa = 1 and e.uf <> 'EX' and rp.data_encerramento is not null " \
    "and rp.data_recepcao::date = '" day "'"
#define ITEM_DAY "select rp.data_recepcao::date from tavro_ven.item_recepcao_produto irp " \
    "join tavro_ven.recepcao_produto rp using (id_recepcao_produto) where irp.id_item_recepcao_produto = %1"
#define ITEM_NAME "select 'Recepção ' || id_recepcao_produto || ', caixa ' || numero_caixa " \
    "from tavro_ven.item_recepcao_produto where id_item_recepcao_produto = %1"
#define RECEPTION_DAY "select data_recepcao::date from tavro_ven.recepcao_produto where id_recepcao_produto = %1"
#define RECEPTION_NAME "select 'Recepção ' || %1"
#define LOT(day) "select min(id_lote_abate) from tavro_pec.lote_abate where codigo_empresa = 1 " \
    "and data_abate::date = '" day "'"
#define LOT_DAY "select data_abate::date from tavro_pec.lote_abate where id_lote_abate = %1"
#define LOT_NAME "select 'Lote ' || sequencia from tavro_pec.lote_abate where id_lote_abate = %1"
#define BOX(day) "select min(le.id_lote_entrada) from tavro_pcp.lote_entrada le " \
    "join tavro_pcp.tabela_pcp tp using (id_tabela_pcp) where tp.codigo_empresa = 1 and le.especie_movimento = 'PRD' " \
    "and le.producao = 1 and le.cancelado = 0 and le.data_producao::date = '" day "'"
#define BOX_DAY "select data_producao::date from tavro_pcp.lote_entrada where id_lote_entrada = %1"
#define BOX_NAME "select 'Caixa ' || %1"
#define RETURN_OF_STATE "select min(b.id_boletim_ocorrencia_dev) from tavro_ven.boletim_ocorrencia_dev b " \
    "join tavro_ven.pedido pe using (id_pedido) join tavro_fin.cliente c on c.id_cliente = b.id_cliente " \
    "join tavro_mat.nota_entrada ne using (id_nota_entrada) where pe.codigo_empresa = 1 and c.uf <> 'EX' " \
    "and pe.data_faturamento >= '2026-11-08' and ne.data_entrada between '2026-11-10' and '2026-11-28'"

using K = ReviewFinding::Kind;
const PlantedSlip kSlips[] = {
    {"a reception's box ten times its weight", "recebimento-interestadual", K::UnusualWeight, RECEPTION_ITEM("2026-11-10"),
     "update tavro_ven.item_recepcao_produto set peso = peso * 10 where id_item_recepcao_produto = %1", ITEM_DAY, ITEM_NAME},
    {"a reception's box typed a tenth of its weight", "recebimento-interestadual", K::UnusualWeight,
     RECEPTION_ITEM("2026-11-12"),
     "update tavro_ven.item_recepcao_produto set peso = peso / 10 where id_item_recepcao_produto = %1", ITEM_DAY, ITEM_NAME},
    {"a carcass weighed with an extra digit", "abate", K::UnusualWeight,
     "select min(c.id_carcaca_pesagem) from tavro_pec.carcaca_pesagem c join tavro_pec.lote_abate la using (id_lote_abate) "
     "where la.codigo_empresa = 1 and la.data_abate::date = '2026-11-17'",
     "update tavro_pec.carcaca_pesagem set peso1 = peso1 * 10 where id_carcaca_pesagem = %1",
     "select la.data_abate::date from tavro_pec.carcaca_pesagem c join tavro_pec.lote_abate la using (id_lote_abate) "
     "where c.id_carcaca_pesagem = %1",
     "select 'Lote ' || la.sequencia || ', carcaça ' || c.sequencia_carcaca from tavro_pec.carcaca_pesagem c "
     "join tavro_pec.lote_abate la using (id_lote_abate) where c.id_carcaca_pesagem = %1"},
    {"a box typed in grams", "producao", K::UnusualWeight, BOX("2026-11-18"),
     "update tavro_pcp.lote_entrada set peso = peso * 1000 where id_lote_entrada = %1", BOX_DAY, BOX_NAME},
    {"a reception dated on a Sunday", "recebimento-interestadual", K::WeekdayNotWorked, RECEPTION("2026-11-06"),
     "update tavro_ven.recepcao_produto set data_recepcao = data_recepcao + interval '2 days', "
     "data_encerramento = data_encerramento + interval '2 days' where id_recepcao_produto = %1",
     RECEPTION_DAY, "select '' || %1"},
    {"a lot slaughtered before its cattle were received", "abate", K::ImpossibleOrder, LOT("2026-11-18"),
     "update tavro_pec.recebimento_gado set data_recebimento = (select data_abate + interval '1 day' "
     "from tavro_pec.lote_abate where id_lote_abate = %1) where id_ordem_compra_gado = "
     "(select id_ordem_compra_gado from tavro_pec.lote_abate where id_lote_abate = %1)", LOT_DAY, LOT_NAME},
    {"a box dated before its PCP table was programmed", "producao", K::ImpossibleOrder, BOX("2026-11-19"),
     "update tavro_pcp.lote_entrada le set data_producao = date_trunc('day', tp.data_programacao) - interval '2 days' "
     "from tavro_pcp.tabela_pcp tp where tp.id_tabela_pcp = le.id_tabela_pcp and le.id_lote_entrada = %1",
     BOX_DAY, BOX_NAME},
    {"a box dated after its PCP table closed", "producao", K::ImpossibleOrder,
     "select min(le.id_lote_entrada) from tavro_pcp.lote_entrada le join tavro_pcp.tabela_pcp tp using (id_tabela_pcp) "
     "where tp.codigo_empresa = 1 and le.especie_movimento = 'PRD' and le.producao = 1 and le.cancelado = 0 "
     "and tp.data_fechamento between '2026-11-05' and '2026-11-25'",
     "update tavro_pcp.lote_entrada le set data_producao = tp.data_fechamento + interval '1 day' "
     "from tavro_pcp.tabela_pcp tp where tp.id_tabela_pcp = le.id_tabela_pcp and le.id_lote_entrada = %1",
     BOX_DAY, BOX_NAME},
    {"a return's entry note before its invoice", "vendas-estaduais", K::ImpossibleOrder, RETURN_OF_STATE,
     "update tavro_mat.nota_entrada ne set data_entrada = date_trunc('day', pe.data_faturamento) - interval '3 days' "
     "from tavro_ven.boletim_ocorrencia_dev b join tavro_ven.pedido pe using (id_pedido) "
     "where ne.id_nota_entrada = b.id_nota_entrada and b.id_boletim_ocorrencia_dev = %1",
     "select ne.data_entrada::date from tavro_ven.boletim_ocorrencia_dev b join tavro_mat.nota_entrada ne "
     "using (id_nota_entrada) where b.id_boletim_ocorrencia_dev = %1",
     "select 'Devolução ' || %1 || ', nota de entrada ' || id_nota_entrada from tavro_ven.boletim_ocorrencia_dev "
     "where id_boletim_ocorrencia_dev = %1"},
    {"a reception closed before it was received", "recebimento-interestadual", K::ImpossibleOrder, RECEPTION("2026-11-16"),
     "update tavro_ven.recepcao_produto set data_encerramento = data_recepcao - interval '1 day' "
     "where id_recepcao_produto = %1", RECEPTION_DAY, RECEPTION_NAME},
    {"a reception's box registered to another company", "recebimento-interestadual", K::OtherCompany,
     RECEPTION_ITEM("2026-11-19") " and (select count(*) from tavro_ven.item_recepcao_produto o "
                                  "where o.numero_caixa = irp.numero_caixa) = 1",
     "update tavro_pcp.lote_entrada set codigo_empresa = 2 where especie_movimento = 'REC' and numero_caixa = "
     "(select numero_caixa from tavro_ven.item_recepcao_produto where id_item_recepcao_produto = %1)",
     ITEM_DAY, ITEM_NAME},
    {"a lot on another company's purchase order", "abate", K::OtherCompany, LOT("2026-11-23"),
     "update tavro_pec.ordem_compra_gado set codigo_empresa = 2 where id_ordem_compra_gado = "
     "(select id_ordem_compra_gado from tavro_pec.lote_abate where id_lote_abate = %1)", LOT_DAY, LOT_NAME},
    {"a return of more than the order sold", "vendas-estaduais", K::ReturnAboveSale, RETURN_OF_STATE,
     "update tavro_ven.item_lote_devolucao set peso = peso + 5000 where id_item_lote_devolucao = "
     "(select min(i.id_item_lote_devolucao) from tavro_ven.lote_devolucao ld join tavro_ven.item_lote_devolucao i "
     "using (id_lote_devolucao) where ld.id_boletim_ocorrencia_dev = %1)",
     "select ne.data_entrada::date from tavro_ven.boletim_ocorrencia_dev b join tavro_mat.nota_entrada ne "
     "using (id_nota_entrada) where b.id_boletim_ocorrencia_dev = %1",
     "select 'Devolução ' || %1 || ', pedido ' || id_pedido from tavro_ven.boletim_ocorrencia_dev "
     "where id_boletim_ocorrencia_dev = %1"},
    {"a reception typed with next year's date", "recebimento-interestadual", K::DatedAway, RECEPTION("2026-11-24"),
     "update tavro_ven.recepcao_produto set data_recepcao = data_recepcao + interval '1 year', "
     "data_encerramento = data_encerramento + interval '1 year' where id_recepcao_produto = %1",
     RECEPTION_DAY, RECEPTION_NAME},
    {"a lot typed with last year's date", "abate", K::DatedAway, LOT("2026-11-26"),
     "update tavro_pec.lote_abate set data_abate = data_abate - interval '1 year' where id_lote_abate = %1",
     LOT_DAY, "select 'Lote ' || sequencia || ' (' || %1 || ')' from tavro_pec.lote_abate where id_lote_abate = %1"},
    {"a box registered to another company", "producao", K::OtherCompany, BOX("2026-11-24"),
     "update tavro_pcp.lote_entrada set codigo_empresa = 2 where id_lote_entrada = %1", BOX_DAY, BOX_NAME},
};

const std::set<K> kDocumentKinds = {K::WeekdayNotWorked, K::UnusualWeight, K::ImpossibleOrder,
                                    K::OtherCompany,     K::ReturnAboveSale, K::DatedAway};

} // namespace

// Each slip planted alone in the test plant's month is named with its map,
// its day and its document, and nothing else of its kind is; the untouched
// month has no such finding.
TEST_F(AuditTest, EachSlipOfADocumentIsNamedWithItsMapDayAndDocument)
{
    for (const PlantedSlip& slip : kSlips) {
        run(host.get(), QStringLiteral("savepoint slip"));
        const QString id = scalar(host.get(), QString::fromUtf8(slip.pick));
        ASSERT_FALSE(id.isEmpty()) << slip.what;
        run(host.get(), QString::fromUtf8(slip.plant).arg(id));
        const QDate day = QDate::fromString(scalar(host.get(), QString::fromUtf8(slip.day).arg(id)), Qt::ISODate);
        const QString document = scalar(host.get(), QString::fromUtf8(slip.document).arg(id));
        RevisaoMes review;
        review.run(pointers, {QString::fromLatin1(slip.map)}, novemberOf(1), PlantCalendar());
        run(host.get(), QStringLiteral("rollback to savepoint slip"));
        std::vector<const ReviewFinding*> ofKind;
        for (const ReviewFinding& f : review.findings())
            if (kDocumentKinds.count(f.kind))
                ofKind.push_back(&f);
        EXPECT_EQ(ofKind.size(), 1u) << slip.what << (ofKind.empty() ? "" : ": " + ofKind[1 % ofKind.size()]->text.toStdString());
        if (ofKind.empty()) {
            for (const ReviewFinding& f : review.findings())
                std::cout << "   " << findingKindName(f.kind).toStdString() << ' ' << f.day.toString(Qt::ISODate).toStdString() << ' ' << f.text.toStdString() << '\n';
            continue;
        }
        const ReviewFinding& finding = *ofKind.front();
        EXPECT_EQ(finding.kind, slip.kind) << slip.what << ": " << finding.text.toStdString();
        EXPECT_EQ(finding.map, QString::fromLatin1(slip.map)) << slip.what;
        EXPECT_EQ(finding.day, day) << slip.what << ": " << finding.text.toStdString();
        EXPECT_TRUE(finding.documents.contains(document))
            << slip.what << ": " << document.toStdString() << " not in " << finding.documents.join(u'|').toStdString();
        EXPECT_GT(review.flaggedCount(), 0) << slip.what;
    }
    for (const double company : {1.0, 2.0}) {
        RevisaoMes untouched;
        untouched.run(pointers, allMaps(), novemberOf(company), PlantCalendar());
        for (const ReviewFinding& f : untouched.findings())
            EXPECT_EQ(kDocumentKinds.count(f.kind), 0u) << company << ' ' << f.text.toStdString();
    }
}

// A rule the plant switched off in its calendar's table is not run, and the
// review says which it ran; a rule's name the review does not know is
// refused by the table.
TEST_F(AuditTest, ARuleThePlantSwitchedOffIsNotRunAndTheReviewSaysWhichRan)
{
    run(host.get(), QString::fromUtf8(kSlips[4].plant).arg(scalar(host.get(), QString::fromUtf8(kSlips[4].pick))));
    run(host.get(), QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, regra_desligada, descricao) "
                                   "values (1, 'dia-nao-trabalhado', 'Recebe aos domingos')"));
    run(host.get(), QStringLiteral("savepoint unknown"));
    PGresult* refused = PQexec(host.get(), "insert into pcp063.dia_planta (codigo_empresa, regra_desligada, descricao) "
                                           "values (1, 'domingo', 'x')");
    EXPECT_EQ(QString::fromUtf8(PQresultErrorField(refused, PG_DIAG_SQLSTATE)), QStringLiteral("23514"));
    PQclear(refused);
    run(host.get(), QStringLiteral("rollback to savepoint unknown"));
    const struct {
        PlantCalendar calendar;
        bool weekdayRuleRuns;
    } cases[] = {{PlantCalendar(), true}, {plantCalendar(1), false}};
    for (const auto& c : cases) {
        RevisaoMes review;
        review.run(pointers, {QStringLiteral("recebimento-interestadual")}, novemberOf(1), c.calendar);
        const bool named = std::any_of(review.findings().begin(), review.findings().end(),
                                       [](const ReviewFinding& f) { return f.kind == K::WeekdayNotWorked; });
        EXPECT_EQ(named, c.weekdayRuleRuns);
        EXPECT_EQ(review.rulesRun().contains(QStringLiteral("dia-nao-trabalhado")), c.weekdayRuleRuns);
        EXPECT_EQ(review.rulesSwitchedOff().contains(QStringLiteral("dia-nao-trabalhado")), !c.weekdayRuleRuns);
        EXPECT_EQ(review.rulesRun().size(), c.weekdayRuleRuns ? 7 : 6);
    }
    // The day off of the company's calendar is none of its days.
    EXPECT_FALSE(plantCalendar(1).isHoliday(QDate()));
}

// The rules that read a map's documents in one statement each keep their
// own switch: with the weight rule off, a box typed in grams is not named,
// and the box dated before its PCP table, read by the same statement, is.
TEST_F(AuditTest, ARuleSwitchedOffLeavesTheRulesReadWithItRunning)
{
    run(host.get(), QStringLiteral("savepoint shared"));
    const QString grams = scalar(host.get(), QString::fromUtf8(kSlips[3].pick));
    const QString early = scalar(host.get(), QString::fromUtf8(kSlips[6].pick));
    ASSERT_FALSE(grams.isEmpty());
    ASSERT_FALSE(early.isEmpty());
    run(host.get(), QString::fromUtf8(kSlips[3].plant).arg(grams));
    run(host.get(), QString::fromUtf8(kSlips[6].plant).arg(early));
    run(host.get(), QStringLiteral("insert into pcp063.dia_planta (codigo_empresa, regra_desligada, descricao) "
                                   "values (1, 'peso-fora-do-usual', 'Caixas de peso variável')"));
    const QString earlyName = scalar(host.get(), QString::fromUtf8(kSlips[6].document).arg(early));
    RevisaoMes review;
    review.run(pointers, {QStringLiteral("producao")}, novemberOf(1), plantCalendar(1));
    run(host.get(), QStringLiteral("rollback to savepoint shared"));
    std::vector<const ReviewFinding*> named;
    for (const ReviewFinding& f : review.findings())
        if (kDocumentKinds.count(f.kind))
            named.push_back(&f);
    ASSERT_EQ(named.size(), 1u) << (named.empty() ? std::string() : named[1 % named.size()]->text.toStdString());
    EXPECT_EQ(named[0]->kind, K::ImpossibleOrder) << named[0]->text.toStdString();
    EXPECT_TRUE(named[0]->documents.contains(earlyName)) << named[0]->documents.join(u'|').toStdString();
    EXPECT_FALSE(review.rulesRun().contains(QStringLiteral("peso-fora-do-usual")));
}

// A day many MADs from its level is unusual though less than half away,
// but not in a series of near-equal days (the MAD's floor), nor a quota's
// day (the half rule alone), nor in a noisy series; switched off, only the
// half rule is left.
TEST(MonthReview, ADayFarByItsSpreadButNotByHalfIsUnusual)
{
    const std::vector<bool> none(28, false);
    const auto series = [](double spread) {
        std::vector<double> values;
        for (int day = 0; day < 28; ++day)
            values.push_back(day % 7 == 6 ? 0 : (day % 7 == 5 ? 50 : 100) + ((day * 37) % 7 - 3) * spread / 3);
        return values;
    };
    const struct {
        const char* name;
        double spread; // the days' noise, ± this much
        double tuesday; // the third Tuesday's value
        bool quota;     // every weekday the same
        bool bySpread;
        bool unusual;
    } cases[] = {
        {"a steady series' day 30 % short", 3, 70, false, true, true},
        {"the same, the rule switched off", 3, 70, false, false, false},
        {"a steady series' day 10 % short", 3, 90, false, true, false},
        {"a quiet series' day 5 % short", 0.1, 95, false, true, false},
        {"a noisy series' day 30 % short", 25, 70, false, true, false},
        {"a quota's day 25 % short", 0, 75, true, true, false},
    };
    for (const auto& c : cases) {
        std::vector<double> values = series(c.spread);
        if (c.quota)
            for (std::size_t day = 0; day < values.size(); ++day)
                values[day] = day % 7 < 5 ? 100 : 0;
        values[15] = c.tuesday;
        const std::vector<std::size_t> days = unusualDays(values, kMonday, none, c.bySpread);
        EXPECT_EQ(days, c.unusual ? std::vector<std::size_t>{15} : std::vector<std::size_t>{}) << c.name;
    }
}

namespace {

// Every switchable rule of the review off, each with its reason.
PlantCalendar everyRuleOff(const QStringList& except = {})
{
    QList<PlantDay> off;
    for (const ReviewRule& rule : switchableRules())
        if (!except.contains(rule.name))
            off << PlantDay{QDate(), QString(), QStringLiteral("teste"), rule.name};
    return PlantCalendar(off);
}

} // namespace

// A map too irregular for levels (imports) whose documents kept their rules
// may go; judged neither way, the verdict names it.
TEST_F(AuditTest, AMapIrregularForLevelsIsJudgedByItsDocumentsRules)
{
    MapFilters days = novemberOf(1);
    days.dataFinal = QDate(2026, 11, 2);
    const struct {
        const char* name;
        PlantCalendar calendar;
        QString verdict;
    } cases[] = {
        {"by its documents' rules", PlantCalendar(),
         QStringLiteral("Resultado: nenhum achado; os mapas podem seguir (níveis não avaliados, julgados pelas regras "
                        "dos documentos: Mapa de Recebimento de Produtos e Matéria-Prima Importação (kg recebidos)).")},
        {"every rule switched off", everyRuleOff(),
         QStringLiteral("Resultado: nenhum achado nos mapas avaliados; não avaliados, por poucos dias ou movimento "
                        "irregular: Mapa de Recebimento de Produtos e Matéria-Prima Importação (kg recebidos).")},
    };
    for (const auto& c : cases) {
        RevisaoMes review;
        review.run(pointers, {QStringLiteral("recebimento-importacao")}, days, c.calendar);
        EXPECT_EQ(review.flaggedCount(), 0) << c.name;
        EXPECT_EQ(reviewVerdict(review), c.verdict) << c.name;
    }
}

// No clean month of the year's plant, either company, has a finding of the
// document rules or a weekday not worked; a day the spread rule names
// beyond the half rule is one whose kilograms the plant's own deliberate
// faults (products of the verification list, data missing) kept off the
// map. On the year's plant.
TEST(MonthReviewOfAYear, NoCleanMonthOfTheYearsPlantRaisesADocumentFinding)
{
    test::Connection host = test::connectTestDatabase("dbname=pcp063_year");
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    auto steps = makeMapSteps();
    std::vector<MapStep*> pointers;
    QStringList every;
    for (const auto& step : steps) {
        pointers.push_back(step.get());
        every << step->name();
    }
    const PlantCalendar halfRuleOnly = everyRuleOff();
    for (const double company : {1.0, 2.0}) {
        for (int month = 1; month <= 12; ++month) {
            MapFilters filters;
            filters.codigoEmpresa = company;
            filters.dataInicial = QDate(2026, month, 1);
            filters.dataFinal = filters.dataInicial.addMonths(1).addDays(-1);
            RevisaoMes review;
            review.run(pointers, every, filters, PlantCalendar());
            RevisaoMes halfRule;
            halfRule.run(pointers, every, filters, halfRuleOnly);
            const std::string when = std::to_string(static_cast<int>(company)) + " " +
                                     filters.dataInicial.toString(Qt::ISODate).toStdString();
            for (const ReviewFinding& f : review.findings()) {
                EXPECT_EQ(kDocumentKinds.count(f.kind), 0u) << when << ": " << f.text.toStdString();
                if (f.kind != K::UnusualLevel)
                    continue;
                const bool byHalf = std::any_of(halfRule.findings().begin(), halfRule.findings().end(),
                                                [&](const ReviewFinding& old) { return sameFinding(old, f); });
                const bool explained = std::any_of(review.findings().begin(), review.findings().end(), [&](const ReviewFinding& g) {
                    return g.map == f.map && g.day == f.day &&
                           (g.kind == K::UnclassifiedProduct || g.kind == K::LeftOutByFault);
                });
                EXPECT_TRUE(byHalf || explained) << when << ": " << f.map.toStdString() << ' ' << f.text.toStdString();
            }
        }
    }
    db.detachHandle();
}
