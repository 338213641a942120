#include "audit/ConferenciaDias.h"

#include <algorithm>
#include <map>
#include <set>

#include "audit/PareamentoLinhas.h"
#include "audit/SorteioDias.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/ValueText.h"
#include "driver/MapRun.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/ParametrosFiltros.h"
#include "maps/Recontagem.h"
#include "report/DisplayFormat.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

std::vector<RecountColumn> columnsOf(const RecountDesign& design)
{
    std::vector<RecountColumn> columns = design.labels;
    columns.insert(columns.end(), design.sums.begin(), design.sums.end());
    columns.insert(columns.end(), design.latest.begin(), design.latest.end());
    return columns;
}

int indexOf(const std::vector<RecountColumn>& columns, const QString& name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// A number as a value: "12", "12.0" and "12.000" alike.
QString numberText(const QString& raw)
{
    QString text = raw.trimmed();
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QDate dayOf(const Field& field)
{
    return field.isNull() ? QDate() : field.asDateTime().date();
}

QString weightText(Grams grams)
{
    return weightNumber(grams);
}

// A field as the map prints it.
QString valueText(const Field& field, ColumnKind kind)
{
    if (field.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Text:
        return field.asString();
    case ColumnKind::Number:
        return numberText(field.asString());
    case ColumnKind::Date:
        return dayText(dayOf(field));
    case ColumnKind::Weight:
        return weightText(grams(field));
    case ColumnKind::Count:
        return countText(grams(field) / 1000);
    }
    return QString();
}

// One row, of the map or of the recount: its values as printed, column by
// column of the design.
struct Row {
    QStringList values;
    std::vector<Grams> sums;     // of the design's sums, while they add up
    std::vector<bool> summed;    // a sum had a value: none prints blank, as the map
    // Of the design's latest dates, to the second: the stock map files a
    // row under its source's latest date and time.
    std::vector<QDateTime> latest;
    long long documents = 0;
    QStringList rules;
    QString labelKey;            // the labels' values: the recount's row

    QString text(const std::vector<RecountColumn>& columns) const
    {
        QStringList parts;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!values[i].isEmpty())
                parts << recountCaption(columns[i]) + QStringLiteral(": ") + values[i];
        return parts.join(QStringLiteral(" · "));
    }
};

QString joinKey(const QStringList& values)
{
    return values.join(QChar(0x1f));
}

// The map's printed rows, as the design reads them.
std::vector<Row> readMapRows(Query& query, const RecountDesign& design)
{
    const std::vector<RecountColumn> columns = columnsOf(design);
    std::vector<Row> rows;
    for (query.first(); !query.eof(); query.next()) {
        Row row;
        for (const RecountColumn& column : columns)
            row.values << valueText(query.field(column.name), column.kind);
        for (const RecountColumn& column : design.sums)
            row.sums.push_back(grams(query.field(column.name)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The recount's rows: its documents on the map grouped by the labels.
// Each statement row already sums one label set's documents of one day.
struct Recount {
    std::vector<Row> rows;
    std::map<QString, std::size_t> byLabels;
    std::set<QDate> days; // with documents, on the map or left out by a rule
    // The documents of the checked days, by the labels of their row.
    std::vector<std::pair<QString, CheckedDocument>> listed;
    bool listing = false; // `listed` has been read
    // Per day and reason, the documents the map's rules leave out.
    struct LeftOut {
        long long count = 0;
        Grams grams = 0;
    };
    std::map<std::pair<QDate, QString>, LeftOut> leftOut;
};

// The recount's statements wrap its documents as the CTE `documento`:
// their totals per label set, day, reason and rule, for every day; and the
// documents of the checked days one by one, but for a reason that leaves
// out more than `kListedPerReason` of a day's, which the totals tell as one
// line. Both give the same columns, `listado` telling them apart, so that
// with the days known beforehand one statement reads the documents once.
constexpr int kListedPerReason = 20;

QString totalsBranch(const RecountDesign& design)
{
    QStringList select;
    QStringList group;
    for (const RecountColumn& column : design.labels) {
        select << column.name;
        group << column.name;
    }
    for (const RecountColumn& column : design.sums)
        select << QStringLiteral("SUM(%1) AS %1").arg(column.name);
    for (const RecountColumn& column : design.latest)
        select << QStringLiteral("MAX(%1) AS %1").arg(column.name);
    select << QStringLiteral("dia") << QStringLiteral("motivo") << QStringLiteral("regra")
           << QStringLiteral("COUNT(*) AS documentos") << QStringLiteral("CAST(NULL AS text) AS documento")
           << QStringLiteral("CAST(NULL AS text) AS detalhe") << QStringLiteral("0 AS listado");
    group << QStringLiteral("dia") << QStringLiteral("motivo") << QStringLiteral("regra");
    return QStringLiteral("SELECT %1\n  FROM documento\n GROUP BY %2")
        .arg(select.join(QStringLiteral(", ")), group.join(QStringLiteral(", ")));
}

QString listingBranch(const RecountDesign& design)
{
    QStringList select;
    for (const auto* columns : {&design.labels, &design.sums, &design.latest})
        for (const RecountColumn& column : *columns)
            select << column.name;
    select << QStringLiteral("dia") << QStringLiteral("motivo") << QStringLiteral("regra")
           << QStringLiteral("1 AS documentos") << QStringLiteral("CAST(documento AS text) AS documento")
           << QStringLiteral("CAST(detalhe AS text) AS detalhe") << QStringLiteral("1 AS listado");
    return QStringLiteral("SELECT %1\n  FROM (SELECT d.*, COUNT(*) OVER (PARTITION BY CAST(d.dia AS date), d.motivo) "
                          "AS do_motivo\n          FROM documento d\n         WHERE CAST(d.dia AS date) = ANY "
                          "(CAST(string_to_array(:dias, ',') AS date[]))) d\n WHERE d.motivo IS NULL OR d.do_motivo <= %2")
        .arg(select.join(QStringLiteral(", ")))
        .arg(kListedPerReason);
}

QString totalsStatement(const RecountDesign& design, const QString& documents)
{
    return QStringLiteral("WITH documento AS (\n%1\n)\n%2").arg(documents, totalsBranch(design));
}

QString listingStatement(const RecountDesign& design, const QString& documents)
{
    return QStringLiteral("WITH documento AS (\n%1\n)\n%2").arg(documents, listingBranch(design));
}

QString totalsAndListingStatement(const RecountDesign& design, const QString& documents)
{
    return QStringLiteral("WITH documento AS MATERIALIZED (\n%1\n)\n%2\nUNION ALL\n%3")
        .arg(documents, totalsBranch(design), listingBranch(design));
}

Row& recountRow(Recount& recount, const QStringList& labels, std::size_t sums, std::size_t latest)
{
    const QString key = joinKey(labels);
    const auto found = recount.byLabels.find(key);
    if (found != recount.byLabels.end())
        return recount.rows[found->second];
    Row row;
    row.values = labels;
    row.sums.assign(sums, 0);
    row.summed.assign(sums, false);
    row.latest.assign(latest, QDateTime());
    row.labelKey = key;
    recount.byLabels.emplace(key, recount.rows.size());
    recount.rows.push_back(std::move(row));
    return recount.rows.back();
}

// The values of the sums and dates, once every document is in.
void settle(Row& row, const RecountDesign& design)
{
    row.values = row.values.mid(0, static_cast<qsizetype>(design.labels.size()));
    for (std::size_t i = 0; i < design.sums.size(); ++i) {
        if (i < row.summed.size() && !row.summed[i])
            row.values << QString();
        else
            row.values << (design.sums[i].kind == ColumnKind::Count ? QString::number(row.sums[i] / 1000)
                                                                    : weightText(row.sums[i]));
    }
    for (const QDateTime& time : row.latest)
        row.values << dayText(time.date());
}

// The columns of a recount's result, found once by name: a month's
// documents are many, and a lookup by name compares every column's.
struct RecountColumns {
    RecountColumns(const Query& query, const RecountDesign& design, const QString& map)
    {
        const QStringList names = query.fieldNames();
        const auto at = [&](const QString& name) {
            for (int i = 0; i < names.size(); ++i)
                if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            throw DatabaseError(QStringLiteral("The recount of %1 has no column %2").arg(map, name));
        };
        for (const RecountColumn& column : design.labels)
            labels.push_back(at(column.name));
        for (const RecountColumn& column : design.sums)
            sums.push_back(at(column.name));
        for (const RecountColumn& column : design.latest)
            latest.push_back(at(column.name));
        dia = at(QStringLiteral("dia"));
        motivo = at(QStringLiteral("motivo"));
        regra = at(QStringLiteral("regra"));
        documentos = at(QStringLiteral("documentos"));
        documento = at(QStringLiteral("documento"));
        detalhe = at(QStringLiteral("detalhe"));
        listado = at(QStringLiteral("listado"));
    }
    std::vector<int> labels, sums, latest;
    int dia, motivo, regra, documentos, documento, detalhe, listado;
};

CheckedDocument readDocument(const Query& query, const RecountDesign& design, const RecountColumns& at);
QStringList labelsOf(const Query& query, const RecountDesign& design, const RecountColumns& at);

void readRecount(Query& query, const RecountDesign& design, const QString& map, Recount& recount)
{
    const RecountColumns at(query, design, map);
    const int weightIndex = indexOf(design.sums, QStringLiteral("QUANTIDADE"));
    const std::size_t weight = weightIndex < 0 ? 0 : static_cast<std::size_t>(weightIndex);
    for (query.first(); !query.eof(); query.next()) {
        if (query.field(at.listado).asInteger() != 0) {
            recount.listing = true;
            recount.listed.emplace_back(joinKey(labelsOf(query, design, at)), readDocument(query, design, at));
            continue;
        }
        const Field motivo = query.field(at.motivo);
        const QDate day = dayOf(query.field(at.dia));
        if (!motivo.isNull()) {
            if (motivo.asString() == kFilterReason)
                continue;
            recount.days.insert(day);
            Recount::LeftOut& left = recount.leftOut[{day, motivo.asString()}];
            left.count += query.field(at.documentos).asInteger();
            if (!design.sums.empty())
                left.grams += grams(query.field(at.sums[weight]));
            continue;
        }
        recount.days.insert(day);
        Row& row = recountRow(recount, labelsOf(query, design, at), design.sums.size(), design.latest.size());
        for (std::size_t i = 0; i < design.sums.size(); ++i) {
            const Field sum = query.field(at.sums[i]);
            row.sums[i] += grams(sum);
            row.summed[i] = row.summed[i] || !sum.isNull();
        }
        for (std::size_t i = 0; i < design.latest.size(); ++i) {
            const Field field = query.field(at.latest[i]);
            if (!field.isNull())
                row.latest[i] = std::max(row.latest[i], field.asDateTime());
        }
        row.documents += query.field(at.documentos).asInteger();
        const Field regra = query.field(at.regra);
        if (!regra.isNull() && !row.rules.contains(regra.asString()))
            row.rules << regra.asString();
    }
    for (Row& row : recount.rows)
        settle(row, design);
}

// The stock map's recount: the recounted rows of its sources, signed, per
// date and time (the source row's latest), category and SIF group; a net
// below zero is printed as zero by the map's rule.
struct StockSourceRows {
    QString title;
    const RecountDesign* design = nullptr;
    const Recount* recount = nullptr;
    QString dateColumn;
    int sign = 1;
};

struct StockRecount {
    Recount recount;
    std::map<QString, std::vector<CheckedDocument>> documents; // by labels
};

StockRecount recountStock(const RecountDesign& design, const std::vector<StockSourceRows>& sources)
{
    struct Net {
        QDateTime time;
        QString category, description, group, groupDescription, edible;
        Grams net = 0;
        long long documents = 0;
        std::vector<CheckedDocument> lines;
    };
    std::map<QString, Net> nets;
    for (const StockSourceRows& source : sources) {
        const std::vector<RecountColumn> columns = columnsOf(*source.design);
        const auto value = [&](const Row& row, const QString& name) {
            const int i = indexOf(columns, name);
            return i < 0 ? QString() : row.values[i];
        };
        const int weight = indexOf(source.design->sums, QStringLiteral("QUANTIDADE"));
        const int date = indexOf(source.design->latest, source.dateColumn);
        for (const Row& row : source.recount->rows) {
            const QDateTime time = date < 0 ? QDateTime() : row.latest[date];
            // The stock map files an empty number as 0.
            const auto number = [&](const QString& name) {
                const QString text = value(row, name);
                return text.isEmpty() ? QStringLiteral("0") : text;
            };
            const QString category = number(QStringLiteral("ID_CATEGORIA_SIF"));
            const QString group = number(QStringLiteral("CODIGO_INSPECAO"));
            Net& net = nets[joinKey({time.toString(Qt::ISODate), category, group})];
            net.time = time;
            net.category = category;
            net.group = group;
            net.description = std::max(net.description, value(row, QStringLiteral("DESCRICAO")));
            net.groupDescription = std::max(net.groupDescription, value(row, QStringLiteral("DESC_SIF")));
            net.edible = std::max(net.edible, value(row, QStringLiteral("COMESTIVEL")));
            const Grams grams = source.sign * row.sums[weight];
            net.net += grams;
            net.documents += row.documents;
            CheckedDocument line;
            line.documento = source.title;
            line.detalhe = row.text(columns);
            line.dia = time.date();
            line.grams = grams;
            net.lines.push_back(line);
        }
    }
    // One row per date and time, category and group, as the map files
    // them: two of one day are two rows of the map too.
    StockRecount stock;
    for (auto& [key, net] : nets) {
        Row row;
        row.values = {dayText(net.time.date()), net.category, net.description, net.group, net.groupDescription,
                      net.edible};
        row.sums = {std::max<Grams>(net.net, 0)};
        row.documents = net.documents;
        row.labelKey = key;
        stock.recount.days.insert(net.time.date());
        if (net.net < 0) {
            row.rules << design.cutRule;
            CheckedDocument cut;
            cut.documento = design.cutRule;
            cut.regra = design.cutRule;
            cut.dia = net.time.date();
            cut.grams = -net.net;
            net.lines.push_back(cut);
        }
        settle(row, design);
        stock.documents[key] = std::move(net.lines);
        stock.recount.byLabels.emplace(key, stock.recount.rows.size());
        stock.recount.rows.push_back(std::move(row));
    }
    return stock;
}

// Pairs the map's rows with the recount's: first those equal in every
// printed value, then those of the same labels, then those of the same
// `pairBy` columns, each pair in the order of its values; what is left
// has no partner.
std::vector<std::pair<const Row*, const Row*>> pairRows(const std::vector<const Row*>& printed,
                                                        const std::vector<const Row*>& recounted,
                                                        const RecountDesign& design)
{
    const std::vector<RecountColumn> columns = columnsOf(design);
    std::vector<int> pairColumns;
    for (const QString& name : design.pairBy)
        pairColumns.push_back(indexOf(columns, name));
    const qsizetype labelCount = static_cast<qsizetype>(design.labels.size());
    const std::function<QString(const Row&)> keys[] = {
        [](const Row& row) { return joinKey(row.values); },
        [labelCount](const Row& row) { return joinKey(row.values.mid(0, labelCount)); },
        [&pairColumns](const Row& row) {
            QStringList values;
            for (int i : pairColumns)
                values << (i < 0 ? QString() : row.values[i]);
            return joinKey(values);
        },
    };
    std::vector<const Row*> map = printed;
    std::vector<const Row*> recount = recounted;
    const auto byValues = [](const Row* a, const Row* b) { return a->values < b->values; };
    std::sort(map.begin(), map.end(), byValues);
    std::sort(recount.begin(), recount.end(), byValues);
    std::vector<std::pair<const Row*, const Row*>> pairs;
    const auto rowAt = [](const std::vector<const Row*>& rows, std::size_t i) {
        return i == RowPair::npos ? nullptr : rows[i];
    };
    for (const RowPair& pair : pairInPasses(map.size(), recount.size(), 3, [&](PairingSide side, std::size_t i, int pass) {
             return keys[pass](side == PairingSide::Left ? *map[i] : *recount[i]);
         }))
        pairs.emplace_back(rowAt(map, pair.left), rowAt(recount, pair.right));
    return pairs;
}

CheckedDocument readDocument(const Query& query, const RecountDesign& design, const RecountColumns& at)
{
    CheckedDocument document;
    const auto text = [&](int column) {
        const Field field = query.field(column);
        return field.isNull() ? QString() : field.asString();
    };
    document.documento = text(at.documento);
    document.detalhe = text(at.detalhe);
    document.dia = dayOf(query.field(at.dia));
    document.motivo = text(at.motivo);
    document.regra = text(at.regra);
    for (std::size_t i = 0; i < design.sums.size(); ++i) {
        const RecountColumn& column = design.sums[i];
        if (column.kind == ColumnKind::Count && document.heads == 0 && column.name == QStringLiteral("QUANTIDADE"))
            document.heads = grams(query.field(at.sums[i])) / 1000;
        else if (column.kind == ColumnKind::Weight && document.grams == 0)
            document.grams = grams(query.field(at.sums[i]));
    }
    return document;
}

QStringList labelsOf(const Query& query, const RecountDesign& design, const RecountColumns& at)
{
    QStringList labels;
    for (std::size_t i = 0; i < design.labels.size(); ++i)
        labels << valueText(query.field(at.labels[i]), design.labels[i].kind);
    return labels;
}

QList<QDate> sorted(QList<QDate> days)
{
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

QString daysParameter(const QList<QDate>& days)
{
    QStringList texts;
    for (const QDate& day : days)
        texts << day.toString(Qt::ISODate);
    return texts.join(u',');
}

// The days of a recount's documents, whether the map shows them or its
// rules leave them out, each with its reason.
QString daysStatement(const QString& documents)
{
    return QStringLiteral("WITH documento AS (\n%1\n)\nSELECT CAST(dia AS date) AS dia, motivo\n  FROM documento\n GROUP BY 1, 2")
        .arg(documents);
}

} // namespace

int CheckedMap::findings() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CheckedRow& row) { return !row.ties(); }));
}

bool checksDays(const MapStep& step)
{
    return step.recount() != nullptr;
}

namespace {

// A map that nets the recounts of the maps it reads (the stock map) has no
// documents of its own to recount.
bool netsInputs(const MapStep* step)
{
    return !step->inputs().empty();
}

// The chosen maps the check can check and those they read, in the
// driver's order: a map's inputs come before it.
std::vector<MapStep*> checkedSteps(const std::vector<MapStep*>& steps, const QStringList& chosen)
{
    std::vector<MapStep*> checked;
    for (MapStep* step : steps)
        if (chosen.contains(step->name()) && checksDays(*step))
            checked.push_back(step);
    return preparationOrder(steps, checked);
}

} // namespace

QList<QDate> daysWithDocuments(const std::vector<MapStep*>& steps, const QStringList& chosen,
                               const MapFilters& filters)
{
    std::set<QDate> days;
    for (MapStep* step : checkedSteps(steps, chosen)) {
        if (netsInputs(step))
            continue; // the stock map: its days are its sources'
        Query query;
        query.setSqlText(daysStatement(step->recount()->documents));
        query.setWithoutJit(true);
        bindFilterParameters(query, filters);
        query.open();
        query.fetchAll();
        for (query.first(); !query.eof(); query.next()) {
            const Field motivo = query.field(QStringLiteral("motivo"));
            if (!motivo.isNull() && motivo.asString() == kFilterReason)
                continue;
            const QDate day = dayOf(query.field(QStringLiteral("dia")));
            if (day >= filters.dataInicial && day <= filters.dataFinal)
                days.insert(day);
        }
    }
    return QList<QDate>(days.begin(), days.end());
}

// One run of the check: its steps in order, each told to `progress`.
class ConferenciaDias::Run {
public:
    Run(ConferenciaDias& check, const std::vector<MapStep*>& steps, const QStringList& chosen,
        const MapFilters& filters)
        : m_check(check), m_filters(filters)
    {
        m_steps = checkedSteps(steps, chosen);
        for (MapStep* step : m_steps)
            if (chosen.contains(step->name()))
                m_chosen.push_back(step);
        // Each map runs, each but the stock map is recounted, and each
        // chosen one but the stock map lists its documents and its records
        // that disagree.
        const auto notStock = [](const MapStep* step) { return !netsInputs(step); };
        m_total = static_cast<int>(m_steps.size() + std::count_if(m_steps.begin(), m_steps.end(), notStock) +
                                   2 * std::count_if(m_chosen.begin(), m_chosen.end(), notStock));
    }

    void run(const DayChoice& choice)
    {
        for (MapStep* step : m_steps) {
            tell(step, QStringLiteral("o mapa"));
            step->prepare(m_filters);
            if (isChosen(step))
                m_printed[step] = readMapRows(step->query(), *step->recount());
        }
        for (MapStep* step : m_steps)
            if (!netsInputs(step))
                recount(step, choice);
        for (MapStep* step : m_chosen)
            if (netsInputs(step))
                recountStockOf(step);
        m_check.m_daysWithDocuments = daysWithDocuments();
        m_check.m_days = chooseDays(choice);
        for (MapStep* step : m_chosen)
            m_check.m_results.push_back(tie(step));
    }

private:
    bool isChosen(const MapStep* step) const
    {
        return std::find(m_chosen.begin(), m_chosen.end(), step) != m_chosen.end();
    }

    void tell(MapStep* step, const QString& what)
    {
        if (m_check.progress)
            m_check.progress(step->report().printerDocumentName + QStringLiteral(": ") + what, m_done, m_total);
        ++m_done;
    }

    QString statementOf(const MapStep* step, const QString& sql) const
    {
        return m_check.editRecount ? m_check.editRecount(step->name(), sql) : sql;
    }

    void open(Query& query, const QString& sql, const QString& days = QString())
    {
        query.close();
        query.setSqlText(sql);
        query.setWithoutJit(true);
        bindFilterParameters(query, m_filters, days);
        query.open();
        query.fetchAll();
    }

    // With the days known beforehand, one statement reads the documents
    // once for the totals and the listing; a draw waits for the totals.
    void recount(MapStep* step, const DayChoice& choice)
    {
        const RecountDesign* design = step->recount();
        if (!design)
            return;
        tell(step, QStringLiteral("recontagem dos documentos"));
        const QString documents = statementOf(step, design->documents);
        Query query;
        if (choice.drawn() || !isChosen(step))
            open(query, totalsStatement(*design, documents));
        else
            open(query, totalsAndListingStatement(*design, documents), daysParameter(sorted(choice.days)));
        readRecount(query, *design, step->name(), m_recounts[step]);
    }

    void recountStockOf(MapStep* stock)
    {
        std::vector<StockSourceRows> sources;
        for (MapStep* input : stock->inputs()) {
            const auto how = input->stockSource();
            if (!how || !m_recounts.count(input))
                continue;
            sources.push_back({input->report().printerDocumentName, input->recount(), &m_recounts[input],
                               how->dateColumn, how->sign < 0 ? -1 : 1});
        }
        StockRecount stock_ = recountStock(*stock->recount(), sources);
        // Its days with documents are its sources'.
        for (const StockSourceRows& source : sources)
            stock_.recount.days.insert(source.recount->days.begin(), source.recount->days.end());
        m_recounts[stock] = std::move(stock_.recount);
        m_stockDocuments = std::move(stock_.documents);
    }

    QList<QDate> daysWithDocuments() const
    {
        std::set<QDate> days;
        for (const MapStep* step : m_chosen) {
            const auto found = m_recounts.find(step);
            if (found != m_recounts.end())
                days.insert(found->second.days.begin(), found->second.days.end());
        }
        days.erase(QDate());
        QList<QDate> list;
        for (const QDate& day : days)
            if (day >= m_filters.dataInicial && day <= m_filters.dataFinal)
                list << day;
        return list;
    }

    QList<QDate> chooseDays(const DayChoice& choice) const
    {
        if (!choice.drawn())
            return sorted(choice.days);
        const QList<QDate>& pool = m_check.m_daysWithDocuments;
        if (choice.count > pool.size())
            throw DayChoiceError(
                pool.isEmpty()
                    ? QStringLiteral("Conferência de Dias - Nenhum dia do período tem documentos dos mapas escolhidos!")
                    : QStringLiteral("Conferência de Dias - Só %1 %2 do período %3 documentos dos mapas escolhidos; "
                                     "não há como sortear %4.")
                          .arg(pool.size())
                          .arg(pool.size() == 1 ? QStringLiteral("dia") : QStringLiteral("dias"),
                               pool.size() == 1 ? QStringLiteral("tem") : QStringLiteral("têm"))
                          .arg(choice.count));
        return drawDays(pool, choice.count, choice.seed);
    }

    CheckedMap tie(MapStep* step)
    {
        const RecountDesign& design = *step->recount();
        const std::vector<RecountColumn> columns = columnsOf(design);
        CheckedMap checked;
        checked.map = step->name();
        checked.netted = netsInputs(step);
        checked.title = step->report().printerDocumentName;
        checked.countsHeads = std::any_of(design.sums.begin(), design.sums.end(),
                                          [](const RecountColumn& c) { return c.kind == ColumnKind::Count; });
        checked.perDay = !design.dayColumn.isEmpty();
        const int dayColumn = checked.perDay ? indexOf(columns, design.dayColumn) : -1;
        QStringList checkedDays;
        for (const QDate& day : m_check.m_days)
            checkedDays << dayText(day);
        const auto onCheckedDay = [&](const Row& row) { return dayColumn < 0 || checkedDays.contains(row.values[dayColumn]); };

        std::vector<const Row*> printed;
        for (const Row& row : m_printed[step])
            if (onCheckedDay(row))
                printed.push_back(&row);
        const Recount& recount = m_recounts[step];
        std::vector<const Row*> recounted;
        for (const Row& row : recount.rows)
            if (onCheckedDay(row))
                recounted.push_back(&row);

        const auto weight = std::find_if(design.sums.begin(), design.sums.end(),
                                         [](const RecountColumn& c) { return c.kind == ColumnKind::Weight; }) -
                            design.sums.begin();
        std::map<QString, std::size_t> rowOfLabels;
        for (const auto& [mapRow, recountRow] : pairRows(printed, recounted, design)) {
            CheckedRow row;
            if (mapRow) {
                row.printed = mapRow->text(columns);
                row.mapRow = static_cast<int>(mapRow - m_printed[step].data());
            }
            if (recountRow) {
                row.recounted = recountRow->text(columns);
                row.documentCount = recountRow->documents;
                row.rules = recountRow->rules;
                rowOfLabels[recountRow->labelKey] = checked.rows.size();
            }
            const Row& shown = mapRow ? *mapRow : *recountRow;
            if (dayColumn >= 0)
                row.day = dayFromText(shown.values[dayColumn]);
            if (weight < static_cast<long>(shown.sums.size()))
                row.figure = shown.sums[weight];
            if (mapRow && recountRow)
                for (std::size_t i = 0; i < columns.size(); ++i)
                    if (mapRow->values[i] != recountRow->values[i])
                        row.differences.push_back({recountCaption(columns[i]), mapRow->values[i], recountRow->values[i]});
            checked.rows.push_back(std::move(row));
        }
        // Day by day, and on each day (or in the period) the rows that do
        // not tie first: those are what the reader is looking for.
        std::vector<std::size_t> order(checked.rows.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const CheckedRow& x = checked.rows[a];
            const CheckedRow& y = checked.rows[b];
            if (x.day != y.day)
                return x.day < y.day;
            return !x.ties() && y.ties();
        });
        std::vector<CheckedRow> sorted;
        std::map<std::size_t, std::size_t> moved;
        for (std::size_t i : order) {
            moved[i] = sorted.size();
            sorted.push_back(std::move(checked.rows[i]));
        }
        checked.rows = std::move(sorted);
        for (auto& [labels, index] : rowOfLabels)
            index = moved[index];
        if (checked.netted) {
            for (auto& [labels, lines] : m_stockDocuments) {
                const auto found = rowOfLabels.find(labels);
                if (found != rowOfLabels.end())
                    checked.rows[found->second].documents = lines;
            }
        } else {
            listDocuments(step, design, checked, rowOfLabels);
            listDisagreements(step, design, checked);
        }
        return checked;
    }

    void listDocuments(MapStep* step, const RecountDesign& design, CheckedMap& checked,
                       const std::map<QString, std::size_t>& rowOfLabels)
    {
        tell(step, QStringLiteral("documentos dos dias conferidos"));
        if (m_check.m_days.isEmpty())
            return;
        Recount& recount = m_recounts[step];
        if (!recount.listing) {
            Query query;
            open(query, listingStatement(design, statementOf(step, design.documents)), daysParameter(m_check.m_days));
            const RecountColumns at(query, design, step->name());
            for (query.first(); !query.eof(); query.next())
                recount.listed.emplace_back(joinKey(labelsOf(query, design, at)), readDocument(query, design, at));
        }
        for (auto& [labels, document] : recount.listed) {
            if (document.motivo == kFilterReason)
                continue; // the user's own choice: not the map's to account for
            if (!document.onMap()) {
                checked.leftOut.push_back(std::move(document));
                continue;
            }
            const auto row = rowOfLabels.find(labels);
            if (row != rowOfLabels.end())
                checked.rows[row->second].documents.push_back(std::move(document));
        }
        listEveryDocumentOfRowsThatDoNotTie(step, design, checked, rowOfLabels);
        // A reason that leaves out many of a day's documents is one line.
        for (const auto& [dayAndReason, left] : recount.leftOut) {
            if (left.count <= kListedPerReason || !m_check.m_days.contains(dayAndReason.first))
                continue;
            CheckedDocument folded;
            folded.documento = QStringLiteral("%1 documentos").arg(left.count);
            folded.dia = dayAndReason.first;
            folded.motivo = dayAndReason.second;
            folded.grams = left.grams;
            checked.leftOut.push_back(folded);
        }
        std::stable_sort(checked.leftOut.begin(), checked.leftOut.end(),
                         [](const CheckedDocument& a, const CheckedDocument& b) { return a.dia < b.dia; });
    }

    // A row that does not tie lists every document of its, not only those
    // of the checked days: they are what the plant must look at.
    void listEveryDocumentOfRowsThatDoNotTie(MapStep* step, const RecountDesign& design, CheckedMap& checked,
                                             const std::map<QString, std::size_t>& rowOfLabels)
    {
        if (checked.perDay)
            return; // its rows are of the checked days: listed whole already
        std::map<QString, std::size_t> wanted;
        for (const auto& [labels, index] : rowOfLabels) {
            const CheckedRow& row = checked.rows[index];
            if (!row.ties() && row.documentCount > static_cast<long long>(row.documents.size()))
                wanted.emplace(labels, index);
        }
        if (wanted.empty())
            return;
        QList<QDate> period;
        for (QDate day = m_filters.dataInicial; day.isValid() && day <= m_filters.dataFinal; day = day.addDays(1))
            if (!m_check.m_days.contains(day))
                period << day;
        Query query;
        open(query, listingStatement(design, statementOf(step, design.documents)), daysParameter(period));
        const RecountColumns at(query, design, step->name());
        for (query.first(); !query.eof(); query.next()) {
            if (!query.field(at.motivo).isNull())
                continue;
            const auto row = wanted.find(joinKey(labelsOf(query, design, at)));
            if (row != wanted.end())
                checked.rows[row->second].documents.push_back(readDocument(query, design, at));
        }
        for (const auto& [labels, index] : wanted) {
            std::vector<CheckedDocument>& documents = checked.rows[index].documents;
            std::stable_sort(documents.begin(), documents.end(),
                             [](const CheckedDocument& a, const CheckedDocument& b) { return a.dia < b.dia; });
        }
    }

    void listDisagreements(MapStep* step, const RecountDesign& design, CheckedMap& checked)
    {
        tell(step, QStringLiteral("documentos que divergem entre si"));
        if (design.disagreements.isEmpty())
            return;
        Query query;
        open(query, design.disagreements);
        for (query.first(); !query.eof(); query.next())
            checked.disagreements.push_back({query.field(QStringLiteral("documento")).asString(),
                                             dayOf(query.field(QStringLiteral("dia"))),
                                             query.field(QStringLiteral("texto")).asString()});
    }

    ConferenciaDias& m_check;
    const MapFilters& m_filters;
    std::vector<MapStep*> m_steps;
    std::vector<MapStep*> m_chosen;
    std::map<const MapStep*, std::vector<Row>> m_printed;
    std::map<const MapStep*, Recount> m_recounts;
    std::map<QString, std::vector<CheckedDocument>> m_stockDocuments;
    int m_done = 0;
    int m_total = 0;
};

void ConferenciaDias::run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
                          const DayChoice& choice)
{
    m_results.clear();
    m_days.clear();
    m_daysWithDocuments.clear();
    Run(*this, steps, chosen, filters).run(choice);
}

int ConferenciaDias::findings() const
{
    int count = 0;
    for (const CheckedMap& map : m_results)
        count += map.findings();
    return count;
}

} // namespace pcp063
