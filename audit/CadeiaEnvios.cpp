/*
 * Reads a company's sent records in number order and works out their chain again, noting each
 * place where it does not hold. Each row becomes two things: the list of texts that chainLink
 * hashes, and a SentRecord handed to the caller's visitor. After the last page the end of the walk
 * is compared with the head the database keeps. latestSentRecords uses the same walk to pick out
 * one period's records, so asking for a single period still checks the whole chain.
 */
#include "audit/CadeiaEnvios.h"

#include <map>

#include <QCryptographicHash>

#include "db/Query.h"

namespace pcp063 {

namespace {

// A page of the company's records after a number, each field of the link
// in the text it is made of; the function checks the login's right to the
// company before it reads a row.
const char* const kPageSql = R"SQL(
SELECT e.numero, e.empresa, e.inicio, e.fim, e.mapa, e.titulo, e.resumo_filtros, e.resumo_colunas,
       e.quantidade, e.resumo_linhas, e.resumo_pdf, e.prazo, e.login, e.usuario_erp, e.versao_modulo,
       e.observacao, e.registrado_utc, e.resumo_anterior, e.resumo_registro, e.selado_ms,
       e.registrado_ms, e.atrasado
  FROM pcp063.envios(CAST(:codigo_empresa AS numeric), CAST(:depois AS bigint), CAST(:limite AS integer)) e)SQL";

// The chain's last number and link as the records' function left them.
const char* const kHeadSql = R"SQL(
SELECT h.ultimo, h.elo FROM pcp063.cabeca_envios(CAST(:codigo_empresa AS numeric)) h)SQL";

// Enough records at a time to keep the round trips few, few enough that a
// plant's years of records never sit in memory at once.
constexpr int kPageSize = 2000;

// The page's columns, in kPageSql's order: the link's fields come first
// after the id, in the link's order.
enum PageColumn {
    // The values are column positions in kPageSql, from 0 for kNumero to 21 for kAtrasado, so the
    // two lists must change together. The link covers kNumero to kResumoAnterior, 18 texts; the
    // last four columns are not hashed.
    kNumero, kEmpresa, kInicio, kFim, kMapa, kTitulo, kResumoFiltros, kResumoColunas, kQuantidade,
    kResumoLinhas, kResumoPdf, kPrazo, kLogin, kUsuarioErp, kVersaoModulo, kObservacao, kRegistradoUtc,
    kResumoAnterior, kResumoRegistro, kSeladoEm, kRegistradoEm, kAtrasado
};

// The chain's texts are the database's own (to_char, its numeric text); a
// null field stays null, which the link tells from an empty text.
QStringList linkFields(const Query& page)
{
    QStringList fields;
    // Goes by position, so a column put between these two bounds enters the link and changes the
    // digest of each record.
    for (int column = kNumero; column <= kResumoAnterior; ++column) {
        const Field field = page.field(column);
        fields << (field.isNull() ? QString() : field.asString());
    }
    return fields;
}

// Takes the hashed fields from the same texts that go into the link, so what is shown is what was
// checked. The remaining four values are read from the page itself. A text that does not convert
// gives 0 for a number and an invalid QDate for a date.
SentRecord recordOf(const Query& page, const QStringList& fields)
{
    const auto text = [&](PageColumn column) { return fields[column - kNumero]; };
    SentRecord record;
    record.number = text(kNumero).toLongLong();
    record.company = text(kEmpresa).toDouble();
    record.from = QDate::fromString(text(kInicio), Qt::ISODate);
    record.to = QDate::fromString(text(kFim), Qt::ISODate);
    record.map = text(kMapa);
    record.title = text(kTitulo);
    record.rowCount = text(kQuantidade).toInt();
    record.rowsDigest = text(kResumoLinhas);
    record.pdfDigest = text(kResumoPdf);
    record.dueDate = QDate::fromString(text(kPrazo), Qt::ISODate);
    record.login = text(kLogin);
    record.erpUser = text(kUsuarioErp);
    record.moduleVersion = text(kVersaoModulo);
    record.note = text(kObservacao);
    record.previousLink = text(kResumoAnterior);
    record.link = page.field(kResumoRegistro).asString();
    record.filtersDigest = text(kResumoFiltros);
    record.columnsDigest = text(kResumoColunas);
    record.sealedAt = momentOf(page.field(kSeladoEm));
    record.recordedAt = momentOf(page.field(kRegistradoEm));
    record.late = page.field(kAtrasado).asVariant().toBool();
    return record;
}

} // namespace

// Hashes a fixed prefix, then each field as its byte length, a colon and its bytes, or a lone "-"
// for null. The fields "12", null and "" add "2:12", "-" and "0:". The lengths keep "ab", "c"
// (2:ab1:c) apart from "a", "bc" (1:a2:bc). The result is lowercase hex and must match the stored
// text exactly.
QString chainLink(const QStringList& fields)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("pcp063.envio/2"));
    for (const QString& field : fields) {
        if (field.isNull()) {
            hash.addData(QByteArrayView("-"));
            continue;
        }
        // The length counts UTF-8 bytes, not characters: "ção" is three characters and gives "5:".
        const QByteArray bytes = field.toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

SentChain readSentChain(double company, const std::function<void(const SentRecord&)>& visit)
{
    SentChain chain;
    Query page;
    page.setSqlText(QString::fromUtf8(kPageSql));
    page.param(QStringLiteral("codigo_empresa")).setFloat(company);
    page.param(QStringLiteral("limite")).setInteger(kPageSize);
    // Numbers start at 1, so asking for what comes after 0 begins with the first record.
    qint64 after = 0;
    for (;;) {
        page.param(QStringLiteral("depois")).setText(QString::number(after));
        page.open();
        int read = 0;
        for (page.first(); !page.eof(); page.next(), ++read) {
            const QStringList fields = linkFields(page);
            const SentRecord record = recordOf(page, fields);
            // headNumber still holds the previous record's number, 0 before the first. If 7
            // follows 4, then 7 - 4 - 1 = 2 and the line says two are missing; if 6 follows 4, it
            // uses the singular wording.
            if (record.number != chain.headNumber + 1)
                chain.breaks << QStringLiteral("o registro número %1 segue o número %2: %3 (excluído)")
                                    .arg(record.number)
                                    .arg(chain.headNumber)
                                    .arg(record.number - chain.headNumber - 1 == 1
                                             ? QStringLiteral("falta um registro")
                                             : QStringLiteral("faltam %1 registros").arg(record.number - chain.headNumber - 1));
            // Before the first record headLink is empty, so that record must carry a null or empty
            // previous link. QString compares the two as equal here, though chainLink hashes them
            // differently.
            if (record.previousLink != chain.headLink)
                chain.breaks << QStringLiteral("o registro número %1 não segue o registro anterior (o seu elo anterior "
                                               "não é o daquele registro: posto fora de ordem ou o anterior alterado)")
                                    .arg(record.number);
            if (chainLink(fields) != record.link)
                chain.breaks << QStringLiteral("o registro número %1 não está como foi feito (o seu elo não é o dos seus campos)")
                                    .arg(record.number);
            // The walk goes on from the stored link, not the recomputed one. A record whose fields
            // changed under an unchanged link therefore gives one break of its own and does not
            // make the following records fail as well.
            chain.headNumber = record.number;
            chain.headLink = record.link;
            ++chain.count;
            // Records with a break are handed over too; the caller learns of the breaks from the
            // returned chain.
            if (visit)
                visit(record);
        }
        page.close();
        // A page that is not full is the last one. With exactly 2000 records the first page is
        // full, and a second, empty page ends the loop.
        if (read < kPageSize)
            break;
        // The next page starts after the last number read, not at a row offset, which relies on
        // the rows coming in number order.
        after = chain.headNumber;
    }
    // Records missing from the end leave no gap for the walk to notice. If the head says 9 and the
    // walk stopped at 7, this comparison is what reports it.
    Query head;
    head.setSqlText(QString::fromUtf8(kHeadSql));
    head.param(QStringLiteral("codigo_empresa")).setFloat(company);
    head.open();
    const qint64 last = head.field(0).asInteger();
    if (last != chain.headNumber || head.field(1).asString() != chain.headLink)
        chain.breaks << QStringLiteral("a cabeça da cadeia é o registro número %1 (sha256:%2), mas os registros terminam "
                                       "no número %3: %4 (excluídos) ou a cabeça foi alterada")
                            .arg(last)
                            .arg(head.field(1).asString())
                            .arg(chain.headNumber)
                            .arg(last > chain.headNumber ? QStringLiteral("faltam os últimos registros")
                                                         : QStringLiteral("o último registro não é o da cabeça"));
    return chain;
}

std::vector<SentRecord> latestSentRecords(double company, const QDate& from, const QDate& to, SentChain& chain)
{
    std::vector<SentRecord> latest;
    // Holds positions in latest rather than pointers, because push_back may move the elements.
    std::map<QString, std::size_t> byMap;
    chain = readSentChain(company, [&](const SentRecord& record) {
        if (record.from != from || record.to != to)
            return;
        // Records arrive in number order, so a later one replaces the earlier one in its place.
        // Map A as number 1, B as 2 and A again as 3 give A's number 3, then B's number 2.
        if (const auto found = byMap.find(record.map); found != byMap.end())
            latest[found->second] = record;
        else {
            byMap[record.map] = latest.size();
            latest.push_back(record);
        }
    });
    return latest;
}

QString chainHeadLine(double company, const SentChain& chain)
{
    if (chain.count == 0)
        return QStringLiteral("registros da empresa %1: nenhum").arg(company);
    // The count and the last number differ when numbers are missing: records 1, 2 and 4 give a
    // count of 3 and a last number of 4.
    return QStringLiteral("registros da empresa %1: %2, o último número %3, cabeça da cadeia sha256:%4%5")
        .arg(company)
        .arg(chain.count)
        .arg(chain.headNumber)
        .arg(chain.headLink, chain.intact() ? QStringLiteral(" (a cadeia se sustenta)") : QStringLiteral(" (a cadeia está QUEBRADA)"));
}

} // namespace pcp063
