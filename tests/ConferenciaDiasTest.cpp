#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "audit/ConferenciaDias.h"
#include "audit/RelatorioConferenciaDias.h"
#include "db/Database.h"
#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "maps/Recontagem.h"
#include "maps/estoque/MapaEstoque.h"
#include "report/Report.h"
#include "tests/support/RolledBackMaps.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;
using pcp063::test::scalar;

namespace {

// The day check over the test plant, in a transaction the test rolls back.
class DayCheckTest : public test::RolledBackMaps {
protected:
    MapStep& step(const QString& name)
    {
        for (const auto& s : steps)
            if (s->name() == name)
                return *s;
        throw std::runtime_error("no map " + name.toStdString());
    }
    // The check of `maps` over November with the 7th listed, a fault
    // planted in `map`'s statement by `edit` (none when empty).
    ConferenciaDias checkWith(const QStringList& maps, const QString& map = QString(),
                              const std::function<QString(const QString&)>& edit = {},
                              const QList<QDate>& days = {QDate(2026, 11, 7)})
    {
        if (!map.isEmpty())
            step(map).editStatement = edit;
        ConferenciaDias check;
        DayChoice choice;
        choice.days = days;
        check.run(pointers, maps, november(), choice);
        if (!map.isEmpty())
            step(map).editStatement = nullptr;
        return check;
    }
    static MapFilters november()
    {
        MapFilters filters;
        filters.codigoEmpresa = 1;
        filters.dataInicial = QDate(2026, 11, 1);
        filters.dataFinal = QDate(2026, 11, 30);
        return filters;
    }
};

// A replacement of a statement's text, `from` to `to`, that says whether
// it found `from`.
std::function<QString(const QString&)> replacing(const QString& from, const QString& to, bool& planted)
{
    return [from, to, &planted](const QString& sql) {
        QString altered = sql;
        altered.replace(from, to);
        planted = planted || altered != sql;
        return altered;
    };
}

// What did not tie, a line per row and total, for a failing test's message.
std::string notTying(const ConferenciaDias& check)
{
    std::string text;
    for (const CheckedMap& map : check.results()) {
        for (const CheckedRow& row : map.rows)
            if (!row.ties()) {
                text += map.map.toStdString() + " " + row.day.toString(Qt::ISODate).toStdString() + ": " +
                        row.printed.toStdString() + " | " + row.recounted.toStdString();
                for (const ValueDifference& d : row.differences)
                    text += " [" + d.column.toStdString() + ": " + d.onMap.toStdString() + " / " +
                            d.recounted.toStdString() + "]";
                text += '\n';
            }
        for (const CheckedTotal& total : map.totals)
            if (!total.ties())
                text += map.map.toStdString() + " total " + total.column.toStdString() + " " +
                        total.group.toStdString() + ": " + total.onMap.toStdString() + " / " +
                        total.recounted.toStdString() + '\n';
    }
    return text;
}

const CheckedMap& only(const ConferenciaDias& check)
{
    if (check.results().size() != 1)
        throw std::runtime_error("not one map checked");
    return check.results().front();
}

} // namespace

// The slaughter map's rows are tied on every day of the period, not on the
// listed days alone: heads counted one too many for the lots of four other
// days are found, each row naming its column, both values and its day,
// and its day's subtotal and the TOTAL do not tie either. The listed day
// still chooses the documents listed under the rows that tie.
TEST_F(DayCheckTest, EveryRowOfEveryDayIsTiedWhicheverDaysAreListed)
{
    const QList<QDate> wrong = {QDate(2026, 11, 9), QDate(2026, 11, 10), QDate(2026, 11, 11), QDate(2026, 11, 13)};
    bool planted = false;
    const ConferenciaDias check = checkWith(
        {QStringLiteral("abate")}, QStringLiteral("abate"),
        replacing(QStringLiteral("SUM(lc.quantidade) AS quantidade"),
                  QStringLiteral("SUM(lc.quantidade) + CASE WHEN MIN(l.data) IN ('2026-11-09', '2026-11-10', "
                                 "'2026-11-11', '2026-11-13') THEN 1 ELSE 0 END AS quantidade"),
                  planted));
    ASSERT_TRUE(planted);
    const CheckedMap& map = only(check);
    std::set<QDate> daysNotTying;
    for (const CheckedRow& row : map.rows) {
        if (row.ties()) {
            for (const CheckedDocument& document : row.documents)
                EXPECT_EQ(document.dia, QDate(2026, 11, 7));
            continue;
        }
        daysNotTying.insert(row.day);
        ASSERT_EQ(row.differences.size(), 1u) << notTying(check);
        EXPECT_EQ(row.differences[0].column, QStringLiteral("Cabeças"));
        EXPECT_EQ(row.differences[0].onMap.toLongLong(), row.differences[0].recounted.toLongLong() + 1);
    }
    EXPECT_EQ(daysNotTying, std::set<QDate>(wrong.begin(), wrong.end())) << notTying(check);
    std::set<QString> totalsNotTying;
    for (const CheckedTotal& total : map.totals)
        if (!total.ties())
            totalsNotTying.insert(total.column + QStringLiteral(" ") + total.group);
    EXPECT_EQ(totalsNotTying, (std::set<QString>{QStringLiteral("Cabeças "), QStringLiteral("Cabeças 09/11/2026"),
                                                 QStringLiteral("Cabeças 10/11/2026"), QStringLiteral("Cabeças 11/11/2026"),
                                                 QStringLiteral("Cabeças 13/11/2026")}))
        << notTying(check);
    // The report and the tool's lines name the column, both values and the
    // day, and say that rows and totals do not tie.
    EXPECT_EQ(dayCheckVerdict(check).left(8), QStringLiteral("ATENÇÃO:"));
    EXPECT_TRUE(dayCheckVerdict(check).contains(QStringLiteral(" totais não conferem"))) << dayCheckVerdict(check).toStdString();
    RelatorioConferenciaDias report;
    report.fill(check, november(), -1);
    report::TableDataSource& rows = report.rows();
    QStringList results;
    for (int i = 0; i < rows.recordCount(); ++i) {
        rows.moveTo(i);
        results << rows.value(QStringLiteral("RESULTADO")).toString();
    }
    const QRegularExpression rowLine(QStringLiteral("^NÃO CONFERE: em 1[0-3]/11/2026, Cabeças [0-9]+ no mapa, [0-9]+ nos documentos$"));
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [&](const QString& r) { return rowLine.match(r).hasMatch(); }))
        << results.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const QString& r) {
        return r.startsWith(QStringLiteral("NÃO CONFERE: Subtotal de Cabeças de 09/11/2026 "));
    }));
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const QString& r) {
        return r.startsWith(QStringLiteral("NÃO CONFERE: TOTAL de Cabeças "));
    }));
}

// Marks and dates are compared as printed: a lot's repeated rows without
// their mark, a slaughter date printed with its time (each time a group
// heading of its own, with its own subtotal), an international row of a
// repeated item without its mark.
TEST_F(DayCheckTest, MarksAndDatesAreComparedAsPrinted)
{
    const struct {
        const char* map;
        const char* kind;
        const char* from;
        const char* to;
        const char* column;
    } faults[] = {
        {"abate", "repeat mark", "ORDER BY o.cidade) > 1 THEN '*'", "ORDER BY o.cidade) > 9 THEN '*'",
         "Marca de lote repetido"},
        {"abate", "time of slaughter", "date_trunc('day', la.data_abate) AS data", "la.data_abate AS data", "Data"},
        {"vendas-internacionais", "repeat mark", "CASE WHEN SUM(d.repetido) <> 0 THEN '*' END AS MARCA",
         "CAST(NULL AS text) AS MARCA", "Marca de item repetido"},
    };
    for (const auto& fault : faults) {
        bool planted = false;
        const ConferenciaDias check =
            checkWith({QString::fromLatin1(fault.map)}, QString::fromLatin1(fault.map),
                      replacing(QString::fromUtf8(fault.from), QString::fromUtf8(fault.to), planted));
        ASSERT_TRUE(planted) << fault.kind;
        const CheckedMap& map = only(check);
        EXPECT_GT(map.rowFindings(), 0) << fault.map << ": " << fault.kind;
        for (const CheckedRow& row : map.rows)
            for (const ValueDifference& difference : row.differences)
                EXPECT_EQ(difference.column, QString::fromUtf8(fault.column)) << fault.kind << '\n' << notTying(check);
    }
    // The day printed with its time: the map's rows and subtotals are of
    // its times, the recount's of its days.
    bool planted = false;
    const ConferenciaDias check = checkWith(
        {QStringLiteral("abate")}, QStringLiteral("abate"),
        replacing(QStringLiteral("date_trunc('day', la.data_abate) AS data"), QStringLiteral("la.data_abate AS data"),
                  planted));
    const CheckedMap& map = only(check);
    EXPECT_TRUE(std::any_of(map.rows.begin(), map.rows.end(), [](const CheckedRow& row) {
        return std::any_of(row.differences.begin(), row.differences.end(),
                           [](const ValueDifference& d) { return d.onMap.contains(u':'); });
    })) << notTying(check);
    EXPECT_GT(map.totalFindings(), 0) << notTying(check);
}

// Every total and subtotal the maps print is tied to the documents: the
// international TOTAL counting an item again in each further container,
// the slaughter map's day subtotals and TOTAL counting a lot's repeated
// rows, a day subtotal that runs on over the days before it. The rows
// themselves tie.
TEST_F(DayCheckTest, EveryPrintedTotalAndSubtotalIsTied)
{
    bool planted = false;
    const ConferenciaDias international = checkWith(
        {QStringLiteral("vendas-internacionais")}, QStringLiteral("vendas-internacionais"),
        replacing(QStringLiteral("SUM(GREATEST(d.liquido - d.repetido, 0)) AS QUANTIDADE_UNICA"),
                  QStringLiteral("SUM(GREATEST(d.liquido, 0)) AS QUANTIDADE_UNICA"), planted));
    ASSERT_TRUE(planted);
    EXPECT_EQ(only(international).rowFindings(), 0) << notTying(international);
    ASSERT_EQ(only(international).totalFindings(), 1) << notTying(international);

    const struct {
        const char* kind;
        std::function<void(report::SumField&)> plant;
        const char* item;
    } layoutFaults[] = {
        {"heads of repeated rows in the TOTAL", [](report::SumField& sum) { sum.skipWhenField.clear(); },
         "ppDBCalcTotalQUANTIDADE"},
        {"weight of repeated rows in the day", [](report::SumField& sum) { sum.skipWhenField.clear(); },
         "ppDBCalcDiaPESO_TOTAL"},
        {"heads running on over the days", [](report::SumField& sum) { sum.resetGroup.clear(); },
         "ppDBCalcDiaQUANTIDADE"},
    };
    for (const auto& fault : layoutFaults) {
        auto* sum = step(QStringLiteral("abate")).report().find<report::SumField>(QString::fromLatin1(fault.item));
        ASSERT_NE(sum, nullptr) << fault.item;
        const report::SumField before = *sum;
        fault.plant(*sum);
        const ConferenciaDias check = checkWith({QStringLiteral("abate")});
        *sum = before;
        EXPECT_EQ(only(check).rowFindings(), 0) << fault.kind << '\n' << notTying(check);
        EXPECT_GT(only(check).totalFindings(), 0) << fault.kind;
    }
    const ConferenciaDias unaltered = checkWith({QStringLiteral("abate"), QStringLiteral("vendas-internacionais")});
    EXPECT_EQ(unaltered.findings(), 0) << notTying(unaltered);
}

namespace {

// A map that hands the stock map the rows of another with its stock
// source's sign turned: what a wrong sign in the stock map's list does.
class SignTurned : public MapStep {
public:
    explicit SignTurned(MapStep& map) : m_map(map) {}
    QString name() const override { return m_map.name() + QStringLiteral("-sinal"); }
    QStringList selectedBy() const override { return m_map.selectedBy(); }
    QString emptyMessage() const override { return m_map.emptyMessage(); }
    std::optional<StockSource> stockSource() const override
    {
        StockSource how = *m_map.stockSource();
        how.sign = -how.sign;
        return how;
    }
    void prepare(const MapFilters& filters) override { m_map.prepare(filters); }
    Query& query() override { return m_map.query(); }
    report::Report& report() override { return m_map.report(); }

private:
    MapStep& m_map;
};

} // namespace

// The stock recount nets the sources its own design lists, with its own
// signs and dates: a stock map whose list of sources lost one, or turned a
// sign, does not tie (the check once read the map's own list, and tied).
TEST_F(DayCheckTest, TheStockRecountNetsItsOwnSourcesNotTheMaps)
{
    MapStep* stock = nullptr;
    std::vector<MapStep*> sources;
    for (MapStep* step : pointers) {
        if (step->name() == QStringLiteral("estoque"))
            stock = step;
        else if (step->feedsStockMap())
            sources.push_back(step);
    }
    ASSERT_NE(stock, nullptr);
    ASSERT_EQ(sources.size(), 5u);
    SignTurned turned(step(QStringLiteral("vendas-estaduais")));
    std::vector<MapStep*> withoutImports, withTurnedSign;
    for (MapStep* source : sources) {
        if (source->name() != QStringLiteral("recebimento-importacao"))
            withoutImports.push_back(source);
        withTurnedSign.push_back(source->name() == QStringLiteral("vendas-estaduais") ? &turned : source);
    }
    const struct {
        const char* kind;
        std::vector<MapStep*> list;
        bool ties;
    } cases[] = {
        {"the map's own list", sources, true},
        {"a source left out", withoutImports, false},
        {"sales added instead of subtracted", withTurnedSign, false},
    };
    for (const auto& c : cases) {
        MapaEstoque altered(c.list);
        std::vector<MapStep*> list = pointers;
        std::replace(list.begin(), list.end(), stock, static_cast<MapStep*>(&altered));
        ConferenciaDias check;
        DayChoice choice;
        choice.days = {QDate(2026, 11, 7)};
        check.run(list, {QStringLiteral("estoque")}, november(), choice);
        if (c.ties) {
            EXPECT_EQ(check.findings(), 0) << c.kind << '\n' << notTying(check);
        } else {
            EXPECT_GT(only(check).rowFindings(), 0) << c.kind;
            EXPECT_GT(only(check).totalFindings(), 0) << c.kind;
        }
    }
}

namespace {

// Every column each map prints, in its detail, its group headings and
// footers and its summary, and every sum it prints: the table the check
// must compare. A map that prints one more fails here until the table, and
// the map's recount, have it.
const std::map<QString, QStringList>& printedColumns()
{
    static const std::map<QString, QStringList> columns = {
        {QStringLiteral("abate"),
         {QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO_GTA"), QStringLiteral("SERIE"), QStringLiteral("CIDADE"),
          QStringLiteral("SEXO"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO_TOTAL"), QStringLiteral("QT_MORTO"),
          QStringLiteral("MARCA"), QStringLiteral("DATA")}},
        {QStringLiteral("recebimento-interestadual"),
         {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("DESC_SIF"),
          QStringLiteral("COMESTIVEL"), QStringLiteral("TIPO_PROCEDENCIA"), QStringLiteral("SIF"),
          QStringLiteral("MUNICIPIO"), QStringLiteral("UF"), QStringLiteral("QUANTIDADE")}},
        {QStringLiteral("recebimento-importacao"),
         {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("DESC_SIF"),
          QStringLiteral("COMESTIVEL"), QStringLiteral("TIPO_PROCEDENCIA"), QStringLiteral("SIF"),
          QStringLiteral("PAIS"), QStringLiteral("QUANTIDADE")}},
        {QStringLiteral("vendas-estaduais"),
         {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("DESC_SIF"),
          QStringLiteral("COMESTIVEL"), QStringLiteral("UF"), QStringLiteral("QUANTIDADE")}},
        {QStringLiteral("vendas-internacionais"),
         {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("DESC_SIF"),
          QStringLiteral("COMESTIVEL"), QStringLiteral("PAIS_DESC"), QStringLiteral("SIF"), QStringLiteral("QUANTIDADE"),
          QStringLiteral("MARCA")}},
        {QStringLiteral("producao"),
         {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("DESC_SIF"),
          QStringLiteral("COMESTIVEL"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO_SOBRA")}},
        {QStringLiteral("estoque"),
         {QStringLiteral("DATA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INSPECAO"),
          QStringLiteral("DESCRICAO_SIF"), QStringLiteral("COMESTIVEL"), QStringLiteral("PESO")}},
        {QStringLiteral("verificacao-produtos"),
         {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESC_PROD"), QStringLiteral("CODIGO_INSPECAO"),
          QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("DESC_CAT_SIF"), QStringLiteral("COMESTIVEL")}},
    };
    return columns;
}

const std::map<QString, QStringList>& printedSums()
{
    static const std::map<QString, QStringList> sums = {
        {QStringLiteral("abate"),
         {QStringLiteral("ppDBCalcDiaQUANTIDADE"), QStringLiteral("ppDBCalcDiaPESO_TOTAL"),
          QStringLiteral("ppDBCalcDiaQT_MORTO"), QStringLiteral("ppDBCalcTotalQUANTIDADE"),
          QStringLiteral("ppDBCalcTotalPESO_TOTAL"), QStringLiteral("ppDBCalcTotalQT_MORTO")}},
        {QStringLiteral("recebimento-interestadual"), {QStringLiteral("ppDBCalcTotal")}},
        {QStringLiteral("recebimento-importacao"), {QStringLiteral("ppDBCalcTotal")}},
        {QStringLiteral("vendas-estaduais"), {QStringLiteral("ppDBCalcTotal")}},
        {QStringLiteral("vendas-internacionais"), {QStringLiteral("ppDBCalcTotal")}},
        {QStringLiteral("producao"), {QStringLiteral("ppDBCalcTotal"), QStringLiteral("ppDBCalcSobra2")}},
        {QStringLiteral("estoque"), {QStringLiteral("ppDBCalcDia"), QStringLiteral("ppDBCalcTotal")}},
        {QStringLiteral("verificacao-produtos"), {}},
    };
    return sums;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Takes `column` out of every list of a design.
void leaveOut(RecountDesign& design, const QString& column)
{
    for (auto* columns : {&design.labels, &design.sums, &design.latest, &design.marks})
        columns->erase(std::remove_if(columns->begin(), columns->end(),
                                      [&](const RecountColumn& c) { return c.name == column; }),
                       columns->end());
    design.totals.erase(std::remove_if(design.totals.begin(), design.totals.end(),
                                       [&](const RecountTotal& t) { return t.column == column; }),
                        design.totals.end());
}

} // namespace

// Each map prints the columns and sums of the table, and its recount
// compares each: a recount without one of them is refused when the check
// is built, naming it. Every map of the list has a recount.
TEST_F(DayCheckTest, ARecountThatLeavesOutAPrintedColumnIsRefused)
{
    std::set<QString> checked;
    for (MapStep* map : pointers) {
        if (!map->recount())
            continue;
        checked.insert(map->name());
        const std::string name = map->name().toStdString();
        const PrintedLayout layout = printedLayout(map->report());
        ASSERT_TRUE(printedColumns().count(map->name())) << name << ": a map the table does not list";
        EXPECT_EQ(sorted(layout.fields), sorted(printedColumns().at(map->name()))) << name;
        QStringList sums;
        for (const PrintedSum& sum : layout.sums)
            sums << sum.item;
        EXPECT_EQ(sorted(sums), sorted(printedSums().at(map->name()))) << name;
        EXPECT_TRUE(uncomparedColumns(*map->recount(), map->report()).isEmpty()) << name;

        QStringList printed = layout.fields;
        for (const PrintedSum& sum : layout.sums)
            if (!printed.contains(sum.field))
                printed << sum.field;
        for (const QString& column : printed) {
            RecountDesign design = *map->recount();
            leaveOut(design, column);
            EXPECT_EQ(uncomparedColumns(design, map->report()), QStringList{column}) << name;
        }
        ConferenciaDias check;
        check.editDesign = [&](const QString& edited, RecountDesign& design) {
            if (edited == map->name())
                leaveOut(design, printed.last());
        };
        DayChoice choice;
        choice.days = {QDate(2026, 11, 7)};
        try {
            check.run(pointers, {map->name()}, november(), choice);
            ADD_FAILURE() << name << ": a check was made without " << printed.last().toStdString();
        } catch (const CheckDesignError& e) {
            EXPECT_TRUE(e.message().contains(printed.last())) << e.message().toStdString();
        }
    }
    EXPECT_EQ(checked.size(), printedColumns().size());
    EXPECT_EQ(checked.size(), steps.size());
}

// The verification list is checked like a map: each listed product's
// category and group, and each product it leaves off, recounted from the
// product register, whatever its filters; and faults planted in its
// statement are found: a category shown off by one, a group shown by its
// raw reference, a blocked product listed, a product left off, the ERP's
// product "9991" listed among the blank groups.
TEST_F(DayCheckTest, TheVerificationListIsCheckedLikeAMap)
{
    const QString list = QStringLiteral("verificacao-produtos");
    const struct {
        const char* kind;
        std::function<void(MapFilters&)> set;
    } filters[] = {
        {"every category", [](MapFilters& f) { f.numCategoriaProd = 0; }},
        {"every category, blank groups", [](MapFilters& f) { f.numCategoriaProd = 0; f.sifEmBranco = true; }},
        {"one category", [](MapFilters& f) { f.numCategoriaProd = 1; }},
        {"one group, blank groups", [](MapFilters& f) { f.numCategoriaProd = 0; f.numSIFProd = 1; f.sifEmBranco = true; }},
        {"the form's default", [](MapFilters&) {}},
    };
    const auto checkList = [&](const std::function<void(MapFilters&)>& set) {
        MapFilters f = november();
        set(f);
        ConferenciaDias check;
        DayChoice choice;
        check.run(pointers, {list}, f, choice);
        return check;
    };
    for (const auto& c : filters) {
        const ConferenciaDias check = checkList(c.set);
        EXPECT_EQ(check.findings(), 0) << c.kind << '\n' << notTying(check);
        if (std::string(c.kind).starts_with("every")) {
            EXPECT_GT(only(check).rows.size(), 10u) << c.kind;
        }
        for (const CheckedRow& row : only(check).rows)
            EXPECT_EQ(row.documents.size(), 1u) << c.kind; // the product itself
    }
    const struct {
        const char* kind;
        const char* from;
        const char* to;
    } faults[] = {
        {"category", "cs.id_categoria_sif AS ID_CATEGORIA_SIF", "cs.id_categoria_sif + 1 AS ID_CATEGORIA_SIF"},
        {"group", "inf.codigo_inspecao AS CODIGO_INSPECAO", "inf.id_inspecao_federal + 1000 AS CODIGO_INSPECAO"},
        {"blocked product listed", "AND m.situacao = 'D'\n   AND inf.codigo_inspecao IS NOT NULL",
         "AND m.situacao IN ('D', 'B')\n   AND inf.codigo_inspecao IS NOT NULL"},
        {"a product left off", "AND inf.codigo_inspecao IS NOT NULL",
         "AND inf.codigo_inspecao IS NOT NULL AND p.sequencial_produto <> (SELECT min(x.sequencial_produto) "
         "FROM tavro_ven.produto x JOIN tavro_pec.inspecao_federal y ON y.id_inspecao_federal = x.id_inspecao_federal "
         "WHERE y.codigo_inspecao IS NOT NULL)"},
        {"product 9991 listed", "AND p.codigo_produto <> '9991'", "AND p.codigo_produto <> '0'"},
    };
    for (const auto& fault : faults) {
        bool planted = false;
        step(list).editStatement = replacing(QString::fromUtf8(fault.from), QString::fromUtf8(fault.to), planted);
        const ConferenciaDias check = checkList([](MapFilters& f) { f.numCategoriaProd = 0; f.sifEmBranco = true; });
        step(list).editStatement = nullptr;
        EXPECT_TRUE(planted) << fault.kind;
        EXPECT_GT(check.findings(), 0) << fault.kind;
    }
}

namespace {

// A fault in one printed column of a map, as a later edit of its statement
// would make it: the column's every value changed by its kind (a text
// grown, a number, weight or count one more, a day later), the statement
// itself kept whole inside.
QString columnChanged(const QString& sql, const QStringList& fields, const QString& column, ColumnKind kind)
{
    QStringList select;
    for (const QString& field : fields) {
        if (field.compare(column, Qt::CaseInsensitive) != 0) {
            select << field;
            continue;
        }
        switch (kind) {
        case ColumnKind::Text:
            select << QStringLiteral("COALESCE(CAST(%1 AS text), '') || 'x' AS %1").arg(field);
            break;
        case ColumnKind::Date:
            select << QStringLiteral("COALESCE(%1 + interval '1 day', TIMESTAMP '2000-01-01') AS %1").arg(field);
            break;
        default:
            select << QStringLiteral("COALESCE(CAST(%1 AS numeric), 0) + 1 AS %1").arg(field);
        }
    }
    // The statement's last line, when it orders the rows, orders them
    // outside, with the comment that marks it: a map that rewrites its
    // order finds it where it was.
    QStringList lines = sql.split(u'\n');
    QStringList order;
    if (!lines.isEmpty() && lines.last().trimmed().startsWith(QStringLiteral("ORDER BY"))) {
        order.prepend(lines.takeLast());
        if (!lines.isEmpty() && lines.last().trimmed().startsWith(QStringLiteral("/*")))
            order.prepend(lines.takeLast());
    }
    return QStringLiteral("SELECT %1\n  FROM (\n%2\n) AS falha\n%3")
        .arg(select.join(QStringLiteral(", ")), lines.join(u'\n'), order.join(u'\n'));
}

ColumnKind kindIn(const RecountDesign& design, const QString& column)
{
    for (const auto* columns : {&design.labels, &design.sums, &design.latest, &design.marks})
        for (const RecountColumn& c : *columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.kind;
    for (const RecountTotal& t : design.totals)
        if (t.column.compare(column, Qt::CaseInsensitive) == 0)
            return t.kind;
    return ColumnKind::Text;
}

} // namespace

// For every map, a fault in each column it prints and in each total and
// subtotal it prints makes the check report rows or totals that do not
// tie: the columns through the map's statement, the totals through its
// layout (a sum that leaves out every row, and one that counts the rows it
// should leave out). The test lists what it covered; a map that prints a
// column or a sum it did not cover fails it.
TEST_F(DayCheckTest, AFaultInEachPrintedColumnAndTotalOfEveryMapIsFound)
{
    MapFilters period = november();
    period.numCategoriaProd = 0; // the verification list of every category
    period.sifEmBranco = true;
    period.visualizaSobras = true;
    const auto checkOf = [&](MapStep& map) {
        ConferenciaDias check;
        DayChoice choice;
        choice.days = {QDate(2026, 11, 7)};
        check.run(pointers, {map.name()}, period, choice);
        return check;
    };
    for (MapStep* map : pointers) {
        const std::string name = map->name().toStdString();
        ASSERT_NE(map->recount(), nullptr) << name;
        const RecountDesign& design = *map->recount();
        const ConferenciaDias unaltered = checkOf(*map);
        ASSERT_EQ(unaltered.findings(), 0) << name << '\n' << notTying(unaltered);
        const QStringList fields = map->query().fieldNames();
        const PrintedLayout layout = printedLayout(map->report());
        // The sums whose rows left out (repeats) hold a figure: counting
        // them again changes the sum.
        std::set<QString> repeatsCount;
        Query& rows = map->query();
        for (rows.first(); !rows.eof(); rows.next())
            for (const PrintedSum& sum : layout.sums)
                if (!sum.skipWhen.isEmpty() && !rows.field(sum.skipWhen).isNull() &&
                    rows.field(sum.field).asFloat() != 0)
                    repeatsCount.insert(sum.item);

        QStringList covered;
        for (const QString& column : layout.fields) {
            bool planted = false;
            map->editStatement = [&](const QString& sql) {
                planted = true;
                return columnChanged(sql, fields, column, kindIn(design, column));
            };
            const ConferenciaDias check = checkOf(*map);
            map->editStatement = nullptr;
            ASSERT_TRUE(planted) << name;
            EXPECT_GT(only(check).rowFindings(), 0) << name << ": column " << column.toStdString();
            covered << column;
        }
        for (const PrintedSum& printed : layout.sums) {
            auto* sum = map->report().find<report::SumField>(printed.item);
            ASSERT_NE(sum, nullptr) << name << ": " << printed.item.toStdString();
            const QString skipped = sum->skipWhenField;
            sum->skipWhenField = sum->dataField; // every row with a figure left out
            ConferenciaDias check = checkOf(*map);
            EXPECT_EQ(only(check).rowFindings(), 0) << name;
            EXPECT_GT(only(check).totalFindings(), 0) << name << ": total " << printed.item.toStdString();
            if (repeatsCount.count(printed.item)) {
                sum->skipWhenField.clear(); // the repeated rows counted again
                check = checkOf(*map);
                EXPECT_GT(only(check).totalFindings(), 0) << name << ": repeats in " << printed.item.toStdString();
            }
            sum->skipWhenField = skipped;
            covered << printed.item;
        }
        std::cout << name << ": " << covered.join(QStringLiteral(", ")).toStdString() << '\n';
        QStringList expected = printedColumns().at(map->name()) + printedSums().at(map->name());
        EXPECT_EQ(sorted(covered), sorted(expected)) << name;
    }
}
