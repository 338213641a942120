/*
 * Drives the error dialog's Translate on a live database session and checks what the user sees,
 * what is kept as technical text and what ends up on the clipboard. The fixture lends its host
 * connection to the module's Database for the length of a test. The scripted dialog service stands
 * in for the user: its onModal callback runs when a window is opened modally and reads the widgets
 * while they still exist. Accounting errors take another path, to a list of inconsistencies read
 * from the session's own rows, which the last test also prints as a report.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include "accounting/U_ProcessarContabilizacaoInconsistencia.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "host/U_Erro.h"
#include "report/PageModel.h"
#include "tests/support/ScriptedDialogService.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;
using pcp063::test::scalar;

namespace {

// The error dialog on the module's connection, here a session of the test
// database adopted as the host's is.
class ErrorDialogTest : public ::testing::Test {
protected:
    void SetUp() override { db.adoptHandle(host.get()); }
    // Detaching leaves the connection to host, which still owns it and closes it.
    void TearDown() override { db.detachHandle(); }

    void record(PGconn* session, const QString& key)
    {
        // The description is a 31-character sentence repeated 12 times, 372 characters, so it is
        // longer than the 250 the grid keeps.
        run(session, QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_registra(1, %1, 'NF', '12', "
                                    "repeat('Conta contábil não encontrada. ', 12))")
                         .arg(key));
    }

    // Declared before db, so it is destroyed after it: the adopted handle outlives the Database
    // that borrowed it.
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    test::ScriptedDialogService dialogs;
    TF_Erro dialog;
};

TEST_F(ErrorDialogTest, ShowsTheDatabasesWordingAndCopiesTheTechnicalText)
{
    int shown = 0;
    QString memo;
    // Answers the modal request in place of a user; the memo has to be read here, while the dialog
    // is up, and 1 is the modal result handed back.
    dialogs.onModal = [&](QDialog& d) {
        ++shown;
        memo = static_cast<TF_Erro&>(d).Memo1->toPlainText();
        return 1;
    };
    const QString raw = QStringLiteral("duplicate key value violates unique constraint \"empresa_pkey\"");
    dialog.Translate(nullptr, Error(raw));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(memo, QStringLiteral("Empresa já cadastrada!")); // the constraint's own wording
    EXPECT_EQ(dialog.sMensagemTecnica, raw);

    // a message of the database with several lines keeps them in the copy
    dialog.Memo1->setPlainText(QStringLiteral("Primeira linha\nSegunda linha"));
    // The copy takes its first part from the memo as it stands now, not from the last Translate,
    // and turns each \n into \r\n.
    dialog.Copiarinformaestcnicas1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\nPrimeira linha\r\nSegunda linha\r\n\r\n"
                             "****** Mensagem Técnica ******\r\n") +
                  raw + QStringLiteral("\r\n"));
}

TEST_F(ErrorDialogTest, WhenTheWordingFailsTheErrorIsStillShownWithBothTexts)
{
    QString memo;
    dialogs.onModal = [&](QDialog& d) {
        memo = static_cast<TF_Erro&>(d).Memo1->toPlainText();
        return 1;
    };
    // the host's connection is gone
    test::Connection admin = test::connectTestDatabase();
    // The process id comes from libpq's own memory, so a second session can end the host's backend
    // without the host's connection taking part.
    run(admin.get(), QStringLiteral("select pg_terminate_backend(%1)").arg(PQbackendPID(host.get())));
    dialog.Translate(nullptr, Error(QStringLiteral("Lote 12 não encontrado")));
    EXPECT_EQ(memo, QStringLiteral("Lote 12 não encontrado"));
    // The reason for the failed translation goes into the technical text only; the memo above
    // keeps the plain error.
    EXPECT_TRUE(dialog.sMensagemTecnica.startsWith(QStringLiteral("Lote 12 não encontrado\r\n\r\n"
                                                                  "A mensagem não pôde ser traduzida pelo banco de "
                                                                  "dados: ")))
        << dialog.sMensagemTecnica.toStdString();
    // The fixed opening is 81 characters long, so passing 90 means that the database's own reason
    // follows it.
    EXPECT_GT(dialog.sMensagemTecnica.size(), 90);
}

TEST_F(ErrorDialogTest, AnAccountingErrorListsTheSessionsInconsistenciesAndEmptiesThem)
{
    test::Connection other = test::connectTestDatabase(); // another user's failed step
    record(other.get(), QStringLiteral("501"));
    // The other session stores its row itself; the host's two are only recorded, and Translate has
    // to bring them into the list.
    run(other.get(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia()"));
    record(host.get(), QStringLiteral("77"));
    record(host.get(), QStringLiteral("78"));

    int rows = -1;
    QString total;
    QString description;
    dialogs.onModal = [&](QDialog& d) {
        // The cast is unchecked: it holds because an error text with CTB_ONLINE opens the list
        // instead of TF_Erro.
        auto& list = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        rows = list.cxGrid1DBTableView1->model()->rowCount();
        total = list.lbTotal->text();
        description = list.cxGrid1DBTableView1->model()->index(0, 5).data().toString();
        return 1;
    };
    dialog.Translate(nullptr, Error(QStringLiteral("ORA-20001: erro CTB_ONLINE na contabilização")));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(total, QStringLiteral("Total:2"));
    // Cut from the 372 characters recorded.
    EXPECT_EQ(description.size(), 250); // cut in the grid
    EXPECT_TRUE(dialog.sMensagemTecnica.isEmpty());
    EXPECT_TRUE(dialogs.messages().empty());
    // The global form pointer is back to null once the modal list has closed.
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    const QString count = QStringLiteral("select count(*) from tavro_fis.inconsistencia_contabilizacao");
    EXPECT_EQ(scalar(host.get(), count), QStringLiteral("0"));
    EXPECT_EQ(scalar(host.get(), QStringLiteral("select count(*) from tavro_fis.inconsistencia_pendente")),
              QStringLiteral("0"));
    // The same count gives 0 in the host's session and 1 here, so emptying the list touches only
    // the session that showed it.
    EXPECT_EQ(scalar(other.get(), count), QStringLiteral("1")); // the other user's are theirs

    // none recorded: nothing is shown at all; small letters are no accounting error
    rows = -1;
    dialog.Translate(nullptr, Error(QStringLiteral("CTB_ONLINE")));
    // Still the -1 set before the call, so the callback never ran.
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    // The earlier callback casts to the list form; the next window is a TF_Erro, so it must be
    // replaced first.
    dialogs.onModal = [](QDialog&) { return 1; };
    dialog.Translate(nullptr, Error(QStringLiteral("ctb_online")));
    EXPECT_EQ(dialogs.requests.back().objectName, QStringLiteral("F_Erro"));
}

TEST_F(ErrorDialogTest, TheInconsistencyReportPrintsWholeDescriptions)
{
    record(host.get(), QStringLiteral("90"));
    // No Translate runs in this test, so the recorded row has to be stored by hand before the form
    // reads it.
    run(host.get(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia()"));
    TF_ProcessarContabilizacaoInconsistencia list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    list.Relatorio.generate();
    EXPECT_EQ(list.Relatorio.find<report::Label>(QStringLiteral("pplbEmpresa"))->caption(), QStringLiteral("<Todas>"));
    EXPECT_TRUE(
        list.Relatorio.find<report::Label>(QStringLiteral("pplbPeriodo"))->caption().contains(QStringLiteral(" a ")));
    const auto pages = list.Relatorio.pages()->page(1);
    // Placements are matched to their band by address, so this finds the first detail row on page
    // one.
    const auto detail = std::find_if(pages.begin(), pages.end(),
                                     [&](const report::Placement& p) { return p.band == &list.Relatorio.detail; });
    ASSERT_NE(detail, pages.end());
    EXPECT_GT(detail->height, 8); // the memo stretched to its whole text
    // Nothing was shown through Translate, which would have emptied the rows, so the test clears
    // them itself.
    run(host.get(), QStringLiteral("delete from tavro_fis.inconsistencia_contabilizacao"));
    run(host.get(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
}

} // namespace
