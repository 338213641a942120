/*
 * Keeps the list of ERP objects the module depends on as one block of text and turns it into an
 * ErpContract the first time erpContract() is called. parse reads the block line by line: an
 * unindented line opens an entry, and the indented lines after a relation become that relation's
 * columns. The helpers above it turn words into feature bits, value classes and split names, and
 * throw std::logic_error on a word they cannot read. The same table of feature names is used the
 * other way round to write features out for reports, and the lookup methods search the parsed
 * lists.
 */
#include "deploy/ErpContract.h"

#include <stdexcept>

#include <QRegularExpression>

namespace pcp063::deploy {

namespace {

// Pairs one feature bit with the word that stands for it in the list, in map names and in reports.
struct FeatureName {
    // Must not be 0, which parseFeatures takes as the sign that a word was not found.
    unsigned feature;
    // One word without blanks, since the list's lines are split at white space; compared letter by
    // letter, case included.
    const char* name;
};
// featureNames writes features out in this order. The names of the map features also have to equal
// the map names handed to featureOfMap, so renaming one touches kContract and the maps as well.
// "maps" has no entry, because it stands for several bits.
constexpr FeatureName kFeatureNames[] = {
    {kAbate, "abate"},
    {kRecebimentoInterestadual, "recebimento-interestadual"},
    {kRecebimentoImportacao, "recebimento-importacao"},
    {kVendasEstaduais, "vendas-estaduais"},
    {kVendasInternacionais, "vendas-internacionais"},
    {kProducao, "producao"},
    {kEstoque, "estoque"},
    {kVerificacaoProdutos, "verificacao-produtos"},
    {kFormulario, "form"},
    {kSessao, "session"},
    {kErros, "errors"},
};

// The list itself. Each object line names the features it serves; "maps"
// stands for every map. A column line (indented) gives the column, the
// values its statements need, and the features when they are fewer than its
// relation's. The stock map reads what its source maps read, so the
// features of those name "estoque" too.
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

table tavro_fin.cep                                abate
    cep                              text
    id_cidade                        number
table tavro_fin.cidade                             abate
    descricao                        text
    id_cidade                        number
    uf                               text
table tavro_fin.cliente                            vendas-estaduais vendas-internacionais estoque
    id_cliente                       number
    id_entidade                      number
    uf                               text

table tavro_fis.empresa                            maps form
    codigo_empresa                   number
    logotipo                         bytes   maps
    razao_social                     text
    sif                              number  abate recebimento-interestadual recebimento-importacao vendas-estaduais vendas-internacionais producao estoque
scratch tavro_fis.inconsistencia_contabilizacao      errors
    chave                            number
    codigo_empresa                   number
    data                             date
    descricao_erro                   text
    documento                        text
    especie                          text
table tavro_fis.pais                               recebimento-importacao vendas-internacionais estoque
    descricao                        text
    id_pais                          number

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
table tavro_mat.material                           producao estoque form
    codigo_familia                   number  form
    codigo_grupo                     number  form
    codigo_material                  number  producao estoque
table tavro_mat.nota_entrada                       vendas-estaduais estoque
    data_entrada                     date
    id_nota_entrada                  number
    numero_nota                      number
table tavro_mat.v_conta_corrente_estoque           producao estoque
    codigo_empresa                   number
    codigo_material                  number
    codigo_tipo_movimentacao         number
    data_saldo                       date
    operacao                         text
    quantidade                       number
    sequencial_material              number
table tavro_mat.v_material                         verificacao-produtos
    codigo_material                  number
    situacao                         text
    tipo_material                    text

table tavro_pcp.familia                            producao estoque form
    ativo                            number  form
    codigo_familia                   number  producao estoque
    descricao                        text    form
    id_familia                       number  producao estoque
table tavro_pcp.grupo                              producao estoque
    apuracao_rendimento              text
    codigo_tipo_movimentacao         number
    id_familia                       number
    id_grupo                         number
table tavro_pcp.item_tabela_pcp                    producao estoque
    codigo_empresa                   number
    id_item_tabela_pcp               number
    id_processo                      number
    id_tabela_pcp                    number
    quantidade_produzida             number
    sequencial_produto               number
table tavro_pcp.linha_producao                     maps form
    codigo_empresa                   number
    descricao                        text
    id_linha_producao                number
    tipo_processo                    text
table tavro_pcp.local_producao                     form
    id_local_producao                number
table tavro_pcp.lote_entrada                       recebimento-interestadual recebimento-importacao producao estoque
    cancelado                        number  producao estoque
    codigo_empresa                   number
    codigo_sif                       number  recebimento-interestadual recebimento-importacao estoque
    data_cancelamento                date    producao estoque
    data_etiqueta                    date    producao estoque
    data_producao                    date    producao estoque
    especie_movimento                text
    id_item_tabela_pcp               number  producao estoque
    id_linha_producao                number  producao estoque
    id_local_producao                number  producao estoque
    id_lote_entrada                  number
    id_parametro_lote                number  producao estoque
    id_tabela_pcp                    number  producao estoque
    item_pedido_lote_armazenagem     number  producao estoque
    numero_caixa                     number  recebimento-interestadual recebimento-importacao estoque
    peso                             number  producao estoque
    producao                         number  producao estoque
    sequencial_produto               number  producao estoque
table tavro_pcp.parametro_lote                     producao estoque form
    codigo_empresa                   number
    descricao                        text    form
    id_parametro_lote                number  producao estoque
    numero_lote                      number  form
    sobra_producao                   number  producao estoque
table tavro_pcp.pesagem_produto                    producao estoque
    data_estorno                     date
    data_movimento                   date
    id_linha_producao                number
    id_parametro_lote                number
    id_pesagem_produto               number
    peso                             number
    sequencial_produto               number
table tavro_pcp.processo                           producao estoque
    id_processo                      number
table tavro_pcp.tabela_pcp                         producao estoque form
    codigo_empresa                   number  producao estoque
    data_fechamento                  date    producao estoque
    data_programacao                 date    producao estoque
    descricao                        text    form
    id_familia                       number  producao estoque
    id_linha_producao                number  producao estoque
    id_tabela_pcp                    number  producao estoque
    operacao                         text    producao estoque
    origem                           text    producao estoque
table tavro_pcp.usuario_linha_producao             maps form
    id_linha_producao                number
    usuario                          text

table tavro_pec.carcaca_pesagem                    abate
    id_classificacao_pesagem         number
    id_lote_abate                    number
    peso1                            number
    peso2                            number
table tavro_pec.classificacao_pesagem              abate
    id_classificacao_pesagem         number
    id_especie_gado                  number
table tavro_pec.especie_gado                       abate
    descricao                        text
    id_especie_gado                  number
    sexo                             text
table tavro_pec.gta                                abate
    id_gta                           number
    id_lote_abate                    number
    numero_gta                       number
    serie                            text
table tavro_pec.inspecao_federal                   recebimento-interestadual recebimento-importacao vendas-estaduais vendas-internacionais producao estoque verificacao-produtos
    codigo_inspecao                  number
    descricao                        text
    id_inspecao_federal              number
table tavro_pec.lote_abate                         abate
    codigo_empresa                   number
    data_abate                       date
    id_lote_abate                    number
    id_ordem_compra_gado             number
    sequencia                        number
table tavro_pec.lote_abate_curral                  abate
    id_lote_abate                    number
    quantidade                       number
    quantidade_emergencia            number
    quantidade_morto                 number
table tavro_pec.ordem_compra_gado                  abate
    codigo_empresa                   number
    id_entidade_acessor              number
    id_linha_producao                number
    id_ordem_compra_gado             number
table tavro_pec.pesagem_desossa                    producao estoque
    id_lote_entrada                  number
    id_pesagem_desossa               number
    peso                             number
table tavro_pec.propriedade_rural                  abate
    cep                              text
    id_propriedade_rural             number
    nome                             text
table tavro_pec.recebimento_gado                   abate
    data_recebimento                 date
    id_ordem_compra_gado             number
    id_propriedade_rural             number
    quantidade                       number

table tavro_ven.boletim_ocorrencia_dev             vendas-estaduais vendas-internacionais estoque
    id_boletim_ocorrencia_dev        number
    id_cliente                       number
    id_nota_entrada                  number  vendas-estaduais estoque
    id_pedido                        number
table tavro_ven.categoria_pedido                   vendas-estaduais vendas-internacionais estoque
    id_categoria_pedido              number
    operacao                         text
table tavro_ven.conta_corrente_produto             producao estoque
    codigo_tipo_movimentacao         number
    conta_corrente_estoque           number
    data_saldo                       date
    id_conta_corrente_produto        number
    id_tabela_pcp                    number
    sequencial_produto               number
table tavro_ven.container                          vendas-estaduais vendas-internacionais estoque
    id_container                     number
    id_invoice                       number  vendas-internacionais estoque
    id_pedido                        number
    numero                           text
table tavro_ven.entidade                           abate recebimento-interestadual recebimento-importacao vendas-estaduais vendas-internacionais estoque
    cidade                           text    recebimento-interestadual recebimento-importacao estoque
    id_entidade                      number
    id_pais                          number  recebimento-interestadual recebimento-importacao vendas-internacionais estoque
    uf                               text    recebimento-interestadual recebimento-importacao vendas-estaduais estoque
table tavro_ven.invoice                            vendas-internacionais estoque
    id_invoice                       number
    id_ordem_venda                   number
    numero_invoice                   text
table tavro_ven.item_lote_devolucao                vendas-estaduais vendas-internacionais estoque
    id_item_lote_devolucao           number
    id_lote_devolucao                number
    peso                             number
    sequencial_produto               number
table tavro_ven.item_pedido                        vendas-estaduais vendas-internacionais estoque
    id_item_pedido                   number
    id_pedido                        number
    quantidade_peso                  number
    sequencial_produto               number
table tavro_ven.item_recepcao_produto              recebimento-interestadual recebimento-importacao estoque
    id_item_recepcao_produto         number
    id_recepcao_produto              number
    numero_caixa                     number
    peso                             number
    sequencial_produto               number
table tavro_ven.linha                              producao estoque form
    codigo_linha                     text    form
    descricao                        text    form
    sequencial_linha                 number  producao estoque
table tavro_ven.lote_devolucao                     vendas-estaduais vendas-internacionais estoque
    id_boletim_ocorrencia_dev        number
    id_lote_devolucao                number
scratch tavro_ven.mapa_sif_pcp063_tmp                estoque
    codigo_inspecao                  number
    comestivel                       text
    data                             date
    descricao                        text
    descricao_sif                    text
    id_categoria_sif                 number
    peso                             number
table tavro_ven.ordem_venda                        vendas-internacionais estoque
    id_ordem_venda                   number
    pais_destino                     number
table tavro_ven.pedido                             vendas-estaduais vendas-internacionais estoque
    codigo_empresa                   number
    data_faturamento                 date
    data_pedido                      date
    id_categoria_pedido              number
    id_cliente                       number  vendas-estaduais estoque
    id_pedido                        number
    origem                           text
    situacao                         text
table tavro_ven.produto                            recebimento-interestadual recebimento-importacao vendas-estaduais vendas-internacionais producao estoque verificacao-produtos
    codigo_material                  number  producao estoque verificacao-produtos
    codigo_produto                   text    verificacao-produtos
    comestivel                       number
    data_criacao                     date    verificacao-produtos
    descricao                        text    verificacao-produtos
    id_categoria_sif                 number
    id_grupo                         number  producao estoque
    id_inspecao_federal              number
    movimentacao_producao            text    producao estoque
    sequencial_linha                 number  producao estoque
    sequencial_produto               number
    tipo_classificacao               text    producao estoque
table tavro_ven.recepcao_produto                   recebimento-interestadual recebimento-importacao estoque
    codigo_empresa                   number
    data_encerramento                date
    data_recepcao                    date
    id_entidade                      number
    id_recepcao_produto              number
    tipo_recepcao                    text
table tavro_ven.v_categoria_sif                    recebimento-interestadual recebimento-importacao vendas-estaduais vendas-internacionais producao estoque verificacao-produtos
    descricao                        text
    id_categoria_sif                 number

function tavro.permissao_empresa(numeric) returns numeric     maps form
function tavro.pkg_erro_mensagem_erro(text) returns text        errors
function tavro.pkg_tavro_get_empresa() returns numeric          maps form
procedure tavro.pkg_tavro_set_empresa(numeric) session
procedure tavro.set_nls_parameters() session
procedure tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia() errors
procedure tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia() errors

index pcp063_lote_abate_data tavro_pec.lote_abate(data_abate) abate
index pcp063_carcaca_pesagem_lote tavro_pec.carcaca_pesagem(id_lote_abate) abate
index pcp063_lote_abate_curral_lote tavro_pec.lote_abate_curral(id_lote_abate) abate
index pcp063_gta_lote tavro_pec.gta(id_lote_abate) abate
index pcp063_recebimento_gado_ordem tavro_pec.recebimento_gado(id_ordem_compra_gado) abate
index pcp063_pesagem_desossa_lote tavro_pec.pesagem_desossa(id_lote_entrada) producao estoque
index pcp063_recepcao_produto_data tavro_ven.recepcao_produto(data_recepcao) recebimento-interestadual recebimento-importacao estoque
index pcp063_item_recepcao_produto_recepcao tavro_ven.item_recepcao_produto(id_recepcao_produto) recebimento-interestadual recebimento-importacao estoque
index pcp063_pedido_faturamento tavro_ven.pedido(data_faturamento) vendas-estaduais vendas-internacionais estoque
index pcp063_item_pedido_pedido tavro_ven.item_pedido(id_pedido) vendas-estaduais vendas-internacionais estoque
index pcp063_container_pedido tavro_ven.container(id_pedido) vendas-internacionais estoque
index pcp063_boletim_pedido tavro_ven.boletim_ocorrencia_dev(id_pedido) vendas-estaduais vendas-internacionais estoque
index pcp063_lote_devolucao_boletim tavro_ven.lote_devolucao(id_boletim_ocorrencia_dev) vendas-estaduais vendas-internacionais estoque
index pcp063_item_lote_devolucao_lote tavro_ven.item_lote_devolucao(id_lote_devolucao) vendas-estaduais vendas-internacionais estoque
index pcp063_invoice_ordem_venda tavro_ven.invoice(id_ordem_venda) vendas-internacionais estoque
index pcp063_conta_corrente_produto_estoque tavro_ven.conta_corrente_produto(conta_corrente_estoque) producao estoque
index pcp063_produto_material tavro_ven.produto(codigo_material) producao estoque verificacao-produtos
index pcp063_lote_entrada_producao tavro_pcp.lote_entrada(data_producao) producao estoque
index pcp063_lote_entrada_caixa tavro_pcp.lote_entrada(numero_caixa) recebimento-interestadual recebimento-importacao estoque
index pcp063_pesagem_produto_movimento tavro_pcp.pesagem_produto(data_movimento) producao estoque
index pcp063_tabela_pcp_fechamento tavro_pcp.tabela_pcp(data_fechamento) producao estoque
index pcp063_item_tabela_pcp_tabela tavro_pcp.item_tabela_pcp(id_tabela_pcp) producao estoque
index pcp063_parametro_lote_numero tavro_pcp.parametro_lote(numero_lote) producao estoque form
index pcp063_conta_corrente_estoque_saldo tavro_mat.conta_corrente_estoque(data_saldo) producao estoque
index pcp063_nota_entrada_data tavro_mat.nota_entrada(data_entrada) vendas-estaduais estoque
)";

// Tells parse where a function's result type ends and its features begin. "maps" is asked apart
// because the table has no entry for it; a word accepted here must also be known to parseFeatures,
// which reads it next.
bool isFeatureWord(const QString& word)
{
    if (word == QStringLiteral("maps"))
        return true;
    for (const FeatureName& f : kFeatureNames)
        if (word == QLatin1String(f.name))
            return true;
    return false;
}

// Joins the features named from word `from` to the end, so `abate estoque` gives kAbate | kEstoque
// and a repeated word changes nothing. With no words left the result is 0, and the entry serves no
// feature. `line` is there for the error text alone.
unsigned parseFeatures(const QStringList& words, int from, const QString& line)
{
    unsigned features = 0;
    for (int i = from; i < words.size(); ++i) {
        // Sets the bits of the maps in one step and skips the table, which does not know the word.
        if (words[i] == QStringLiteral("maps")) {
            features |= kMaps;
            continue;
        }
        // Starts at 0 for each word, so that an unknown word cannot pass on the strength of the
        // one before it.
        unsigned named = 0;
        for (const FeatureName& f : kFeatureNames)
            if (words[i] == QLatin1String(f.name))
                named = f.feature;
        // A misspelt feature stops the reading; dropped in silence, it would be absent from what a
        // missing object is reported to break.
        if (named == 0)
            throw std::logic_error("erp contract: unknown feature in: " + line.toStdString());
        features |= named;
    }
    return features;
}

// Reads the words valueClassName writes, exactly and in lower case; PostgreSQL's own type names,
// such as `numeric`, are refused. A new class needs a word here, one in valueClassName and a case
// in DatabaseCheck's holds().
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
    // Takes lower-case letters, digits and underscores, so a name that would need quotes in SQL
    // for its capitals or blanks is refused. The third group is the text between the parentheses.
    static const QRegularExpression pattern(QStringLiteral("^([a-z_0-9]+)\\.([a-z_0-9]+)(?:\\((.*)\\))?$"));
    const auto m = pattern.match(word);
    // A caller that passes `arguments` demands parentheses. hasCaptured tells `a.f()`, whose
    // arguments are empty, from `a.f`, which has none and is refused. Without `arguments`,
    // parentheses in the word are matched and ignored.
    if (!m.hasMatch() || (arguments && !m.hasCaptured(3)))
        throw std::logic_error("erp contract: bad object name in: " + line.toStdString());
    schema = m.captured(1);
    name = m.captured(2);
    // The list writes `numeric,text` without a blank, because a blank would split the word; the
    // catalog's oidvectortypes writes `numeric, text`, and DatabaseCheck compares the two as text.
    // For the same reason an argument type of several words cannot be written in the list.
    if (arguments)
        *arguments = m.captured(3).replace(u',', QStringLiteral(", "));
}

// Builds the contract in one pass, each kind of entry in the order of its lines. Lines are not
// checked against one another: an index may name a table that has no line of its own, as the one
// on tavro_mat.conta_corrente_estoque does.
ErpContract parse(const char* text)
{
    ErpContract contract;
    // The relation that indented lines add their columns to; null where a column line would belong
    // to nothing.
    ContractRelation* current = nullptr;
    for (const QString& line : QString::fromUtf8(text).split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with # are passed over without touching `current`, so
        // they may stand between the columns of one relation.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Splits the trimmed text: the indent of a column line would otherwise give an empty first
        // word and shift the others.
        const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
        // The indent is the one mark of a column line, so it is looked for in the untrimmed line.
        // That line has at least one character, because its trimmed text is not empty.
        if (line.front().isSpace()) {
            // Two words are needed, the column's name and its value class; a line with the name
            // alone ends in this error too.
            if (!current || words.size() < 2)
                throw std::logic_error("erp contract: column outside a relation: " + line.toStdString());
            // Features written on the column replace the relation's and are not added to them.
            // tavro_fis.empresa serves maps and form; its `logotipo` names maps and so does not
            // count for the form, while `razao_social` names none and takes both.
            const unsigned features = words.size() > 2 ? parseFeatures(words, 2, line) : current->features;
            current->columns.push_back({words[0], parseValueClass(words[1], line), features});
            continue;
        }
        // An unindented line ends the relation before it, so an indented line after `role` or
        // `index` is refused instead of landing in the last relation.
        current = nullptr;
        const QString& kind = words[0];
        if (kind == QStringLiteral("schemas")) {
            contract.schemas = words.mid(1);
        } else if (kind == QStringLiteral("role")) {
            contract.role = words.value(1);
        } else if (kind == QStringLiteral("table") || kind == QStringLiteral("scratch")) {
            ContractRelation relation;
            // value(1) is an empty string when the line stops after its first word, and splitName
            // refuses that with the line in the error text; words[1] would read past the end. The
            // null pointer says that no arguments are wanted.
            splitName(words.value(1), relation.schema, relation.name, nullptr, line);
            // Scratch makes checkRelations ask for INSERT and DELETE on top of SELECT, and adds
            // the hint to install the module when the relation is absent.
            relation.access = kind == QStringLiteral("table") ? Access::Read : Access::Scratch;
            // Has to be read before the relation's columns are, since they take these features
            // over.
            relation.features = parseFeatures(words, 2, line);
            contract.relations.push_back(relation);
            // Points at the copy in the vector, not at the local one. A later push_back may move
            // the vector's elements, but an unindented line clears `current` before it can add a
            // relation, so the old pointer is not used after that.
            current = &contract.relations.back();
        } else if (kind == QStringLiteral("function") || kind == QStringLiteral("procedure")) {
            ContractRoutine routine;
            // Passing the address makes the parentheses compulsory: `a.f()` is a routine without
            // arguments, `a.f` an error.
            splitName(words.value(1), routine.schema, routine.name, &routine.arguments, line);
            routine.procedure = kind == QStringLiteral("procedure");
            // A function names its result after "returns", up to its first feature.
            int features = 2;
            // A procedure has no result, so its features start right after its name, at word 2.
            if (!routine.procedure) {
                if (words.value(2) != QStringLiteral("returns"))
                    throw std::logic_error("erp contract: a function without its result in: " + line.toStdString());
                QStringList result;
                // In `function tavro.permissao_empresa(numeric) returns numeric maps form` word 3
                // is `numeric` and word 4, `maps`, ends the loop: the result is `numeric` and the
                // features start at 4. A type of several words is gathered whole up to the first
                // feature.
                for (features = 3; features < words.size() && !isFeatureWord(words[features]); ++features)
                    result << words[features];
                if (result.isEmpty())
                    throw std::logic_error("erp contract: a function without its result in: " + line.toStdString());
                // One blank between the words, as the catalog writes a type; checkRoutines
                // compares this text with pg_get_function_result character by character.
                routine.result = result.join(u' ');
            }
            routine.features = parseFeatures(words, features, line);
            contract.routines.push_back(routine);
        } else if (kind == QStringLiteral("index")) {
            RecommendedIndex index;
            index.name = words.value(1);
            QString columns;
            // `table(columns)` has the shape of a routine with its arguments, so the same function
            // splits it: `tavro_pec.gta(id_lote_abate)` gives schema tavro_pec, table gta and the
            // one column id_lote_abate.
            splitName(words.value(2), index.schema, index.table, &columns, line);
            // splitName has put a blank after each comma, so the split is at comma and blank;
            // `(a,b)` arrives as `a, b` and gives two columns.
            index.columns = columns.split(QStringLiteral(", "));
            index.features = parseFeatures(words, 3, line);
            contract.indexes.push_back(index);
        } else {
            // A new kind of line needs a branch of its own above; until then it stops the reading
            // instead of being skipped.
            throw std::logic_error("erp contract: unknown line: " + line.toStdString());
        }
    }
    return contract;
}

} // namespace

// Names each feature separately, in the order of the table. An empty mask gives an empty list, and
// a bit without an entry is left out.
QStringList featureNames(unsigned features)
{
    QStringList names;
    for (const FeatureName& f : kFeatureNames)
        if (features & f.feature)
            names << QString::fromLatin1(f.name);
    return names;
}

// Shortens the full set of maps to one phrase: kMaps | kFormulario gives "every map" and "form",
// while kAbate | kFormulario gives "abate" and "form".
QStringList featureSummary(unsigned features)
{
    // Compares with the whole mask, because a plain test for a non-zero result would call a single
    // map every map.
    if ((features & kMaps) != kMaps)
        return featureNames(features);
    // Takes the map bits out first, so the maps are not named a second time after the phrase.
    return QStringList{QStringLiteral("every map")} + featureNames(features & ~kMaps);
}

// Gives 0 for an unknown name and also for a name such as "form", which is in the table but is no
// map; the test against kMaps sees to that.
unsigned featureOfMap(const QString& mapName)
{
    for (const FeatureName& f : kFeatureNames)
        if (mapName == QLatin1String(f.name) && (f.feature & kMaps))
            return f.feature;
    return 0;
}

// The counterpart of parseValueClass; the text appears as the NEEDS of a column's line. The return
// after the switch serves Bytes and gives the function a value on every path.
QString valueClassName(ValueClass value)
{
    switch (value) {
    case ValueClass::Number:
        return QStringLiteral("number");
    case ValueClass::Text:
        return QStringLiteral("text");
    case ValueClass::Date:
        return QStringLiteral("date");
    case ValueClass::Bytes:
        break;
    }
    return QStringLiteral("bytes");
}

// Gives null when the relation lists no such column. The pointer leads into `columns` and lasts as
// long as that vector is left alone.
const ContractColumn* ContractRelation::column(const QString& wanted) const
{
    for (const ContractColumn& c : columns)
        if (c.name == wanted)
            return &c;
    return nullptr;
}

// Both names have to match exactly, in the lower case the list is written in; null means that the
// contract does not list the relation, not that the database lacks it.
const ContractRelation* ErpContract::relation(const QString& schema, const QString& name) const
{
    for (const ContractRelation& r : relations)
        if (r.schema == schema && r.name == name)
            return &r;
    return nullptr;
}

// Arguments play no part: were two overloads of a name listed, the first would be returned.
const ContractRoutine* ErpContract::routine(const QString& schema, const QString& name) const
{
    for (const ContractRoutine& r : routines)
        if (r.schema == schema && r.name == name)
            return &r;
    return nullptr;
}

// Joins what the schema's relations and routines serve; indexes are left out. tavro_fin gives
// abate from cep and cidade, and vendas-estaduais, vendas-internacionais and estoque from cliente.
// A schema with nothing listed gives 0.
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

// Parses on the first call and hands out the same object from then on; C++ lets one thread do the
// work while others wait for it. If parse throws, the object stays unmade and the next call tries
// again. References and pointers into it hold until the program ends.
const ErpContract& erpContract()
{
    static const ErpContract contract = parse(kContract);
    return contract;
}

} // namespace pcp063::deploy
