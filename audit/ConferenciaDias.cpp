#include "audit/ConferenciaDias.h"

#include <algorithm>
#include <map>
#include <set>

#include <QHash>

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
    columns.insert(columns.end(), design.marks.begin(), design.marks.end());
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
    // Zeros are cut only behind a point: "12.500" becomes "12.5" and "12.000" becomes "12", while
    // "100" stays as it is.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// A date or moment of the server, read once per text: a month's documents
// share few of them, and each reading of a local time asks the system's
// time zone again.
QDateTime momentOf(const Field& field)
{
    if (field.isNull())
        return QDateTime();
    static QHash<QString, QDateTime> read;
    const QString text = field.asString();
    const auto found = read.constFind(text);
    if (found != read.constEnd())
        return *found;
    if (read.size() > 100000)
        read.clear();
    return *read.insert(text, field.asDateTime());
}

QDate dayOf(const Field& field)
{
    return momentOf(field).date();
}

// The day of a printed date, with or without its time.
QDate printedDay(const QString& text)
{
    const QDate day = dayFromText(text);
    return day.isValid() ? day : momentFromText(text).date();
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
        return dayOrMomentText(momentOf(field));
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
    std::vector<QString> marks;  // of the design's marks: the highest of its documents'
    std::vector<Grams> totals;   // of the design's totals: its documents' shares
    long long documents = 0;
    QStringList rules;
    // Filled for recounted rows only. For the stock map it is the key of date and time, category
    // and group, not the printed labels.
    QString labelKey;            // the labels' values: the recount's row

    // `captions`: each column's, as `captionsOf` gives them.
    QString text(const QStringList& captions) const
    {
        QString written;
        for (qsizetype i = 0; i < captions.size(); ++i) {
            if (values[i].isEmpty())
                continue;
            if (!written.isEmpty())
                written += QStringLiteral(" · ");
            written += captions[i];
            written += values[i];
        }
        return written;
    }
};

// Each column's caption before its value in a row's text, worked out once
// for all the rows.
QStringList captionsOf(const std::vector<RecountColumn>& columns)
{
    QStringList captions;
    for (const RecountColumn& column : columns)
        captions << recountCaption(column) + QStringLiteral(": ");
    return captions;
}

QString joinKey(const QStringList& values)
{
    return values.join(QChar(0x1f));
}

// The map's printed rows, as the design reads them.
std::vector<Row> readMapRows(Query& query, const RecountDesign& design)
{
    const std::vector<RecountColumn> columns = columnsOf(design);
    std::vector<Row> rows;
    // Every printed row is kept, in the map's order, because tie turns a row's place in this
    // vector into CheckedRow::mapRow. Skipping or sorting rows here would point callers to the
    // wrong row.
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
    // `listed` holds every day of the period, not only the checked ones (a
    // draw, whose days the totals choose).
    bool wholePeriod = false;
    // Per day and reason, the documents the map's rules leave out.
    struct LeftOut {
        long long count = 0;
        Grams grams = 0;
    };
    std::map<std::pair<QDate, QString>, LeftOut> leftOut;
};

// The recount's statements wrap its documents as the CTE `documento`:
// their totals per label set, day, reason and rule, for every day; and the
// documents of the checked days (and those of no day, a register's
// products) one by one, but for a reason that leaves
// out more than `kListedPerReason` of a day's, which the totals tell as one
// line. Both give the same columns, `listado` telling them apart, so that
// one statement reads the documents once.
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
    for (const RecountColumn& column : design.marks)
        select << QStringLiteral("MAX(%1) AS %1").arg(column.name);
    for (const RecountTotal& total : design.totals)
        select << QStringLiteral("SUM(%1) AS %1").arg(total.share);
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
    for (const auto* columns : {&design.labels, &design.sums, &design.latest, &design.marks})
        for (const RecountColumn& column : *columns)
            select << column.name;
    for (const RecountTotal& total : design.totals)
        select << total.share;
    select << QStringLiteral("dia") << QStringLiteral("motivo") << QStringLiteral("regra")
           << QStringLiteral("1 AS documentos") << QStringLiteral("CAST(documento AS text) AS documento")
           << QStringLiteral("CAST(detalhe AS text) AS detalhe") << QStringLiteral("1 AS listado");
    // Only the documents left out are counted per day and reason: those on
    // the map, nearly all of them, are listed as they come, without the
    // sort a count over them would take. The days' list is read once, into
    // a hashed subquery: a text cast to a date depends on the session's
    // date style, so the server would otherwise parse the whole list again
    // for every document and walk it to compare.
    const QString listedDay = QStringLiteral(
        "(d.dia IS NULL OR CAST(d.dia AS date) IN "
        "(SELECT CAST(listado AS date) FROM unnest(string_to_array(:dias, ',')) AS listado))");
    return QStringLiteral("SELECT %1\n  FROM documento d\n WHERE d.motivo IS NULL AND %2\nUNION ALL\n"
                          "SELECT %1\n  FROM (SELECT d.*, COUNT(*) OVER (PARTITION BY CAST(d.dia AS date), d.motivo) "
                          "AS do_motivo\n          FROM documento d\n         WHERE d.motivo IS NOT NULL AND %2) d\n"
                          " WHERE d.do_motivo <= %3")
        .arg(select.join(QStringLiteral(", ")), listedDay)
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
    // MATERIALIZED has PostgreSQL compute documento once and serve both branches from it, rather
    // than work it into each branch.
    return QStringLiteral("WITH documento AS MATERIALIZED (\n%1\n)\n%2\nUNION ALL\n%3")
        .arg(documents, totalsBranch(design), listingBranch(design));
}

Row& recountRow(Recount& recount, const QStringList& labels, const QString& key, const RecountDesign& design)
{
    const auto found = recount.byLabels.find(key);
    if (found != recount.byLabels.end())
        return recount.rows[found->second];
    Row row;
    row.values = labels;
    row.sums.assign(design.sums.size(), 0);
    row.summed.assign(design.sums.size(), false);
    row.latest.assign(design.latest.size(), QDateTime());
    row.marks.assign(design.marks.size(), QString());
    row.totals.assign(design.totals.size(), 0);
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
        row.values << (time.isValid() ? dayOrMomentText(time) : QString());
    for (std::size_t i = 0; i < design.marks.size(); ++i)
        row.values << (i < row.marks.size() ? row.marks[i] : QString());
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
            throw DatabaseError(QStringLiteral("A recontagem de %1 não tem a coluna %2").arg(map, name));
        };
        for (const RecountColumn& column : design.labels)
            labels.push_back(at(column.name));
        for (const RecountColumn& column : design.sums)
            sums.push_back(at(column.name));
        for (const RecountColumn& column : design.latest)
            latest.push_back(at(column.name));
        for (const RecountColumn& column : design.marks)
            marks.push_back(at(column.name));
        for (const RecountTotal& total : design.totals)
            shares.push_back(at(total.share));
        dia = at(QStringLiteral("dia"));
        motivo = at(QStringLiteral("motivo"));
        regra = at(QStringLiteral("regra"));
        documentos = at(QStringLiteral("documentos"));
        documento = at(QStringLiteral("documento"));
        detalhe = at(QStringLiteral("detalhe"));
        listado = at(QStringLiteral("listado"));
    }
    std::vector<int> labels, sums, latest, marks, shares;
    int dia, motivo, regra, documentos, documento, detalhe, listado;
};

CheckedDocument readDocument(const Query& query, const RecountDesign& design, const RecountColumns& at);
QStringList labelsOf(const Query& query, const RecountDesign& design, const RecountColumns& at);

// The printed labels of a recount's rows and their key, by the server's
// texts of them: a month's documents share few label sets, and each
// printed date or number is worked out once per set, not per document.
class PrintedLabels {
public:
    PrintedLabels(const RecountDesign& design, const RecountColumns& at) : m_design(design), m_at(at) {}

    // Of the query's current row.
    const std::pair<QStringList, QString>& of(const Query& query)
    {
        m_raw.clear();
        for (int column : m_at.labels) {
            const Field field = query.field(column);
            // Each text after its length, a null apart from an empty text
            // (a length no text reaches).
            if (field.isNull()) {
                m_raw += QChar(0xffff);
                m_raw += QChar(0xffff);
            } else {
                const QString text = field.asString();
                m_raw += QChar(static_cast<char16_t>(text.size() & 0xffff));
                m_raw += QChar(static_cast<char16_t>((text.size() >> 16) & 0x7fff));
                m_raw += text;
            }
        }
        const auto found = m_printed.constFind(m_raw);
        if (found != m_printed.constEnd())
            return *found;
        QStringList labels = labelsOf(query, m_design, m_at);
        QString key = joinKey(labels);
        return *m_printed.insert(m_raw, {std::move(labels), std::move(key)});
    }

private:
    const RecountDesign& m_design;
    const RecountColumns& m_at;
    QString m_raw;
    QHash<QString, std::pair<QStringList, QString>> m_printed;
};

void readRecount(Query& query, const RecountDesign& design, const QString& map, Recount& recount)
{
    const RecountColumns at(query, design, map);
    const int weightIndex = indexOf(design.sums, QStringLiteral("QUANTIDADE"));
    const std::size_t weight = weightIndex < 0 ? 0 : static_cast<std::size_t>(weightIndex);
    PrintedLabels printed(design, at);
    for (query.first(); !query.eof(); query.next()) {
        if (query.field(at.listado).asInteger() != 0) {
            recount.listed.emplace_back(printed.of(query).second, readDocument(query, design, at));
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
        const auto& [labels, key] = printed.of(query);
        Row& row = recountRow(recount, labels, key, design);
        for (std::size_t i = 0; i < design.sums.size(); ++i) {
            const Field sum = query.field(at.sums[i]);
            row.sums[i] += grams(sum);
            row.summed[i] = row.summed[i] || !sum.isNull();
        }
        for (std::size_t i = 0; i < design.latest.size(); ++i) {
            const Field field = query.field(at.latest[i]);
            if (!field.isNull())
                row.latest[i] = std::max(row.latest[i], momentOf(field));
        }
        for (std::size_t i = 0; i < design.marks.size(); ++i) {
            const Field field = query.field(at.marks[i]);
            if (!field.isNull())
                row.marks[i] = std::max(row.marks[i], field.asString());
        }
        for (std::size_t i = 0; i < design.totals.size(); ++i)
            row.totals[i] += grams(query.field(at.shares[i]));
        row.documents += query.field(at.documentos).asInteger();
        const Field regra = query.field(at.regra);
        if (!regra.isNull() && !row.rules.contains(regra.asString()))
            row.rules << regra.asString();
    }
    for (Row& row : recount.rows)
        settle(row, design);
}

// The stock map's recount: the recounted rows of the recounts its design
// nets, signed, per date and time (the source row's latest), category and
// SIF group; a net below zero is printed as zero by the map's rule.
struct StockSourceRows {
    QString title;
    const RecountDesign* design = nullptr;
    const Recount* recount = nullptr;
    // Names which of the source's latest dates files its rows in the stock map.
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
        const QStringList captions = captionsOf(columns);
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
            line.detalhe = row.text(captions);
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
        row.values = {net.time.isValid() ? dayOrMomentText(net.time) : QString(), net.category, net.description, net.group, net.groupDescription,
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
        // A date pairs by its day: a row printed with a time is told
        // apart from its documents' by that column alone.
        [&pairColumns, &columns](const Row& row) {
            QStringList values;
            for (int i : pairColumns)
                values << (i < 0 ? QString()
                           : columns[static_cast<std::size_t>(i)].kind == ColumnKind::Date ? dayText(printedDay(row.values[i]))
                                                                                           : row.values[i]);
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
    // Takes the first weight that is not zero, so a design with several weights fills the figure
    // from the next one when the first is empty. Heads come only from QUANTIDADE, and only where
    // it is a count.
    for (std::size_t i = 0; i < design.sums.size(); ++i) {
        const RecountColumn& column = design.sums[i];
        if (column.kind == ColumnKind::Count && document.heads == 0 && column.name == QStringLiteral("QUANTIDADE"))
            document.heads = grams(query.field(at.sums[i])) / 1000;
        else if (column.kind == ColumnKind::Weight && document.grams == 0)
            document.grams = grams(query.field(at.sums[i]));
    }
    return document;
}

// The labels go through valueText here just as for the totals, so a listed document gets exactly
// the key of its recounted row.
QStringList labelsOf(const Query& query, const RecountDesign& design, const RecountColumns& at)
{
    QStringList labels;
    for (std::size_t i = 0; i < design.labels.size(); ++i)
        labels << valueText(query.field(at.labels[i]), design.labels[i].kind);
    return labels;
}

bool byDay(const CheckedDocument& a, const CheckedDocument& b)
{
    return a.dia < b.dia;
}

QList<QDate> sorted(QList<QDate> days)
{
    std::sort(days.begin(), days.end());
    // unique removes only neighbours, so it needs the sort before it.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// Gives the text that listingBranch splits again, such as "2026-11-03,2026-11-04".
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

int CheckedMap::rowFindings() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CheckedRow& row) { return !row.ties(); }));
}

int CheckedMap::totalFindings() const
{
    return static_cast<int>(
        std::count_if(totals.begin(), totals.end(), [](const CheckedTotal& total) { return !total.ties(); }));
}

int CheckedMap::findings() const
{
    return rowFindings() + totalFindings();
}

bool checksDays(const MapStep& step)
{
    return step.recount() != nullptr;
}

PrintedLayout printedLayout(const report::Report& report)
{
    PrintedLayout layout;
    // Each band with the groups it prints once per instance of: a group's
    // bands inside that group and those outside it.
    std::vector<std::pair<const report::Band*, QStringList>> bands{
        {&report.pageHeader, {}}, {&report.detail, {}}, {&report.summary, {}}, {&report.pageFooter, {}}};
    QStringList outer;
    for (const auto& group : report.groups) {
        outer << group->breakField;
        bands.emplace_back(&group->header, outer);
        bands.emplace_back(&group->footer, outer);
    }
    for (const auto& [band, breaks] : bands)
        for (const auto& item : band->items) {
            if (const auto* text = dynamic_cast<const report::DataText*>(item.get())) {
                if (!text->dataField.isEmpty() && !layout.fields.contains(text->dataField, Qt::CaseInsensitive))
                    layout.fields << text->dataField;
            } else if (const auto* sum = dynamic_cast<const report::SumField*>(item.get())) {
                PrintedSum printed;
                printed.item = sum->objectName();
                printed.field = sum->dataField;
                printed.skipWhen = sum->skipWhenField;
                printed.breakFields = breaks;
                // It starts again with its reset group and with every group
                // outside that one; with none, it runs over the whole report.
                printed.restartDepth = 0;
                for (std::size_t g = 0; g < report.groups.size(); ++g)
                    if (!sum->resetGroup.isEmpty() &&
                        report.groups[g]->name.compare(sum->resetGroup, Qt::CaseInsensitive) == 0)
                        printed.restartDepth = static_cast<int>(g) + 1;
                layout.sums.push_back(printed);
            }
        }
    for (const auto& group : report.groups)
        if (!layout.fields.contains(group->breakField, Qt::CaseInsensitive))
            layout.fields << group->breakField;
    return layout;
}

namespace {

bool namesColumn(const std::vector<RecountColumn>& columns, const QString& name)
{
    return indexOf(columns, name) >= 0;
}

// How the recount counts a printed sum: by one of the design's totals, or
// as the rows' own sum of that column. -1 when it does not.
int totalIndex(const RecountDesign& design, const QString& field)
{
    for (std::size_t i = 0; i < design.totals.size(); ++i)
        if (design.totals[i].column.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

QStringList uncomparedColumns(const RecountDesign& design, const report::Report& report)
{
    const PrintedLayout layout = printedLayout(report);
    const std::vector<RecountColumn> columns = columnsOf(design);
    QStringList missing;
    const auto require = [&](const QString& name, bool compared) {
        if (!compared && !missing.contains(name))
            missing << name;
    };
    for (const QString& field : layout.fields)
        require(field, namesColumn(columns, field));
    for (const PrintedSum& sum : layout.sums) {
        require(sum.field, totalIndex(design, sum.field) >= 0 || namesColumn(design.sums, sum.field));
        if (!sum.skipWhen.isEmpty())
            require(sum.skipWhen, namesColumn(columns, sum.skipWhen) || totalIndex(design, sum.skipWhen) >= 0);
        for (const QString& field : sum.breakFields)
            require(field, namesColumn(columns, field));
    }
    return missing;
}

namespace {

// A map that nets the recounts of other maps (the stock map) has no
// documents of its own to recount.
bool netsRecounts(const RecountDesign& design)
{
    return !design.nets.empty();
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
    // The stock map's days are those of the recounts it nets.
    QStringList statements;
    for (MapStep* step : steps) {
        if (!chosen.contains(step->name()) || !checksDays(*step))
            continue;
        const RecountDesign& design = *step->recount();
        if (!netsRecounts(design))
            statements << design.documents;
        for (const NettedRecount& net : design.nets)
            statements << net.design->documents;
    }
    statements.removeDuplicates();
    std::set<QDate> days;
    for (const QString& documents : statements) {
        Query query;
        query.setSqlText(daysStatement(documents));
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

namespace {

// A sum the layout prints, line by line: one per instance of the group
// whose band holds it, in the order the map prints them, or the report's
// one.
struct SumLine {
    QString key;     // the values of its groups' break fields, as printed
    QString restart; // those of the groups it starts again with
    QString group;   // the innermost value; empty: the report's total
    Grams grams = 0;
};

// The part of `values` a sum starts again with.
QString restartKey(const QStringList& values, int depth)
{
    return joinKey(values.mid(0, std::min<qsizetype>(depth, values.size())));
}

QString printedKey(const QStringList& values)
{
    return joinKey(values);
}

ColumnKind kindOf(const std::vector<RecountColumn>& columns, const QString& name)
{
    const int i = indexOf(columns, name);
    return i < 0 ? ColumnKind::Text : columns[static_cast<std::size_t>(i)].kind;
}

// The lines of each printed sum as the report adds them from the map's
// rows: restarted where a group's break field changes from one row to the
// next, a row whose `skipWhen` field holds a value left out.
std::vector<std::vector<SumLine>> printedSums(Query& query, const PrintedLayout& layout,
                                              const std::vector<RecountColumn>& columns)
{
    std::vector<std::vector<SumLine>> sums(layout.sums.size());
    for (std::size_t s = 0; s < layout.sums.size(); ++s)
        if (layout.sums[s].breakFields.isEmpty())
            sums[s].push_back({});
    for (query.first(); !query.eof(); query.next()) {
        for (std::size_t s = 0; s < layout.sums.size(); ++s) {
            const PrintedSum& sum = layout.sums[s];
            if (!sum.breakFields.isEmpty()) {
                QStringList values;
                for (const QString& field : sum.breakFields)
                    values << valueText(query.field(field), kindOf(columns, field));
                const QString key = printedKey(values);
                if (sums[s].empty() || sums[s].back().key != key) {
                    const QString restart = restartKey(values, sum.restartDepth);
                    // A sum that does not start again with this group runs on.
                    const Grams carried = sums[s].empty() || sum.restartDepth >= values.size() ||
                                                  sums[s].back().restart != restart
                                              ? 0
                                              : sums[s].back().grams;
                    sums[s].push_back({key, restart, values.back(), carried});
                }
            }
            if (!sum.skipWhen.isEmpty() && !query.field(sum.skipWhen).isNull())
                continue;
            sums[s].back().grams += grams(query.field(sum.field));
        }
    }
    return sums;
}

QString sumText(Grams value, ColumnKind kind)
{
    return kind == ColumnKind::Count ? QString::number(value / 1000) : weightText(value);
}

} // namespace

// One run of the check: its steps in order, each told to `progress`.
class ConferenciaDias::Run {
public:
    Run(ConferenciaDias& check, const std::vector<MapStep*>& steps, const QStringList& chosen,
        const MapFilters& filters)
        : m_check(check), m_filters(filters)
    {
        m_steps = checkedSteps(steps, chosen);
        for (MapStep* step : m_steps) {
            if (!step->recount())
                continue;
            m_designs[step] = *step->recount();
            if (m_check.editDesign)
                m_check.editDesign(step->name(), m_designs[step]);
            if (chosen.contains(step->name()))
                m_chosen.push_back(step);
        }
        // A value the map prints that the recount does not compare could
        // be wrong unseen: such a check is not made.
        for (MapStep* step : m_chosen) {
            const QStringList missing = uncomparedColumns(design(step), step->report());
            if (!missing.isEmpty())
                throw CheckDesignError(
                    QStringLiteral("Conferência de Dias - A recontagem do %1 não compara %2, que o mapa imprime.")
                        .arg(step->report().printerDocumentName, missing.join(QStringLiteral(", "))));
        }
        // Each map runs; each chosen one is recounted, or nets the
        // recounts it names; each chosen one that does not net lists its
        // documents and its records that disagree.
        int total = static_cast<int>(m_steps.size());
        for (const MapStep* step : m_chosen)
            total += netsRecounts(design(step)) ? static_cast<int>(design(step).nets.size()) : 3;
        m_total = total;
    }

    void run(const DayChoice& choice)
    {
        for (MapStep* step : m_steps) {
            tell(step, QStringLiteral("o mapa"));
            step->prepare(m_filters);
            if (isChosen(step)) {
                m_printed[step] = readMapRows(step->query(), design(step));
                m_printedSums[step] =
                    printedSums(step->query(), printedLayout(step->report()), columnsOf(design(step)));
            }
        }
        for (MapStep* step : m_chosen)
            if (!netsRecounts(design(step)))
                recount(step, choice);
        for (MapStep* step : m_chosen)
            if (netsRecounts(design(step)))
                recountNets(step);
        m_check.m_daysWithDocuments = daysWithDocuments();
        m_check.m_days = chooseDays(choice);
        for (MapStep* step : m_chosen)
            m_check.m_results.push_back(tie(step));
    }

private:
    const RecountDesign& design(const MapStep* step) const { return m_designs.at(step); }

    bool isChosen(const MapStep* step) const
    {
        return std::find(m_chosen.begin(), m_chosen.end(), step) != m_chosen.end();
    }

    // Reports the number of steps already done, so the first call says 0, and then counts this
    // one.
    void tell(MapStep* step, const QString& what)
    {
        if (m_check.progress)
            m_check.progress(step->report().printerDocumentName + QStringLiteral(": ") + what, m_done, m_total);
        ++m_done;
    }

    // The totals and the listing both take their documents through this hook, so an edited
    // statement changes them alike and they keep agreeing.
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

    // One statement reads the documents once for the totals and the
    // listing: of the days asked for, or, for a draw, whose days the totals
    // choose, of every day of the period, the drawn ones kept afterwards.
    void recount(MapStep* step, const DayChoice& choice)
    {
        const RecountDesign& d = design(step);
        tell(step, QStringLiteral("recontagem dos documentos"));
        const QString documents = statementOf(step, d.documents);
        Query query;
        open(query, totalsAndListingStatement(d, documents),
             daysParameter(choice.drawn() ? periodDays() : sorted(choice.days)));
        Recount& recount = m_byStatement[documents];
        readRecount(query, d, step->name(), recount);
        recount.wholePeriod = choice.drawn();
        m_recounts[step] = &recount;
    }

    QList<QDate> periodDays() const
    {
        QList<QDate> days;
        for (QDate day = m_filters.dataInicial; day.isValid() && day <= m_filters.dataFinal; day = day.addDays(1))
            days << day;
        return days;
    }

    // A recount the stock map nets: read once however many maps of the
    // run count the same documents.
    const Recount& nettedRecount(MapStep* stock, const NettedRecount& net)
    {
        tell(stock, QStringLiteral("recontagem do ") + net.title);
        const QString documents = statementOf(stock, net.design->documents);
        const auto found = m_byStatement.find(documents);
        if (found != m_byStatement.end())
            return found->second;
        Query query;
        open(query, totalsStatement(*net.design, documents));
        Recount& recount = m_byStatement[documents];
        readRecount(query, *net.design, stock->name(), recount);
        return recount;
    }

    void recountNets(MapStep* stock)
    {
        std::vector<StockSourceRows> sources;
        for (const NettedRecount& net : design(stock).nets)
            sources.push_back({net.title, net.design, &nettedRecount(stock, net), net.dateColumn, net.sign < 0 ? -1 : 1});
        StockRecount netted = recountStock(design(stock), sources);
        // Its days with documents are its sources'.
        for (const StockSourceRows& source : sources)
            netted.recount.days.insert(source.recount->days.begin(), source.recount->days.end());
        Recount& recount = m_netted[stock];
        recount = std::move(netted.recount);
        m_recounts[stock] = &recount;
        m_stockDocuments = std::move(netted.documents);
    }

    QList<QDate> daysWithDocuments() const
    {
        std::set<QDate> days;
        for (const MapStep* step : m_chosen) {
            const auto found = m_recounts.find(step);
            if (found != m_recounts.end())
                days.insert(found->second->days.begin(), found->second->days.end());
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
        // Given days are taken as they are, sorted and without repeats, even when no document
        // falls on them.
        if (!choice.drawn())
            return sorted(choice.days);
        const QList<QDate>& pool = m_check.m_daysWithDocuments;
        // A draw is all or nothing: asking for 5 days when only 3 have documents throws, instead
        // of checking fewer than asked.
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

    // Every printed total and subtotal beside the recount's own, counted
    // from its documents as the map's totals count them.
    std::vector<CheckedTotal> tieTotals(MapStep* step, const Recount& recount)
    {
        const RecountDesign& d = design(step);
        const std::vector<RecountColumn> columns = columnsOf(d);
        const PrintedLayout layout = printedLayout(step->report());
        const std::vector<std::vector<SumLine>>& printed = m_printedSums[step];
        std::vector<CheckedTotal> checked;
        for (std::size_t s = 0; s < layout.sums.size(); ++s) {
            const PrintedSum& sum = layout.sums[s];
            const int total = totalIndex(d, sum.field);
            const int column = indexOf(d.sums, sum.field);
            const ColumnKind kind = total >= 0 ? d.totals[static_cast<std::size_t>(total)].kind
                                               : d.sums[static_cast<std::size_t>(column)].kind;
            QString caption = total >= 0 ? d.totals[static_cast<std::size_t>(total)].caption : QString();
            if (caption.isEmpty())
                caption = recountCaption(column >= 0 ? d.sums[static_cast<std::size_t>(column)]
                                                     : RecountColumn{sum.field, kind});
            std::vector<int> breaks;
            for (const QString& field : sum.breakFields)
                breaks.push_back(indexOf(columns, field));
            // The recount's own sum of each group: a line under a group
            // counts that group's documents, whatever the layout adds.
            std::map<QString, SumLine> counted;
            if (breaks.empty())
                counted[QString()] = {};
            for (const Row& row : recount.rows) {
                QStringList values;
                for (int i : breaks)
                    values << row.values[i];
                SumLine& line = counted[printedKey(values)];
                line.group = values.isEmpty() ? QString() : values.back();
                line.grams += total >= 0 ? row.totals[static_cast<std::size_t>(total)]
                                         : row.sums[static_cast<std::size_t>(column)];
            }
            std::set<QString> seen;
            for (const SumLine& line : printed[s]) {
                const auto found = counted.find(line.key);
                checked.push_back({caption, line.group, sumText(line.grams, kind),
                                   found == counted.end() ? QString() : sumText(found->second.grams, kind)});
                seen.insert(line.key);
            }
            for (const auto& [key, line] : counted)
                if (!seen.count(key))
                    checked.push_back({caption, line.group, QString(), sumText(line.grams, kind)});
        }
        return checked;
    }

    CheckedMap tie(MapStep* step)
    {
        const RecountDesign& d = design(step);
        const std::vector<RecountColumn> columns = columnsOf(d);
        CheckedMap checked;
        checked.map = step->name();
        checked.netted = netsRecounts(d);
        checked.title = step->report().printerDocumentName;
        checked.countsHeads = std::any_of(d.sums.begin(), d.sums.end(),
                                          [](const RecountColumn& c) { return c.kind == ColumnKind::Count; });
        checked.perDay = !d.dayColumn.isEmpty();
        const int dayColumn = checked.perDay ? indexOf(columns, d.dayColumn) : -1;
        const QStringList captions = captionsOf(columns);

        // Every row of the period, whatever the days listed.
        std::vector<const Row*> printed;
        for (const Row& row : m_printed[step])
            printed.push_back(&row);
        const Recount& recount = *m_recounts.at(step);
        std::vector<const Row*> recounted;
        for (const Row& row : recount.rows)
            recounted.push_back(&row);

        const auto weight = std::find_if(d.sums.begin(), d.sums.end(),
                                         [](const RecountColumn& c) { return c.kind == ColumnKind::Weight; }) -
                            d.sums.begin();
        std::map<QString, std::size_t> rowOfLabels;
        for (const auto& [mapRow, recountRow] : pairRows(printed, recounted, d)) {
            CheckedRow row;
            if (mapRow) {
                row.printed = mapRow->text(captions);
                row.mapRow = static_cast<int>(mapRow - m_printed[step].data());
            }
            if (recountRow) {
                row.recounted = recountRow->text(captions);
                row.documentCount = recountRow->documents;
                row.rules = recountRow->rules;
                rowOfLabels[recountRow->labelKey] = checked.rows.size();
            }
            const Row& shown = mapRow ? *mapRow : *recountRow;
            if (dayColumn >= 0)
                row.day = printedDay(shown.values[dayColumn]);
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
        std::vector<CheckedRow> sortedRows;
        std::map<std::size_t, std::size_t> moved;
        for (std::size_t i : order) {
            moved[i] = sortedRows.size();
            sortedRows.push_back(std::move(checked.rows[i]));
        }
        checked.rows = std::move(sortedRows);
        for (auto& [labels, index] : rowOfLabels)
            index = moved[index];
        checked.totals = tieTotals(step, recount);
        if (checked.netted) {
            for (auto& [labels, lines] : m_stockDocuments) {
                const auto found = rowOfLabels.find(labels);
                if (found != rowOfLabels.end())
                    checked.rows[found->second].documents = lines;
            }
        } else {
            listDocuments(step, d, checked, rowOfLabels);
            listDisagreements(step, d, checked);
        }
        return checked;
    }

    void listDocuments(MapStep* step, const RecountDesign& design, CheckedMap& checked,
                       const std::map<QString, std::size_t>& rowOfLabels)
    {
        tell(step, QStringLiteral("documentos dos dias conferidos"));
        Recount& recount = *m_recounts.at(step);
        // Documents without a day (a register's products) are listed whatever the days.
        if (m_check.m_days.isEmpty() && !recount.days.count(QDate()))
            return;
        const std::set<QDate> checkedDays(m_check.m_days.begin(), m_check.m_days.end());
        // The documents on the map of the period's other days, when the
        // listing holds them: those of the rows that do not tie.
        std::vector<std::pair<QString, CheckedDocument>> otherDays;
        for (auto& [labels, document] : recount.listed) {
            if (document.motivo == kFilterReason)
                continue; // the user's own choice: not the map's to account for
            if (recount.wholePeriod && document.dia.isValid() && !checkedDays.count(document.dia)) {
                if (document.onMap())
                    otherDays.emplace_back(labels, std::move(document));
                continue;
            }
            if (!document.onMap()) {
                checked.leftOut.push_back(std::move(document));
                continue;
            }
            const auto row = rowOfLabels.find(labels);
            if (row != rowOfLabels.end())
                checked.rows[row->second].documents.push_back(std::move(document));
        }
        // A row's documents day by day, as the statement lists them unsorted.
        for (CheckedRow& row : checked.rows)
            std::stable_sort(row.documents.begin(), row.documents.end(), byDay);
        listEveryDocumentOfRowsThatDoNotTie(step, design, checked, rowOfLabels,
                                            recount.wholePeriod ? &otherDays : nullptr);
        // A reason that leaves out many of a day's documents is one line.
        for (const auto& [dayAndReason, left] : recount.leftOut) {
            if (left.count <= kListedPerReason ||
                (dayAndReason.first.isValid() && !m_check.m_days.contains(dayAndReason.first)))
                continue;
            CheckedDocument folded;
            folded.documento = QStringLiteral("%1 documentos").arg(left.count);
            folded.dia = dayAndReason.first;
            folded.motivo = dayAndReason.second;
            folded.grams = left.grams;
            checked.leftOut.push_back(folded);
        }
        std::stable_sort(checked.leftOut.begin(), checked.leftOut.end(), byDay);
    }

    // A row that does not tie lists every document of its, not only those
    // of the checked days: they are what the plant must look at.
    // `otherDays`: the documents on the map of the period's days not
    // checked, when already read; else they are read here.
    void listEveryDocumentOfRowsThatDoNotTie(MapStep* step, const RecountDesign& design, CheckedMap& checked,
                                             const std::map<QString, std::size_t>& rowOfLabels,
                                             std::vector<std::pair<QString, CheckedDocument>>* otherDays)
    {
        std::map<QString, std::size_t> wanted;
        for (const auto& [labels, index] : rowOfLabels) {
            const CheckedRow& row = checked.rows[index];
            if (!row.ties() && row.documentCount > static_cast<long long>(row.documents.size()))
                wanted.emplace(labels, index);
        }
        if (wanted.empty())
            return;
        if (otherDays) {
            for (auto& [labels, document] : *otherDays) {
                const auto row = wanted.find(labels);
                if (row != wanted.end())
                    checked.rows[row->second].documents.push_back(std::move(document));
            }
        } else {
            QList<QDate> period;
            for (const QDate& day : periodDays())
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
        }
        for (const auto& [labels, index] : wanted) {
            std::vector<CheckedDocument>& documents = checked.rows[index].documents;
            std::stable_sort(documents.begin(), documents.end(), byDay);
        }
    }

    void listDisagreements(MapStep* step, const RecountDesign& design, CheckedMap& checked)
    {
        tell(step, QStringLiteral("documentos que divergem entre si"));
        if (design.disagreements.isEmpty())
            return;
        Query query;
        // Runs for the whole period of the filters and takes no list of days. The statement of the
        // design must return the columns documento, dia and texto.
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
    std::map<const MapStep*, RecountDesign> m_designs;
    std::map<const MapStep*, std::vector<Row>> m_printed;
    std::map<const MapStep*, std::vector<std::vector<SumLine>>> m_printedSums;
    // The recounts read, by their statement; the stock map's netted ones.
    std::map<QString, Recount> m_byStatement;
    std::map<const MapStep*, Recount> m_netted;
    std::map<const MapStep*, Recount*> m_recounts;
    // Has the same keys as Row::labelKey of the stock map's recount.
    std::map<QString, std::vector<CheckedDocument>> m_stockDocuments;
    int m_done = 0;
    int m_total = 0;
};

void ConferenciaDias::run(const std::vector<MapStep*>& steps, const QStringList& chosen, const MapFilters& filters,
                          const DayChoice& choice)
{
    // Cleared first, so a check that stops halfway leaves nothing of an earlier one. When a draw
    // asks for too many days, the results stay empty but the days with documents are already
    // filled in.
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
