/*
 * Records maps as they were sent and reads those records back. capturedRows() turns a map's open
 * rows into texts, rowsDigest() sums them up, and storeRecord() passes both to the database and
 * takes back the number, login, times and due date it assigned. recordSentMaps() does so for a
 * whole run in one transaction, writing each PDF before its record when asked, and seals the
 * records after the commit. readSentRows() goes the other way and tells whether the rows, filters
 * and columns still agree with their digests.
 */
#include "audit/MapasEnviados.h"

#include <variant>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Transaction.h"
#include "db/Query.h"
#include "db/ValueText.h"
#include "maps/MapStep.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

// The number, login, ERP user, time, version and due date are the
// database's: the function fills them, and refuses a company the login may
// not see, a map not the module's, a record over the limits and rows whose
// digest is not the one given.
const char* const kRecordSql = R"SQL(
SELECT r.numero, r.login, r.usuario_erp, r.versao_modulo, CAST(r.prazo AS text) AS prazo, r.registrado_ms,
       r.resumo_registro, r.atrasado
  FROM pcp063.registra_envio(CAST(:codigo_empresa AS numeric), CAST(:data_inicial AS date),
                             CAST(:data_final AS date), :mapa, :titulo, CAST(:filtros AS jsonb),
                             CAST(:colunas AS jsonb), CAST(:linhas AS jsonb), :resumo_linhas, :resumo_pdf,
                             :observacao) r)SQL";

// Run on an idle session, after the records committed.
const char* const kSealSql = R"SQL(
SELECT s.numero, s.selado_ms, s.atrasado FROM pcp063.sela_envios(CAST(:codigo_empresa AS numeric)) s)SQL";

// Has one column, which nextRecordNumber() reads by position.
const char* const kNextNumberSql = R"SQL(
SELECT pcp063.proximo_envio(CAST(:codigo_empresa AS numeric)))SQL";

// The number is bound as text and cast here, so it does not pass through a floating-point
// parameter.
const char* const kRowsSql = R"SQL(
SELECT r.filtros, r.colunas, r.linhas
  FROM pcp063.envio_completo(CAST(:codigo_empresa AS numeric), CAST(:numero AS bigint)) r)SQL";

using Member = std::variant<double MapFilters::*, bool MapFilters::*, QString MapFilters::*, QStringList MapFilters::*>;

// Every filter but the company and the period, which the record keeps in
// columns of their own.
const std::vector<std::pair<const char*, Member>>& filterMembers()
{
    // The names are the keys of the stored JSON: renaming one makes earlier records read back with
    // that filter's default. A filter missing from this table is neither recorded nor restored,
    // since both directions walk it.
    static const std::vector<std::pair<const char*, Member>> members = {
        {"razaoSocial", &MapFilters::razaoSocial},
        {"numCategoria", &MapFilters::numCategoria},
        {"lbCategoria", &MapFilters::lbCategoria},
        {"numSIF", &MapFilters::numSIF},
        {"lbGrupoSIF", &MapFilters::lbGrupoSIF},
        {"idLinhaProducao", &MapFilters::idLinhaProducao},
        {"linhaProducao", &MapFilters::linhaProducao},
        {"ordMunicipio", &MapFilters::ordMunicipio},
        {"chkRetEst", &MapFilters::chkRetEst},
        {"chkComp", &MapFilters::chkComp},
        {"chkRetArm", &MapFilters::chkRetArm},
        {"chkTransP", &MapFilters::chkTransP},
        {"chkTransTri", &MapFilters::chkTransTri},
        {"chkProdRast", &MapFilters::chkProdRast},
        {"chkAbertos", &MapFilters::chkAbertos},
        {"chkEncerrados", &MapFilters::chkEncerrados},
        {"destino", &MapFilters::destino},
        {"lbDestino", &MapFilters::lbDestino},
        {"linhasProducao", &MapFilters::linhasProducao},
        {"linhasProducaoNao", &MapFilters::linhasProducaoNao},
        {"gruposSIFNao", &MapFilters::gruposSIFNao},
        {"tipoProducao", &MapFilters::tipoProducao},
        {"numLote", &MapFilters::numLote},
        {"numFamilia", &MapFilters::numFamilia},
        {"numFamiliaRend", &MapFilters::numFamiliaRend},
        {"numGrupo", &MapFilters::numGrupo},
        {"numLinha", &MapFilters::numLinha},
        {"numOrdem", &MapFilters::numOrdem},
        {"lbLote", &MapFilters::lbLote},
        {"lbFamilia", &MapFilters::lbFamilia},
        {"lbFamiliaRend", &MapFilters::lbFamiliaRend},
        {"lbGrupo", &MapFilters::lbGrupo},
        {"lbOrdem", &MapFilters::lbOrdem},
        {"visualizaSobras", &MapFilters::visualizaSobras},
        {"numCategoriaProd", &MapFilters::numCategoriaProd},
        {"numSIFProd", &MapFilters::numSIFProd},
        {"sifEmBranco", &MapFilters::sifEmBranco},
    };
    return members;
}

// Gathers the call operators of several lambdas in one object, so that std::visit picks the lambda
// by the type of the member pointer. A new alternative in Member needs a lambda in each visit, or
// the code does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the types be deduced from the lambdas, which have no names to write.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// These words are stored with the records, and kindOf() reads them back; the two must change
// together.
QString kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Number:
        return QStringLiteral("numero");
    case ValueKind::Date:
        return QStringLiteral("data");
    case ValueKind::Text:
        break;
    }
    return QStringLiteral("texto");
}

// An unknown or missing word is read as text.
ValueKind kindOf(const QString& name)
{
    if (name == QStringLiteral("numero"))
        return ValueKind::Number;
    if (name == QStringLiteral("data"))
        return ValueKind::Date;
    return ValueKind::Text;
}

// Written without spaces or line breaks, as the form in which the columns and rows are sent.
QString compact(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The rows as recorded; false when a value is not a text (a record of an
// earlier version may hold anything).
bool rowsOf(const Query& query, MapRows& rows)
{
    bool texts = true;
    // Malformed text parses to a null document and so to no columns; it does not throw.
    const QJsonArray columns =
        QJsonDocument::fromJson(query.field(QStringLiteral("colunas")).asString().toUtf8()).array();
    for (const QJsonValue& column : columns) {
        const QJsonObject c = column.toObject();
        rows.columns.push_back({c.value(QStringLiteral("nome")).toString(), c.value(QStringLiteral("titulo")).toString(),
                                kindOf(c.value(QStringLiteral("tipo")).toString())});
    }
    const QJsonArray lines = QJsonDocument::fromJson(query.field(QStringLiteral("linhas")).asString().toUtf8()).array();
    for (const QJsonValue& line : lines) {
        // A line that is not an array still adds an empty row, so the count of rows holds, and the
        // flag tells the caller.
        texts = texts && line.isArray();
        QStringList values;
        for (const QJsonValue& value : line.toArray()) {
            // A value of another type is read as an empty text and keeps its place: ["a", 5]
            // becomes "a" and "", with false as the result.
            texts = texts && value.isString();
            values << value.toString();
        }
        rows.rows.push_back(std::move(values));
    }
    return texts;
}

} // namespace

// Walks the data set from its first row to its end, so the cursor is left at the end and a caller
// that needs another position must move it.
MapRows capturedRows(Query& query)
{
    MapRows captured;
    const QStringList names = query.fieldNames();
    const QStringList captions = query.displayNames();
    for (int c = 0; c < names.size(); ++c) {
        // A column without a caption of its own in the list takes its field name.
        captured.columns.push_back({names[c], captions.value(c, names[c]), valueKindOf(query.fieldKind(c))});
    }
    // Dates in one form whatever the session's date style, so that a map
    // recorded in one session compares with the same map in another.
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int c = 0; c < names.size(); ++c) {
            const Field field = query.field(c);
            // A moment such as 1 March 2025 at 07:05 becomes "2025-03-01 07:05:00". A null date
            // takes the other branch and is not formatted as a moment.
            values << (captured.columns[static_cast<std::size_t>(c)].kind == ValueKind::Date && !field.isNull()
                           ? field.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : field.asString());
        }
        captured.rows.push_back(std::move(values));
    }
    return captured;
}

// Each row is preceded by its count of values and each value by its length, so the borders are
// part of the digest: "ab", "c" hashes as R2:2:ab1:c and "a", "bc" as R2:1:a2:bc, though both join
// to the same text. The database checks this digest against the rows, so the form cannot change on
// one side alone.
QString rowsDigest(const std::vector<QStringList>& rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QStringList& row : rows) {
        hash.addData(QByteArray("R") + QByteArray::number(row.size()) + ':');
        for (const QString& value : row) {
            const QByteArray bytes = value.toUtf8();
            // The length is in UTF-8 bytes, not characters: "é" counts 2. A null text and an empty
            // one both hash as 0:.
            hash.addData(QByteArray::number(bytes.size()) + ':');
            hash.addData(bytes);
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Writes each filter of the table even at its default, so a record says what was in force without
// relying on later defaults.
QJsonObject filtersToJson(const MapFilters& filters)
{
    QJsonObject json;
    for (const auto& [name, member] : filterMembers()) {
        const QString key = QString::fromLatin1(name);
        std::visit(Overloaded{[&](double MapFilters::*m) { json.insert(key, filters.*m); },
                              [&](bool MapFilters::*m) { json.insert(key, filters.*m); },
                              [&](QString MapFilters::*m) { json.insert(key, filters.*m); },
                              [&](QStringList MapFilters::*m) { json.insert(key, QJsonArray::fromStringList(filters.*m)); }},
                   member);
    }
    return json;
}

// Starts from a default MapFilters and overwrites what the JSON holds. The company and the period
// are not in the table, so the caller has to set them, as readSentRows() does.
MapFilters filtersFromJson(const QJsonObject& json)
{
    MapFilters filters;
    for (const auto& [name, member] : filterMembers()) {
        const QJsonValue value = json.value(QString::fromLatin1(name));
        // A filter that the record lacks keeps its default, which is how a record made before the
        // filter existed is still read.
        if (value.isUndefined() || value.isNull())
            continue;
        // The present value is passed as the fallback, so a value of the wrong type also leaves
        // the default in place.
        std::visit(Overloaded{[&](double MapFilters::*m) { filters.*m = value.toDouble(filters.*m); },
                              [&](bool MapFilters::*m) { filters.*m = value.toBool(filters.*m); },
                              [&](QString MapFilters::*m) { filters.*m = value.toString(filters.*m); },
                              [&](QStringList MapFilters::*m) {
                                  // Lists have no such fallback: a value that is not an array
                                  // gives an empty list, and an item that is not a text gives an
                                  // empty item.
                                  QStringList list;
                                  for (const QJsonValue& item : value.toArray())
                                      list << item.toString();
                                  filters.*m = list;
                              }},
                   member);
    }
    return filters;
}

namespace {

// A record as the map's open rows make it, before the database has its say.
SentRecord draftRecord(MapStep& step, const MapFilters& filters, const SendingFacts& facts)
{
    // The number and the PDF's digest are left unset here for recordSentMaps(), and the login,
    // times and due date for storeRecord().
    SentRecord record;
    record.company = filters.codigoEmpresa;
    record.from = filters.dataInicial;
    record.to = filters.dataFinal;
    record.map = step.name();
    record.title = step.report().printerDocumentName;
    record.filters = filters;
    // Reads the rows the step already has, so the map must have been opened with these same
    // filters; they are recorded beside the rows without a comparison.
    record.rows = capturedRows(step.exportDataSet());
    record.rowCount = static_cast<int>(record.rows.rows.size());
    // Taken from the very texts that storeRecord() sends, which is what lets the database arrive
    // at the same digest.
    record.rowsDigest = rowsDigest(record.rows.rows);
    record.note = facts.note.trimmed();
    return record;
}

// The record stored in `database`, with what the database filled in; the
// replica's replayed time, when the maps were read on one, with its filters.
SentRecord storeRecord(SentRecord record, const QDateTime& replayedAt = {},
                       const QString& database = QStringLiteral("Data_Base"))
{
    QJsonArray columns;
    // The keys are the ones rowsOf() looks up when the record is read back.
    for (const SentColumn& column : record.rows.columns)
        columns.append(QJsonObject{{QStringLiteral("nome"), column.name},
                                   {QStringLiteral("titulo"), column.caption},
                                   {QStringLiteral("tipo"), kindName(column.kind)}});
    QJsonArray lines;
    for (const QStringList& row : record.rows.rows)
        lines.append(QJsonArray::fromStringList(row));

    QJsonObject filters = filtersToJson(record.filters);
    // The key is not in filterMembers(), so filtersFromJson() passes over it. The time is written
    // in UTC, so it does not depend on this machine's zone.
    if (replayedAt.isValid())
        filters.insert(QStringLiteral("replicaReproduzidaAte"), replayedAt.toUTC().toString(Qt::ISODateWithMs));
    Query insert(database);
    insert.setSqlText(QString::fromUtf8(kRecordSql));
    insert.param(QStringLiteral("codigo_empresa")).setFloat(record.company);
    // The dates travel as ISO text, which the statement casts whatever the session's date style.
    insert.param(QStringLiteral("data_inicial")).setText(record.from.toString(Qt::ISODate));
    insert.param(QStringLiteral("data_final")).setText(record.to.toString(Qt::ISODate));
    insert.param(QStringLiteral("mapa")).setText(record.map);
    insert.param(QStringLiteral("titulo")).setText(record.title);
    insert.param(QStringLiteral("filtros")).setText(compact(filters));
    insert.param(QStringLiteral("colunas")).setText(compact(columns));
    insert.param(QStringLiteral("linhas")).setText(compact(lines));
    insert.param(QStringLiteral("resumo_linhas")).setText(record.rowsDigest);
    insert.param(QStringLiteral("resumo_pdf")).setText(record.pdfDigest);
    insert.param(QStringLiteral("observacao")).setText(record.note);
    // Opened like a read, because the function that stores the record returns it as a row.
    insert.open();
    // Replaces the number the draft carried with the one the database assigned; recordSentMaps()
    // compares the two.
    record.number = insert.field(QStringLiteral("numero")).asInteger();
    record.login = insert.field(QStringLiteral("login")).asString();
    record.erpUser = insert.field(QStringLiteral("usuario_erp")).asString();
    record.moduleVersion = insert.field(QStringLiteral("versao_modulo")).asString();
    // The statement casts the due date to text, and a text that is not an ISO date leaves dueDate
    // invalid.
    record.dueDate = QDate::fromString(insert.field(QStringLiteral("prazo")).asString(), Qt::ISODate);
    record.recordedAt = momentOf(insert.field(QStringLiteral("registrado_ms")));
    record.link = insert.field(QStringLiteral("resumo_registro")).asString();
    record.late = insert.field(QStringLiteral("atrasado")).asVariant().toBool();
    insert.close();
    return record;
}

} // namespace

// Stores one record with no PDF digest. It starts no transaction and seals nothing, unlike
// recordSentMaps().
SentRecord recordSent(MapStep& step, const MapFilters& filters, const SendingFacts& facts)
{
    return storeRecord(draftRecord(step, filters, facts), facts.replicaReplayedAt);
}


namespace {

// The records of one run, all or none: in a transaction of their own on an
// idle session; inside the host's transaction, as part of it.
PGconn* recordsSession(const QString& database)
{
    // An unknown name ends here with an error that carries it, before a transaction is begun on a
    // missing connection.
    Database* db = Database::find(database);
    if (!db)
        throw DatabaseError(QStringLiteral("Banco desconhecido: %1").arg(database));
    return db->connection();
}

} // namespace

// Seals the company's committed records, the new ones among them, each
// with the time the database gave it.
void sealRecords(double company, std::vector<SentRecord>& records, const QString& database)
{
    Query seal(database);
    seal.setSqlText(QString::fromUtf8(kSealSql));
    seal.param(QStringLiteral("codigo_empresa")).setFloat(company);
    seal.open();
    // The seal may return records of earlier runs as well; those match no number in the list and
    // are passed over.
    for (seal.first(); !seal.eof(); seal.next())
        for (SentRecord& record : records)
            if (record.number == seal.field(QStringLiteral("numero")).asInteger()) {
                record.sealedAt = momentOf(seal.field(QStringLiteral("selado_ms")));
                // Sealing settles anew whether the record is late, so the value given when it was
                // stored is replaced.
                record.late = seal.field(QStringLiteral("atrasado")).asVariant().toBool();
            }
    seal.close();
}

// The number the company's next record takes; this transaction holds it
// until it ends.
qint64 nextRecordNumber(double company, const QString& database)
{
    Query next(database);
    next.setSqlText(QString::fromUtf8(kNextNumberSql));
    next.param(QStringLiteral("codigo_empresa")).setFloat(company);
    next.open();
    const qint64 number = next.field(0).asInteger();
    next.close();
    return number;
}

// facts runs parallel to steps and needs at least as many entries, since it is read by the same
// index. writePdf may be empty, in which case no number is reserved and the PDF digests stay
// unset. The records come back in the order of steps.
std::vector<SentRecord> recordSentMaps(const std::vector<MapStep*>& steps, const MapFilters& filters,
                                       const std::vector<SendingFacts>& facts, const KeptPdfWriter& writePdf,
                                       const QString& database)
{
    std::vector<SentRecord> records;
    {
        // The inner block ends the transaction before sealRecords() is called, because sealing
        // works on committed records.
        Transaction together(recordsSession(database));
        // Asked inside the transaction, which holds the number until it ends; outside it another
        // session could take the same one.
        const qint64 first = writePdf ? nextRecordNumber(filters.codigoEmpresa, database) : 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SentRecord draft = draftRecord(*steps[i], filters, facts[i]);
            if (writePdf) {
                // The numbers follow the order of the maps: with 41 as the first, the third map's
                // PDF carries 43.
                draft.number = first + static_cast<qint64>(i);
                // The PDF comes before the record on both counts: it carries the number, and its
                // digest is stored with the record.
                draft.pdfDigest = writePdf(*steps[i], draft);
            }
            SentRecord stored = storeRecord(std::move(draft), facts[i].replicaReplayedAt, database);
            // The PDF already carries the expected number, so a different one would leave file and
            // record in disagreement. Throwing before commit() gives up the whole run, not just
            // this map.
            if (writePdf && stored.number != first + static_cast<qint64>(i))
                throw Error(QStringLiteral("the record of %1 took number %2, not the %3 its PDF carries; nothing was "
                                           "recorded")
                                .arg(stored.map)
                                .arg(stored.number)
                                .arg(first + static_cast<qint64>(i)));
            records.push_back(std::move(stored));
        }
        // When commit() answers false the records go back unsealed: their sealedAt stays invalid
        // and sentWhen() says so.
        if (!together.commit())
            return records;
    }
    sealRecords(filters.codigoEmpresa, records, database);
    return records;
}

// Expects a record whose company, number, period, row count and digests are already filled, and
// adds its filters and rows. False means that no such record can be read or that something does
// not agree; in the second case the rows read stay in the record.
bool readSentRows(SentRecord& record)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kRowsSql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(record.company);
    query.param(QStringLiteral("numero")).setText(QString::number(record.number));
    query.open();
    if (query.eof())
        return false;
    // The texts are kept as they came because the digests below are taken over them. Writing the
    // parsed JSON out again could change the order of keys or the spacing, and with it the digest.
    const QByteArray filters = query.field(QStringLiteral("filtros")).asString().toUtf8();
    const QByteArray columns = query.field(QStringLiteral("colunas")).asString().toUtf8();
    record.filters = filtersFromJson(QJsonDocument::fromJson(filters).object());
    // The company and the period are not in the JSON, so they are taken from the record's own
    // fields.
    record.filters.codigoEmpresa = record.company;
    record.filters.dataInicial = record.from;
    record.filters.dataFinal = record.to;
    // rowsOf() appends, so rows from an earlier read have to go first.
    record.rows = {};
    const bool texts = rowsOf(query, record.rows);
    const auto sha256 = [](const QByteArray& text) {
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    };
    // Compares each row with the columns, which the rows' digest does not cover: a row of 4 values
    // under 5 columns fails here.
    const auto valuePerColumn = [&] {
        for (const QStringList& row : record.rows.rows)
            if (row.size() != static_cast<qsizetype>(record.rows.columns.size()))
                return false;
        return true;
    };
    // The cheap tests stand first, and a failure among them spares the hashing.
    return texts && static_cast<int>(record.rows.rows.size()) == record.rowCount && valuePerColumn() &&
           rowsDigest(record.rows.rows) == record.rowsDigest && sha256(filters) == record.filtersDigest &&
           sha256(columns) == record.columnsDigest;
}

// The number and the rows' digest must already be set in the record, as recordSentMaps() has them
// in the draft it gives to the PDF writer. The period is written as 2025-03-01/2025-03-31.
report::PdfArchive keptPdfProperties(const SentRecord& record)
{
    return {{{QStringLiteral("numero"), QString::number(record.number)},
             {QStringLiteral("empresa"), QString::number(record.company, 'f', 0)},
             {QStringLiteral("periodo"), QStringLiteral("%1/%2").arg(record.from.toString(Qt::ISODate),
                                                                    record.to.toString(Qt::ISODate))},
             {QStringLiteral("mapa"), record.map},
             {QStringLiteral("resumoLinhas"), record.rowsDigest}}};
}

// Prefers the time of the seal. Without one it shows when the record was stored and adds that it
// is not sealed.
QString sentWhen(const SentRecord& record)
{
    if (record.sealedAt.isValid())
        return minuteText(record.sealedAt.toLocalTime());
    return QStringLiteral("%1 (não selado)").arg(minuteText(record.recordedAt.toLocalTime()));
}

// The field holds milliseconds since the epoch. A null gives an invalid QDateTime, not 1970, and
// sentWhen() relies on this to know an unsealed record. The zone is looked up once and kept for
// the rest of the run.
QDateTime momentOf(const Field& field)
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return field.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(field.asInteger(), zone);
}

// An empty result means that the file could not be opened or read to its end. An empty file is not
// that case: it still gives a digest of 64 hexadecimal digits.
QString fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file through the device in pieces, so a large PDF is not held in memory whole.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace pcp063
