/*
 * Checks the functions that turn a code into the name shown beside it, running each against a live
 * database session. The look-ups take no connection argument: they reach the database through the
 * handle that the test's Database adopts, which is why they see a row inserted but not yet
 * committed. A table of cases pairs each call with the name expected, and one loop runs them all.
 * The handle has to be adopted before the first look-up and detached once the last is done.
 */
#include <gtest/gtest.h>

#include <functional>

#include "db/Database.h"
#include "maps/MapLookups.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using pcp063::test::run;

namespace {

// Stands for a null result, so that a look-up returning an empty string would still fail where no
// name is expected.
const QString kNothing = QStringLiteral("(nada)");

// The look-ups the form's fields and the tool's options name their codes
// with, on the demo plant; a lot of company 2 alone is added in a
// transaction rolled back at the end.
TEST(MapLookups, NameWhatTheFormAndTheToolShowBesideTheCodes)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    run(host.get(), QStringLiteral("BEGIN"));
    run(host.get(), QStringLiteral("INSERT INTO tavro_pcp.parametro_lote (id_parametro_lote, numero_lote, codigo_empresa, "
                                   "descricao) VALUES (990001, 990001, 2, 'LOTE SÓ DA EMPRESA 2')"));
    struct Case {
        const char* what;
        // Deferred call: the look-up runs inside the loop, next to the label printed if it fails.
        std::function<QVariant()> lookUp;
        QString expected; // kNothing: names nothing
    };
    const Case cases[] = {
        {"lot of its company", [] { return nomeLote(2, 990001); }, QStringLiteral("LOTE SÓ DA EMPRESA 2")},
        {"lot of another company", [] { return nomeLote(1, 990001); }, kNothing},
        {"product family", [] { return nomeFamilia(11); }, QStringLiteral("CARNES SUÍNAS")},
        {"no such family", [] { return nomeFamilia(99999); }, kNothing},
        {"yield family", [] { return nomeFamiliaRendimento(200); }, QStringLiteral("RENDIMENTO DESOSSA SUÍNA")},
        {"group of its family", [] { return nomeGrupo(11, 1); }, QStringLiteral("GRUPO 1 DA FAMÍLIA 11")},
        {"group of another family", [] { return nomeGrupo(99999, 1); }, kNothing},
        {"PCP order", [] { return nomeOrdemPcp(1000022); }, QStringLiteral("ORDEM DE PRODUÇÃO 22")},
        {"state", [] { return nomeEstado(QStringLiteral("AL")); }, QStringLiteral("ALAGOAS")},
        {"country by its number", [] { return nomePais(QStringLiteral("1600")); }, QStringLiteral("CHINA")},
        {"country by letters", [] { return nomePais(QStringLiteral("CN")); }, kNothing},
    };
    for (const Case& c : cases) {
        const QVariant name = c.lookUp();
        EXPECT_EQ(name.isNull() ? kNothing : name.toString(), c.expected) << c.what;
    }
    EXPECT_TRUE(isCountryNumber(QStringLiteral("1058")));
    EXPECT_FALSE(isCountryNumber(QStringLiteral("SP")));
    // Digits on both sides of a space are still not a number here.
    EXPECT_FALSE(isCountryNumber(QStringLiteral("10 58")));
    run(host.get(), QStringLiteral("ROLLBACK"));
    db.detachHandle();
}

} // namespace
