/*
 * Turns plain-text lists of database objects into one in-memory contract, and turns feature bits
 * back into words for printing. Each map supplies a list through its step, the text below supplies
 * what is shared, and parse() folds them into one ErpContract, joining the feature bits of an
 * object listed twice. Both the map table and the contract are built once, on first use, and only
 * read afterwards; the map table comes first because it fixes which bit stands for which map. A
 * malformed line throws std::logic_error out of the call that builds the contract. The object
 * lookups near the end search by exact name and answer null or zero when nothing matches.
 */
#include "deploy/ErpContract.h"

#include <algorithm>
#include <stdexcept>

#include <QRegularExpression>

#include "maps/MapSteps.h"

namespace pcp063::deploy {

namespace {

// The features besides the maps', by the word the lists write and the
// word the check's table and the tool print.
struct FeatureName {
    // A bit that must differ from every map's bit, since maps and shared features are combined in
    // the same unsigned mask.
    unsigned feature;
    const char* name;
    const char* label;
};
// An entry here both makes its word legal in the lists and gives it a name in the output, because
// parsing and printing walk this same array.
constexpr FeatureName kSharedFeatureNames[] = {
    {kFormulario, "form", "formulário"},
    {kSessao, "session", "sessão"},
    {kErros, "errors", "erros"},
};

// The maps, each with its feature: a bit per map in the list's order.
struct MapFeatures {
    // The four lists run in parallel: entry i of each belongs to the same map, so they must be
    // filled in the same order.
    QStringList names;
    std::vector<unsigned> features;
    std::vector<QString> contracts;
    // Per map, the features of the maps that read it (the stock map reads
    // what its sources read): its objects serve them too.
    std::vector<unsigned> readers;
    // The union of the maps' bits, which is what the word "maps" expands to.
    unsigned all = 0;
};

// Built on the first call and kept for the life of the program. Names and list texts are held as
// strings, so the result does not depend on the local steps once the lambda returns.
const MapFeatures& maps()
{
    static const MapFeatures features = [] {
        MapFeatures f;
        const auto steps = makeMapSteps();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            f.names << steps[i]->name();
            // The bit follows the map's position in makeMapSteps(): the first map gets 1, the
            // second 2, the third 4. Reordering the maps renumbers them, so a mask has meaning
            // only within one build, and the number of maps must stay within the bits the shared
            // features leave free.
            f.features.push_back(1u << i);
            f.contracts.push_back(steps[i]->contract());
            f.all |= 1u << i;
        }
        // Inputs are matched by address against the steps themselves. If the third map (bit 4)
        // takes the first (bit 1) as input, readers[0] becomes 4, and the first map's objects are
        // later parsed with 1 | 4 = 5. Only direct inputs are followed here.
        f.readers.assign(steps.size(), 0);
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const MapStep* input : steps[i]->inputs())
                for (std::size_t j = 0; j < steps.size(); ++j)
                    if (steps[j].get() == input)
                        f.readers[j] |= f.features[i];
        return f;
    }();
    return features;
}

// The list itself, but for each map's own objects, which its folder lists
// (`MapStep::contract`): the objects every map, the form, the session and
// the error dialog use. Each object line names the features it serves;
// "maps" stands for every map. A column line (indented) gives the column,
// the values its statements need, and the features when they are fewer
// than its relation's. A map's lines name no features: they are the map's.
//
//   schemas NAME...            the ERP's schemas the module reaches
//   role NAME                  the group role of the module's own connection
//   table SCHEMA.NAME F...     a table or view the module reads
//   scratch SCHEMA.NAME F...   a scratch table the module installs and writes
//   function SCHEMA.NAME(ARGS) returns TYPE F...   the result as the catalog writes it
//   procedure SCHEMA.NAME(ARGS) F...
//   index NAME SCHEMA.TABLE(COLUMNS) F...   an index the maps' plans rely on
constexpr const char* kContract = R"(
schemas tavro tavro_fis tavro_pcp tavro_pec tavro_ven tavro_mat tavro_fin
role tavro_user
scratch tavro.clausula_in                            maps form
    caracter                         text
    chave                            number
    data                             date
    numero                           number
scratch tavro.tavro_session                          session
    c_value                          text
    n_value                          number
    name                             text
table tavro_fis.empresa                            maps form
    codigo_empresa                   number
    logotipo                         bytes  maps
    razao_social                     text
scratch tavro_fis.inconsistencia_contabilizacao      errors
    chave                            number
    codigo_empresa                   number
    data                             date
    descricao_erro                   text
    documento                        text
    especie                          text
table tavro_mat.estado                             form
    nome                             text
    uf                               text
table tavro_mat.familia                            form
    codigo_familia                   number
    nome                             text
table tavro_mat.grupo                              form
    codigo_familia                   number
    codigo_grupo                     number
    nome                             text
table tavro_mat.material                           form
    codigo_familia                   number
    codigo_grupo                     number
table tavro_pcp.familia                            form
    ativo                            number
    descricao                        text
table tavro_pcp.linha_producao                     maps form
    codigo_empresa                   number
    descricao                        text
    id_linha_producao                number
    tipo_processo                    text
table tavro_pcp.local_producao                     form
    id_local_producao                number
table tavro_pcp.parametro_lote                     form
    codigo_empresa                   number
    descricao                        text
    numero_lote                      number
table tavro_pcp.tabela_pcp                         form
    descricao                        text
table tavro_pcp.usuario_linha_producao             maps form
    id_linha_producao                number
    usuario                          text
table tavro_ven.linha                              form
    codigo_linha                     text
    descricao                        text
function tavro.permissao_empresa(numeric) returns numeric    maps form
function tavro.pkg_erro_mensagem_erro(text) returns text     errors
function tavro.pkg_tavro_get_empresa() returns numeric       maps form
procedure tavro.pkg_tavro_set_empresa(numeric)               session
procedure tavro.set_nls_parameters()                         session
procedure tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia() errors
procedure tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia() errors
index pcp063_parametro_lote_numero tavro_pcp.parametro_lote(numero_lote) form
)";

// Tells where a function's result type ends and its features begin, so it has to accept the same
// words as parseFeatures().
bool isFeatureWord(const QString& word)
{
    if (word == QStringLiteral("maps"))
        return true;
    for (const FeatureName& f : kSharedFeatureNames)
        if (word == QLatin1String(f.name))
            return true;
    return false;
}

// Joins the bits of the words from index `from` to the end. With three maps, "maps form" gives 7 |
// kFormulario; no words left gives 0. An unknown word throws, so a misspelt feature is not
// silently dropped.
unsigned parseFeatures(const QStringList& words, int from, const QString& line)
{
    unsigned features = 0;
    for (int i = from; i < words.size(); ++i) {
        if (words[i] == QStringLiteral("maps")) {
            features |= mapFeatures();
            continue;
        }
        unsigned named = 0;
        for (const FeatureName& f : kSharedFeatureNames)
            if (words[i] == QLatin1String(f.name))
                named = f.feature;
        if (named == 0)
            throw std::logic_error("erp contract: unknown feature in: " + line.toStdString());
        features |= named;
    }
    return features;
}

// The four words are the only ones a column line may use for its values; `line` serves just the
// error message.
ValueClass parseValueClass(const QString& word, const QString& line)
{
    if (word == QStringLiteral("number"))
        return ValueClass::Number;
    if (word == QStringLiteral("text"))
        return ValueClass::Text;
    if (word == QStringLiteral("date"))
        return ValueClass::Date;
    if (word == QStringLiteral("bytes"))
        return ValueClass::Bytes;
    throw std::logic_error("erp contract: unknown value class in: " + line.toStdString());
}

// "schema.name" split in two; "schema.name(args)" also gives the arguments.
void splitName(const QString& word, QString& schema, QString& name, QString* arguments, const QString& line)
{
    // Names are lower case letters, digits and underscores only. The third group tells "f()" ,
    // captured but empty, from "f", not captured, which is how a routine or index without
    // parentheses is rejected below.
    static const QRegularExpression pattern(QStringLiteral("^([a-z_0-9]+)\\.([a-z_0-9]+)(?:\\((.*)\\))?$"));
    const auto m = pattern.match(word);
    if (!m.hasMatch() || (arguments && !m.hasCaptured(3)))
        throw std::logic_error("erp contract: bad object name in: " + line.toStdString());
    schema = m.captured(1);
    name = m.captured(2);
    // Lines are split on blanks, so arguments are written without spaces between them; the space
    // put back after each comma turns "numeric,text" into "numeric, text". The index branch of
    // parse() splits on this same separator.
    if (arguments)
        *arguments = m.captured(3).replace(u',', QStringLiteral(", "));
}

// The lines of `text` added to `contract`: an object listed already gains
// the features, its columns those they are not listed with yet. A text of
// one map (`implicit` its features) names no features.
void parse(ErpContract& contract, const QString& text, unsigned implicit)
{
    // Zero marks the shared text, whose lines name their features. A map's mask holds at least its
    // own bit, so it is never zero, and it is used for every line of that map's text.
    const auto featuresOf = [implicit](const QStringList& words, int from, const QString& line) {
        return implicit ? implicit : parseFeatures(words, from, line);
    };
    // Points into contract.relations, which may move its elements when it grows. That is safe
    // because each unindented line clears the pointer and it is set again only after the
    // insertion.
    ContractRelation* current = nullptr;
    unsigned relationFeatures = 0; // of the relation's line in this text
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
        // The untrimmed line is tested because indentation alone marks a column. It cannot be
        // empty here, as blank lines were skipped above.
        if (line.front().isSpace()) {
            if (!current || words.size() < 2)
                throw std::logic_error("erp contract: column outside a relation: " + line.toStdString());
            // A column without features of its own takes those of the relation's line in this
            // text, not the merged ones, which may already hold other maps' bits. In the shared
            // list, razao_social of tavro_fis.empresa gets "maps form", while logotipo gets "maps"
            // only.
            const unsigned features = words.size() > 2 ? featuresOf(words, 2, line) : relationFeatures;
            const ContractColumn column{words[0], parseValueClass(words[1], line), features};
            auto& columns = current->columns;
            const auto listed = std::find_if(columns.begin(), columns.end(),
                                             [&column](const ContractColumn& c) { return c.name == column.name; });
            // Only the features are joined: the value class of the first listing stands.
            if (listed != columns.end())
                listed->features |= column.features;
            else
                columns.push_back(column);
            continue;
        }
        // Any unindented line closes the relation before it, so an indented line after a function
        // or an index throws instead of landing on the wrong table.
        current = nullptr;
        const QString& kind = words[0];
        if (kind == QStringLiteral("schemas")) {
            // Schemas and role are replaced, not merged, so the last text parsed decides them.
            contract.schemas = words.mid(1);
        } else if (kind == QStringLiteral("role")) {
            contract.role = words.value(1);
        } else if (kind == QStringLiteral("table") || kind == QStringLiteral("scratch")) {
            ContractRelation relation;
            splitName(words.value(1), relation.schema, relation.name, nullptr, line);
            relation.access = kind == QStringLiteral("table") ? Access::Read : Access::Scratch;
            relation.features = featuresOf(words, 2, line);
            relationFeatures = relation.features;
            auto& relations = contract.relations;
            auto listed = std::find_if(relations.begin(), relations.end(), [&relation](const ContractRelation& r) {
                return r.qualifiedName() == relation.qualifiedName();
            });
            // A relation already listed keeps the access of its first listing and gains only the
            // features; its columns are then added to the existing entry.
            if (listed != relations.end())
                listed->features |= relation.features;
            else
                listed = relations.insert(relations.end(), relation);
            current = &*listed;
        } else if (kind == QStringLiteral("function") || kind == QStringLiteral("procedure")) {
            ContractRoutine routine;
            splitName(words.value(1), routine.schema, routine.name, &routine.arguments, line);
            routine.procedure = kind == QStringLiteral("procedure");
            // A function names its result after "returns", up to its first feature.
            int features = 2;
            if (!routine.procedure) {
                if (words.value(2) != QStringLiteral("returns"))
                    throw std::logic_error("erp contract: a function without its result in: " + line.toStdString());
                QStringList result;
                // In the shared list, "returns numeric maps form" stops at "maps": the result is
                // "numeric" and the features start at index 4. In a map's text every remaining
                // word belongs to the result, which allows types of several words.
                for (features = 3; features < words.size() && (implicit || !isFeatureWord(words[features])); ++features)
                    result << words[features];
                if (result.isEmpty())
                    throw std::logic_error("erp contract: a function without its result in: " + line.toStdString());
                routine.result = result.join(u' ');
            }
            routine.features = featuresOf(words, features, line);
            auto& routines = contract.routines;
            // Arguments play no part in the match, so overloads share one entry, with the
            // arguments and result of the first listing.
            const auto listed = std::find_if(routines.begin(), routines.end(), [&routine](const ContractRoutine& r) {
                return r.schema == routine.schema && r.name == routine.name;
            });
            if (listed != routines.end())
                listed->features |= routine.features;
            else
                routines.push_back(routine);
        } else if (kind == QStringLiteral("index")) {
            RecommendedIndex index;
            index.name = words.value(1);
            QString columns;
            splitName(words.value(2), index.schema, index.table, &columns, line);
            index.columns = columns.split(QStringLiteral(", "));
            index.features = featuresOf(words, 3, line);
            // Indexes are matched by name alone; table and columns come from the first listing,
            // with the columns in the order written.
            const auto listed = std::find_if(contract.indexes.begin(), contract.indexes.end(),
                                             [&index](const RecommendedIndex& i) { return i.name == index.name; });
            if (listed != contract.indexes.end())
                listed->features |= index.features;
            else
                contract.indexes.push_back(index);
        } else {
            throw std::logic_error("erp contract: unknown line: " + line.toStdString());
        }
    }
}

// Every map's list, in the list's order, then the shared one: the
// indexes are built map by map, the relations and their columns kept by
// name.
ErpContract parseAll()
{
    ErpContract contract;
    const MapFeatures& m = maps();
    // A map's objects carry its own bit and those of the maps that read it, so a missing table is
    // reported against the readers too.
    for (std::size_t i = 0; i < m.contracts.size(); ++i)
        parse(contract, m.contracts[i], m.features[i] | m.readers[i]);
    parse(contract, QString::fromUtf8(kContract), 0);
    // Sorting waits until all texts are parsed; it makes the order of relations and columns
    // independent of which map listed them first.
    std::stable_sort(contract.relations.begin(), contract.relations.end(),
                     [](const ContractRelation& a, const ContractRelation& b) {
                         return a.qualifiedName() < b.qualifiedName();
                     });
    for (ContractRelation& relation : contract.relations)
        std::stable_sort(relation.columns.begin(), relation.columns.end(),
                         [](const ContractColumn& a, const ContractColumn& b) { return a.name < b.name; });
    return contract;
}

} // namespace

unsigned mapFeatures()
{
    return maps().all;
}

namespace {

// The member pointer picks the word or the label of the shared features, while maps have one name
// for both. Maps come first, in their own order, and bits that match nothing are left out.
QStringList namesOf(unsigned features, const char* FeatureName::*shared)
{
    QStringList names;
    const MapFeatures& m = maps();
    for (std::size_t i = 0; i < m.features.size(); ++i)
        if (features & m.features[i])
            names << m.names[static_cast<qsizetype>(i)];
    for (const FeatureName& f : kSharedFeatureNames)
        if (features & f.feature)
            names << QString::fromUtf8(f.*shared);
    return names;
}

} // namespace

QStringList featureNames(unsigned features)
{
    return namesOf(features, &FeatureName::name);
}

QStringList featureLabels(unsigned features)
{
    return namesOf(features, &FeatureName::label);
}

QStringList featureSummary(unsigned features)
{
    if ((features & mapFeatures()) != mapFeatures())
        return featureLabels(features);
    return QStringList{QStringLiteral("todos os mapas")} + featureLabels(features & ~mapFeatures());
}

// An unknown name gives 0, which is no feature at all, so callers can test the result directly.
unsigned featureOfMap(const QString& mapName)
{
    const MapFeatures& m = maps();
    const qsizetype i = m.names.indexOf(mapName);
    return i < 0 ? 0 : m.features[static_cast<std::size_t>(i)];
}

QString valueClassName(ValueClass value)
{
    // There is no default case, which lets a compiler warn when a value class is added; Bytes
    // leaves the switch for the final return.
    switch (value) {
    case ValueClass::Number:
        return QStringLiteral("número");
    case ValueClass::Text:
        return QStringLiteral("texto");
    case ValueClass::Date:
        return QStringLiteral("data");
    case ValueClass::Bytes:
        break;
    }
    return QStringLiteral("bytes");
}

// The pointer refers into this relation's own column list, so it lasts only as long as that list
// is unchanged.
const ContractColumn* ContractRelation::column(const QString& wanted) const
{
    for (const ContractColumn& c : columns)
        if (c.name == wanted)
            return &c;
    return nullptr;
}

const ContractRelation* ErpContract::relation(const QString& schema, const QString& name) const
{
    for (const ContractRelation& r : relations)
        if (r.schema == schema && r.name == name)
            return &r;
    return nullptr;
}

const ContractRoutine* ErpContract::routine(const QString& schema, const QString& name) const
{
    for (const ContractRoutine& r : routines)
        if (r.schema == schema && r.name == name)
            return &r;
    return nullptr;
}

// Joins the features of the relations and routines in the schema, which tells what is lost without
// it. Indexes are not counted, and a schema with nothing listed gives 0.
unsigned ErpContract::schemaFeatures(const QString& schema) const
{
    unsigned features = 0;
    for (const ContractRelation& r : relations)
        if (r.schema == schema)
            features |= r.features;
    for (const ContractRoutine& r : routines)
        if (r.schema == schema)
            features |= r.features;
    return features;
}

// If parsing throws, the static stays unbuilt and the next call parses again. Once built, the
// contract is constant, so pointers from its lookups stay valid while the program runs.
const ErpContract& erpContract()
{
    static const ErpContract contract = parseAll();
    return contract;
}

} // namespace pcp063::deploy
