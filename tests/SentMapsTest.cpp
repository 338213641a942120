// The maps as sent: recorded, compared with the documents as they are
// later, listed; the records' rights; and the records through an upgrade, a
// removal that keeps them and one that drops them. Each test works on its
// own copy of pcp063_bare with the module installed, as the plant's users.
#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "audit/Feriados.h"
#include "audit/PrazoEnvio.h"
#include "deploy/AdminSession.h"
#include "deploy/ModuleInstall.h"
#include "tests/support/ArchivalPdf.h"
#include "tests/support/DatabaseCopy.h"
#include "tests/support/Listing.h"
#include "tests/support/SentCopy.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using namespace pcp063::test;

namespace {

using Outcome = ToolOutcome;

const QStringList kPeriod = {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--from"),
                             QStringLiteral("2026-11-01"), QStringLiteral("--to"), QStringLiteral("2026-11-30")};
const QStringList kAllMaps = QStringList{QStringLiteral("--map"), QStringLiteral("all")} + kPeriod;
const QStringList kCompare = QStringList{QStringLiteral("--compare-sent"), QStringLiteral("-q")} + kPeriod;
const QStringList kRecord = kAllMaps + QStringList{QStringLiteral("--record-sent"), QStringLiteral("-q")};

// The digest of a record's stored rows worked out by the database, from
// the rule the records are kept by: each value and U+001F, each row closed
// by U+001E.
// A record's columns when a test makes one by hand.
const char* const kOneColumn = R"([{"nome": "n", "titulo": "N", "tipo": "texto"}])";

const char* const kDigestsThatDoNotHold = R"(
SELECT count(*) FROM pcp063.envio e
 WHERE e.resumo_linhas <> encode(sha256(convert_to(COALESCE(
           (SELECT string_agg((SELECT COALESCE(string_agg(v.valor || chr(31), '' ORDER BY v.n), '')
                                 FROM jsonb_array_elements_text(l.linha) WITH ORDINALITY AS v(valor, n)) || chr(30),
                              '' ORDER BY l.n)
              FROM jsonb_array_elements(e.linhas) WITH ORDINALITY AS l(linha, n)), ''), 'UTF8')), 'hex'))";

// The three late corrections of a month: a carcass weighed again, an
// invoiced domestic order cancelled, an open reception closed in December.
const char* const kLateCorrections = R"(
UPDATE tavro_pec.carcaca_pesagem SET peso1 = peso1 + 10
 WHERE id_carcaca_pesagem = (SELECT min(c.id_carcaca_pesagem) FROM tavro_pec.carcaca_pesagem c
                               JOIN tavro_pec.lote_abate l USING (id_lote_abate)
                               JOIN tavro_pec.ordem_compra_gado o USING (id_ordem_compra_gado)
                              WHERE o.codigo_empresa = 1 AND l.data_abate::date = '2026-11-03');
UPDATE tavro_ven.pedido SET situacao = 'C'
 WHERE id_pedido = (SELECT min(p.id_pedido) FROM tavro_ven.pedido p
                     WHERE p.codigo_empresa = 1 AND p.situacao = 'F' AND p.data_faturamento::date = '2026-11-05');
UPDATE tavro_ven.recepcao_produto SET data_encerramento = '2026-12-10'
 WHERE id_recepcao_produto = (SELECT min(r.id_recepcao_produto) FROM tavro_ven.recepcao_produto r
                               WHERE r.codigo_empresa = 1 AND r.data_encerramento IS NULL
                                 AND r.data_recepcao >= '2026-11-01' AND r.data_recepcao < '2026-12-01');
)";

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Recorded, compared clean, the documents corrected late and compared
// again (each changed row and value named, with its documents), recorded
// again as a correction, and then clean.
TEST(SentMaps, ARecordComparesCleanUntilADocumentChangesAndACorrectionIsRecorded)
{
    SentCopy db(QStringLiteral("cycle"));
    QTemporaryDir files;
    const QString pdf = files.filePath(QStringLiteral("mapas"));
    const Outcome record = db.pcp063(kRecord + QStringList{QStringLiteral("--note"), QStringLiteral("enviado por e-mail"),
                                                            QStringLiteral("--pdf"), pdf},
                                     db.ana);
    ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
    EXPECT_EQ(record.err.count(QStringLiteral("registrado como enviado (registro ")), 8) << record.err.toStdString();
    const QDate due = mapsDueDate(QDate(2026, 11, 30), PlantCalendar());
    EXPECT_EQ(record.err.contains(QStringLiteral("registrado depois do prazo dos mapas (%1)").arg(due.toString(Qt::ISODate))),
              QDate::currentDate() > due)
        << record.err.toStdString();

    Connection owner = db.connect();
    EXPECT_EQ(scalar(owner.get(), QStringLiteral("SELECT count(DISTINCT login) || ' ' || min(login) || ' ' || "
                                                 "count(*) || ' ' || count(resumo_pdf) || ' ' || min(observacao) "
                                                 "FROM pcp063.envio")),
              QStringLiteral("1 %1 8 8 enviado por e-mail").arg(db.ana));
    EXPECT_EQ(scalar(owner.get(), QString::fromLatin1(kDigestsThatDoNotHold)), QStringLiteral("0"));
    // The PDF kept with a record is an archival one that names the record.
    const QRegularExpressionMatch abate = QRegularExpression(QStringLiteral(
        "Mapa de Abate: registrado como enviado \\(registro número (\\d+), \\d+ linhas, SHA-256 ([0-9a-f]{64})\\)"))
                                                 .match(record.err);
    ASSERT_TRUE(abate.hasMatch()) << record.err.toStdString();
    EXPECT_EQ(archivalFindings(QDir(pdf).filePath(QStringLiteral("abate.pdf")),
                               {{QStringLiteral("numero"), abate.captured(1)},
                                {QStringLiteral("empresa"), QStringLiteral("1")},
                                {QStringLiteral("periodo"), QStringLiteral("2026-11-01/2026-11-30")},
                                {QStringLiteral("mapa"), QStringLiteral("abate")},
                                {QStringLiteral("resumoLinhas"), abate.captured(2)}}),
              QStringList());
    // The PDF's digest is the file's.
    QProcess sha;
    sha.start(QStringLiteral("sha256sum"), {QDir(pdf).filePath(QStringLiteral("abate.pdf"))});
    sha.waitForFinished();
    EXPECT_EQ(QString::fromLatin1(sha.readAllStandardOutput()).section(u' ', 0, 0),
              scalar(owner.get(), QStringLiteral("SELECT resumo_pdf FROM pcp063.envio WHERE mapa = 'abate'")));
    // A row changed without its digest is refused, even to the table's
    // owner; with the table's rule out of the way, the recount sees it.
    const QString tamper = QStringLiteral("UPDATE pcp063.envio SET linhas = jsonb_set(linhas, '{0,0}', '\"x\"') "
                                          "WHERE mapa = 'abate'");
    EXPECT_THROW(run(owner.get(), tamper), std::runtime_error);
    run(owner.get(), QStringLiteral("BEGIN; ALTER TABLE pcp063.envio DROP CONSTRAINT envio_resumo_confere, "
                                    "DROP CONSTRAINT envio_registro_valido; ") + tamper);
    EXPECT_EQ(scalar(owner.get(), QString::fromLatin1(kDigestsThatDoNotHold)), QStringLiteral("1"));
    run(owner.get(), QStringLiteral("ROLLBACK"));

    const Outcome clean = db.pcp063(kCompare, db.ana);
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString() << clean.err.toStdString();
    EXPECT_EQ(clean.out.count(QStringLiteral("sem mudança desde o registro")), 8) << clean.out.toStdString();

    run(owner.get(), QString::fromLatin1(kLateCorrections));
    const QString report = files.filePath(QStringLiteral("comparacao.pdf"));
    const Outcome changed = db.pcp063(kCompare + QStringList{QStringLiteral("--pdf"), report}, db.ana);
    EXPECT_EQ(changed.exitCode, 11) << changed.err.toStdString();
    const QString& out = changed.out;
    // The carcass: its lot's row, the weight as sent and now, its lot.
    const QRegularExpression weight(QStringLiteral(
        "Mapa de Abate: 1 linha mudou desde o registro \\d+\\n    alterada Data Abate: 03/11/2026 [^\\n]*: Peso \\(Abate\\) ([0-9.,]+) -> "
        "([0-9.,]+)\\n"
        "        Lote \\d+"));
    const QRegularExpressionMatch m = weight.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    const auto number = [](QString text) { return text.remove(u'.').replace(u',', u'.').toDouble(); };
    EXPECT_NEAR(number(m.captured(2)) - number(m.captured(1)), 10.0, 1e-6);
    // The cancelled export: its rows of the 5th gone; the reception closed
    // late: its rows added, each with the reception behind it.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(
        "Mapa de Vendas Internacional: \\d+ linhas? mud(ou|aram)[^\\n]*\\n(    [^\\n]*\\n(        [^\\n]*\\n)*)*    excluída "
        "DATA_FATURAMENTO: 05/11/2026"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(
        "Interestadual: \\d+ linhas? mud(ou|aram)[^\\n]*\\n    incluída [^\\n]*\\n        Recepção \\d+"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Mapa de Produção: sem mudança desde o registro"))) << out.toStdString();
    const QString printed = pdfText(report);
    EXPECT_TRUE(printed.contains(QStringLiteral("Comparação com os Mapas Enviados"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("ALTERADA: Peso (Abate)"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("LINHA RETIRADA"))) << printed.toStdString();

    // The corrected maps recorded beside the first records, the others,
    // which print as they were recorded, not again: clean again.
    const Outcome correction = db.pcp063(kRecord, db.ana);
    ASSERT_EQ(correction.exitCode, 0) << correction.err.toStdString();
    // The slaughter, interstate reception and international sales maps
    // changed, and the stock map with them; the other four did not.
    EXPECT_EQ(correction.err.count(QStringLiteral("registrado como enviado (registro ")), 4) << correction.err.toStdString();
    EXPECT_EQ(correction.err.count(QStringLiteral("não registrado de novo; --record-again registra mesmo assim")), 4)
        << correction.err.toStdString();
    EXPECT_TRUE(correction.err.contains(QStringLiteral("Mapa de Produção: as suas linhas são as do registro número "))) << correction.err.toStdString();
    const Outcome corrected = db.pcp063(kCompare, db.ana);
    EXPECT_EQ(corrected.exitCode, 0) << corrected.out.toStdString();
    const Outcome list = db.pcp063({QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1"),
                                    QStringLiteral("--map"), QStringLiteral("abate")},
                                   db.ana);
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    // In columns under a header: the first record and its correction,
    // the note with the first only.
    const auto listed = listedRecords(list.out);
    ASSERT_EQ(listed.size(), 2u) << list.out.toStdString();
    for (const auto& row : listed) {
        EXPECT_EQ(row.at(QStringLiteral("período")), QStringLiteral("2026-11-01..2026-11-30")) << list.out.toStdString();
        EXPECT_EQ(row.at(QStringLiteral("mapa")), QStringLiteral("Mapa de Abate")) << list.out.toStdString();
        EXPECT_EQ(row.at(QStringLiteral("login")), db.ana) << list.out.toStdString();
        EXPECT_TRUE(row.at(QStringLiteral("resumo das linhas")).startsWith(QStringLiteral("sha256:"))) << list.out.toStdString();
    }
    EXPECT_EQ(listed[0].at(QStringLiteral("nota")), QStringLiteral("enviado por e-mail")) << list.out.toStdString();
    EXPECT_EQ(listed[1].at(QStringLiteral("nota")), QString()) << list.out.toStdString();
}

// Members of the ERP's role add records of their own companies only, read
// those only, and never change or delete one; the table itself is closed to
// them, and what a record says of its maker is the database's.
TEST(SentMaps, AMemberAddsAndReadsRecordsOfItsCompaniesAndChangesNone)
{
    SentCopy db(QStringLiteral("rights"));
    ASSERT_EQ(db.pcp063(QStringList{QStringLiteral("--map"), QStringLiteral("abate")} + kPeriod +
                            QStringList{QStringLiteral("--record-sent"), QStringLiteral("-q")},
                        db.ana)
                  .exitCode,
              0);
    const Outcome stranger = db.pcp063({QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")},
                                       db.beto);
    EXPECT_EQ(stranger.exitCode, 4) << stranger.err.toStdString();
    const Outcome strangerRecord = db.pcp063(QStringList{QStringLiteral("--map"), QStringLiteral("abate")} + kPeriod +
                                                 QStringList{QStringLiteral("--record-sent")},
                                             db.beto);
    EXPECT_EQ(strangerRecord.exitCode, 4) << strangerRecord.err.toStdString();

    Connection beto = db.connect(db.beto);
    Connection ana = db.connect(db.ana);
    const QString record = QStringLiteral(
        "SELECT numero || ' ' || login || ' ' || usuario_erp || ' ' || (versao_modulo IS NOT NULL) || ' ' || prazo "
        "FROM pcp063.registra_envio(%1, '2026-11-01', '2026-11-30', 'abate', 'x', '{}', '%2', '[]', "
        "'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855', NULL, NULL)").arg(QStringLiteral("%1"), QString::fromUtf8(kOneColumn));
    // Every way to the table but the module's functions is closed, the
    // plans and the row counts of other companies' records with it.
    for (const QString& forbidden :
         {QStringLiteral("SELECT count(*) FROM pcp063.envio"),
          QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) SELECT 1 FROM pcp063.envio WHERE id_envio = 1 AND observacao < 'S'"),
          QStringLiteral("UPDATE pcp063.envio SET linhas = '[]', quantidade_linhas = 0"),
          QStringLiteral("DELETE FROM pcp063.envio"), QStringLiteral("TRUNCATE pcp063.envio"),
          QStringLiteral("INSERT INTO pcp063.envio (codigo_empresa) VALUES (1)"),
          QStringLiteral("SELECT * FROM pcp063.envios(1, 0, 10)"), QStringLiteral("SELECT * FROM pcp063.envio_completo(1, 1)"),
          QStringLiteral("SELECT * FROM pcp063.sela_envios(1)"), record.arg(1)})
        EXPECT_THROW(run(beto.get(), forbidden), std::runtime_error) << forbidden.toStdString();
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT count(*) FROM pcp063.envios(1, 0, 10)")), QStringLiteral("1"));
    EXPECT_EQ(scalar(beto.get(), QStringLiteral("SELECT count(*) FROM pcp063.envios(2, 0, 10)")), QStringLiteral("0"));
    // A company's records wait for no other company's: ana holding her
    // company's next number keeps beto from nothing.
    run(ana.get(), QStringLiteral("BEGIN; SELECT pcp063.proximo_envio(1)"));
    EXPECT_EQ(db.pcp063(QStringList{QStringLiteral("--map"), QStringLiteral("abate"), QStringLiteral("--company"),
                                    QStringLiteral("2"), QStringLiteral("--from"), QStringLiteral("2026-11-01"),
                                    QStringLiteral("--to"), QStringLiteral("2026-11-30"), QStringLiteral("--record-sent"),
                                    QStringLiteral("-q")},
                        db.beto)
                  .exitCode,
              0);
    run(ana.get(), QStringLiteral("ROLLBACK"));
    // The number, login, ERP user, version and due date are the database's.
    EXPECT_EQ(scalar(ana.get(), record.arg(1)),
              QStringLiteral("2 %1 %1 true %2").arg(db.ana, mapsDueDate(QDate(2026, 11, 30), PlantCalendar()).toString(Qt::ISODate)));
}

// A record held open does not date itself: it counts from its seal, set in a
// transaction of its own after it committed, by the database's clock.
TEST(SentMaps, ARecordCountsAsSentFromItsSealNotFromItsWriting)
{
    SentCopy db(QStringLiteral("seal"));
    Connection ana = db.connect(db.ana);
    const QString record = QStringLiteral(
        "SELECT * FROM pcp063.registra_envio(1, '2026-11-01', '2026-11-30', 'abate', 'x', '{}', '%1', '[]', "
        "'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855', NULL, NULL)").arg(QString::fromUtf8(kOneColumn));
    run(ana.get(), QStringLiteral("BEGIN; ") + record + QStringLiteral("; SELECT pg_sleep(1.2)"));
    // Not in the transaction that wrote it, nor in one still open that wrote.
    EXPECT_THROW(run(ana.get(), QStringLiteral("SELECT * FROM pcp063.sela_envios(1)")), std::runtime_error);
    run(ana.get(), QStringLiteral("ROLLBACK; BEGIN; ") + record + QStringLiteral("; SELECT pg_sleep(1.2); COMMIT"));
    const Outcome unsealed = db.pcp063({QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")}, db.ana);
    EXPECT_TRUE(unsealed.out.contains(QStringLiteral("não selado (escrito "))) << unsealed.out.toStdString();
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT count(*) FROM pcp063.sela_envios(1)")), QStringLiteral("1"));
    // The rolled-back record took no number; the seal came after the commit.
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT numero || ' ' || (selado_ms > registrado_ms + 1200) "
                                               "FROM pcp063.envios(1, 0, 10)")),
              QStringLiteral("1 true"));
    EXPECT_EQ(scalar(ana.get(), QStringLiteral("SELECT count(*) FROM pcp063.sela_envios(1)")), QStringLiteral("0"));
    // Days off added later move no record's due date: the record keeps the
    // one of its day.
    const QDate due = mapsDueDate(QDate(2026, 11, 30), PlantCalendar());
    run(db.connect().get(), QStringLiteral("INSERT INTO pcp063.dia_planta (codigo_empresa, dia, descricao) "
                                           "SELECT 1, d, 'Férias coletivas' FROM generate_series(DATE '2026-12-01', "
                                           "DATE '2027-01-31', interval '1 day') d"));
    const Outcome listed = db.pcp063({QStringLiteral("--list-sent"), QStringLiteral("--company"), QStringLiteral("1")}, db.ana);
    EXPECT_EQ(listed.out.count(QStringLiteral("depois do prazo %1").arg(due.toString(Qt::ISODate))),
              QDate::currentDate() > due ? 1 : 0)
        << listed.out.toStdString();
}

// The records through the module's life: added by an upgrade from the
// previous release, kept by a removal (closed to the ERP's role), taken back
// by the next install, and dropped only when the removal is told to.
TEST(SentMaps, TheRecordsSurviveARemovalUnlessItIsToldToDropThem)
{
    DatabaseCopy bare(QStringLiteral("pcp063_sent_bare"), QStringLiteral("pcp063_bare"));
    const QString before = scalar(bare.connect().get(),
                                  QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'pcp063'"));
    SentCopy db(QStringLiteral("life"));
    // The objects of the release before the records: the migrations before
    // theirs.
    {
        DatabaseCopy previous(QStringLiteral("pcp063_sent_previous"), QStringLiteral("pcp063_bare"));
        deploy::AdminSession admin(QStringLiteral("dbname=pcp063_sent_previous"));
        std::vector<deploy::Migration> migrations = deploy::readMigrations(sourceDir() + QStringLiteral("/deploy/migrations"));
        const auto records = std::find_if(migrations.begin(), migrations.end(), [](const deploy::Migration& m) {
            return m.name == QStringLiteral("0005-maps-as-sent.sql");
        });
        ASSERT_NE(records, migrations.end());
        migrations.erase(records, migrations.end());
        deploy::ModuleInstaller(admin, migrations, {}, QStringLiteral("0.3.0"), [](const QString&) {}).install(false);
        const Outcome upgrade = previous.pcp063({QStringLiteral("--install-database")});
        EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
        EXPECT_TRUE(upgrade.err.contains(QStringLiteral("aplicado 0005-maps-as-sent.sql"))) << upgrade.err.toStdString();
        EXPECT_FALSE(upgrade.err.contains(QStringLiteral("aplicado 0004")));
        EXPECT_EQ(scalar(previous.connect().get(),
                         QStringLiteral("SELECT has_function_privilege('tavro_user', 'pcp063.envios(numeric, bigint, "
                                        "integer)', 'EXECUTE') AND NOT has_table_privilege('tavro_user', "
                                        "'pcp063.envio', 'SELECT')")),
                  QStringLiteral("t"));
    }
    ASSERT_EQ(db.pcp063(kRecord, db.ana).exitCode, 0);

    const Outcome kept = db.pcp063({QStringLiteral("--uninstall-database")});
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_TRUE(kept.err.contains(QStringLiteral("mantidos os registros de mapas enviados (pcp063.envio, 8 registros)")))
        << kept.err.toStdString();
    Connection owner = db.connect();
    EXPECT_EQ(column(owner.get(), QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = "
                                                 "'pcp063'::regnamespace AND c.relkind = 'r' ORDER BY 1")),
              (QStringList{QStringLiteral("envio"), QStringLiteral("envio_cadeia")}));
    EXPECT_EQ(scalar(owner.get(), QStringLiteral("SELECT has_table_privilege('tavro_user', 'pcp063.envio', 'SELECT')")),
              QStringLiteral("f"));
    EXPECT_THROW(run(db.connect(db.ana).get(), QStringLiteral("SELECT * FROM pcp063.envio")), std::runtime_error);
    // Nothing of the module's holds on to the ERP or to its role.
    EXPECT_EQ(scalar(owner.get(), QStringLiteral("SELECT has_schema_privilege('pcp063_sessao', 'pcp063', 'USAGE')")),
              QStringLiteral("f"));
    EXPECT_EQ(scalar(owner.get(), QStringLiteral("SELECT count(*) FROM pg_policy WHERE polrelid = 'pcp063.envio'::regclass")),
              QStringLiteral("0"));

    const Outcome again = db.pcp063({QStringLiteral("--install-database")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("encontrados os registros de mapas enviados que uma remoção guardou (8)")))
        << again.err.toStdString();
    EXPECT_EQ(db.pcp063(kCompare, db.ana).exitCode, 0);

    const Outcome dropped = db.pcp063({QStringLiteral("--uninstall-database"), QStringLiteral("--drop-sent-records")});
    EXPECT_EQ(dropped.exitCode, 0) << dropped.err.toStdString();
    EXPECT_TRUE(dropped.err.contains(QStringLiteral("removidos os registros de mapas enviados (pcp063.envio, 8 registros)")))
        << dropped.err.toStdString();
    EXPECT_EQ(scalar(owner.get(), QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'pcp063'")), before);
}

// A schema pcp063 holding a table envio that is not the installing
// login's: the install refuses it rather than adopt it.
TEST(SentMaps, AnotherLoginsSchemaIsNotTakenForKeptRecords)
{
    DatabaseCopy db(QStringLiteral("pcp063_sent_foreign"), QStringLiteral("pcp063_bare"));
    Connection admin = connectTestDatabase("dbname=postgres");
    run(admin.get(), QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                                    "'pcp063_envio_intruso') THEN CREATE ROLE pcp063_envio_intruso; END IF; END $$"));
    run(db.connect().get(), QStringLiteral("CREATE SCHEMA pcp063 AUTHORIZATION pcp063_envio_intruso; "
                                           "CREATE TABLE pcp063.envio (id_envio bigint); "
                                           "ALTER TABLE pcp063.envio OWNER TO pcp063_envio_intruso"));
    const Outcome install = db.pcp063({QStringLiteral("--install-database")});
    EXPECT_EQ(install.exitCode, 8) << install.err.toStdString();
    EXPECT_TRUE(install.err.contains(QStringLiteral("pertence a pcp063_envio_intruso, não a você"))) << install.err.toStdString();
    const Outcome removal = db.pcp063({QStringLiteral("--uninstall-database"), QStringLiteral("--drop-sent-records")});
    EXPECT_EQ(removal.exitCode, 8) << removal.err.toStdString();
    EXPECT_EQ(scalar(db.connect().get(), QStringLiteral("SELECT to_regclass('pcp063.envio') IS NOT NULL")), QStringLiteral("t"));
    run(db.connect().get(), QStringLiteral("DROP SCHEMA pcp063 CASCADE"));
    run(admin.get(), QStringLiteral("DROP ROLE pcp063_envio_intruso"));
}
