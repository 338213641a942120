/*
 * Checks the ERP helper routines against a live PostgreSQL session, and the text and SQL block
 * rewriting against plain strings. The routines take no session argument, so TavroTest first lends
 * its own connection to the Database they work on. A test can then prepare session state or rows
 * through host, call a routine, and read the effect back through the same session. Tests that
 * alter permanent tables do so between begin and rollback. The rewriting tests share only a Query,
 * whose text and parameters carry over from one call to the next within a test.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/U_TAVRO.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;
using pcp063::test::scalar;

namespace {

// The routines run on Data_Base attached to a host session, which the test
// also reads and writes directly (the scratch tables are per session).
class TavroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::connectTestDatabase();
        db.adoptHandle(host.get());
    }
    // Takes back the handle lent in SetUp while host, which owns the connection, is still alive.
    // One test has already detached by then, so a second detach has to be harmless.
    void TearDown() override { db.detachHandle(); }

    test::Connection host;
    Database db{QStringLiteral("Data_Base")};
};

// Runs f and returns the message of the module's Error it throws, or an empty string when it
// returns normally. Exceptions of other types pass through and fail the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// Only a to z are raised: the accented í of "Frigorífico" stays small in the expected names. A
// code with no company, 98, gives an empty string and not an error.
TEST_F(TavroTest, NomeEmpresaUpperCasesOnlyPlainLetters)
{
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORíFICO BOA VISTA LTDA"));
    EXPECT_EQ(NomeEmpresa(2), QStringLiteral("FRIGORíFICO SERRA AZUL S.A."));
    EXPECT_EQ(NomeEmpresa(98), QString());
}

TEST_F(TavroTest, NomeEmpresaOfZeroOrBelowIsAllWithoutAQuery)
{
    db.detachHandle();
    // With the host's handle gone, a query would have to open a connection from these parameters,
    // and the socket folder does not exist. The right answers together with isConnected() still
    // false show that codes of zero or below are settled before the database is touched.
    db.setParams({QStringLiteral("SERVER NAME=host=/nonexistent-folder connect_timeout=1")});
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
    EXPECT_FALSE(db.isConnected());
}

// LogoEmpresa has no argument: the company comes from session state set by the procedure call.
// This works only because host and db are the same session. Both stored forms of the logo must
// decode to the same 64 by 32 image, and a company without one gives a null image.
TEST_F(TavroTest, LogoEmpresaFollowsTheSessionsCompany)
{
    run(host.get(), QStringLiteral("call tavro.pkg_tavro_set_empresa(1)")); // logo behind the 8-byte header
    EXPECT_EQ(LogoEmpresa().size(), QSize(64, 32));
    run(host.get(), QStringLiteral("call tavro.pkg_tavro_set_empresa(2)")); // a bare bitmap
    EXPECT_EQ(LogoEmpresa().size(), QSize(64, 32));
    run(host.get(), QStringLiteral("call tavro.pkg_tavro_set_empresa(3)")); // no logo
    EXPECT_TRUE(LogoEmpresa().isNull());
}

TEST_F(TavroTest, LogoEmpresaSwallowsUnreadableImagesAndFailures)
{
    run(host.get(), QStringLiteral("begin"));
    // A header that matches, in front of something that is no image.
    run(host.get(), QStringLiteral("update tavro_fis.empresa set logotipo = decode('01000001040000006a756e6b', 'hex') "
                                   "where codigo_empresa = 3"));
    run(host.get(), QStringLiteral("call tavro.pkg_tavro_set_empresa(3)"));
    EXPECT_TRUE(LogoEmpresa().isNull());
    run(host.get(), QStringLiteral("rollback"));

    // Renaming the column makes the routine's own query fail, which must also end in a null image
    // and not an exception. The rollback restores the column and ends the transaction, whatever
    // state the failed query left it in.
    run(host.get(), QStringLiteral("begin"));
    run(host.get(), QStringLiteral("alter table tavro_fis.empresa rename column logotipo to logo_antigo"));
    EXPECT_TRUE(LogoEmpresa().isNull());
    run(host.get(), QStringLiteral("rollback"));
}

TEST_F(TavroTest, UsuarioBancoAndEmpresaAtualAndDataServidor)
{
    EXPECT_EQ(UsuarioBanco(), scalar(host.get(), QStringLiteral("select session_user")));
    run(host.get(), QStringLiteral("call tavro.pkg_tavro_set_empresa(2)"));
    const QVariant empresa = EmpresaAtual();
    // The type is checked apart from the value because toInt() would also convert a text or a
    // double holding 2.
    EXPECT_EQ(empresa.metaType().id(), QMetaType::Int);
    EXPECT_EQ(empresa.toInt(), 2);
    // The difference is taken without its sign, so the server's clock may be up to five seconds
    // ahead of or behind the test machine's.
    EXPECT_LE(std::abs(DataServidor().secsTo(QDateTime::currentDateTime())), 5);
}

// The arguments are the table, the column wanted, the key column, an optional extra filter and the
// key value. Table and column names are accepted in either case, and the key may be an integer, a
// double or a text.
TEST_F(TavroTest, BuscaValorLooksOneValueUp)
{
    const QString empresa = QStringLiteral("TAVRO_FIS.EMPRESA");
    EXPECT_EQ(BuscaValor(empresa, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), {}, 2),
              QVariant(QStringLiteral("Frigorífico Serra Azul S.A.")));
    EXPECT_EQ(BuscaValor(empresa, QStringLiteral("sif"), QStringLiteral("codigo_empresa"), {}, 1.0).toInt(), 1234);
    // the key's text is converted to the key column's type by the server
    EXPECT_EQ(BuscaValor(QStringLiteral("tavro_mat.estado"), QStringLiteral("nome"), QStringLiteral("uf"), {},
                         QStringLiteral("SP")),
              QVariant(QStringLiteral("SÃO PAULO")));
    // a null column, a missing key and a filter that rules the row out are all null
    EXPECT_FALSE(BuscaValor(empresa, QStringLiteral("sif"), QStringLiteral("codigo_empresa"), {}, 3).isValid());
    EXPECT_FALSE(BuscaValor(empresa, QStringLiteral("sif"), QStringLiteral("codigo_empresa"), {}, 77).isValid());
    // The same kind of lookup finds a row below with family 12, so the filter is combined with the
    // key and does not replace it.
    EXPECT_FALSE(BuscaValor(QStringLiteral("TAVRO_MAT.GRUPO"), QStringLiteral("Nome"), QStringLiteral("codigo_grupo"),
                            QStringLiteral("codigo_familia = 99"), 2)
                     .isValid());
    EXPECT_EQ(BuscaValor(QStringLiteral("TAVRO_MAT.GRUPO"), QStringLiteral("Nome"), QStringLiteral("codigo_grupo"),
                         QStringLiteral("codigo_familia = 12"), 3),
              QVariant(QStringLiteral("GRUPO 3 DA FAMÍLIA 12")));
    // a null or empty key finds nothing, whatever the key column's type
    for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral(""))})
        EXPECT_FALSE(BuscaValor(empresa, QStringLiteral("sif"), QStringLiteral("codigo_empresa"), {}, none).isValid());
}

// Names cannot be bound as parameters, so a column that is not a plain name is refused with an
// error quoting it. The key column is held to the same rule as the column wanted.
TEST_F(TavroTest, BuscaValorRefusesAnythingButPlainNames)
{
    const QString table = QStringLiteral("tavro_fis.empresa");
    EXPECT_EQ(errorOf([&] {
                  BuscaValor(table, QStringLiteral("sif from tavro_fis.empresa; --"), QStringLiteral("codigo_empresa"),
                             {}, 1);
              }),
              QStringLiteral("Nome inválido na busca: \"sif from tavro_fis.empresa; --\""));
    EXPECT_FALSE(
        errorOf([&] { BuscaValor(table, QStringLiteral("sif"), QStringLiteral("1=1 or codigo"), {}, 1); }).isEmpty());
}

TEST_F(TavroTest, InsereClausulaInChoosesTheColumnByType)
{
    ApagaClausulaIn(7);
    InsereClausulaIn(7, QVariant(int(12)));
    InsereClausulaIn(7, QVariant(short(-3)));
    InsereClausulaIn(7, QVariant(1.5));
    InsereClausulaIn(7, QVariant(float(2.25)));
    // An unsigned char counts as a number here, so 200 lands in numero and not as a character in
    // caracter.
    InsereClausulaIn(7, QVariant::fromValue<uchar>(200));
    InsereClausulaIn(7, QVariant(QDateTime(QDate(2026, 1, 31), QTime(10, 20, 30))));
    InsereClausulaIn(7, QVariant(QStringLiteral("Município")));
    InsereClausulaIn(7, QVariant(QByteArray("SP")));
    InsereClausulaIn(7, QVariant(QStringLiteral(""))); // empty text is no value, as in the ERP
    // Each row is read as number|date|text with a dash for null, so 12 reads "12|-|-". PostgreSQL
    // sorts nulls last, which puts the numbers first in numeric order, then the date, then the
    // texts. The empty text still inserts a row, with all three columns null, and it comes last.
    const QStringList rows = test::column(
        host.get(), QStringLiteral("select coalesce(numero::text, '-') || '|' || coalesce(to_char(data, 'DD/MM/YYYY "
                                   "HH24:MI:SS'), '-') || '|' || coalesce(caracter, '-') "
                                   "from tavro.clausula_in where chave = 7 order by numero, data, caracter"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("-3|-|-"), QStringLiteral("1.5|-|-"), QStringLiteral("2.25|-|-"),
                                 QStringLiteral("12|-|-"), QStringLiteral("200|-|-"),
                                 QStringLiteral("-|31/01/2026 10:20:30|-"), QStringLiteral("-|-|Município"),
                                 QStringLiteral("-|-|SP"), QStringLiteral("-|-|-")}));
}

// The accepted types are a closed list: a 64-bit or unsigned integer is refused even when its
// value, 5, would fit an int. The key is emptied first so that the final count of 0 speaks for
// these calls alone.
TEST_F(TavroTest, InsereClausulaInRefusesOtherTypesAndInsertsNothing)
{
    ApagaClausulaIn(8);
    for (const QVariant& value : {QVariant(), QVariant(true), QVariant(qlonglong(5)), QVariant(uint(5)),
                                  QVariant(QStringList{QStringLiteral("x")})}) {
        EXPECT_EQ(errorOf([&] { InsereClausulaIn(8, value); }), QStringLiteral("Tipo de dado inválido!"))
            << value.typeName();
    }
    EXPECT_EQ(scalar(host.get(), QStringLiteral("select count(*) from tavro.clausula_in where chave = 8")),
              QStringLiteral("0"));
}

TEST_F(TavroTest, ApagaClausulaInEmptiesOnlyItsKey)
{
    ApagaClausulaIn(1);
    ApagaClausulaIn(2);
    InsereClausulaIn(1, 10);
    InsereClausulaIn(2, 20);
    ApagaClausulaIn(1);
    EXPECT_EQ(test::column(host.get(), QStringLiteral("select chave || ':' || numero from tavro.clausula_in "
                                                      "where chave in (1, 2)")),
              QStringList{QStringLiteral("2:20")});
}

// The search resumes after each replacement. In "aaa" with "aa" to "b", the match at the start
// leaves a single "a", giving "ba". In "aa" with "a" to "aa" the inserted text is not searched
// again, so the result is "aaaa" and the call ends. Matching is case sensitive, and an empty
// search text returns the input unchanged.
TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning)
{
    struct Case {
        const char *texto, *antigo, *novo, *esperado;
    } cases[] = {
        {"aaa", "aa", "b", "ba"}, {"abcabc", "bc", "X", "aXaX"}, {"aa", "a", "aa", "aaaa"},
        {"Abc", "a", "x", "Abc"}, {"texto", "", "x", "texto"},   {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.antigo), QString::fromUtf8(c.novo)),
                  QString::fromUtf8(c.esperado))
            << c.texto << " / " << c.antigo;
    }
}

class AtivaBlocosSQLTest : public ::testing::Test {
protected:
    Query query;
    // Loads the text into the shared query, switches the named blocks and returns the resulting
    // text.
    QString rewrite(const QString& text, const QStringList& blocks, bool active)
    {
        query.setSqlText(text);
        AtivaBlocosSQL(query, blocks, active);
        return query.sqlText();
    }
};

// An active block is live SQL between two small comments. An inactive one is a single comment from
// its opening mark to its closing mark, with the colon of :p doubled so that it is not taken for a
// parameter. Switching back must restore the text exactly, spaces included.
TEST_F(AtivaBlocosSQLTest, SwitchesABlockOffAndOnAgain)
{
    const QString active = QStringLiteral("A /*X(I)*/ AND c = :p /*X(F)*/ B");
    const QString inactive = QStringLiteral("A /*X(R) AND c = ::p X(R)*/ B");
    EXPECT_EQ(rewrite(active, {QStringLiteral("X")}, false), inactive);
    EXPECT_EQ(rewrite(inactive, {QStringLiteral("X")}, true), active);
}

TEST_F(AtivaBlocosSQLTest, ConvertsEveryBlockOfTheNameAndLeavesTheRest)
{
    const QString text = QStringLiteral("select 1\n/*X(I)*/ and a = :a /*X(F)*/\n/*Y(I)*/ and b = :b /*Y(F)*/\n"
                                        "/*X(I)*/ and c = :a /*X(F)*/");
    EXPECT_EQ(rewrite(text, {QStringLiteral("X")}, false),
              QStringLiteral("select 1\n/*X(R) and a = ::a X(R)*/\n/*Y(I)*/ and b = :b /*Y(F)*/\n"
                             "/*X(R) and c = ::a X(R)*/"));
    // a name without a block, and blocks already in the wanted form, change nothing
    EXPECT_EQ(rewrite(text, {QStringLiteral("Z"), QStringLiteral("X")}, true), text);
    EXPECT_EQ(rewrite(text, {QStringLiteral("Z")}, false), text);
}

// Switching the block off removes b from the parameters, and its value 2 goes with it. When the
// block returns, b is there but unassigned, so a caller has to set it again, while a keeps its
// value throughout.
TEST_F(AtivaBlocosSQLTest, KeepsTheValuesOfParametersThatSurvive)
{
    query.setSqlText(QStringLiteral("select :a as a /*X(I)*/, :b as b /*X(F)*/"));
    query.param(QStringLiteral("a")).setInteger(1);
    query.param(QStringLiteral("b")).setInteger(2);
    AtivaBlocosSQL(query, {QStringLiteral("X")}, false);
    EXPECT_EQ(query.paramNames(), QStringList{QStringLiteral("a")});
    AtivaBlocosSQL(query, {QStringLiteral("X")}, true);
    EXPECT_EQ(query.paramNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(query.param(QStringLiteral("a")).isAssigned());
    EXPECT_FALSE(query.param(QStringLiteral("b")).isAssigned());
}

// The rows come out as name=value lines ordered by n_value, so SERVER NAME with 10 precedes
// LANGUAGE with 20. The *BDE* mark is removed wherever it occurs in a name, turning *BDE*X*BDE*Y
// into XY, and a null value prints as empty. The rows handed over are deleted, so a second call
// returns nothing, while OUTRO, which lacks the mark, stays.
TEST_F(TavroTest, ParametrosSessaoHandsTheHostsParametersOverOnce)
{
    run(host.get(), QStringLiteral("delete from tavro.tavro_session;"
                                   "insert into tavro.tavro_session (name, c_value, n_value) values "
                                   "('*BDE*LANGUAGE', '3', 20), ('*BDE*SERVER NAME', 'erp', 10), "
                                   "('*BDE*X*BDE*Y', 'twice', 30), ('OUTRO', 'fica', 5), ('*BDE*VAZIO', null, 40)"));
    EXPECT_EQ(ParametrosSessao(), QStringLiteral("SERVER NAME=erp\nLANGUAGE=3\nXY=twice\nVAZIO=\n"));
    EXPECT_EQ(test::column(host.get(), QStringLiteral("select name from tavro.tavro_session")),
              QStringList{QStringLiteral("OUTRO")});
    EXPECT_EQ(ParametrosSessao(), QString());
}

} // namespace
