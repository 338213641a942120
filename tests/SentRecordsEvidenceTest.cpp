// The records of maps sent as evidence: their rows digested in an encoding
// no two row sets share, the company's chain broken by whatever the table's
// owner deletes, changes or reorders, what a record may hold, and the due
// date the database keeps with a record against the plant's calendar.
#include <map>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "audit/CadeiaEnvios.h"
#include "audit/Feriados.h"
#include "audit/MapasEnviados.h"
#include "audit/PrazoEnvio.h"
#include "tests/support/SentCopy.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using namespace pcp063::test;

namespace {

const QStringList kListSent = {QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")};
const QStringList kCompare = {QStringLiteral("--compare-sent"), QStringLiteral("-q"), QStringLiteral("--company"),
                              QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("2026-11-01"),
                              QStringLiteral("--to"), QStringLiteral("2026-11-30")};

// A JSON array of rows, each an array of texts, for the database.
QString json(const std::vector<QStringList>& rows)
{
    QJsonArray lines;
    for (const QStringList& row : rows)
        lines.append(QJsonArray::fromStringList(row));
    return QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact));
}

QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// Row sets that the earlier encoding (values closed by U+001F, rows by
// U+001E) could not tell apart digest apart here; the database's digest of
// each is this module's, worked out by each side on its own.
TEST(SentRecordsEvidence, NoTwoRowSetsShareADigestAndBothSidesDigestAlike)
{
    const QString unit = QString(QChar(0x1f));
    const std::vector<std::pair<std::vector<QStringList>, std::vector<QStringList>>> pairs = {
        {{{QStringLiteral("a") + unit + QStringLiteral("b")}}, {{QStringLiteral("a"), QStringLiteral("b")}}},
        {{{QString()}}, {QStringList()}},
        {{{QStringLiteral("ab")}, {QStringLiteral("c")}}, {{QStringLiteral("a")}, {QStringLiteral("bc")}}},
        {{{QStringLiteral("1:a")}}, {{QStringLiteral("1"), QStringLiteral("a")}}},
        {{}, {QStringList()}},
    };
    Connection db = connectTestDatabase();
    for (const auto& [one, other] : pairs) {
        EXPECT_NE(rowsDigest(one), rowsDigest(other)) << json(one).toStdString() << " " << json(other).toStdString();
        for (const auto& rows : {one, other})
            EXPECT_EQ(scalar(db.get(), QStringLiteral("SELECT pcp063.resumo_canonico(CAST(%1 AS jsonb))").arg(quoted(json(rows)))),
                      rowsDigest(rows))
                << json(rows).toStdString();
    }
    const std::vector<QStringList> accented = {{QStringLiteral("MIÚDOS"), QStringLiteral("Município - UF"), QString()}};
    EXPECT_EQ(scalar(db.get(), QStringLiteral("SELECT pcp063.resumo_canonico(CAST(%1 AS jsonb))").arg(quoted(json(accented)))),
              rowsDigest(accented));
}

// What a member may not put in a record, straight through the module's
// function: a map the tool does not have, values that are no texts, rows
// whose digest is not the one given, texts and rows over the limits.
TEST(SentRecordsEvidence, ARecordOfAnUnknownMapOrOverItsLimitsIsRefused)
{
    SentCopy db(QStringLiteral("limits"));
    Connection ana = db.connect(db.ana);
    const QString empty = rowsDigest({});
    QString columns = QStringLiteral(R"([{"nome": "n", "titulo": "N", "tipo": "texto"}])");
    const auto call = [&](const QString& map, const QString& title, const QString& note, const QString& rows,
                          const QString& digest) {
        return QStringLiteral("SELECT numero FROM pcp063.registra_envio(1, '2026-11-01', '2026-11-30', %1, %2, '{}', "
                              "CAST(%6 AS jsonb), CAST(%3 AS jsonb), %4, NULL, %5)")
            .arg(quoted(map), quoted(title), quoted(rows), quoted(digest), quoted(note), quoted(columns));
    };
    const QString many = QStringLiteral("[") + QStringList(50001, QStringLiteral("[]")).join(u',') + u']';
    const struct {
        const char* what;
        QString sql;
        const char* message;
    } refused[] = {
        {"a blank after the name", call(QStringLiteral("abate "), {}, {}, QStringLiteral("[]"), empty),
         "no map of the module is called 'abate '"},
        {"a number", call(QStringLiteral("abate"), {}, {}, QStringLiteral("[[1]]"), empty), "array of texts"},
        {"a null", call(QStringLiteral("abate"), {}, {}, QStringLiteral("[[null]]"), empty), "array of texts"},
        {"another digest", call(QStringLiteral("abate"), {}, {}, QStringLiteral("[[\"1\"]]"), empty),
         "the digest is not the rows'"},
        {"a long note", call(QStringLiteral("abate"), {}, QString(501, u'x'), QStringLiteral("[]"), empty),
         "note holds up to 500"},
        {"a long title", call(QStringLiteral("abate"), QString(201, u'x'), {}, QStringLiteral("[]"), empty),
         "title holds up to 200"},
        {"too many rows", call(QStringLiteral("abate"), {}, {}, many, rowsDigest(std::vector<QStringList>(50001))),
         "up to 50000 rows"},
        {"a period not over",
         QStringLiteral("SELECT numero FROM pcp063.registra_envio(1, CURRENT_DATE - 3, CURRENT_DATE, 'abate', 'x', '{}', "
                        "CAST(%1 AS jsonb), '[]', %2, NULL, NULL)").arg(quoted(columns), quoted(empty)),
         "today or later; a period is recorded as sent once it is over"},
        {"a row longer than the columns",
         call(QStringLiteral("abate"), {}, {}, QStringLiteral("[[\"1\", \"2\"]]"), rowsDigest({{QStringLiteral("1"), QStringLiteral("2")}})),
         "a value per column"},
    };
    for (const auto& c : refused) {
        try {
            run(ana.get(), c.sql);
            ADD_FAILURE() << c.what << ": recorded";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << c.what << ": " << e.what();
        }
    }
    columns = QStringLiteral("[]");
    EXPECT_THROW(run(ana.get(), call(QStringLiteral("abate"), {}, {}, QStringLiteral("[]"), empty)), std::runtime_error);
    columns = QStringLiteral(R"([{"nome": "n", "titulo": "N", "tipo": "texto"}])");
    EXPECT_EQ(scalar(ana.get(), call(QStringLiteral("abate"), QString(200, u'x'), QString(500, u'y'),
                                     json({{QStringLiteral("1")}}), rowsDigest({{QStringLiteral("1")}}))),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(db.connect().get(), QStringLiteral("SELECT count(*) FROM pcp063.envio")), QStringLiteral("1"));
    // The member's own time zone and date style change nothing the
    // database keeps: a zone that skips the first of the month neither
    // breaks the chain nor moves the due date.
    run(ana.get(), QStringLiteral("SET TimeZone = 'AAA+12BBB-12,J32/0,J305/0'; SET DateStyle = 'SQL, DMY'"));
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT numero || ' ' || to_char(prazo, 'YYYY-MM-DD') FROM "
                                               "pcp063.registra_envio(1, '2026-02-01', '2026-02-28', 'abate', 'x', '{}', "
                                               "CAST(%1 AS jsonb), '[]', %2, NULL, NULL)")
                                    .arg(quoted(columns), quoted(empty))),
              QStringLiteral("2 ") + mapsDueDate(QDate(2026, 2, 28), PlantCalendar()).toString(Qt::ISODate));
    const ToolOutcome list = db.pcp063({QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")}, db.ana);
    EXPECT_EQ(list.exitCode, 0) << list.out.toStdString() << list.err.toStdString();
}

// Whatever the table's owner deletes, changes or puts out of order, the
// listing and the comparison say the chain is broken and where, and exit
// 13; a record of a map the module does not know, or whose rows are not
// their digest's, is no base for a comparison either.
TEST(SentRecordsEvidence, TheChainBreaksWhereARecordWasDeletedChangedOrReordered)
{
    SentCopy db(QStringLiteral("chain"));
    const ToolOutcome recorded = db.pcp063(
        QStringList{QStringLiteral("--map"), QStringLiteral("abate,recebimento-interestadual,vendas-estaduais"),
                    QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("2026-11-01"),
                    QStringLiteral("--to"), QStringLiteral("2026-11-30"), QStringLiteral("--record-sent"), QStringLiteral("-q")},
        db.ana);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();
    const ToolOutcome clean = db.pcp063(kListSent, db.ana);
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    const QRegularExpressionMatch head =
        QRegularExpression(QStringLiteral("registros da empresa 1: 3, o último número 3, cabeça da cadeia "
                                          "sha256:([0-9a-f]{64}) \\(a cadeia se sustenta\\)"))
            .match(clean.out);
    ASSERT_TRUE(head.hasMatch()) << clean.out.toStdString();

    Connection owner = db.connect();
    run(owner.get(), QStringLiteral("CREATE TABLE public.envio_guardado AS SELECT * FROM pcp063.envio; "
                                    "CREATE TABLE public.cadeia_guardada AS SELECT * FROM pcp063.envio_cadeia"));
    const QString restore = QStringLiteral(
        "DELETE FROM pcp063.envio; INSERT INTO pcp063.envio OVERRIDING SYSTEM VALUE SELECT * FROM public.envio_guardado; "
        "DELETE FROM pcp063.envio_cadeia; INSERT INTO pcp063.envio_cadeia SELECT * FROM public.cadeia_guardada");
    const struct {
        const char* what;
        QString tamper;
        const char* break_;
    } cases[] = {
        {"a record deleted", QStringLiteral("DELETE FROM pcp063.envio WHERE numero = 2"),
         "o registro número 3 segue o número 1: falta um registro (excluído)"},
        {"the last record deleted", QStringLiteral("DELETE FROM pcp063.envio WHERE numero = 3"),
         "a cabeça da cadeia é o registro número 3"},
        {"a note changed", QStringLiteral("UPDATE pcp063.envio SET observacao = 'enviado a tempo' WHERE numero = 2"),
         "o registro número 2 não está como foi feito"},
        {"a time moved", QStringLiteral("UPDATE pcp063.envio SET registrado_em = registrado_em - interval '1 day' WHERE numero = 1"),
         "o registro número 1 não está como foi feito"},
        {"rows and their digests changed", QStringLiteral(
             "UPDATE pcp063.envio SET linhas = '[]', quantidade_linhas = 0, resumo_linhas = pcp063.resumo_das_linhas('[]'), "
             "resumo_canonico = pcp063.resumo_canonico('[]') WHERE numero = 2"),
         "o registro número 2 não está como foi feito"},
        {"two records swapped", QStringLiteral(
             "UPDATE pcp063.envio SET numero = -numero WHERE numero IN (2, 3); "
             "UPDATE pcp063.envio SET numero = CASE numero WHEN -2 THEN 3 ELSE 2 END WHERE numero < 0"),
         "não segue o registro anterior"},
    };
    for (const auto& c : cases) {
        run(owner.get(), c.tamper);
        const ToolOutcome list = db.pcp063(kListSent, db.ana);
        EXPECT_EQ(list.exitCode, 13) << c.what << "\n" << list.err.toStdString();
        EXPECT_TRUE(list.err.contains(QString::fromUtf8(c.break_))) << c.what << "\n" << list.err.toStdString();
        EXPECT_TRUE(list.out.contains(QStringLiteral("(a cadeia está QUEBRADA)"))) << c.what << "\n" << list.out.toStdString();
        run(owner.get(), restore);
    }
    const ToolOutcome deleted = [&] {
        run(owner.get(), QStringLiteral("DELETE FROM pcp063.envio WHERE numero = 1"));
        return db.pcp063(kCompare, db.ana);
    }();
    EXPECT_EQ(deleted.exitCode, 13) << deleted.out.toStdString() << deleted.err.toStdString();
    run(owner.get(), restore);
    EXPECT_EQ(db.pcp063(kListSent, db.ana).exitCode, 0);

    // Records an earlier version let in: a map name with a blank after it,
    // a number where a text goes. Chained by the owner, so only the record
    // itself is at fault.
    const QString legacy = QStringLiteral(
        "WITH e AS (INSERT INTO pcp063.envio (codigo_empresa, data_inicial, data_final, mapa, titulo, filtros, colunas, "
        "linhas, quantidade_linhas, resumo_linhas, resumo_canonico, versao_modulo, numero, resumo_anterior, "
        "resumo_registro) SELECT 1, '2026-11-01', '2026-11-30', %1, 'x', '{}', "
        "'[{\"nome\": \"n\", \"titulo\": \"N\", \"tipo\": \"numero\"}]', CAST(%2 AS jsonb), 1, "
        "pcp063.resumo_das_linhas(CAST(%2 AS jsonb)), pcp063.resumo_canonico(CAST(%2 AS jsonb)), '0.4.0', "
        "max(numero) + 1, (SELECT resumo_registro FROM pcp063.envio ORDER BY numero DESC LIMIT 1), '' "
        "FROM pcp063.envio RETURNING *) SELECT count(*) FROM e; "
        "UPDATE pcp063.envio v SET resumo_registro = pcp063.elo_do_envio(VARIADIC pcp063.campos_do_envio(v)) "
        "WHERE v.resumo_registro = ''; "
        "UPDATE pcp063.envio_cadeia c SET ultimo = e.numero, elo = e.resumo_registro FROM pcp063.envio e "
        "WHERE c.codigo_empresa = 1 AND e.codigo_empresa = 1 AND e.numero = (SELECT max(numero) FROM pcp063.envio)");
    for (const auto& [map, rows, fault] :
         {std::tuple{QStringLiteral("abate "), QStringLiteral("[[\"1\"]]"), "names no map of the module (\"abate \")"},
          std::tuple{QStringLiteral("estoque"), QStringLiteral("[[1]]"), "holds rows that are not the ones its digest"}}) {
        run(owner.get(), legacy.arg(quoted(map), quoted(rows)));
        EXPECT_EQ(db.pcp063(kListSent, db.ana).exitCode, 0) << fault;
        const ToolOutcome compare = db.pcp063(kCompare, db.ana);
        EXPECT_EQ(compare.exitCode, 13) << fault << "\n" << compare.out.toStdString() << compare.err.toStdString();
        EXPECT_TRUE(compare.err.contains(QString::fromUtf8(fault))) << compare.err.toStdString();
        run(owner.get(), restore);
    }
    run(owner.get(), QStringLiteral("DROP TABLE public.envio_guardado, public.cadeia_guardada"));
}

// The due date the database keeps with a record is the one the plant's
// calendar gives, month by month over four years, for a plant that keeps
// no movable day, one that keeps Carnival and Corpus Christi, and one with
// days of its own: two counts made apart from each other.
TEST(SentRecordsEvidence, TheRecordedDueDateIsThePlantsCalendars)
{
    SentCopy db(QStringLiteral("prazo"));
    Connection owner = db.connect();
    run(owner.get(), QStringLiteral(
        "INSERT INTO pcp063.dia_planta (codigo_empresa, dia, feriado_movel, descricao) VALUES "
        "(2, NULL, 'carnaval', 'Carnaval'), (2, NULL, 'corpus-christi', 'Corpus Christi'), "
        "(3, '2026-12-08', NULL, 'Padroeira'), (3, '2027-01-04', NULL, 'Férias coletivas'), "
        "(3, '2025-03-03', NULL, 'Férias coletivas')"));
    const std::map<int, QList<PlantDay>> plants = {
        {1, {}},
        {2, {{QDate(), kCarnival, QStringLiteral("Carnaval")}, {QDate(), kCorpusChristi, QStringLiteral("Corpus Christi")}}},
        {3, {{QDate(2026, 12, 8), {}, QStringLiteral("Padroeira")}, {QDate(2027, 1, 4), {}, QStringLiteral("Férias coletivas")},
             {QDate(2025, 3, 3), {}, QStringLiteral("Férias coletivas")}}}};
    for (const auto& [company, days] : plants) {
        const PlantCalendar calendar(days);
        QStringList expected;
        for (QDate end(2024, 1, 31); end.year() < 2028; end = QDate(end.year(), end.month(), 1).addMonths(2).addDays(-1))
            expected << mapsDueDate(end, calendar).toString(Qt::ISODate);
        EXPECT_EQ(column(owner.get(), QStringLiteral(
                                          "SELECT CAST(pcp063.prazo_envio(%1, CAST(m + interval '1 month' - interval '1 day' AS date)) AS text) "
                                          "FROM generate_series(DATE '2024-01-01', DATE '2027-12-01', interval '1 month') m ORDER BY m")
                                          .arg(company)),
                  expected)
            << "company " << company;
    }
}
