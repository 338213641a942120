/*
 * Runs parameterised SQL over libpq on a named Database and reads the rows back as typed fields.
 * Setting the SQL parses it into server text and a parameter list; run() sends both in the
 * session's encoding and raises DatabaseError on failure. open() either keeps one whole result or,
 * with a fetch batch set, declares a cursor and collects results batch by batch. An open query is
 * registered with its Database, which closes it before letting the connection go. Fields point
 * into the results held here, so they are usable only until close().
 */
#include "db/Query.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QRegularExpression>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/PrintableText.h"
#include "db/SqlParameters.h"
#include "db/StatementWait.h"
#include "db/ValueText.h"

namespace pcp063 {

namespace {

// Type oids of the server's built-in types (pg_type.dat).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

bool isIntegerType(Oid t)
{
    return t == kInt2 || t == kInt4 || t == kInt8 || t == kOid;
}
bool isFloatType(Oid t)
{
    // numeric is exact on the server but is grouped with the floats, so asVariant() and
    // displayText() read it through a double.
    return t == kFloat4 || t == kFloat8 || t == kNumeric;
}
bool isDateType(Oid t)
{
    return t == kDate || t == kTimestamp || t == kTimestampTz;
}

StatementObserver& statementObserver()
{
    static StatementObserver observer;
    return observer;
}

} // namespace

// Hands back the observer that was installed, so that a caller can put it back afterwards. There
// is one slot for the whole process, not one per query.
StatementObserver setStatementObserver(StatementObserver observer)
{
    return std::exchange(statementObserver(), std::move(observer));
}

// ---- Param ---------------------------------------------------------------

void Param::setFloat(double value)
{
    m_type = Type::Float;
    m_value = value;
}

void Param::setInteger(qint64 value)
{
    m_type = Type::Integer;
    m_value = value;
}

void Param::setText(const QString& value)
{
    m_type = Type::Text;
    m_value = value;
}

void Param::setDateTime(const QDateTime& value)
{
    // An invalid moment has no text the server could read, so it becomes an assigned NULL; run()
    // accepts that, while it refuses a parameter that was left unassigned.
    if (!value.isValid()) {
        setNull();
        return;
    }
    m_type = Type::DateTime;
    m_value = value;
}

void Param::setNull()
{
    m_type = Type::Null;
    m_value = QVariant();
}

// Picks the parameter type from the variant's own type. A bool goes as an integer, so true is sent
// as 1 with type int8, and a QDate becomes the first moment of that day. Types not listed travel
// as text, which the server interprets by context.
void Param::setValue(const QVariant& value)
{
    if (value.isNull()) {
        setNull();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Bool:
        setInteger(value.toLongLong());
        break;
    case QMetaType::QDateTime:
        setDateTime(value.toDateTime());
        break;
    case QMetaType::QDate:
        setDateTime(value.toDate().startOfDay());
        break;
    default:
        setText(serverText(value));
    }
}

QVariant Param::value() const
{
    return m_value;
}

// ---- Field ---------------------------------------------------------------

QString Field::name() const
{
    return m_format->decode(PQfname(m_result, m_column));
}

const char* Field::raw() const
{
    // The pointer leads into the PGresult, which owns the bytes; libpq ends each value with a zero
    // byte, which the number conversions below depend on.
    return PQgetvalue(m_result, m_row, m_column);
}

Oid Field::type() const
{
    return PQftype(m_result, m_column);
}

bool Field::isNull() const
{
    return PQgetisnull(m_result, m_row, m_column) != 0;
}

QString Field::asString() const
{
    if (isNull())
        return QString();
    // The server writes a bool as "t" or "f"; callers get "1" or "0", in line with the 1.0 and 0.0
    // of asFloat().
    if (type() == kBool)
        return raw()[0] == 't' ? QStringLiteral("1") : QStringLiteral("0");
    return m_format->decode(raw(), PQgetlength(m_result, m_row, m_column));
}

double Field::asFloat() const
{
    if (isNull())
        return 0.0;
    if (type() == kBool)
        return raw()[0] == 't' ? 1.0 : 0.0;
    bool ok = false;
    const double value = QByteArray(raw()).toDouble(&ok);
    if (!ok)
        throw DatabaseError(
            QStringLiteral("Field %1 holds \"%2\", which is not a number").arg(name(), printableText(asString())));
    return value;
}

// A whole number is parsed directly, so a large int8 such as 9007199254740993 keeps its last
// digit, which a double would lose. Any other text goes through asFloat() and is rounded, halves
// away from zero: "2.5" gives 3. A bool takes that path too, "t" giving 1. NULL reads as 0, so a
// caller that must tell the two apart asks isNull() first.
qint64 Field::asInteger() const
{
    if (isNull())
        return 0;
    bool ok = false;
    const qint64 value = QByteArray(raw()).toLongLong(&ok);
    if (ok)
        return value;
    return static_cast<qint64>(std::llround(asFloat()));
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return QDateTime();
    // The text follows the session's DateStyle, which an adopted session may have set to something
    // other than ISO, so the parsing is left to the format read from that session.
    const QDateTime value = m_format->parseDateTime(asString());
    if (!value.isValid())
        throw DatabaseError(
            QStringLiteral("Field %1 holds \"%2\", which is not a date").arg(name(), printableText(asString())));
    return value;
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return QByteArray();
    // For any other type these are the bytes as they came, still in the session's client encoding
    // and not decoded.
    if (type() != kBytea)
        return QByteArray(raw(), PQgetlength(m_result, m_row, m_column));
    size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw()), &length);
    if (!bytes)
        throw DatabaseError(QStringLiteral("Não foi possível decodificar o campo %1").arg(name()));
    // Copied before the release below: libpq allocated the buffer, and it has to go back through
    // PQfreemem. The explicit length keeps zero bytes inside the value.
    QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    PQfreemem(bytes);
    return result;
}

QVariant Field::asVariant() const
{
    if (isNull())
        return QVariant();
    const Oid t = type();
    if (isIntegerType(t))
        return QVariant(asInteger());
    if (isFloatType(t))
        return QVariant(asFloat());
    if (isDateType(t))
        return QVariant(asDateTime());
    if (t == kBool)
        return QVariant(raw()[0] == 't');
    if (t == kBytea)
        return QVariant(asBytes());
    return QVariant(asString());
}

// Booleans and bytes fall under Text along with the character types, since only numbers and dates
// have a kind of their own here.
ValueKind valueKindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Integer32:
    case FieldKind::SmallInt:
    case FieldKind::LargeInt:
        return ValueKind::Number;
    case FieldKind::DateTime:
        return ValueKind::Date;
    default:
        return ValueKind::Text;
    }
}

QString Field::displayText() const
{
    if (isNull())
        return QString();
    const Oid t = type();
    if (isIntegerType(t) || isFloatType(t))
        return shortestNumber(asFloat(), u',');
    if (isDateType(t)) {
        return dayOrMomentText(asDateTime());
    }
    return asString();
}

// ---- Query ---------------------------------------------------------------

Query::Query(const QString& databaseName) : m_databaseName(databaseName)
{
}

Query::~Query()
{
    close();
}

void Query::setDatabaseName(const QString& name)
{
    // Closing comes before the new name is stored, because closeCursor() looks the database up by
    // m_databaseName; the other way round, it would look for the cursor's session under the new
    // name.
    close();
    m_databaseName = name;
}

void Query::setSql(const QStringList& lines)
{
    close();
    m_sql = lines;
    m_parsed = false;
    // Parsed at once rather than at the first run, so that param() finds the new names as soon as
    // the SQL is set.
    parse();
}

void Query::setSqlText(const QString& text)
{
    setSql(text.split(u'\n'));
}

void Query::addSql(const QString& line)
{
    QStringList lines = m_sql;
    lines.append(line);
    setSql(lines);
}

void Query::parse()
{
    if (m_parsed)
        return;
    const ParsedSql parsed = parseSqlParameters(sqlText());
    std::vector<Param> params;
    params.reserve(parsed.names.size());
    for (const QString& name : parsed.names) {
        Param param(name);
        // A value already given survives a change of the SQL as long as its name is still there,
        // compared without regard to case. With :id set to 5, adding a line that uses :name keeps
        // the 5; a name that has gone takes its value with it.
        for (const Param& old : m_params) {
            if (old.m_name.compare(name, Qt::CaseInsensitive) == 0) {
                param.m_type = old.m_type;
                param.m_value = old.m_value;
                break;
            }
        }
        params.push_back(std::move(param));
    }
    m_params = std::move(params);
    m_serverText = parsed.serverText;
    m_parsed = true;
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const Param& p : m_params)
        names.append(p.m_name);
    return names;
}

bool Query::hasParam(const QString& name) const
{
    for (const Param& p : m_params) {
        if (p.m_name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The reference points into m_params, which parse() replaces as a whole, so it must not be kept
// across setSql() or addSql().
Param& Query::param(const QString& name)
{
    for (Param& p : m_params) {
        if (p.m_name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

Database& Query::database() const
{
    // Looked up by name at each call, so a query may be made before its database is; the name has
    // to resolve only once something needs the session.
    Database* db = Database::find(m_databaseName);
    if (!db)
        throw DatabaseError(QStringLiteral("Banco desconhecido: %1").arg(m_databaseName));
    return *db;
}

// Sends the parsed statement with its parameters and returns the raw result. The format is handed
// back through the argument so that the caller decodes the rows with the settings they were
// written in. The prefix goes before the statement unencoded, as openWithCursor() does with its
// DECLARE. guardTransaction is false when the caller already holds a transaction or savepoint
// around the call.
Query::Result Query::run(bool wantRows, std::shared_ptr<const ClientFormat>& format, const QByteArray& prefix,
                         bool guardTransaction)
{
    parse();
    if (m_sql.join(QString()).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não tem comando SQL"));

    const int count = static_cast<int>(m_params.size());
    // Owns the bytes that the entries of values point to, so it has to live until the statement
    // has run. It gets its full size here and is not resized later.
    std::vector<QByteArray> texts(count);
    std::vector<const char*> values(count, nullptr);
    std::vector<Oid> types(count, 0);
    PGconn* conn = database().connection();
    format = ClientFormat::of(conn);
    for (int i = 0; i < count; ++i) {
        const Param& p = m_params[i];
        switch (p.m_type) {
        case Param::Type::Unassigned:
            throw DatabaseError(QStringLiteral("Sem valor para o parâmetro '%1'").arg(p.m_name));
        case Param::Type::Null:
            // The entry in values stays nullptr, which libpq sends as SQL NULL, and type 0 leaves
            // the server to work out the type.
            continue;
        case Param::Type::Float:
            texts[i] = shortestNumber(p.m_value.toDouble()).toLatin1();
            types[i] = kNumeric;
            break;
        case Param::Type::Integer:
            texts[i] = QByteArray::number(p.m_value.toLongLong());
            types[i] = kInt8;
            break;
        case Param::Type::Text:
            // Left untyped, so that the server reads it as the type the
            // statement expects there, as for a literal.
            texts[i] = format->encode(p.m_value.toString());
            break;
        case Param::Type::DateTime:
            texts[i] = serverDateTimeText(p.m_value.toDateTime()).toLatin1();
            types[i] = kTimestamp;
            break;
        }
        values[i] = texts[i].constData();
    }

    // encode() throws for a character the session's encoding lacks, which happens before anything
    // is sent, so the transaction is not touched.
    const QByteArray statement = prefix + format->encode(m_serverText);
    const auto execute = [&]() -> Result {
        Result result(execWithWait(conn, statement.constData(), count, types.data(), values.data()));
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            return result;
        // The server's message may quote a value: it is one line, the
        // connection's own may be several.
        QString message = result
                              ? printableText(format->decode(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)))
                              : QString();
        if (message.isEmpty())
            message = printableLines(format->decode(PQerrorMessage(conn)).trimmed());
        const QString state =
            result ? QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) : QString();
        throw DatabaseError(message, state);
    };
    // Inside a transaction the module did not begin (the host's, or another
    // query's cursor), a failing statement must not abort it.
    const bool foreignTransaction = guardTransaction && PQtransactionStatus(conn) == PQTRANS_INTRANS;
    // The check is for PQTRANS_INTRANS alone: outside a transaction there is nothing to protect,
    // and in one that has already failed the server refuses a new savepoint.
    Result result = foreignTransaction ? underSavepoint("pcp063_comando", execute) : execute();
    // A command without a row set, such as an UPDATE without RETURNING, ends in PGRES_COMMAND_OK.
    // It is reported here so that open() does not pass it off as an empty table.
    if (wantRows && PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw DatabaseError(QStringLiteral("O comando não devolveu linhas"));
    // Told only of statements that succeeded. A type of 0 in the list means the server chose the
    // type, as for text and NULL.
    if (statementObserver())
        statementObserver()(m_serverText, types);
    return result;
}

// The commit is reached only when the statement returned. If it throws, the Transaction is
// destroyed uncommitted while the error travels on to the caller.
Query::Result Query::underSavepoint(const QByteArray& name, const std::function<Result()>& statement)
{
    Transaction savepoint(database().connection(), "BEGIN", name.constData());
    Result result = statement();
    savepoint.commit();
    return result;
}

Query::Result Query::againAfterRecoveryConflict(const std::function<Result()>& statement)
{
    // A hot standby cancels a statement that holds back the replay of the
    // primary's changes (rows a vacuum removed that its snapshot still
    // needs, a lock the primary took) once max_standby_streaming_delay has
    // passed. It fails before it changed anything, and the changes it held
    // back are replayed by now: it runs once more.
    const auto conflict = [this](const DatabaseError& e) {
        // The state is compared first, so inRecovery(), which may need a question to the server,
        // is asked only for these two. On a primary they mean a real serialization failure or
        // deadlock and are passed on without a second run.
        return (e.sqlState() == QLatin1String("40001") || e.sqlState() == QLatin1String("40P01")) &&
               database().inRecovery();
    };
    try {
        return statement();
    } catch (const DatabaseError& e) {
        if (!conflict(e))
            throw;
    }
    try {
        return statement();
    } catch (const DatabaseError& e) {
        if (!conflict(e))
            throw;
        // The server's SQLSTATE goes along with the new text, so callers that decide by the state
        // see the same one as before.
        throw DatabaseError(QStringLiteral("a réplica cancelou o comando duas vezes para reproduzir as mudanças do "
                                           "primário: veja hot_standby_feedback (servidor: %1)")
                                .arg(e.message()),
                            e.sqlState());
    }
}

void Query::open()
{
    close();
    // Runs with the query closed and before any statement is sent, so the hook may still change
    // the SQL or the parameter values for this opening.
    if (beforeOpen)
        beforeOpen(*this);
    if (m_fetchBatch > 0) {
        openWithCursor();
        return;
    }
    std::shared_ptr<const ClientFormat> format;
    Result result = againAfterRecoveryConflict(
        [&] { return m_withoutJit ? runWithoutJit(format) : run(true, format); });
    QStringList names;
    for (int i = 0; i < PQnfields(result.get()); ++i)
        names.append(format->decode(PQfname(result.get(), i)));
    // The members are filled only once the statement has succeeded and its names are decoded; an
    // error before this leaves the query closed and unregistered.
    m_rows = PQntuples(result.get());
    m_result = std::move(result);
    m_format = std::move(format);
    m_fieldNames = std::move(names);
    m_row = 0;
    m_openOn = &database();
    m_openOn->registerOpen(this);
}

Query::Result Query::runWithoutJit(std::shared_ptr<const ClientFormat>& format)
{
    Transaction withoutJit(database().connection(), "BEGIN", "pcp063_sem_jit");
    runCommand("SET LOCAL jit = off", false);
    // The rows are in client memory once this returns, so ending the transaction or undoing the
    // savepoint does not lose them.
    Result result = run(true, format, {}, false); // under its own transaction or savepoint already
    // Undoing the savepoint takes the setting away with it; a transaction of
    // its own ends, and the setting with it, either way.
    if (withoutJit.own())
        withoutJit.commit();
    return result;
}

Query::Result Query::runCommand(const QByteArray& command, bool wantRows)
{
    return sessionCommand(database().connection(), command, wantRows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK);
}

void Query::openWithCursor()
{
    static int cursors = 0;
    // The counter is shared by all queries of the process, so two cursors open in one session
    // never carry the same name.
    m_cursorName = "pcp063_cursor_" + QByteArray::number(++cursors);
    PGconn* conn = database().connection();
    // A cursor declared without WITH HOLD lives only inside a transaction. An idle session
    // therefore gets one that lasts as long as the cursor; otherwise the cursor joins the
    // transaction already there, which closeCursor() leaves open.
    if (PQtransactionStatus(conn) == PQTRANS_IDLE)
        m_ownTransaction.emplace(conn);
    try {
        std::shared_ptr<const ClientFormat> format;
        run(false, format, "DECLARE " + m_cursorName + " NO SCROLL CURSOR FOR ", !m_ownTransaction.has_value());
        // Set only after the DECLARE succeeded: a CLOSE for a cursor that does not exist would
        // fail and abort the host's transaction.
        m_cursorOpen = true;
        Result first = fetchBatch();
        QStringList names;
        for (int i = 0; i < PQnfields(first.get()); ++i)
            names.append(format->decode(PQfname(first.get(), i)));
        m_rows = PQntuples(first.get());
        // A batch shorter than asked for is the last. With a batch of 100 and exactly 100 rows the
        // end is not known yet; the next fetch brings 0 rows and settles it.
        m_allFetched = m_rows < m_fetchBatch;
        m_result = std::move(first);
        m_format = std::move(format);
        m_fieldNames = std::move(names);
    } catch (...) {
        closeCursor();
        throw;
    }
    m_row = 0;
    m_openOn = &database();
    m_openOn->registerOpen(this);
}

Query::Result Query::fetchBatch()
{
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(m_fetchBatch) + " FROM " + m_cursorName;
    const auto fetchRows = [&] { return runCommand(fetch, true); };
    // Rows are computed as they are fetched: in the host's transaction a
    // failing row must not abort it either.
    if (m_ownTransaction || PQtransactionStatus(database().connection()) != PQTRANS_INTRANS)
        return fetchRows();
    return underSavepoint("pcp063_leitura", fetchRows);
}

// Adds the next batch behind the rows already held and returns how many came, 0 at the end.
// Earlier batches stay where they are, so the current row and the fields already handed out remain
// valid.
int Query::fetchMore()
{
    if (!canFetchMore())
        return 0;
    Result batch = fetchBatch();
    const int rows = PQntuples(batch.get());
    m_allFetched = rows < m_fetchBatch;
    if (rows > 0) {
        // Records the number of the batch's first row, so it has to come before m_rows grows: with
        // 100 rows held, the new batch starts at row 100.
        m_moreStart.push_back(m_rows);
        m_more.push_back(std::move(batch));
        m_rows += rows;
    }
    return rows;
}

void Query::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

// Ends the cursor and the transaction it opened; never throws, since it
// runs while closing.
void Query::closeCursor() noexcept
{
    if (!m_cursorOpen && !m_ownTransaction)
        return;
    try {
        Database* db = Database::find(m_databaseName);
        // isConnected() is asked first because connection() would open a new session for a closed
        // database, only to end a cursor that went with the old one.
        PGconn* conn = db && db->isConnected() ? db->connection() : nullptr;
        // In a transaction that has failed the server would refuse the CLOSE; the cursor ends with
        // that transaction anyway.
        if (conn && m_cursorOpen && PQtransactionStatus(conn) == PQTRANS_INTRANS)
            runCommand("CLOSE " + m_cursorName, false);
        // If the database has moved to another connection since, the transaction is not committed
        // here, as its own session is no longer the current one.
        if (m_ownTransaction && m_ownTransaction->connection() == conn)
            m_ownTransaction->commit();
    } catch (...) {
        // The session is gone or broken: nothing is left to end.
    }
    // Reached whether or not the statements above worked, so the state is cleared in either case
    // and a second call returns at once.
    if (m_ownTransaction)
        m_ownTransaction->abandon();
    m_ownTransaction.reset();
    m_cursorOpen = false;
}

const PGresult* Query::resultOf(int row, int& local) const
{
    if (m_more.empty() || row < m_moreStart.front()) {
        local = row;
        return m_result.get();
    }
    // upper_bound finds the first batch that starts after the row, and the one before it holds the
    // row. With starts 100 and 200, row 250 falls in the second batch at local row 50, and row 100
    // in the first at local row 0. The check above guarantees that there is a batch to step back
    // to.
    const auto batch = std::upper_bound(m_moreStart.begin(), m_moreStart.end(), row) - 1;
    const std::size_t index = static_cast<std::size_t>(batch - m_moreStart.begin());
    local = row - *batch;
    return m_more[index].get();
}

// May be called at any time and repeatedly. It drops the results but keeps the SQL, the parameter
// values and the field tags and formats, so open() can run the same query again.
void Query::close()
{
    closeCursor();
    if (m_openOn) {
        // The database keeps a plain pointer to each open query; without this it would later call
        // close() on a query that may be gone.
        m_openOn->unregisterOpen(this);
        m_openOn = nullptr;
    }
    m_result.reset();
    m_more.clear();
    m_moreStart.clear();
    m_rows = 0;
    m_allFetched = true;
    m_fieldNames.clear();
    m_row = 0;
}

void Query::execSql()
{
    close();
    std::shared_ptr<const ClientFormat> format;
    // The result is dropped and the query stays closed, so there are no rows to read afterwards.
    // beforeOpen is not called on this path.
    againAfterRecoveryConflict([&] { return run(false, format); });
}

int Query::recordCount() const
{
    // With a cursor this counts the rows fetched so far, not those the statement will give in the
    // end.
    return m_result ? m_rows : 0;
}

int Query::fieldCount() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

QStringList Query::fieldNames() const
{
    return m_fieldNames;
}

QStringList Query::displayNames() const
{
    QStringList names;
    for (const QString& name : m_fieldNames) {
        // Only a folded name can differ from its spelling; the final SELECT
        // of a statement comes last, so its alias is the last one.
        QString spelled = name;
        if (name == name.toLower()) {
            // The server folds an unquoted alias to lower case: "AS NomeCliente" comes back as
            // nomecliente, and the match returns the spelling in the SQL. The name is escaped
            // because it may hold pattern characters, as the server's default ?column? does.
            const QRegularExpression alias(QStringLiteral("\\bAS\\s+(%1)\\b").arg(QRegularExpression::escape(name)),
                                           QRegularExpression::CaseInsensitiveOption);
            QRegularExpressionMatchIterator found = alias.globalMatch(m_serverText.isEmpty() ? sqlText() : m_serverText);
            while (found.hasNext())
                spelled = found.next().captured(1);
        }
        names << spelled;
    }
    return names;
}

bool Query::hasField(const QString& name) const
{
    return fieldNames().contains(name, Qt::CaseInsensitive);
}

// Reads the type from the first result, since all batches of a cursor have the same columns. It
// needs no current row and so works on an empty result too.
FieldKind Query::fieldKind(int column) const
{
    if (!m_result || column < 0 || column >= fieldCount())
        throw DatabaseError(QStringLiteral("Índice de campo %1 fora do intervalo").arg(column));
    switch (PQftype(m_result.get(), column)) {
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldKind::Float;
    case kInt4:
        return FieldKind::Integer32;
    case kInt2:
        return FieldKind::SmallInt;
    case kInt8:
    case kOid:
        return FieldKind::LargeInt;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return FieldKind::DateTime;
    case kBool:
        return FieldKind::Boolean;
    case kBytea:
        return FieldKind::Bytes;
    default:
        return FieldKind::Text;
    }
}

int Query::fieldDisplayWidth(int column) const
{
    constexpr Oid kBpchar = 1042, kVarchar = 1043;
    const FieldKind kind = fieldKind(column);
    const Oid type = PQftype(m_result.get(), column);
    const int modifier = PQfmod(m_result.get(), column);
    // varchar(30) has modifier 34 and gives 30. Without a declared length the modifier is -1, and
    // the width falls through to the default of 20.
    if ((type == kBpchar || type == kVarchar) && modifier > 4)
        return modifier - 4; // the type modifier counts its own 4-byte header
    switch (kind) {
    case FieldKind::DateTime:
        // Room for the ISO forms: 10 characters for 2024-01-31, 19 with the time to the second.
        // The integer widths below likewise fit the longest value with its sign, such as -32768 in
        // 6.
        return type == kDate ? 10 : 19;
    case FieldKind::SmallInt:
        return 6;
    case FieldKind::Integer32:
        return 11;
    case FieldKind::Float:
    case FieldKind::LargeInt:
        return 15;
    case FieldKind::Boolean:
        return 1;
    default:
        return 20;
    }
}

void Query::setFieldTag(const QString& name, int tag)
{
    // Kept under the upper-case name, so that lookups ignore case, and independent of the result:
    // a tag may be set before opening and outlives close().
    m_fieldTags.insert(name.toUpper(), tag);
}

int Query::fieldTag(const QString& name) const
{
    return m_fieldTags.value(name.toUpper(), 0);
}

void Query::setFieldDisplayFormat(const QString& name, const QString& format)
{
    m_fieldFormats.insert(name.toUpper(), format);
}

QString Query::fieldDisplayFormat(const QString& name) const
{
    return m_fieldFormats.value(name.toUpper());
}

void Query::first()
{
    m_row = 0;
}

void Query::next()
{
    // Stops one past the last row, where eof() is true. It does not fetch by itself, so with a
    // cursor the caller has to call fetchMore() to go beyond the rows held.
    if (m_row < recordCount())
        ++m_row;
}

void Query::moveTo(int row)
{
    // The upper bound is the row count itself and not the last row, so a target past the end lands
    // on eof(), and an empty query stays at 0.
    m_row = std::clamp(row, 0, recordCount());
}

bool Query::eof() const
{
    return m_row >= recordCount();
}

Field Query::field(int column) const
{
    if (!m_result)
        throw DatabaseError(QStringLiteral("A consulta não está aberta"));
    if (column < 0 || column >= fieldCount())
        throw DatabaseError(QStringLiteral("Índice de campo %1 fora do intervalo").arg(column));
    if (eof())
        throw DatabaseError(QStringLiteral("Nenhum registro atual"));
    int local = 0;
    const PGresult* result = resultOf(m_row, local);
    return Field(result, local, column, *m_format);
}

Field Query::field(const QString& name) const
{
    if (!m_result)
        throw DatabaseError(QStringLiteral("A consulta não está aberta"));
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // When two columns have the same name, the first one wins; the others can be reached only
        // by their index.
        if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(i);
    }
    throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

} // namespace pcp063
