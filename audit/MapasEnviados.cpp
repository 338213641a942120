/*
 * Stores each map that is sent, with its filters, columns, rows and digests, as one row of
 * pcp063.envio, and reads those rows back. On the way in, recordSentMaps() opens a transaction and
 * recordSent() captures a step's data set, digests it and inserts it as JSON. On the way out,
 * sentRecords() lists records without their rows, while latestSentRecords() also rebuilds the rows
 * of the newest record of each map. The JSON keys and kind names are shared by both directions, so
 * a change to one side must keep the stored records readable.
 */
#include "audit/MapasEnviados.h"

#include <variant>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "audit/DiasPlanta.h"
#include "audit/PrazoEnvio.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "maps/MapStep.h"
#include "report/Report.h"

namespace pcp063 {

namespace {

// The login and the time are the database's: the table's rules refuse any
// other, and a company the login may not see.
const char* const kRecordSql = R"SQL(
INSERT INTO pcp063.envio (codigo_empresa, data_inicial, data_final, mapa, titulo, filtros, colunas, linhas,
                          quantidade_linhas, resumo_linhas, resumo_pdf, prazo, usuario_erp, versao_modulo,
                          observacao)
VALUES (:codigo_empresa, CAST(:data_inicial AS date), CAST(:data_final AS date), :mapa, :titulo,
        CAST(:filtros AS jsonb), CAST(:colunas AS jsonb), CAST(:linhas AS jsonb), CAST(:quantidade AS integer),
        :resumo_linhas, NULLIF(:resumo_pdf, ''), CAST(NULLIF(:prazo, '') AS date), NULLIF(:usuario_erp, ''),
        :versao_modulo, NULLIF(:observacao, ''))
RETURNING id_envio, login, registrado_em)SQL";

// Finds records whose whole period lies within the one asked: from 1 to 31 March, a record of 1 to
// 15 March is listed and one of 25 March to 5 April is not. An empty :mapa takes every map. The
// columns and rows are left out, so recordOf() can read the result but rowsOf() can't.
const char* const kListSql = R"SQL(
SELECT e.id_envio, e.codigo_empresa, e.data_inicial, e.data_final, e.mapa, e.titulo, e.filtros, e.quantidade_linhas,
       e.resumo_linhas, e.resumo_pdf, e.prazo, e.login, e.usuario_erp, e.versao_modulo, e.observacao,
       e.registrado_em
  FROM pcp063.envio e
 WHERE e.codigo_empresa = :codigo_empresa
   AND (:todos = 1 OR (e.data_inicial >= CAST(:inicio AS date) AND e.data_final <= CAST(:fim AS date)))
   AND (:mapa = '' OR e.mapa = :mapa)
 ORDER BY e.data_inicial, e.data_final, e.registrado_em, e.id_envio)SQL";

// The latest record of each map of exactly the period; "latest" by the
// time of the record, which its maker cannot choose.
const char* const kLatestSql = R"SQL(
SELECT e.id_envio, e.codigo_empresa, e.data_inicial, e.data_final, e.mapa, e.titulo, e.filtros, e.quantidade_linhas,
       e.resumo_linhas, e.resumo_pdf, e.prazo, e.login, e.usuario_erp, e.versao_modulo, e.observacao,
       e.registrado_em, e.colunas, e.linhas
  FROM (SELECT e.*,
               row_number() OVER (PARTITION BY e.mapa ORDER BY e.registrado_em DESC, e.id_envio DESC) AS recente,
               min(e.registrado_em) OVER (PARTITION BY e.mapa) AS primeiro
          FROM pcp063.envio e
         WHERE e.codigo_empresa = :codigo_empresa
           AND e.data_inicial = CAST(:inicio AS date)
           AND e.data_final = CAST(:fim AS date)) e
 WHERE e.recente = 1
 ORDER BY e.primeiro, e.id_envio)SQL";

using Member = std::variant<double MapFilters::*, bool MapFilters::*, QString MapFilters::*, QStringList MapFilters::*>;

// Every filter but the company and the period, which the record keeps in
// columns of their own.
const std::vector<std::pair<const char*, Member>>& filterMembers()
{
    // Both directions of the JSON go through this list, so a filter added here is written and read
    // alike, and one left out is lost from the record without an error. The strings are the keys
    // in stored records: renaming one makes older records fall back to that filter's default.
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

// Joins several lambdas into one object with all their call operators, so std::visit picks the one
// for the member's type. A type added to Member without a matching lambda doesn't compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the compiler deduce the lambda types from the braces at the point of use.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// These names are stored in the record's columns and must stay the ones kindOf() compares with.
// Text leaves the switch and takes the final return, as would a value outside the enum.
QString kindName(SentColumn::Kind kind)
{
    switch (kind) {
    case SentColumn::Kind::Number:
        return QStringLiteral("numero");
    case SentColumn::Kind::Date:
        return QStringLiteral("data");
    case SentColumn::Kind::Text:
        break;
    }
    return QStringLiteral("texto");
}

// Reverse of kindName(). An unknown or missing name reads as text, so the column is kept rather
// than refused.
SentColumn::Kind kindOf(const QString& name)
{
    if (name == QStringLiteral("numero"))
        return SentColumn::Kind::Number;
    if (name == QStringLiteral("data"))
        return SentColumn::Kind::Date;
    return SentColumn::Kind::Text;
}

QString compact(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A null column gives a null QDate, which callers test with isValid().
QDate dateOf(const Field& field)
{
    return field.isNull() ? QDate() : field.asDateTime().date();
}

// A record's own fields, from a row of kListSql or kLatestSql. Its due
// date is the plant's calendar's, not what the record says.
SentRecord recordOf(const Query& query, const PlantCalendar& calendar)
{
    SentRecord record;
    // The id goes through text to reach a 64-bit integer without passing through a double.
    record.id = query.field(QStringLiteral("id_envio")).asString().toLongLong();
    record.company = query.field(QStringLiteral("codigo_empresa")).asFloat();
    record.from = dateOf(query.field(QStringLiteral("data_inicial")));
    record.to = dateOf(query.field(QStringLiteral("data_final")));
    record.map = query.field(QStringLiteral("mapa")).asString();
    record.title = query.field(QStringLiteral("titulo")).asString();
    record.filters = filtersFromJson(
        QJsonDocument::fromJson(query.field(QStringLiteral("filtros")).asString().toUtf8()).object());
    // filterMembers() leaves out the company and the period, so the JSON can't restore them. They
    // come from the record's columns, and without these lines the filters would carry only
    // defaults for them.
    record.filters.codigoEmpresa = record.company;
    record.filters.dataInicial = record.from;
    record.filters.dataFinal = record.to;
    record.rowCount = query.field(QStringLiteral("quantidade_linhas")).asInteger();
    record.rowsDigest = query.field(QStringLiteral("resumo_linhas")).asString();
    record.pdfDigest = query.field(QStringLiteral("resumo_pdf")).asString();
    record.dueDate = mapsDueDate(record.to, calendar);
    record.login = query.field(QStringLiteral("login")).asString();
    record.erpUser = query.field(QStringLiteral("usuario_erp")).asString();
    record.moduleVersion = query.field(QStringLiteral("versao_modulo")).asString();
    record.note = query.field(QStringLiteral("observacao")).asString();
    record.recordedAt = query.field(QStringLiteral("registrado_em")).asDateTime();
    return record;
}

// Rebuilds what recordSent() wrote as JSON: the columns with their kinds, and each line as a list
// of strings in column order. It needs the colunas and linhas fields, which only kLatestSql
// selects. Text that isn't a JSON array gives no columns or no rows rather than an error.
MapRows rowsOf(const Query& query)
{
    MapRows rows;
    const QJsonArray columns =
        QJsonDocument::fromJson(query.field(QStringLiteral("colunas")).asString().toUtf8()).array();
    for (const QJsonValue& column : columns) {
        const QJsonObject c = column.toObject();
        rows.columns.push_back({c.value(QStringLiteral("nome")).toString(), c.value(QStringLiteral("titulo")).toString(),
                                kindOf(c.value(QStringLiteral("tipo")).toString())});
    }
    const QJsonArray lines = QJsonDocument::fromJson(query.field(QStringLiteral("linhas")).asString().toUtf8()).array();
    for (const QJsonValue& line : lines) {
        QStringList values;
        for (const QJsonValue& value : line.toArray())
            values << value.toString();
        rows.rows.push_back(std::move(values));
    }
    return rows;
}

} // namespace

// Copies a data set into plain strings, the columns first because each value's form depends on its
// column's kind. It walks the query to its end and leaves it there, so a caller that goes on
// reading must call first() again.
MapRows capturedRows(Query& query)
{
    MapRows captured;
    const QStringList names = query.fieldNames();
    const QStringList captions = query.displayNames();
    for (int c = 0; c < names.size(); ++c) {
        SentColumn::Kind kind = SentColumn::Kind::Text;
        switch (query.fieldKind(c)) {
        case FieldKind::Float:
        case FieldKind::Integer32:
        case FieldKind::SmallInt:
        case FieldKind::LargeInt:
            kind = SentColumn::Kind::Number;
            break;
        case FieldKind::DateTime:
            kind = SentColumn::Kind::Date;
            break;
        default:
            break;
        }
        // A column without a caption in the list takes its field name.
        captured.columns.push_back({names[c], captions.value(c, names[c]), kind});
    }
    // Dates in one form whatever the session's date style, so that a map
    // recorded in one session compares with the same map in another.
    for (query.first(); !query.eof(); query.next()) {
        // A null date goes through asString() like the other kinds, so no invalid date is
        // formatted.
        QStringList values;
        for (int c = 0; c < names.size(); ++c) {
            const Field field = query.field(c);
            values << (captured.columns[static_cast<std::size_t>(c)].kind == SentColumn::Kind::Date && !field.isNull()
                           ? field.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : field.asString());
        }
        captured.rows.push_back(std::move(values));
    }
    return captured;
}

// Gives the SHA-256 of the values as 64 hex digits. Order counts, of rows as of values, but column
// names and kinds don't enter. No rows at all still give a digest, that of empty data.
QString rowsDigest(const std::vector<QStringList>& rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QStringList& row : rows) {
        for (const QString& value : row) {
            hash.addData(value.toUtf8());
            // The separator after each value keeps "ab", "c" apart from "a", "bc", which would
            // otherwise hash the same bytes. The other one, after each row, does the same for
            // values moved from one row to the next. Changing either makes new digests differ from
            // the stored ones for equal rows.
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Writes every listed filter, defaults included, so a later change of a default doesn't alter what
// a stored record says.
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

// Starts from the defaults of MapFilters and overwrites what the JSON has, so a record made before
// a filter existed still reads. Keys that aren't in the list are ignored.
MapFilters filtersFromJson(const QJsonObject& json)
{
    MapFilters filters;
    for (const auto& [name, member] : filterMembers()) {
        const QJsonValue value = json.value(QString::fromLatin1(name));
        // The scalar branches would keep their default for a missing key anyway, but the list
        // branch would replace its default with an empty list.
        if (value.isUndefined() || value.isNull())
            continue;
        // Each conversion gets the current value as fallback, so a value of the wrong JSON type
        // leaves the default in place.
        std::visit(Overloaded{[&](double MapFilters::*m) { filters.*m = value.toDouble(filters.*m); },
                              [&](bool MapFilters::*m) { filters.*m = value.toBool(filters.*m); },
                              [&](QString MapFilters::*m) { filters.*m = value.toString(filters.*m); },
                              [&](QStringList MapFilters::*m) {
                                  QStringList list;
                                  for (const QJsonValue& item : value.toArray())
                                      list << item.toString();
                                  filters.*m = list;
                              }},
                   member);
    }
    return filters;
}

// Captures the step's rows, inserts them and returns the record completed with what the database
// set. The digest and the count are taken from the same captured rows that are stored, so they
// agree with them. It opens no transaction itself; recordSentMaps() does that around a whole run.
SentRecord recordSent(MapStep& step, const MapFilters& filters, const SendingFacts& facts)
{
    SentRecord record;
    record.company = filters.codigoEmpresa;
    record.from = filters.dataInicial;
    record.to = filters.dataFinal;
    record.map = step.name();
    record.title = step.report().printerDocumentName;
    record.filters = filters;
    record.rows = capturedRows(step.exportDataSet());
    record.rowCount = static_cast<int>(record.rows.rows.size());
    record.rowsDigest = rowsDigest(record.rows.rows);
    record.pdfDigest = facts.pdfDigest;
    record.dueDate = facts.dueDate;
    record.erpUser = facts.erpUser;
    record.moduleVersion = QStringLiteral(PCP063_VERSION);
    // A note of blanks only becomes empty here, and NULLIF in kRecordSql then stores null.
    record.note = facts.note.trimmed();

    QJsonArray columns;
    for (const SentColumn& column : record.rows.columns)
        columns.append(QJsonObject{{QStringLiteral("nome"), column.name},
                                   {QStringLiteral("titulo"), column.caption},
                                   {QStringLiteral("tipo"), kindName(column.kind)}});
    QJsonArray lines;
    for (const QStringList& row : record.rows.rows)
        lines.append(QJsonArray::fromStringList(row));

    Query insert;
    insert.setSqlText(QString::fromUtf8(kRecordSql));
    insert.param(QStringLiteral("codigo_empresa")).setFloat(record.company);
    // ISO text with a cast in the statement reads the same under any date style of the session.
    insert.param(QStringLiteral("data_inicial")).setText(record.from.toString(Qt::ISODate));
    insert.param(QStringLiteral("data_final")).setText(record.to.toString(Qt::ISODate));
    insert.param(QStringLiteral("mapa")).setText(record.map);
    insert.param(QStringLiteral("titulo")).setText(record.title);
    insert.param(QStringLiteral("filtros")).setText(compact(filtersToJson(filters)));
    insert.param(QStringLiteral("colunas")).setText(compact(columns));
    insert.param(QStringLiteral("linhas")).setText(compact(lines));
    insert.param(QStringLiteral("quantidade")).setText(QString::number(record.rowCount));
    insert.param(QStringLiteral("resumo_linhas")).setText(record.rowsDigest);
    insert.param(QStringLiteral("resumo_pdf")).setText(record.pdfDigest);
    // No due date is sent as empty text, which the statement turns into null before the cast;
    // casting the empty text itself would fail.
    insert.param(QStringLiteral("prazo")).setText(record.dueDate.isValid() ? record.dueDate.toString(Qt::ISODate) : QString());
    insert.param(QStringLiteral("usuario_erp")).setText(record.erpUser);
    insert.param(QStringLiteral("versao_modulo")).setText(record.moduleVersion);
    insert.param(QStringLiteral("observacao")).setText(record.note);
    // The statement is opened like a query because its RETURNING clause gives back a row. The id,
    // login and time below exist only after this, and must be read before close().
    insert.open();
    record.id = insert.field(QStringLiteral("id_envio")).asString().toLongLong();
    record.login = insert.field(QStringLiteral("login")).asString();
    record.recordedAt = insert.field(QStringLiteral("registrado_em")).asDateTime();
    insert.close();
    return record;
}

namespace {

// The records of one run, all or none: in a transaction of their own on an
// idle session; inside the host's transaction, as part of it.
class RecordsTogether {
public:
    // Begins a transaction only on an idle connection. Inside one already begun, BEGIN would start
    // nothing new, and a later COMMIT here would end the host's work early. Only statements on
    // this same connection are covered.
    RecordsTogether()
    {
        Database* db = Database::find(QStringLiteral("Data_Base"));
        if (!db)
            throw DatabaseError(QStringLiteral("Unknown database: Data_Base"));
        m_connection = db->connection();
        if (PQtransactionStatus(m_connection) == PQTRANS_IDLE)
            m_own = command("BEGIN");
    }
    // Runs with m_own still set when an exception left before commit(). If the third of five maps
    // fails, the first two are undone as well. Inside the host's transaction nothing is done here,
    // and the host decides.
    ~RecordsTogether()
    {
        if (m_own)
            command("ROLLBACK");
    }
    // A copy would try to end the same transaction a second time.
    RecordsTogether(const RecordsTogether&) = delete;
    RecordsTogether& operator=(const RecordsTogether&) = delete;
    void commit()
    {
        if (!m_own)
            return;
        // Cleared before the COMMIT, so that the destructor doesn't send a ROLLBACK after a COMMIT
        // that failed and threw.
        m_own = false;
        if (!command("COMMIT"))
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
    }

private:
    // Reports failure as false instead of throwing, which lets the destructor use it. PQexec may
    // return null; PQresultStatus() reads that as a fatal error and PQclear() accepts it. The
    // error text belongs to the connection, so commit() can still read it after the clear.
    bool command(const char* sql)
    {
        PGresult* result = PQexec(m_connection, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ok;
    }
    // Borrowed from the Database, which must outlive this object; it isn't closed here.
    PGconn* m_connection = nullptr;
    // True while this object owes the connection a COMMIT or a ROLLBACK.
    bool m_own = false;
};

} // namespace

// Pairs steps and facts by position, so `facts` must have at least as many entries as `steps`. All
// steps are recorded under the same filters.
std::vector<SentRecord> recordSentMaps(const std::vector<MapStep*>& steps, const MapFilters& filters,
                                       const std::vector<SendingFacts>& facts)
{
    // Must stand before the first insert, and its scope must reach past the last one, for the
    // records to be kept or undone together.
    RecordsTogether together;
    std::vector<SentRecord> records;
    for (std::size_t i = 0; i < steps.size(); ++i)
        records.push_back(recordSent(*steps[i], filters, facts[i]));
    // Throws if the COMMIT fails, so the caller doesn't receive records that weren't kept.
    together.commit();
    return records;
}

std::vector<SentRecord> sentRecords(double company, const QDate& from, const QDate& to, const QString& map)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kListSql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    // With both dates invalid the period isn't tested at all. With one valid, the other end is
    // open: from 1 March with no end, :fim is PostgreSQL's "infinity", and every record that
    // starts on or after 1 March fits.
    const bool every = !from.isValid() && !to.isValid();
    query.param(QStringLiteral("todos")).setFloat(every ? 1 : 0);
    query.param(QStringLiteral("inicio")).setText(from.isValid() ? from.toString(Qt::ISODate) : QStringLiteral("-infinity"));
    query.param(QStringLiteral("fim")).setText(to.isValid() ? to.toString(Qt::ISODate) : QStringLiteral("infinity"));
    query.param(QStringLiteral("mapa")).setText(map);
    query.open();
    // Read once for all the records, which also lets them share the calendar's computed years.
    const PlantCalendar calendar = plantCalendar(company);
    std::vector<SentRecord> records;
    for (query.first(); !query.eof(); query.next())
        records.push_back(recordOf(query, calendar));
    return records;
}

// Matches the period exactly, not by containment as sentRecords() does, and has no open ends, so
// both dates must be valid. Maps come in the order in which each was first recorded for the
// period, so sending one again doesn't move it.
std::vector<SentRecord> latestSentRecords(double company, const QDate& from, const QDate& to)
{
    Query query;
    query.setSqlText(QString::fromUtf8(kLatestSql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    query.param(QStringLiteral("inicio")).setText(from.toString(Qt::ISODate));
    query.param(QStringLiteral("fim")).setText(to.toString(Qt::ISODate));
    query.open();
    const PlantCalendar calendar = plantCalendar(company);
    std::vector<SentRecord> records;
    for (query.first(); !query.eof(); query.next()) {
        SentRecord record = recordOf(query, calendar);
        record.rows = rowsOf(query);
        records.push_back(std::move(record));
    }
    return records;
}

// Takes the first name found: the database's "USER NAME" parameter, then the environment's USER,
// then USERNAME. A blank parameter counts as absent. With none of them the result is empty, and a
// record made with it stores null.
QString erpUserName()
{
    if (Database* db = Database::find(QStringLiteral("Data_Base")))
        if (const QString user = db->paramValue(QStringLiteral("USER NAME")).trimmed(); !user.isEmpty())
            return user;
    return qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
}

// Hashes the file from the device instead of loading it whole. An empty result means the file
// couldn't be opened or read; an empty file still has a digest of 64 digits, so the two can be
// told apart.
QString fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace pcp063
