// The deployment contract (deploy/ErpContract) is the one list of what the
// module needs in the ERP's database. These tests keep it true: each map's
// statements, run here, use only objects listed for that map; every
// statement the other test executables ran (the statement log) uses only
// listed objects. A failure prints the lines the list lacks.
#include <map>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "deploy/ErpContract.h"
#include "maps/Cobertura.h"
#include "maps/MapFilters.h"
#include "maps/MapLookups.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "report/Report.h"
#include "tests/support/StatementDependencies.h"
#include "tests/support/TestDatabase.h"

using namespace pcp063;
using namespace pcp063::deploy;

namespace {

struct Statement {
    QString text;
    std::vector<Oid> types;
    friend bool operator<(const Statement& a, const Statement& b)
    {
        return std::tie(a.text, a.types) < std::tie(b.text, b.types);
    }
};

// The list's line for an object it lacks, with the value class the
// reference database's column holds.
QString missingLine(PGconn* conn, const test::UsedObject& object, unsigned features)
{
    const QString names = featureNames(features).join(u' ');
    switch (object.kind) {
    case test::UsedObject::Kind::Relation:
        return QStringLiteral("table %1 %2").arg(object.text(), names);
    case test::UsedObject::Kind::Column: {
        const QString category = test::scalar(
            conn, QStringLiteral("SELECT t.typcategory FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid"
                                 " WHERE a.attrelid = '%1.%2'::regclass AND a.attname = '%3'")
                      .arg(object.schema, object.name, object.detail));
        const QString value = category == u'N' ? QStringLiteral("number")
                              : category == u'D' ? QStringLiteral("date")
                                                 : QStringLiteral("text");
        return QStringLiteral("    %1 %2    (of %3.%4: %5)").arg(object.detail, value, object.schema, object.name, names);
    }
    case test::UsedObject::Kind::Routine:
        break;
    }
    return QStringLiteral("function %1 %2").arg(object.text(), names);
}

// Whether the list holds `object` for every one of `features`.
bool listedFor(const test::UsedObject& object, unsigned features)
{
    // The module's own schema is its migrations', not the ERP's: the
    // database check reads its objects from the install's list.
    if (object.schema == QStringLiteral("pcp063"))
        return true;
    const ErpContract& contract = erpContract();
    if (object.kind == test::UsedObject::Kind::Routine) {
        const ContractRoutine* routine = contract.routine(object.schema, object.name);
        return routine && routine->arguments == object.detail && (routine->features & features) == features;
    }
    const ContractRelation* relation = contract.relation(object.schema, object.name);
    if (!relation)
        return false;
    if (object.kind == test::UsedObject::Kind::Relation)
        return (relation->features & features) == features;
    const ContractColumn* column = relation->column(object.detail);
    return column && (column->features & features) == features;
}

// Checks every statement's objects against the list; returns the lines it
// lacks. A statement on a relation the database does not have is a test's
// own (on a table it made) when `ownTablesAllowed`.
QStringList unlisted(PGconn* conn, const std::map<Statement, unsigned>& statements, bool ownTablesAllowed)
{
    std::map<test::UsedObject, unsigned> missing;
    for (const auto& [statement, features] : statements) {
        std::set<test::UsedObject> used;
        try {
            used = test::objectsUsedBy(conn, statement.text, statement.types);
        } catch (const std::exception& e) {
            if (ownTablesAllowed && QString::fromUtf8(e.what()).contains(QStringLiteral("does not exist")))
                continue;
            ADD_FAILURE() << "cannot read what this statement uses: " << e.what() << "\n"
                          << statement.text.toStdString();
            continue;
        }
        for (const test::UsedObject& object : used)
            if (!listedFor(object, features))
                missing[object] |= features;
    }
    QStringList lines;
    for (const auto& [object, features] : missing)
        lines << missingLine(conn, object, features);
    return lines;
}

// Records the statements run while it lives, each with the feature running them.
class StatementRecorder {
public:
    StatementRecorder()
    {
        setStatementObserver([this](const QString& text, const std::vector<Oid>& types) {
            statements[{text, types}] |= feature;
        });
    }
    ~StatementRecorder() { setStatementObserver(nullptr); }
    unsigned feature = 0;
    std::map<Statement, unsigned> statements;
};

} // namespace

TEST(ErpContract, EachMapsStatementsUseOnlyObjectsListedForThatMap)
{
    test::Connection host = test::connectTestDatabase();
    Database db{QStringLiteral("Data_Base")};
    db.adoptHandle(host.get());
    QTemporaryDir pages;
    StatementRecorder recorder;
    auto steps = makeMapSteps();
    for (int company : {1, 2}) {
        for (const QString& kind : {QStringLiteral("Automática"), QStringLiteral("Manual")}) {
            MapFilters f;
            f.codigoEmpresa = company;
            f.dataInicial = QDate(2026, 11, 1);
            f.dataFinal = QDate(2026, 11, 30);
            f.tipoProducao = kind;
            for (const auto& step : steps) {
                recorder.feature = featureOfMap(step->name());
                ASSERT_NE(recorder.feature, 0u) << step->name().toStdString();
                // Every map starts from the company and line lists.
                Query empresas, linhas;
                empresas.setSqlText(QString::fromUtf8(kEmpresaSql));
                empresas.open();
                linhas.setSqlText(QString::fromUtf8(kLinhaSql));
                linhas.param(QStringLiteral("codigo_empresa")).setFloat(company);
                linhas.open();
                step->prepare(f);
                if (step->query().recordCount() > 0) {
                    report::Report& report = step->report();
                    report.deviceType = QStringLiteral("PDFFile");
                    report.textFileName = pages.filePath(step->name() + QStringLiteral(".pdf"));
                    report.print();
                }
                Query rows;
                CoverageAccount account;
                coverageAccount(*step, f, rows, account);
            }
        }
    }
    setStatementObserver(nullptr);
    const QStringList lines = unlisted(host.get(), recorder.statements, false);
    EXPECT_TRUE(lines.isEmpty()) << "the list lacks (or lists for fewer maps):\n"
                                 << lines.join(u'\n').toStdString();
}

TEST(ErpContract, ListsEveryObjectTheLoggedStatementsUse)
{
    std::map<Statement, unsigned> statements;
    const QDir folder(QString::fromUtf8(PCP063_STATEMENT_LOG));
    for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int tab = line.indexOf('\t');
            if (tab < 0)
                continue;
            Statement statement{QString::fromUtf8(QByteArray::fromBase64(line.mid(tab + 1))), {}};
            for (const QByteArray& type : line.left(tab).split(','))
                if (!type.isEmpty())
                    statement.types.push_back(type.toUInt());
            statements[statement] = 0;
        }
    }
    if (statements.empty())
        GTEST_SKIP() << "no statements logged: run the other tests first";
    test::Connection conn = test::connectTestDatabase();
    const QStringList lines = unlisted(conn.get(), statements, true);
    EXPECT_TRUE(lines.isEmpty()) << statements.size() << " statements logged; the list lacks:\n"
                                 << lines.join(u'\n').toStdString();
}
