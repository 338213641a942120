#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063::deploy {

// What the module's statements, look-ups and search dialogs need of the
// ERP's database, and what the module adds to it. Every other part of the
// deployment (the database check, the install) reads this list; the
// statement tests keep it true.

// The features a database object serves. A missing or closed object breaks
// each feature it lists. Each map is a feature of its own, a bit per map in
// the list's order (`makeMapSteps`), below these.
enum Feature : unsigned {
    kFormulario = 1u << 28, // the form's lists, look-ups and search dialogs
    kSessao = 1u << 29,     // the host's hand-over and the module's own connection
    kErros = 1u << 30,      // the error dialog's wording and accounting inconsistencies
};
// The features of every map.
unsigned mapFeatures();

// The names of `features` as the lists write them: the maps as the
// command-line tool names them, then "form", "session", "errors".
QStringList featureNames(unsigned features);
// The same as the check's table and the tool print them: the maps' names,
// then "formulário", "sessão", "erros".
QStringList featureLabels(unsigned features);
// The labels, with "todos os mapas" for all of the maps.
QStringList featureSummary(unsigned features);
// The feature of a map's tool name, or 0.
unsigned featureOfMap(const QString& mapName);

// The values a column must hold for the statements that read it.
enum class ValueClass { Number, Text, Date, Bytes };
QString valueClassName(ValueClass value);

struct ContractColumn {
    QString name;
    ValueClass value;
    unsigned features; // those of its relation unless the list narrows them
};

// How the module uses a relation: reads it, or (a scratch table) reads and
// writes its own rows.
enum class Access { Read, Scratch };

struct ContractRelation {
    QString schema;
    QString name;
    Access access;
    unsigned features;
    std::vector<ContractColumn> columns;

    QString qualifiedName() const { return schema + u'.' + name; }
    const ContractColumn* column(const QString& name) const;
};

struct ContractRoutine {
    QString schema;
    QString name;
    QString arguments; // the argument types, as the catalog writes them
    QString result;    // a function's result type, as pg_get_function_result writes it; empty for a procedure
    bool procedure;
    unsigned features;

    QString signature() const { return schema + u'.' + name + u'(' + arguments + u')'; }
};

// An index the maps' plans rely on: without it they still run, slower.
struct RecommendedIndex {
    QString name; // the name the install gives it
    QString schema;
    QString table;
    QStringList columns;
    unsigned features;

    QString qualifiedTable() const { return schema + u'.' + table; }
};

struct ErpContract {
    QStringList schemas;
    QString role; // the ERP's group role the module's own connection enables
    std::vector<ContractRelation> relations;
    std::vector<ContractRoutine> routines;
    std::vector<RecommendedIndex> indexes;

    const ContractRelation* relation(const QString& schema, const QString& name) const;
    const ContractRoutine* routine(const QString& schema, const QString& name) const;
    // The features of `schema`: the union of its objects'.
    unsigned schemaFeatures(const QString& schema) const;
};

const ErpContract& erpContract();

} // namespace pcp063::deploy
