/*
 * Runs the module inside a host program and follows it from start-up, through DBSync on the host's
 * database session, to LibExit. The host leaves its parameters as rows in tavro.tavro_session;
 * DBSync starts the module if needed, adopts the connection and consumes those rows, and LibExit
 * frees the module-wide objects but leaves the connection open. The tests look at the module's
 * global pointers and at the host's session from both sides, through the module's Query and
 * directly through libpq. A second, smaller fixture builds the data module alone to check how it
 * reads its translation file.
 */
#include <chrono>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <QTimer>

#include <gtest/gtest.h>

#include "db/Errors.h"
#include "db/Query.h"
#include "db/U_TAVRO.h"
#include "host/Library.h"
#include "host/U_Erro.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/TestDatabase.h"
#include "ui/ExceptionGuard.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;
using pcp063::test::run;
using pcp063::test::scalar;

namespace {

// The module started inside this test program, which is the host: it has
// its own QApplication and its own session.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { host = test::connectTestDatabase(); }
    // Also runs after tests that have called LibExit themselves, so LibExit must bear a second
    // call. It comes before host is destroyed, while the adopted connection is still valid.
    void TearDown() override { LibExit(); }

    // Replaces the parameter rows the host would leave for DBSync; an empty string leaves the
    // table empty.
    void writeSession(const QString& values)
    {
        run(host.get(), QStringLiteral("delete from tavro.tavro_session"));
        if (!values.isEmpty())
            run(host.get(),
                QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) values ") + values);
    }
    // Valid only between start-up and LibExit, as it goes through the global data module;
    // language() has the same condition.
    Database& database1() { return DataModule_Library->Database1; }
    int language() { return DataModule_Library->siLangDispatcher_Main.activeLanguage(); }

    test::ScriptedDialogService dialogs;
    test::Connection host;
};

// Runs `f` with an environment variable set, then puts it back.
template <typename F> auto withEnvironment(const char* name, const QByteArray& value, F&& f)
{
    const QByteArray old = qgetenv(name);
    // Kept apart from the value, because an unset variable and an empty one both read as an empty
    // QByteArray.
    const bool had = qEnvironmentVariableIsSet(name);
    qputenv(name, value);
    // The old value is put back only after f returns, so f must return a value and let no
    // exception out; the caller here wraps its work in errorOf.
    auto result = f();
    if (had)
        qputenv(name, old);
    else
        qunsetenv(name);
    return result;
}

// Returns the message of the exception f throws, or a null string when it throws none, so that a
// test can compare error texts as values.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST_F(LifecycleTest, StartUpCreatesTheModuleWideObjectsAndExitFreesThem)
{
    ModuleApplication::startUp();
    ASSERT_NE(ModuleApplication::instance(), nullptr);
    // The test program already has a QApplication, so the module uses that one and must not take
    // it over.
    EXPECT_FALSE(ModuleApplication::instance()->ownsQApplication());
    EXPECT_EQ(F_PesquisaGlobal->objectName(), QStringLiteral("F_PesquisaGlobal"));
    EXPECT_EQ(F_PesquisaGlobal2->objectName(), QStringLiteral("F_PesquisaGlobal2"));
    EXPECT_EQ(F_PesquisaGlobal5->objectName(), QStringLiteral("F_PesquisaGlobal5"));
    EXPECT_EQ(F_PesquisaGlobal5Report->objectName(), QStringLiteral("F_PesquisaGlobal5Report"));
    EXPECT_EQ(F_Erro->windowTitle(), QStringLiteral("Mensagem"));
    EXPECT_EQ(database1().databaseName(), QStringLiteral("Data_Base"));
    // Start-up creates the Database object but opens no connection; that waits for DBSync or the
    // first query.
    EXPECT_FALSE(database1().isConnected());
    EXPECT_EQ(language(), 1);
    // The exception handler is installed by DBSync, not by start-up.
    EXPECT_FALSE(hasExceptionHandler());

    // Counting the widgets shows a second set of forms even if the global pointers looked
    // unchanged; the same count must fall after LibExit.
    const auto widgetsBefore = QApplication::allWidgets().size();
    ModuleApplication::startUp(); // a second start-up changes nothing
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);

    LibExit();
    EXPECT_EQ(ModuleApplication::instance(), nullptr);
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_LT(QApplication::allWidgets().size(), widgetsBefore);
}

TEST_F(LifecycleTest, DBSyncTakesTheHostsParametersInOrderAndOnce)
{
    // Inserted out of order on purpose: n_value gives the order, so SERVER NAME (1) comes first
    // and LANGUAGE (3) third, and the *BDE* prefix is dropped from the names.
    writeSession(QStringLiteral("('*BDE*LANGUAGE', '3', 3), ('*BDE*SERVER NAME', 'erp', 1), "
                                "('*BDE*USER NAME', 'ana', 2), ('*BDE*DEFAULT COMPANY', '2', 4)"));
    // No startUp comes before it: DBSync creates the data module itself.
    DBSync(host.get());
    EXPECT_EQ(database1().params(), (QStringList{QStringLiteral("SERVER NAME=erp"), QStringLiteral("USER NAME=ana"),
                                                 QStringLiteral("LANGUAGE=3"), QStringLiteral("DEFAULT COMPANY=2")}));
    EXPECT_EQ(language(), 3);
    EXPECT_EQ(scalar(host.get(), QStringLiteral("select count(*) from tavro.tavro_session")), QStringLiteral("0"));

    // Every query of the module now runs in the host's session.
    Query query;
    query.setSqlText(QStringLiteral("select pg_backend_pid() as pid"));
    query.open();
    // Equal backend process ids prove that the query used the host's connection and not one opened
    // beside it.
    EXPECT_EQ(query.field(QStringLiteral("pid")).asInteger(), PQbackendPID(host.get()));

    // The rows were consumed: a second DBSync finds none.
    DBSync(host.get());
    // The parameters are replaced, not merged: with no rows left the list is empty and the
    // language goes back to 1, while the connection stays adopted.
    EXPECT_TRUE(database1().params().isEmpty());
    EXPECT_EQ(language(), 1);
    EXPECT_TRUE(database1().isAdopted());
}

TEST_F(LifecycleTest, LanguageFallsBackToPortuguese)
{
    // The parameter name is matched without regard to case. Text that is no number, an empty
    // value, an unknown number such as 9 and a missing LANGUAGE row all give 1.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("('*BDE*LANGUAGE', '2', 1)"), 2},   {QStringLiteral("('*BDE*language', '3', 1)"), 3},
        {QStringLiteral("('*BDE*LANGUAGE', 'abc', 1)"), 1}, {QStringLiteral("('*BDE*LANGUAGE', '', 1)"), 1},
        {QStringLiteral("('*BDE*LANGUAGE', '9', 1)"), 1},   {QStringLiteral("('*BDE*OTHER', '3', 1)"), 1},
    };
    for (const auto& [rows, expected] : cases) {
        // Sets language 3 first, so that an expected 1 or 2 must come from the second DBSync and
        // cannot be left over from the round before.
        writeSession(QStringLiteral("('*BDE*LANGUAGE', '3', 0)"));
        DBSync(host.get());
        writeSession(rows);
        DBSync(host.get());
        EXPECT_EQ(language(), expected) << rows.toStdString();
    }
}

TEST_F(LifecycleTest, TheHostsSessionSurvivesDetachAndLibExit)
{
    writeSession(QStringLiteral("('*BDE*LANGUAGE', '2', 1)"));
    DBSync(host.get());
    LibExit();
    // PQstatus tells only what the client believes; the query after it makes the server answer
    // too.
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(scalar(host.get(), QStringLiteral("select 41 + 1")), QStringLiteral("42"));
    // and the module can be started and synchronised again on it
    DBSync(host.get());
    EXPECT_TRUE(database1().isAdopted());
}

// A host that works in a single-byte encoding and a day-first DateStyle, as
// older ERP clients do: the module works in its session without changing it.
TEST_F(LifecycleTest, TheHostsSessionSettingsAreLeftAsTheHostHadThem)
{
    // Joins six session settings into one string, so that a single comparison before and after
    // covers them all.
    const QString settings =
        QStringLiteral("select concat_ws('|', current_setting('client_encoding'), current_setting('DateStyle'), "
                       "current_setting('search_path'), current_user, session_user, current_setting('TimeZone'))");
    for (const char* encoding : {"LATIN1", "WIN1252"}) {
        SCOPED_TRACE(encoding);
        // Each encoding gets a fresh session. The previous one can be closed here because LibExit
        // has already detached the module from it.
        host = test::connectTestDatabase();
        // PQsetClientEncoding returns 0 on success.
        ASSERT_EQ(PQsetClientEncoding(host.get(), encoding), 0);
        run(host.get(), QStringLiteral("set DateStyle = 'SQL, DMY'; set search_path = tavro_fis, public"));
        const QString before = scalar(host.get(), settings);
        writeSession(QStringLiteral("('*BDE*LANGUAGE', '2', 1)"));

        DBSync(host.get());
        // The module reads and writes accented text and reads dates.
        EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORíFICO BOA VISTA LTDA"));
        const bool latin1 = QByteArrayView(encoding) == "LATIN1";
        // Windows-1252 has the euro sign and Latin-1 does not, so it is tried only where the
        // session can carry it.
        const QString text = latin1 ? QStringLiteral("Ração") : QStringLiteral("Ração €");
        // Clears key 7 first, so the value read back is the one inserted next and not a row of an
        // earlier round.
        ApagaClausulaIn(7);
        InsereClausulaIn(7, text);
        EXPECT_EQ(BuscaValor(QStringLiteral("tavro.clausula_in"), QStringLiteral("caracter"), QStringLiteral("chave"),
                             QString(), 7),
                  QVariant(text));
        // A day and month read in the wrong order would usually put the date weeks or months away;
        // five minutes leave room for clocks that differ a little.
        EXPECT_LT(std::abs(DataServidor().secsTo(QDateTime::currentDateTime())), 5 * 60);
        // The settings are compared only after the module has let go, which is when the host would
        // go on with its session.
        LibExit();

        EXPECT_EQ(scalar(host.get(), settings), before);
        // and the host still reads its texts in its own encoding
        QStringDecoder hostText(latin1 ? "ISO-8859-1" : "windows-1252");
        // Reads through libpq directly and decodes the bytes as the host would, so the module's
        // own text conversion cannot hide a wrong encoding.
        auto rawText = [&](const char* sql) {
            std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(host.get(), sql), &PQclear);
            return QString(hostText(QByteArrayView(PQgetvalue(r.get(), 0, 0))));
        };
        EXPECT_EQ(rawText("select razao_social from tavro_fis.empresa where codigo_empresa = 1"),
                  QStringLiteral("Frigorífico Boa Vista Ltda"));
        // The text the module wrote comes back whole in the host's encoding, so both directions
        // agree.
        EXPECT_EQ(rawText("select caracter from tavro.clausula_in where chave = 7"), text);
    }
}

TEST_F(LifecycleTest, ATextTheHostsEncodingCannotHoldIsRefusedNotMangled)
{
    ASSERT_EQ(PQsetClientEncoding(host.get(), "LATIN1"), 0);
    DBSync(host.get());
    ApagaClausulaIn(7);
    // The euro sign has no place in Latin-1: the insert fails with an error that names the text
    // and the encoding.
    EXPECT_EQ(errorOf([] { InsereClausulaIn(7, QStringLiteral("Ração €")); }),
              QStringLiteral("O texto \"Ração €\" não pode ser escrito na codificação de cliente LATIN1 da sessão"));
}

// A statement that runs long can be cancelled from its progress window: the
// click that started it ends silently and the host's session stays usable.
TEST_F(LifecycleTest, ALongStatementCanBeCancelledAndTheSessionStaysUsable)
{
    DBSync(host.get());
    // Taken after DBSync, so statements that ended earlier do not count in the checks below.
    const int ended = dialogs.statementsEnded;
    qint64 last = 0;
    // Called repeatedly while a statement runs; returning false, here from 300 ms on, asks for it
    // to be cancelled.
    dialogs.onStatementRunning = [&](qint64 elapsedMs) {
        last = elapsedMs;
        return elapsedMs < 300;
    };
    Query query;
    query.setSqlText(QStringLiteral("select pg_sleep(20) as dormiu"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(query.open(), Abort);
    // The statement would sleep for 20 seconds; ending within 5 shows that the server gave it up
    // and the client did not wait it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GE(last, 300);
    // At least three ticks in those 300 ms: the callback is called again and again, not once at
    // the end.
    EXPECT_GE(dialogs.statementTicks, 3);
    EXPECT_EQ(dialogs.statementsEnded, ended + 1);
    EXPECT_FALSE(query.isOpen());

    // the same session goes on, for the module and for the host
    dialogs.onStatementRunning = nullptr;
    query.setSqlText(QStringLiteral("select 41 + 1 as resposta"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("resposta")).asInteger(), 42);
    EXPECT_EQ(scalar(host.get(), QStringLiteral("select 'ok'")), QStringLiteral("ok"));
    // One for the cancelled statement and one for the query after it; the scalar call goes
    // straight to libpq and is not counted.
    EXPECT_EQ(dialogs.statementsEnded, ended + 2);
}

TEST_F(LifecycleTest, DBSyncRefusesABadHandleAndKeepsWhatWasDone)
{
    EXPECT_EQ(errorOf([] { DBSync(nullptr); }), QStringLiteral("Conexão com o banco inválida: nenhuma foi passada"));
    // libpq gives back a connection object even when connecting fails, so this handle is not null
    // but not open, and meets the second check instead of the first.
    test::Connection broken(PQconnectdb("host=/nonexistent-folder dbname=x connect_timeout=1"));
    EXPECT_TRUE(errorOf([&] {
                    DBSync(broken.get());
                }).startsWith(QStringLiteral("Conexão com o banco inválida: ela não está aberta")));
    // the steps before the failure stay done
    EXPECT_NE(DataModule_Library, nullptr);
    // The handler is in place before the handle is checked, so errors after a refused DBSync
    // already have somewhere to go.
    EXPECT_TRUE(hasExceptionHandler());
    EXPECT_FALSE(database1().isConnected());
}

TEST_F(LifecycleTest, ErrorsGoToAPlainBoxBeforeDBSyncAndToTheErrorDialogAfter)
{
    ModuleApplication::startUp();
    // With no handler installed yet, guarded shows the text in a plain message box.
    guarded([] { throw Error(QStringLiteral("falhou antes")); });
    // Abort ends the work silently; that only one message is counted below proves it.
    guarded([] { throw Abort(); });
    writeSession({});
    DBSync(host.get());
    guarded([] { throw Error(QStringLiteral("falhou depois")); });

    // Holds the plain boxes only; the error dialog is recorded among the requests as a modal
    // window.
    const auto shown = dialogs.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("falhou antes"));
    EXPECT_EQ(shown[0].messageKind, MessageKind::Error);
    ASSERT_EQ(dialogs.requests.back().kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogs.requests.back().objectName, QStringLiteral("F_Erro"));
    EXPECT_EQ(dialogs.requests.back().title, QStringLiteral("Mensagem"));
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("falhou depois")); // no wording of its own in the database
    // An error the database does not reword has the same text in the memo and in the technical
    // text.
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("falhou depois"));
}

TEST_F(LifecycleTest, BeforeDBSyncTheModuleConnectsByItself)
{
    ModuleApplication::startUp();
    // The company asked for and the one the session ends up with; text that is no number gives
    // company 1.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("2"), QStringLiteral("2")},
        {QStringLiteral("abc"), QStringLiteral("1")},
    };
    for (const auto& [company, expected] : cases) {
        // Parameters count when connecting, so the connection is closed to make the next query log
        // in with the new ones.
        database1().close();
        QStringList params = TDataModule_Library::designParams();
        params.replaceInStrings(QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("DEFAULT COMPANY=") + company);
        database1().setParams(params);

        Query query;
        query.setSqlText(QStringLiteral("select tavro.pkg_tavro_get_empresa() as empresa, current_user as papel, "
                                        "current_setting('datestyle') as datas"));
        // Opening the query makes the connection; nothing connects it before that.
        query.open();
        EXPECT_EQ(query.field(QStringLiteral("empresa")).asString(), expected);
        EXPECT_EQ(query.field(QStringLiteral("papel")).asString(), QStringLiteral("tavro_user"));
        EXPECT_EQ(query.field(QStringLiteral("datas")).asString(), QStringLiteral("ISO, DMY"));
    }
    // Changes the company of the session already open: the next query sees 3 without a new login.
    DataModule_Library->SetEmpresa(3);
    Query query;
    query.setSqlText(QStringLiteral("select tavro.pkg_tavro_get_empresa() as empresa"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("empresa")).asInteger(), 3);
}

TEST_F(LifecycleTest, ADatabaseThatIsNotTheErpsIsNamedInTheError)
{
    ModuleApplication::startUp();
    // Pairs a server setting with the advice that must end the error: an empty one says that
    // libpq's defaults were used, a given one says to check where it points.
    for (const auto& [server, advice] :
         {std::pair{QString(), QStringLiteral("ela não está definida, e os padrões da libpq foram usados.")},
          std::pair{QStringLiteral("dbname=postgres password=segredo"), QStringLiteral("confira para onde ela aponta.")}}) {
        database1().close();
        database1().setParams({QStringLiteral("SERVER NAME=") + server});
        Query query;
        query.setSqlText(QStringLiteral("select 1"));
        // With an empty server setting libpq takes the database name from PGDATABASE, so both
        // cases arrive at a real database that is not the ERP's.
        const QString error = withEnvironment("PGDATABASE", "postgres", [&] { return errorOf([&] { query.open(); }); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("O módulo chegou ao banco \"postgres\" em ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("A configuração PCP063_SERVER_NAME diz qual é o servidor do ERP")));
        EXPECT_TRUE(error.endsWith(advice)) << error.toStdString();
        // The second setting carries a password, which must not appear in the message.
        EXPECT_FALSE(error.contains(QStringLiteral("segredo")));
        // The server did accept the login, but the module does not keep a connection to the wrong
        // database.
        EXPECT_FALSE(database1().isConnected());
    }
}

TEST_F(LifecycleTest, AnUnreachableServerIsAClearError)
{
    ModuleApplication::startUp();
    // A host that begins with a slash is a socket folder to libpq; this one does not exist, so
    // connecting fails without any network.
    database1().setParams({QStringLiteral("SERVER NAME=host=/nonexistent-folder dbname=erp connect_timeout=1")});
    Query query;
    query.setSqlText(QStringLiteral("select 1"));
    EXPECT_TRUE(errorOf([&] { query.open(); }).startsWith(QStringLiteral("Não foi possível conectar o banco Data_Base")));
}

TEST_F(LifecycleTest, TheMapFormOpensNonModallyAndLivesUntilLibExit)
{
    writeSession({});
    DBSync(host.get());
    Ex_F_RMapa_SIGSIF_PCP063(false);
    // A QPointer turns null when its object is destroyed, which tells a form that is only hidden
    // from one that is freed.
    QPointer<TF_RMapa_SIGSIF_PCP063> first = F_RMapa_SIGSIF_PCP063;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    first->close();
    EXPECT_FALSE(first.isNull()); // closing hides it
    Ex_F_RMapa_SIGSIF_PCP063(false);
    // Opening again makes a new form instead of showing the first one again.
    EXPECT_NE(F_RMapa_SIGSIF_PCP063, first.data());
    LibExit();
    EXPECT_TRUE(first.isNull());
}

TEST_F(LifecycleTest, TheModalMapFormRunsItsOwnLoopUntilTheUserLeaves)
{
    writeSession({});
    DBSync(host.get());
    test::ModalDriver driver;
    driver.then([](QWidget& form) {
        // Posted to the event loop instead of clicked at once, so the button is pressed when the
        // form's own loop is running and can be ended by it.
        QTimer::singleShot(0, &form, [&form] { test::clickChild(form, QStringLiteral("B_Sair")); });
    });
    Ex_F_RMapa_SIGSIF_PCP063(true);
    EXPECT_FALSE(driver.hung());
    EXPECT_EQ(driver.windowsSeen, QStringList{QStringLiteral("F_RMapa_SIGSIF_PCP063")});
    EXPECT_EQ(F_RMapa_SIGSIF_PCP063, nullptr); // a modal form is freed when it closes
}

TEST_F(LifecycleTest, TheModalMapFormChecksTheServerClock)
{
    writeSession({});
    DBSync(host.get());
    const int local = QDateTime::currentDateTime().offsetFromUtc();
    // Moves the session's time zone, not the clock: at UTC-3 (-10800 s) a shift of 10799 s sets
    // the offset to -1 s, and the server's local time reads almost three hours ahead.
    auto shiftServerClock = [&](int seconds) {
        run(host.get(), QStringLiteral("set time zone interval '%1 seconds'").arg(local + seconds));
    };
    const char* warning = "Data/hora do servidor é muito diferente do computador local.";

    // three hours ahead, less the second the server rounds its clock to: shown
    shiftServerClock(3 * 3600 - 1);
    Ex_F_RMapa_SIGSIF_PCP063(true);
    // One request, the form itself: no warning came before it.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("PCP063 - Relatório Mapa SIGSIF"));

    // 10860 seconds behind, past the three-hour limit, which holds in both directions.
    shiftServerClock(-(3 * 3600 + 60)); // three hours and a minute behind: refused
    Ex_F_RMapa_SIGSIF_PCP063(true);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    // The warning takes the form's place: it is the only new request, and no form is left behind.
    EXPECT_EQ(dialogs.requests[1].text, QString::fromUtf8(warning));
    EXPECT_EQ(F_RMapa_SIGSIF_PCP063, nullptr);

    // The clock is still wrong here, so a form that opens without a message shows that the check
    // belongs to the modal path.
    Ex_F_RMapa_SIGSIF_PCP063(false); // non-modal: no check
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_NE(F_RMapa_SIGSIF_PCP063, nullptr);
    run(host.get(), QStringLiteral("reset time zone"));
}

// Builds the data module directly on a file of its own, with no start-up and no database; the
// temporary folder is removed with the fixture.
class LocalizerFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScriptedDialogService dialogs;
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        // The QFile is closed as the function returns, so the content is on disk before the caller
        // builds the module from the path.
        return path;
    }
};

TEST_F(LocalizerFileTest, SelectsTheSecondLanguageOfTheFile)
{
    // Sections count in file order: Portuguese is the first, English the second and the one
    // selected.
    TDataModule_Library module(
        write("[Portuguese]\ngridNoData=Sem dados\n[English]\ngridNoData=No data\n[Spanish]\ngridNoData=Sin datos\n"));
    EXPECT_TRUE(module.cxLocalizer.isActive());
    EXPECT_EQ(module.cxLocalizer.text(QStringLiteral("gridNoData"), QStringLiteral("?")), QStringLiteral("No data"));
    // A key the file lacks gives back the text passed as the fallback.
    EXPECT_EQ(module.cxLocalizer.text(QStringLiteral("other"), QStringLiteral("built-in")), QStringLiteral("built-in"));
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(LocalizerFileTest, ASingleLanguageFileSelectsItsLastLanguage)
{
    TDataModule_Library module(write("[Portuguese]\ngridNoData=Sem dados\n"));
    // There is no second section to select, so the choice stops at the last one there is.
    EXPECT_EQ(module.cxLocalizer.text(QStringLiteral("gridNoData"), QStringLiteral("?")), QStringLiteral("Sem dados"));
}

TEST_F(LocalizerFileTest, NoFileIsNoError)
{
    // The path is named but nothing was written there: a missing file leaves the localizer
    // inactive and shows no message.
    TDataModule_Library module(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
    EXPECT_FALSE(module.cxLocalizer.isActive());
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(LocalizerFileTest, AnUnreadableFileIsReportedAndTheModuleStillStarts)
{
    // A folder under the file's name exists but cannot be read as a file, which sets it apart from
    // the missing file above.
    const QString asFolder = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QDir().mkpath(asFolder);
    TDataModule_Library unreadable(asFolder);
    EXPECT_FALSE(unreadable.cxLocalizer.isActive());

    QTemporaryDir other;
    const QString garbled = other.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile file(garbled);
    file.open(QIODevice::WriteOnly);
    file.write("not a translation file\n");
    // Closed by hand because the QFile is still in scope when the module reads the path.
    file.close();
    TDataModule_Library broken(garbled);
    EXPECT_FALSE(broken.cxLocalizer.isActive());

    const auto shown = dialogs.messages();
    // One message for each bad file, in the order the modules were built: the folder cannot be
    // read, and the text is wrong at its first line.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Não foi possível ler o arquivo de tradução")));
    EXPECT_EQ(shown[1].text, QStringLiteral("O arquivo de tradução %1 não é válido na linha 1").arg(garbled));
}

} // namespace
