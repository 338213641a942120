/*
 * Runs recorded maps again with the filters they were sent with and lists how today's rows differ
 * from the rows sent. ComparacaoEnvio::run takes the latest record of each map in the period,
 * restores its rows, prepares the matching step and passes both sides to compareRows. That
 * function first cuts the two sides to their common columns, then pairs rows by ever looser keys
 * and turns the pairs into changes. Records that cannot be compared still get a result, marked as
 * not compared, and a line in the problems.
 */
#include "audit/ComparacaoEnvio.h"

#include <map>

#include <QLocale>

#include "audit/PareamentoLinhas.h"
#include "db/U_TAVRO.h"
#include "db/ValueText.h"
#include "driver/MapRun.h"
#include "maps/MapStep.h"
#include "report/ColumnHeadings.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

// Today's rows on the columns of the record, in the record's order; the
// columns either side lacks make the note.
struct AlignedRows {
    // Each row in sent and now has one value per entry of columns, in the same order, so one index
    // serves all three.
    std::vector<SentColumn> columns;
    std::vector<QStringList> sent;
    std::vector<QStringList> now;
    QString note;
};

// The columns under the headings the map prints over them, where it
// prints one: what a reader of the paper knows them by.
MapRows headed(MapRows rows, const report::Report& layout)
{
    // Replaces just the caption. The name stays as it was, since align matches columns by name and
    // a changed heading must not make a column look new.
    for (SentColumn& column : rows.columns)
        if (const QString heading = report::columnHeading(layout, column.name); !heading.isEmpty())
            column.caption = heading;
    return rows;
}

// Matches columns by name and keeps the sent side's order, kind and caption. With A, B, C sent and
// C, A, D now, the common columns are A and C, taken from places 0 and 2 of the sent rows and 1
// and 0 of today's; B is noted as gone and D as new.
AlignedRows align(const MapRows& sent, const MapRows& now)
{
    AlignedRows aligned;
    std::vector<int> sentAt, nowAt;
    QStringList gone, added;
    for (std::size_t s = 0; s < sent.columns.size(); ++s) {
        int found = -1;
        // There is no early exit, so if today's columns repeat a name, the last one is used.
        for (std::size_t n = 0; n < now.columns.size(); ++n)
            if (now.columns[n].name == sent.columns[s].name)
                found = static_cast<int>(n);
        if (found < 0) {
            gone << sent.columns[s].caption;
            continue;
        }
        aligned.columns.push_back(sent.columns[s]);
        sentAt.push_back(static_cast<int>(s));
        nowAt.push_back(found);
    }
    for (const SentColumn& column : now.columns) {
        bool known = false;
        for (const SentColumn& s : sent.columns)
            known = known || s.name == column.name;
        if (!known)
            added << column.caption;
    }
    const auto pick = [](const QStringList& row, const std::vector<int>& at) {
        QStringList values;
        // QStringList::value gives an empty string for a place past the end, so a short row is
        // filled with blanks instead of failing.
        for (int i : at)
            values << row.value(i);
        return values;
    };
    for (const QStringList& row : sent.rows)
        aligned.sent.push_back(pick(row, sentAt));
    for (const QStringList& row : now.rows)
        aligned.now.push_back(pick(row, nowAt));
    QStringList note;
    if (!gone.isEmpty())
        note << QStringLiteral("colunas enviadas que o mapa não tem mais: ") + gone.join(QStringLiteral(", "));
    if (!added.isEmpty())
        note << QStringLiteral("colunas novas do mapa, não comparadas: ") + added.join(QStringLiteral(", "));
    aligned.note = note.join(QStringLiteral("; "));
    return aligned;
}

// Joins the values that identify a row and leaves the numbers out, so a row keeps its key when its
// figures change. The separator, a control character, keeps "ab", "c" apart from "a", "bc". Rows
// without any text or date column share an empty key.
QString key(const QStringList& row, const std::vector<SentColumn>& columns, bool withDates)
{
    QStringList parts;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].kind == ValueKind::Text || (withDates && columns[c].kind == ValueKind::Date))
            parts << row.value(static_cast<int>(c));
    return parts.join(QChar(0x1f));
}

QString labelsOf(const QStringList& row, const std::vector<SentColumn>& columns)
{
    QStringList parts;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const QString value = row.value(static_cast<int>(c));
        // Numbers are left out because they are what may have changed, and blank values because a
        // caption with nothing after it tells the reader nothing.
        if (columns[c].kind != ValueKind::Number && !value.trimmed().isEmpty())
            parts << columns[c].caption + QStringLiteral(": ") + sentValueText(columns[c], value).trimmed();
    }
    return parts.join(QStringLiteral(" · "));
}

} // namespace

// Formats a stored text for display; a value that does not parse as its column's kind comes back
// unchanged, so nothing is hidden from the reader.
QString sentValueText(const SentColumn& column, const QString& value)
{
    if (value.isEmpty())
        return value;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (column.kind == ValueKind::Number) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        // The number of decimals is taken from the text. In "1234.500" the point is at 4 and the
        // size is 8, so 8 - 4 - 1 = 3 decimals give "1.234,500"; with no point there are none.
        const qsizetype point = value.indexOf(u'.');
        return brazil.toString(number, 'f', point < 0 ? 0 : static_cast<int>(value.size() - point - 1));
    }
    if (column.kind == ValueKind::Date) {
        const QDate day = QDate::fromString(value.left(10), Qt::ISODate);
        if (!day.isValid())
            return value;
        // Skips the ten characters of the date and the separator after it. A time of midnight is
        // dropped, so "2026-11-03T00:00:00" shows as "03/11/2026", while "2026-11-03T14:30:00"
        // keeps its time.
        const QString time = value.mid(11);
        return dayText(day) +
               (time.isEmpty() || time.startsWith(QStringLiteral("00:00:00")) ? QString() : u' ' + time);
    }
    return value;
}

// Returns the changed rows first, then the removed, then the added. A row sent as P1 with 10 and
// printed today as P1 with 12 misses the first pass, pairs on its labels in the second and comes
// out as one change from 10 to 12, not as a removal and an addition.
std::vector<RowChange> compareRows(const MapRows& sentRows, const MapRows& nowRows)
{
    const AlignedRows rows = align(sentRows, nowRows);
    // Rows equal in every value first, then those of the same labels and
    // dates, then of the same labels: the looser passes pair changed rows.
    const std::function<QString(const QStringList&)> keys[] = {
        [](const QStringList& row) { return row.join(QChar(0x1f)); },
        [&](const QStringList& row) { return key(row, rows.columns, true); },
        [&](const QStringList& row) { return key(row, rows.columns, false); },
    };
    // Today's rows are the left side and the sent rows the right, which the code below relies on.
    // The 3 is the number of entries in keys, and the pass number picks the key.
    const std::vector<RowPair> pairs =
        pairInPasses(rows.now.size(), rows.sent.size(), 3, [&](PairingSide side, std::size_t i, int pass) {
            return keys[pass](side == PairingSide::Left ? rows.now[i] : rows.sent[i]);
        });

    std::vector<RowChange> changes;
    for (const RowPair& pair : pairs) {
        // Pass 0 paired rows equal in each compared value, so there is nothing to report for them.
        if (pair.pass <= 0)
            continue;
        const std::size_t s = pair.right, n = pair.left;
        RowChange change;
        change.kind = RowChange::Kind::Changed;
        change.sent = rows.sent[s];
        change.now = rows.now[n];
        change.nowRow = static_cast<int>(n);
        change.labels = labelsOf(change.now, rows.columns);
        // Compares the stored texts and formats them just for display, so "1.5" against "1.50"
        // counts as a change.
        for (std::size_t c = 0; c < rows.columns.size(); ++c)
            if (change.sent.value(static_cast<int>(c)) != change.now.value(static_cast<int>(c)))
                change.values.push_back({rows.columns[c].caption,
                                         sentValueText(rows.columns[c], change.sent.value(static_cast<int>(c))),
                                         sentValueText(rows.columns[c], change.now.value(static_cast<int>(c)))});
        changes.push_back(std::move(change));
    }
    // A pair with no left side is a sent row that nothing today matched. Its nowRow of -1 marks
    // that it has no place among today's rows.
    for (const RowPair& pair : pairs)
        if (pair.left == RowPair::npos)
            changes.push_back({RowChange::Kind::Removed, labelsOf(rows.sent[pair.right], rows.columns), {},
                               rows.sent[pair.right], {}, -1, {}});
    // A pair with no right side is a row of today that was not sent; its place is kept so that run
    // can look up its documents.
    for (const RowPair& pair : pairs)
        if (pair.right == RowPair::npos)
            changes.push_back({RowChange::Kind::Added, labelsOf(rows.now[pair.left], rows.columns), {}, {},
                               rows.now[pair.left], static_cast<int>(pair.left), {}});
    return changes;
}

// Handles one record after another and starts from empty results on each call. The steps are
// prepared in place, so their datasets and reports are left holding the last run made here.
void ComparacaoEnvio::run(const std::vector<MapStep*>& steps, double company, const QDate& from, const QDate& to,
                          const QStringList& maps)
{
    m_results.clear();
    m_problems.clear();
    std::vector<SentRecord> records = latestSentRecords(company, from, to, m_chain);
    // Breaks in the chain are reported but do not stop the comparison. They concern the whole
    // company, even when maps or the period narrow what is compared below.
    m_problems = m_chain.breaks;
    if (!maps.isEmpty())
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const SentRecord& r) { return !maps.contains(r.map); }),
                      records.end());
    // The login that runs the maps now, asked only when there is a record.
    const QString login = records.empty() ? QString() : UsuarioBanco();
    int done = 0;
    const int total = static_cast<int>(records.size());
    for (SentRecord& record : records) {
        MapComparison comparison;
        comparison.title = record.title;
        MapStep* step = nullptr;
        for (MapStep* candidate : steps)
            if (candidate->name() == record.map)
                step = candidate;
        // Called before the record is examined, with done counted from 0, so three records give 0,
        // 1 and 2 of 3. If it throws, the results already added stay in m_results.
        if (progress)
            progress(record.title, done++, total);
        // A record that cannot be what was sent is no comparison's base: it
        // is a fault of the records, told as such.
        QString fault;
        if (!step)
            fault = QStringLiteral("names no map of the module (%1)").arg(QStringLiteral("\"%1\"").arg(record.map));
        else if (!readSentRows(record))
            fault = QStringLiteral("holds rows that are not the ones its digest was made of");
        if (!fault.isEmpty()) {
            m_problems << QStringLiteral("record number %1 %2; not compared").arg(record.number).arg(fault);
            comparison.note = QStringLiteral("registro %1 inválido; não comparado").arg(record.number);
            comparison.compared = false;
            // The record is moved away here, so its number has to be used in the texts above
            // first.
            comparison.record = std::move(record);
            m_results.push_back(std::move(comparison));
            continue;
        }
        // A reference into the record, good until the record is moved into the comparison at the
        // end of the loop; the day check below still uses it.
        const MapFilters& filters = record.filters;
        // Must come before the rows are captured and the headings read, as both are taken from the
        // step it prepares.
        prepareMap(*step, filters);
        // Both sides get the headings of today's report, so a changed value appears under the name
        // on the current print even if the record was sent under another.
        record.rows = headed(std::move(record.rows), step->report());
        MapRows now = headed(capturedRows(step->exportDataSet()), step->report());
        // Rows compared on no column at all would tie whatever they hold.
        if (align({record.rows.columns, {}}, {now.columns, {}}).columns.empty()) {
            m_problems << QStringLiteral("record number %1 has none of the map's columns; not compared").arg(record.number);
            comparison.note = QStringLiteral("registro %1 sem nenhuma coluna do mapa; não comparado").arg(record.number);
            comparison.compared = false;
            record.rows.rows.clear();
            comparison.record = std::move(record);
            m_results.push_back(std::move(comparison));
            continue;
        }
        comparison.changes = compareRows(record.rows, now);
        // The day check costs another run of the map, so it is left out when nothing changed or
        // the step does not take part in it.
        if (!comparison.changes.empty() && checksDays(*step)) {
            // The day check over every day of the period names the
            // documents behind each row of today's map; it runs the map
            // again, so today's rows are read again from its run.
            ConferenciaDias check;
            DayChoice everyDay;
            // Both ends count: a period from the 1st to the 3rd gives three days, and one with
            // equal dates gives one.
            for (QDate day = from; day <= to; day = day.addDays(1))
                everyDay.days << day;
            check.run(steps, {record.map}, filters, everyDay);
            now = headed(capturedRows(step->exportDataSet()), step->report());
            // Compared anew so that each nowRow is a place in the same run that the check's mapRow
            // refers to; places from the first run might not line up.
            comparison.changes = compareRows(record.rows, now);
            // Points into the check's results, so it must not outlive check or a further run of
            // it. The documents are copied into the changes before the block ends.
            std::map<int, const CheckedRow*> byMapRow;
            for (const CheckedMap& map : check.results())
                for (const CheckedRow& row : map.rows)
                    if (row.mapRow >= 0)
                        byMapRow[row.mapRow] = &row;
            // Removed rows carry nowRow -1 and the index holds places from 0 up, so they find
            // nothing and keep an empty list of documents.
            for (RowChange& change : comparison.changes)
                if (const auto found = byMapRow.find(change.nowRow); found != byMapRow.end())
                    change.documents = found->second->documents;
        }
        comparison.rowsNow = static_cast<int>(now.rows.size());
        QStringList notes;
        // Aligns the columns alone, with no rows, because just the note on gone and new columns is
        // wanted here.
        if (const QString columns = align({record.rows.columns, {}}, {now.columns, {}}).note; !columns.isEmpty())
            notes << columns;
        if (record.login != login)
            notes << QStringLiteral("registrado por %1 e comparado por %2: um mapa mostra as linhas de produção de "
                                    "quem o roda")
                         .arg(record.login, login);
        comparison.note = notes.join(QStringLiteral("; "));
        // The changes hold their own copies of the rows they concern, so the full set is dropped
        // rather than kept for each map until the results go away.
        record.rows.rows.clear();
        comparison.record = std::move(record);
        m_results.push_back(std::move(comparison));
    }
}

// Names a map when its comparison found at least one change. A map that was not compared has no
// changes and is missing here too, so absence from this list does not mean it is unchanged; the
// compared flag of the result tells the two apart.
QStringList ComparacaoEnvio::changedMaps() const
{
    QStringList changed;
    for (const MapComparison& comparison : m_results)
        if (comparison.changed())
            changed << comparison.record.map;
    return changed;
}

} // namespace pcp063
