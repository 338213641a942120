#include "audit/ConferenciaDias.h"

#include <algorithm>
#include <set>

#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

const QString kRepeatRule = QStringLiteral("Linha repetida por município: conta uma vez");
const QString kStockCutRule = QStringLiteral("Saldo do dia abaixo de zero: o mapa mostra zero");

// The key of a row of the map or of its sources: its key columns' values.
QString keyOf(Query& rows, const QStringList& columns, const QString& nullText = QString())
{
    QStringList values;
    for (const QString& column : columns) {
        const Field field = rows.field(column);
        values << (field.isNull() ? nullText : field.asString());
    }
    return values.join(u'|');
}

// A printed row as a reader finds it on the map: its identifying columns.
QString printedRow(Query& rows, const QString& weightColumn, const QString& headsColumn)
{
    static const std::pair<const char*, const char*> columns[] = {
        {"SEQUENCIA", "Lote %1"},
        {"ID_CATEGORIA_SIF", "Categoria %1"},
        {"DESCRICAO", "%1"},
        {"CODIGO_INSPECAO", "Grupo SIF %1"},
        {"DESC_SIF", "%1"},
        {"SEXO", "%1"},
        {"COMESTIVEL", "Comestível: %1"},
        {"SIF", "SIF %1"},
        {"CIDADE", "%1"},
        {"MUNICIPIO", "%1"},
        {"UF", "%1"},
        {"PAIS", "%1"},
        {"PAIS_DESC", "%1"},
        {"NUMERO_GTA", "GTA %1"},
    };
    QStringList parts;
    for (const auto& [column, format] : columns) {
        const QString name = QString::fromLatin1(column);
        if (!rows.hasField(name) || rows.field(name).isNull())
            continue;
        parts << QString::fromUtf8(format).arg(rows.field(name).asString());
    }
    if (!headsColumn.isEmpty())
        parts << QStringLiteral("%1 cabeças").arg(rows.field(headsColumn).asString());
    parts << QStringLiteral("%1 Kg").arg(QString::number(grams(rows.field(weightColumn)) / 1000.0, 'f', 3));
    return parts.join(QStringLiteral(" · "));
}

CheckedRow& rowFor(std::vector<CheckedRow>& rows, const QString& key)
{
    auto row = std::find_if(rows.begin(), rows.end(), [&](const CheckedRow& r) { return r.key == key; });
    if (row != rows.end())
        return *row;
    rows.push_back(CheckedRow{});
    rows.back().key = key;
    return rows.back();
}

// The map's rows of the day, one checked row per key.
std::vector<CheckedRow> readPrintedRows(MapStep& step)
{
    std::vector<CheckedRow> rows;
    Query& query = step.query();
    const QStringList key = step.rowKey();
    const QString weight = step.weightColumn();
    const QString heads = step.headsColumn();
    for (query.first(); !query.eof(); query.next()) {
        CheckedRow& row = rowFor(rows, keyOf(query, key));
        const bool counted = step.countsInTotals(query);
        QString text = printedRow(query, weight, heads);
        if (!counted) {
            text += QStringLiteral(" (*)");
            row.repeats = true;
        } else {
            row.figure += grams(query.field(weight));
            if (!heads.isEmpty())
                row.heads += query.field(heads).asInteger();
        }
        row.printed << text;
    }
    return rows;
}

// The documents of a map's coverage account, read from its open rows.
void readCoverageDocuments(Query& rows, const QStringList& key, CheckedMapDay& day)
{
    const bool hasHeads = day.countsHeads && rows.hasField(QStringLiteral("CABECAS"));
    const bool hasAdjustments = rows.hasField(QStringLiteral("AJUSTE"));
    const bool hasRules = rows.hasField(QStringLiteral("REGRA"));
    const bool hasDetail = rows.hasField(QStringLiteral("DETALHE"));
    for (rows.first(); !rows.eof(); rows.next()) {
        DayDocument document;
        document.motivo = rows.field(QStringLiteral("MOTIVO")).isNull() ? QString()
                                                                      : rows.field(QStringLiteral("MOTIVO")).asString();
        if (document.motivo == kFilterReason)
            continue; // the user's own choice: not the map's to account for
        document.documento = rows.field(QStringLiteral("DOCUMENTO")).asString();
        document.detalhe = hasDetail ? rows.field(QStringLiteral("DETALHE")).asString() : QString();
        document.produto = rows.field(QStringLiteral("PRODUTO")).asString();
        document.grams = grams(rows.field(QStringLiteral("QUANTIDADE")));
        document.heads = hasHeads ? rows.field(QStringLiteral("CABECAS")).asInteger() : 0;
        document.adjustment = hasAdjustments && rows.field(QStringLiteral("AJUSTE")).asInteger() != 0;
        document.rule = document.adjustment || (hasRules && rows.field(QStringLiteral("REGRA")).asInteger() != 0);
        const QString documentKey = keyOf(rows, key);
        const auto row = std::find_if(day.rows.begin(), day.rows.end(),
                                      [&](const CheckedRow& r) { return r.key == documentKey; });
        if (row != day.rows.end())
            row->documents.push_back(document);
        else if (document.onMap() || document.adjustment)
            // A document the map should show, under no row of it.
            rowFor(day.rows, documentKey).documents.push_back(document);
        else
            day.leftOut.push_back(document);
    }
}

// The stock map's documents: the day's rows of the maps it nets, signed,
// and its own rule, a date's net below zero printed as zero. A source row's
// date is its own date column, as the stock map files it.
void readStockDocuments(const MapStep& stock, QStringList key, CheckedMapDay& day)
{
    for (MapStep* source : stock.inputs()) {
        const MapStep::StockSource how = source->stockSource().value();
        key.front() = how.dateColumn;
        Query& rows = source->query();
        for (rows.first(); !rows.eof(); rows.next()) {
            DayDocument document;
            document.documento = source->report().printerDocumentName;
            document.detalhe = printedRow(rows, QStringLiteral("QUANTIDADE"), QString());
            document.grams = how.sign < 0 ? -grams(rows.field(QStringLiteral("QUANTIDADE")))
                                          : grams(rows.field(QStringLiteral("QUANTIDADE")));
            // The stock map files an empty number as 0.
            rowFor(day.rows, keyOf(rows, key, QStringLiteral("0"))).documents.push_back(document);
        }
    }
    for (CheckedRow& row : day.rows) {
        const Grams net = row.documented();
        if (net < 0 && row.figure == 0) {
            DayDocument cut;
            cut.documento = kStockCutRule;
            cut.motivo = kStockCutRule;
            cut.grams = net;
            cut.adjustment = true;
            cut.rule = true;
            row.documents.push_back(cut);
        }
    }
}

} // namespace

Grams CheckedRow::documented() const
{
    Grams sum = 0;
    for (const DayDocument& document : documents) {
        if (document.adjustment)
            sum -= document.grams;
        else if (document.onMap())
            sum += document.grams;
    }
    return sum;
}

long long CheckedRow::documentedHeads() const
{
    long long sum = 0;
    for (const DayDocument& document : documents)
        if (!document.adjustment && document.onMap())
            sum += document.heads;
    return sum;
}

QStringList CheckedRow::rules() const
{
    QStringList names;
    if (repeats)
        names << kRepeatRule;
    for (const DayDocument& document : documents)
        if (document.adjustment && !names.contains(document.motivo))
            names << document.motivo;
    return names;
}

int CheckedMapDay::findings() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CheckedRow& row) { return !row.ties(); }));
}

bool checksDays(const MapStep& step)
{
    return step.hasCoverage() || !step.inputs().empty();
}

void ConferenciaDias::run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
                          const QList<QDate>& days)
{
    m_results.clear();
    m_days = days;
    std::sort(m_days.begin(), m_days.end());
    // The chosen maps and those they read, in the driver's order: a map's
    // inputs come before it.
    std::set<const MapStep*> needed;
    for (MapStep* step : steps) {
        if (!chosen.contains(step->name()) || !checksDays(*step))
            continue;
        needed.insert(step);
        for (MapStep* input : step->inputs())
            needed.insert(input);
    }
    std::vector<MapStep*> ordered;
    for (MapStep* step : steps)
        if (needed.count(step))
            ordered.push_back(step);
    for (const QDate& day : m_days) {
        MapFilters dayFilters = filters;
        dayFilters.dataInicial = day;
        dayFilters.dataFinal = day;
        for (MapStep* step : ordered) {
            step->prepare(dayFilters);
            if (chosen.contains(step->name()))
                m_results.push_back(check(*step, dayFilters));
        }
    }
}

CheckedMapDay ConferenciaDias::check(MapStep& step, const MapFilters& dayFilters)
{
    CheckedMapDay day;
    day.day = dayFilters.dataInicial;
    day.map = step.name();
    day.title = step.report().printerDocumentName;
    day.countsHeads = !step.headsColumn().isEmpty();
    day.rows = readPrintedRows(step);
    if (mapRead)
        mapRead(day.day, day.map);
    const QStringList key = step.rowKey();
    if (step.hasCoverage()) {
        Query rows;
        step.openCoverage(rows, dayFilters);
        readCoverageDocuments(rows, key, day);
    } else {
        readStockDocuments(step, key, day);
    }
    return day;
}

int ConferenciaDias::findings() const
{
    int count = 0;
    for (const CheckedMapDay& day : m_results)
        count += day.findings();
    return count;
}

} // namespace pcp063
