/*
 * Holds the command line's options as data: each entry joins an option's names, its group, its
 * help text and a small function that writes the given value into a ParseState. findOption() gets
 * from a typed name to its entry, and the entry's function then reads the value through the
 * helpers here (readDate(), code(), list(), ticks()), which throw UsageError with a message for
 * the user when the text does not fit. The help and the manual page read the same entries, in the
 * order of optionGroups() and then of the table. Both tables are built once, on first use, and
 * never change afterwards, so pointers to entries can be kept.
 */
#include "tools/cli/OptionTable.h"

#include <QRegularExpression>

#include "db/ValueText.h"

namespace pcp063::cli {

// The shape of the text alone decides which reader gets it; `option` serves only to name the
// culprit in the message. The text is not trimmed, so a space before or after the date is refused.
QDate readDate(const QString& option, const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression brazilian(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    // Stays invalid when neither pattern matches, so the one test further down catches a wrong
    // shape as well as a day that does not exist, such as 2024-02-30, which has the right shape.
    QDate date;
    if (iso.match(text).hasMatch())
        date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    else if (brazilian.match(text).hasMatch())
        date = dayFromText(text);
    if (!date.isValid())
        throw UsageError{QStringLiteral("%1: '%2' não é uma data (AAAA-MM-DD ou DD/MM/AAAA)").arg(option, text)};
    return date;
}

namespace {

// The first day of a month written YYYY-MM.
QDate monthStart(const QString& option, const QString& text)
{
    // The pattern is tested on the text as given, before "-01" is added, so a full date such as
    // 2024-05-07 is refused here and not cut down to its month.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}$"));
    // Adding the first day makes the month a date that QDate can check: 2024-02 becomes
    // 2024-02-01, while 2024-13 passes the pattern and fails as a date. Both tests have to hold.
    const QDate date = QDate::fromString(text + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!shape.match(text).hasMatch() || !date.isValid())
        throw UsageError{QStringLiteral("%1: '%2' não é um mês (AAAA-MM)").arg(option, text)};
    return date;
}

// Reads a whole number for the filters and also for the company, the sample size and the seed. 0
// is accepted, so a caller for which 0 makes no sense has to test for it, as --sample-days does.
double code(const QString& option, const QString& text)
{
    // One to nine digits and nothing else: no sign, space or decimal point, and no empty text. The
    // highest value, 999999999, is below the limit of a 32-bit int, so the casts to int in the
    // table cannot overflow; a longer pattern would break that.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (!digits.match(text).hasMatch())
        throw UsageError{QStringLiteral("%1: '%2' não é um código (um número inteiro, 0 para todos)").arg(option, text)};
    // Cannot fail after the pattern, and a double holds each whole number of this size exactly, so
    // casting it to an integer type or printing it loses nothing.
    return text.toDouble();
}

// Splits a comma-separated value and keeps order and duplicates. An empty text gives an empty
// list, not an error; an option that needs at least one item must check that itself.
QStringList list(const QString& text)
{
    QStringList items;
    // Empty parts are dropped before the trimming, so "a,,b" gives two items, while "a, ,b" gives
    // three, the middle one an empty string. ticks() then refuses such an item as unknown.
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

// Which of `names` the comma-separated list ticks.
std::vector<bool> ticks(const QString& option, const QString& text, const QStringList& names)
{
    // One flag per name, at the same index as in `names`; the callers read the result by position.
    // An empty list leaves them all false.
    std::vector<bool> ticked(static_cast<std::size_t>(names.size()), false);
    for (const QString& item : list(text)) {
        // The comparison is exact, so case and accents count. The message lists the accepted names
        // from the same `names`, and so stays true when a name is added.
        const qsizetype index = names.indexOf(item);
        if (index < 0)
            throw UsageError{QStringLiteral("%1: valor desconhecido '%2' (um de %3)").arg(option, item, names.join(u','))};
        // Setting a flag that is already set changes nothing, so a name given twice counts once.
        ticked[static_cast<std::size_t>(index)] = true;
    }
    return ticked;
}

// The three database options share one field, so only one task can be held. All three entries go
// through here, which is what keeps a later one from silently replacing an earlier one.
void setTask(ParseState& s, CliOptions::DatabaseTask task)
{
    // Repeating the same option passes; only a second, different task is refused. --check-database
    // followed by --install-database throws, --check-database twice does not.
    if (s.options.databaseTask != CliOptions::DatabaseTask::None && s.options.databaseTask != task)
        throw UsageError{QStringLiteral("--check-database, --install-database e --uninstall-database são execuções separadas")};
    s.options.databaseTask = task;
}

// Expects the first day of a month: the last day is reckoned from it. monthStart() and the
// --last-month entry both hand over such a day.
void setMonth(ParseState& s, const QDate& first)
{
    // Any second month is refused, even the same one again: --month twice fails just as --month
    // with --last-month does.
    if (s.givenMonth)
        throw UsageError{QStringLiteral("--month e --last-month dão um mês, uma vez")};
    // Only givenMonth is raised, not givenDays, although both ends of the period are set below.
    // The two flags tell how the period was given, which the dates alone no longer show.
    s.givenMonth = true;
    s.options.from = first;
    // One month on and one day back gives the last day whatever the month's length: 2024-02-01
    // goes to 2024-03-01 and then to 2024-02-29.
    s.options.to = first.addMonths(1).addDays(-1);
}

// The order is part of the contract: the --reception-types entry reads the flags by index, from
// t[0] to t[5]. A name moved or inserted here needs the same change there, or a type would tick
// another type's box.
const QStringList& receptionTypes()
{
    static const QStringList names = {QStringLiteral("retorno-estoque"),       QStringLiteral("compra"),
                                      QStringLiteral("retorno-armazenagem"),   QStringLiteral("transferencia"),
                                      QStringLiteral("transferencia-triangular"), QStringLiteral("produto-rastreado")};
    return names;
}

using G = OptionGroup;

// Builds the whole table. Within a group the entries stand in the order in which the help and the
// manual page show them; the order of the groups themselves comes from optionGroups(). The
// functions capture nothing and work only on the ParseState passed in, so one table can serve any
// number of parses.
std::vector<OptionEntry> makeTable()
{
    // An entry reads: name, alias, argument, group, description, function, and where needed the
    // hidden flag and the options it goes with. {} as the argument marks an option without a
    // value, and its function ignores the last parameter. The hidden flag has to be written out as
    // false when the list after it is given, as for --seed. --map appends to its list, so
    // repeating it adds maps, while --production-lines and the other list filters assign theirs.
    return {
        // The map, the company and the period.
        {QStringLiteral("--map"), {}, QStringLiteral("NOME"), G::Run,
         QStringLiteral("o(s) mapa(s) a produzir (ver MAPAS; vários com --map repetido ou uma lista separada por "
                        "vírgulas)"),
         [](ParseState& s, const QString&, const QString& v) { s.options.maps << list(v); }},
        {QStringLiteral("--company"), {}, QStringLiteral("N"), G::Run,
         QStringLiteral("o código da empresa; só as empresas que o usuário pode ver"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.company = static_cast<int>(code(o, v)); }},
        {QStringLiteral("--from"), {}, QStringLiteral("AAAA-MM-DD"), G::Run,
         QStringLiteral("o primeiro dia do período (ou DD/MM/AAAA)"),
         [](ParseState& s, const QString& o, const QString& v) {
             s.options.from = readDate(o, v);
             // Marks that the period was given by days. --from and --to each set only their own
             // end of the period, and neither compares the two, since the other may not have been
             // read yet.
             s.givenDays = true;
         }},
        {QStringLiteral("--to"), {}, QStringLiteral("AAAA-MM-DD"), G::Run,
         QStringLiteral("o último dia do período (ou DD/MM/AAAA)"),
         [](ParseState& s, const QString& o, const QString& v) {
             // Read apart from --from, so the two may come in either order and each may use its
             // own spelling of the date.
             s.options.to = readDate(o, v);
             s.givenDays = true;
         }},
        {QStringLiteral("--month"), {}, QStringLiteral("AAAA-MM"), G::Run,
         QStringLiteral("o período é esse mês do calendário"),
         [](ParseState& s, const QString& o, const QString& v) { setMonth(s, monthStart(o, v)); }},
        {QStringLiteral("--last-month"), {}, {}, G::Run,
         QStringLiteral("o período é o mês do calendário anterior ao atual"),
         [](ParseState& s, const QString&, const QString&) {
             // The clock is read once, so year and month come from the same day even when midnight
             // passes in between.
             const QDate today = QDate::currentDate();
             // Goes to the first of the current month before stepping back, because setMonth()
             // needs a first day. On 2025-01-15 this gives 2025-01-01 and then 2024-12-01, and the
             // period becomes all of December 2024.
             setMonth(s, QDate(today.year(), today.month(), 1).addMonths(-1));
         }},

        // Where the maps go.
        {QStringLiteral("--pdf"), {}, QStringLiteral("CAMINHO"), G::Outputs,
         QStringLiteral("o mapa paginado em PDF; com vários mapas CAMINHO é uma pasta que recebe um arquivo por mapa, "
                        "com o nome do mapa"),
         [](ParseState& s, const QString&, const QString& v) { s.options.pdf = v; }},
        {QStringLiteral("--xlsx"), {}, QStringLiteral("CAMINHO"), G::Outputs,
         QStringLiteral("as linhas dos mapas numa pasta de trabalho, uma planilha por mapa com o seu nome, na ordem "
                        "do formulário"),
         [](ParseState& s, const QString&, const QString& v) { s.options.xlsx = v; }},
        {QStringLiteral("--csv"), {}, QStringLiteral("CAMINHO"), G::Outputs,
         QStringLiteral("as linhas do mapa em CSV: separado por ';', UTF-8, uma linha de cabeçalho, decimais com '.', "
                        "datas ISO 8601; com vários mapas uma pasta, como em --pdf"),
         [](ParseState& s, const QString&, const QString& v) { s.options.csv = v; }},

        // The form's filters.
        {QStringLiteral("--category"), {}, QStringLiteral("N"), G::Filters, QStringLiteral("categoria SIF"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.category = code(o, v); }},
        {QStringLiteral("--sif-group"), {}, QStringLiteral("N"), G::Filters,
         QStringLiteral("grupo SIF (código de inspeção)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.sifGroup = code(o, v); }},
        {QStringLiteral("--line"), {}, QStringLiteral("ID"), G::Filters,
         QStringLiteral("linha de abate (linha de produção do processo M)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.line = code(o, v); }},
        {QStringLiteral("--order-by-town"), {}, {}, G::Filters,
         QStringLiteral("o mapa de abate ordenado primeiro por município"),
         [](ParseState& s, const QString&, const QString&) { s.options.filters.ordMunicipio = true; }},
        {QStringLiteral("--reception-types"), {}, QStringLiteral("LISTA"), G::Filters,
         QStringLiteral("os tipos de recebimento, separados por vírgula, entre retorno-estoque, compra, "
                        "retorno-armazenagem, transferencia, transferencia-triangular e produto-rastreado (padrão: "
                        "todos)"),
         [](ParseState& s, const QString& o, const QString& v) {
             // The indexes follow receptionTypes(). All six flags are written, so the list
             // replaces the default and does not add to it: "compra,transferencia" sets t[1] and
             // t[3], which turns on chkComp and chkTransP and turns the other four off.
             const auto t = ticks(o, v, receptionTypes());
             MapFilters& f = s.options.filters;
             f.chkRetEst = t[0];
             f.chkComp = t[1];
             f.chkRetArm = t[2];
             f.chkTransP = t[3];
             f.chkTransTri = t[4];
             f.chkProdRast = t[5];
         }},
        {QStringLiteral("--situations"), {}, QStringLiteral("LISTA"), G::Filters,
         QStringLiteral("abertos,encerrados (padrão: encerrados)"),
         [](ParseState& s, const QString& o, const QString& v) {
             // Here too both flags are written: "abertos" alone also turns the closed ones off,
             // though they are the default. To get both, both have to be named. The order of the
             // names matches t[0] and t[1] below.
             const auto t = ticks(o, v, {QStringLiteral("abertos"), QStringLiteral("encerrados")});
             s.options.filters.chkAbertos = t[0];
             s.options.filters.chkEncerrados = t[1];
         }},
        {QStringLiteral("--destination"), {}, QStringLiteral("TEXTO"), G::Filters,
         QStringLiteral("destino das vendas: código do país ou sigla do estado"),
         [](ParseState& s, const QString&, const QString& v) { s.options.filters.destino = v.toUpper(); }},
        {QStringLiteral("--production-lines"), {}, QStringLiteral("LISTA"), G::Filters,
         QStringLiteral("as linhas de produção a incluir"),
         [](ParseState& s, const QString&, const QString& v) { s.options.filters.linhasProducao = list(v); }},
        {QStringLiteral("--exclude-production-lines"), {}, QStringLiteral("LISTA"), G::Filters,
         QStringLiteral("as linhas de produção a deixar de fora"),
         [](ParseState& s, const QString&, const QString& v) { s.options.filters.linhasProducaoNao = list(v); }},
        {QStringLiteral("--exclude-sif-groups"), {}, QStringLiteral("LISTA"), G::Filters,
         QStringLiteral("os grupos SIF a deixar de fora"),
         [](ParseState& s, const QString&, const QString& v) { s.options.filters.gruposSIFNao = list(v); }},
        {QStringLiteral("--production-source"), {}, QStringLiteral("automatica|manual"), G::Filters,
         QStringLiteral("a origem das linhas complementares da produção"),
         [](ParseState& s, const QString& o, const QString& v) {
             // The option takes plain words without accents, easy to type in a script, and the
             // filter gets the capitalised text, "Automática" with its accent. The comparison is
             // exact, so "Manual" as a value is refused.
             if (v == QStringLiteral("automatica"))
                 s.options.filters.tipoProducao = QStringLiteral("Automática");
             else if (v == QStringLiteral("manual"))
                 s.options.filters.tipoProducao = QStringLiteral("Manual");
             else
                 throw UsageError{QStringLiteral("%1: '%2' não é automatica nem manual").arg(o, v)};
         }},
        {QStringLiteral("--lot"), {}, QStringLiteral("N"), G::Filters, QStringLiteral("lote (mapa de produção)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numLote = code(o, v); }},
        {QStringLiteral("--family"), {}, QStringLiteral("N"), G::Filters, QStringLiteral("família (mapa de produção)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numFamilia = code(o, v); }},
        {QStringLiteral("--yield-family"), {}, QStringLiteral("N"), G::Filters,
         QStringLiteral("família de rendimento (mapa de produção)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numFamiliaRend = code(o, v); }},
        {QStringLiteral("--group"), {}, QStringLiteral("N"), G::Filters,
         QStringLiteral("grupo da família (mapa de produção; com --family)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numGrupo = code(o, v); }},
        {QStringLiteral("--product-line"), {}, QStringLiteral("CÓDIGO"), G::Filters,
         QStringLiteral("linha de produto (mapa de produção)"),
         [](ParseState& s, const QString& o, const QString& v) {
             // This filter is kept as text, unlike its neighbours. Going through code() checks it
             // and drops leading zeros, so "007" becomes "7". The format 'f' with no decimals
             // matters: the default one would write 1234567 as 1.23457e+06.
             s.options.filters.numLinha = QString::number(code(o, v), 'f', 0);
         }},
        {QStringLiteral("--pcp-order"), {}, QStringLiteral("N"), G::Filters,
         QStringLiteral("ordem do PCP (mapa de produção)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numOrdem = code(o, v); }},
        {QStringLiteral("--show-leftovers"), {}, {}, G::Filters, QStringLiteral("imprime a coluna das sobras"),
         [](ParseState& s, const QString&, const QString&) { s.options.filters.visualizaSobras = true; }},
        {QStringLiteral("--verify-category"), {}, QStringLiteral("N"), G::Filters,
         QStringLiteral("categoria da verificação de produtos (padrão 99999)"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numCategoriaProd = code(o, v); }},
        {QStringLiteral("--verify-sif-group"), {}, QStringLiteral("N"), G::Filters,
         QStringLiteral("grupo SIF da verificação de produtos"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.filters.numSIFProd = code(o, v); }},
        {QStringLiteral("--blank-sif"), {}, {}, G::Filters,
         QStringLiteral("estende a verificação de produtos aos grupos SIF em branco"),
         [](ParseState& s, const QString&, const QString&) { s.options.filters.sifEmBranco = true; }},

        {QStringLiteral("--coverage"), {}, {}, G::Coverage,
         QStringLiteral("em vez dos mapas, a conta de cada um: os quilogramas das suas linhas de origem no período, o "
                        "que o mapa mostra e o resto por motivo (uma linha por mapa na saída padrão; o de abate também "
                        "em cabeças); com --csv uma pasta de um arquivo por mapa, com --xlsx uma pasta de trabalho de "
                        "uma planilha por mapa, com --pdf um relatório de todas as contas. Os mapas de abate, "
                        "recebimento, vendas e produção têm conta; o de estoque não tem conta própria (as suas "
                        "origens têm; ver --reconcile), nem a verificação de produtos"),
         [](ParseState& s, const QString&, const QString&) { s.options.coverage = true; }},

        {QStringLiteral("--audit-days"), {}, QStringLiteral("LISTA"), G::DayCheck,
         QStringLiteral("os dias cujos documentos a conferência lista, AAAA-MM-DD, dentro do período; todos os dias são conferidos"),
         [](ParseState& s, const QString&, const QString& v) {
             // The list is kept as text and not read here, because --from and --to may still
             // follow on the command line and the days have to be judged against the period. Only
             // a blank value is refused at once.
             s.auditDaysText = v;
             if (v.trimmed().isEmpty())
                 throw UsageError{QStringLiteral("--audit-days precisa de ao menos um dia")};
         }},
        {QStringLiteral("--sample-days"), {}, QStringLiteral("N"), G::DayCheck,
         QStringLiteral("N dias sorteados entre os dias do período em que os mapas têm documentos; os dias e a "
                        "semente são impressos (mais dias do que os que têm documentos: saída 2). Cada mapa roda uma "
                        "vez com o período e os filtros, como é impresso e enviado, e a conferência conta as mesmas "
                        "linhas de novo, por um comando próprio, a partir dos documentos do ERP (lotes com currais, "
                        "GTAs, propriedades e pesagens; recebimentos e itens; pedidos, itens, contêineres e "
                        "devoluções; caixas, pesagens e lançamentos complementares; o estoque pelas contagens das "
                        "suas origens; a listagem de verificação pelo cadastro de produtos): cada valor impresso de "
                        "cada linha de todos os dias do período e cada total e subtotal é conferido, e os documentos "
                        "dos dias escolhidos são listados sob a sua linha; registros de um mesmo fato que discordam "
                        "entre si são listados como dados da planta a corrigir. Com --pdf o relatório, com --csv PASTA conferencia-dias.csv, com --xlsx uma "
                        "planilha das mesmas linhas"),
         [](ParseState& s, const QString& o, const QString& v) {
             // code() has already limited the text to nine digits, so the cast to int is exact.
             s.options.sampleDays = static_cast<int>(code(o, v));
             // code() lets 0 through, since for the filters it means all; a sample of no days
             // would check nothing, so it is refused here. Negative numbers do not get this far.
             if (s.options.sampleDays < 1)
                 throw UsageError{QStringLiteral("--sample-days: sorteie ao menos um dia")};
         }},
        {QStringLiteral("--seed"), {}, QStringLiteral("S"), G::DayCheck,
         QStringLiteral("com --sample-days: sorteia de novo com esta semente"),
         [](ParseState& s, const QString& o, const QString& v) { s.options.seed = static_cast<qint64>(code(o, v)); },
         false, {QStringLiteral("--sample-days")}},

        {QStringLiteral("--review"), {}, {}, G::Review,
         QStringLiteral("por mapa os seus números diários e o que olhar antes de enviar: sequências de dias úteis sem "
                        "documentos, dias longe do nível usual do seu dia da semana (mediana e desvio absoluto "
                        "mediano), documentos não concluídos (recebimentos abertos, pedidos não faturados, tabelas do "
                        "PCP não encerradas, gado não abatido), linhas datadas fora do período, quilogramas deixados "
                        "fora de um mapa por falta de dados, produtos da lista de verificação que se moveram, datas do "
                        "estoque cortadas em zero, lotes abatidos depois da 0h do último dia; feriados com movimento "
                        "são informados, mapas irregulares demais para julgar são nomeados; uma linha por achado na "
                        "saída padrão, com --pdf o relatório com um gráfico por mapa. Depois o veredito e, por último, "
                        "o prazo de envio dos mapas, também com -q. Dias de folga são os domingos e os dias sem "
                        "trabalho, os feriados nacionais e os dias próprios da empresa (ver --plant-days)"),
         [](ParseState& s, const QString&, const QString&) { s.options.review = true; }},

        {QStringLiteral("--record-sent"), {}, {}, G::Sent,
         QStringLiteral("registra os mapas escolhidos do período como enviados: por mapa os filtros, cada linha "
                        "impressa, um SHA-256 das linhas (e do PDF, com --pdf), o login, a hora e o prazo. Um registro "
                        "posterior de um mapa fica ao lado do anterior (uma correção); nenhum é alterado. --note TEXTO "
                        "vai junto. Um período é registrado depois de terminado; um mapa cujas linhas são as do seu "
                        "último registro não é registrado de novo, a não ser com --record-again"),
         [](ParseState& s, const QString&, const QString&) { s.options.recordSent = true; }},
        {QStringLiteral("--record-again"), {}, {}, G::Sent,
         QStringLiteral("com --record-sent: registra também os mapas cujas linhas são as do seu último registro"),
         [](ParseState& s, const QString&, const QString&) { s.options.recordAgain = true; },
         false, {QStringLiteral("--record-sent")}},
        {QStringLiteral("--record-to"), {}, QStringLiteral("SERVIÇO"), G::Sent,
         QStringLiteral("com --record-sent, numa sessão que só lê (uma réplica): o servidor primário onde os "
                        "registros são gravados, um serviço do pg_service.conf ou uma conexão (sem ela, a configuração "
                        "PCP063_RECORD_TO). Os mapas são lidos da réplica; o registro guarda a hora da última mudança "
                        "que ela reproduziu, e nada é registrado quando ela está atrás do primário mais que "
                        "PCP063_REPLICA_MAX_LAG segundos (60)"),
         [](ParseState& s, const QString&, const QString& v) { s.options.recordTo = v.trimmed(); },
         false, {QStringLiteral("--record-sent")}},
        {QStringLiteral("--note"), {}, QStringLiteral("TEXTO"), G::Sent,
         QStringLiteral("com --record-sent, a nota do registro (até 500 caracteres); com --add-plant-day, o que é o "
                        "dia (até 200)"),
         [](ParseState& s, const QString&, const QString& v) { s.options.note = v; },
         false, {QStringLiteral("--add-plant-day"), QStringLiteral("--record-sent")}},
        {QStringLiteral("--compare-sent"), {}, {}, G::Sent,
         QStringLiteral("roda de novo cada mapa registrado do período com os filtros registrados e lista, contra o "
                        "seu último registro, as linhas incluídas, excluídas e alteradas (cada valor como enviado e "
                        "como hoje) com os documentos por trás delas; com --pdf o relatório, com --csv uma pasta, com "
                        "--xlsx uma pasta de trabalho. Saída 11 quando algo mudou, 13 quando os registros não se "
                        "sustentam"),
         [](ParseState& s, const QString&, const QString&) { s.options.compareSent = true; }},
        {QStringLiteral("--list-sent"), {}, {}, G::Sent,
         QStringLiteral("lista os registros da empresa na ordem em que foram feitos, em colunas (número, período, "
                        "mapa, hora do selo, login, linhas, resumo, nota) e a cabeça da sua cadeia; com --from e --to "
                        "só os do período, com --map só esses mapas. Saída 13 quando a cadeia está quebrada"),
         [](ParseState& s, const QString&, const QString&) { s.options.listSent = true; }},

        {QStringLiteral("--plant-days"), {}, {}, G::Calendar,
         QStringLiteral("lista os dias de folga próprios da empresa e os feriados móveis que ela guarda, cada um com "
                        "quem o incluiu e quando"),
         [](ParseState& s, const QString&, const QString&) { s.options.listPlantDays = true; }},
        {QStringLiteral("--history"), {}, {}, G::Calendar,
         QStringLiteral("com --plant-days: em vez disso, cada dia incluído, alterado e excluído, do mais antigo ao "
                        "mais novo, com quem e quando"),
         [](ParseState& s, const QString&, const QString&) { s.options.plantDaysHistory = true; },
         false, {QStringLiteral("--plant-days")}},
        {QStringLiteral("--add-plant-day"), {}, QStringLiteral("DIA"), G::Calendar,
         QStringLiteral("inclui um: AAAA-MM-DD (um feriado municipal, férias coletivas), ou carnaval ou "
                        "corpus-christi para guardar esse feriado todo ano; com --note TEXTO, o que é o dia. Incluir "
                        "pede os direitos do dono do ERP"),
         [](ParseState& s, const QString&, const QString& v) {
             // Trimmed before the test, so a value of spaces only counts as empty. Whether the
             // rest is a date, carnaval or corpus-christi is not decided here: any other text is
             // stored as it stands.
             s.options.addPlantDay = v.trimmed();
             if (s.options.addPlantDay.isEmpty())
                 throw UsageError{QStringLiteral("--add-plant-day precisa de um dia (AAAA-MM-DD, carnaval ou "
                                                 "corpus-christi)")};
         }},

        {QStringLiteral("--reconcile"), {}, {}, G::Reconcile,
         QStringLiteral("por categoria e grupo SIF, a produção, os recebimentos e as vendas que o mapa de estoque "
                        "soma, o saldo, e o que o mapa de estoque cortou onde a soma de uma data ficou abaixo de zero: "
                        "um resumo na saída padrão; com --pdf o relatório, com --csv uma pasta com reconciliacao.csv e "
                        "cortes.csv, com --xlsx uma pasta de trabalho das duas planilhas"),
         [](ParseState& s, const QString&, const QString&) { s.options.reconcile = true; }},

        {QStringLiteral("--check-database"), {}, {}, G::Deployment,
         QStringLiteral("cada esquema, tabela, coluna, função e procedimento que o módulo usa, se está lá com o tipo "
                        "que os seus comandos pedem e ao alcance do papel tavro_user do ERP, o que cada um que falta "
                        "quebra; os objetos e a versão do próprio módulo, os índices recomendados, as configurações "
                        "que importam, os esquemas do caminho de busca em que outros podem criar; se o login pode "
                        "assumir tavro_user, e os comandos de cada mapa planejados como tavro_user (desfeito): uma "
                        "tabela na saída padrão"),
         [](ParseState& s, const QString&, const QString&) { setTask(s, CliOptions::DatabaseTask::Check); }},
        {QStringLiteral("--install-database"), {}, {}, G::Deployment,
         QStringLiteral("põe os objetos do próprio módulo (tabelas de trabalho da sessão e as suas funções, os "
                        "registros dos mapas enviados, os dias da planta) no banco numa transação, ou os atualiza; de "
                        "novo, nada muda. Rode como dono dos esquemas do ERP"),
         [](ParseState& s, const QString&, const QString&) { setTask(s, CliOptions::DatabaseTask::Install); }},
        {QStringLiteral("--with-indexes"), {}, {}, G::Deployment,
         QStringLiteral("com --install-database: cria também os índices recomendados que faltam, cada um "
                        "concorrentemente (quem escreve no ERP não fica bloqueado)"),
         [](ParseState& s, const QString&, const QString&) { s.options.withIndexes = true; },
         false, {QStringLiteral("--install-database")}},
        {QStringLiteral("--uninstall-database"), {}, {}, G::Deployment,
         QStringLiteral("tira exatamente o que a instalação pôs, menos os registros dos mapas enviados: são a prova "
                        "da planta e ficam (fechados ao papel do ERP) com o esquema pcp063 que os guarda; uma "
                        "instalação posterior os retoma. Recusado, sem nada mudar, enquanto objetos que não são do "
                        "módulo dependem dos seus ou outras sessões os travam (cada um é nomeado)"),
         [](ParseState& s, const QString&, const QString&) { setTask(s, CliOptions::DatabaseTask::Uninstall); }},
        {QStringLiteral("--drop-sent-records"), {}, {}, G::Deployment,
         QStringLiteral("com --uninstall-database: tira também os registros dos mapas enviados"),
         [](ParseState& s, const QString&, const QString&) { s.options.dropSentRecords = true; },
         false, {QStringLiteral("--uninstall-database")}},

        {QStringLiteral("--db"), {}, QStringLiteral("CONNINFO"), G::Other,
         QStringLiteral("texto de conexão do libpq ou \"service=NOME\"; padrão: o do próprio libpq (ambiente PG*, "
                        "pg_service.conf, ~/.pgpass)"),
         [](ParseState& s, const QString&, const QString& v) { s.options.database = v; }},
        {QStringLiteral("--quiet"), QStringLiteral("-q"), {}, G::Other,
         QStringLiteral("sem linhas de andamento"),
         [](ParseState& s, const QString&, const QString&) { s.options.quiet = true; }},
        {QStringLiteral("--help"), QStringLiteral("-h"), {}, G::Other, QStringLiteral("mostra esta ajuda e sai"),
         [](ParseState& s, const QString&, const QString&) { s.options.help = true; }},
        {QStringLiteral("--version"), {}, {}, G::Other, QStringLiteral("mostra a versão e sai"),
         [](ParseState& s, const QString&, const QString&) { s.options.version = true; }},
        {QStringLiteral("--manual-page"), {}, {}, G::Other,
         QStringLiteral("escreve a página de manual (troff) na saída padrão e sai"),
         [](ParseState& s, const QString&, const QString&) { s.options.manualPage = true; }, true},
    };
}

} // namespace

// Hands out the one table by reference. visibleOptions() and findOption() return pointers into it,
// so it must not be copied, rebuilt or changed while the program runs.
const std::vector<OptionEntry>& optionTable()
{
    // A local static is built at the first call and, by the language's rules, only once even if
    // several threads arrive together. It also avoids depending on the order in which other files'
    // globals are set up.
    static const std::vector<OptionEntry> table = makeTable();
    return table;
}

// Gives the help and the manual page their sections: the order here is the order printed, and each
// heading is followed by the group's visible options.
const std::vector<OptionGroupText>& optionGroups()
{
    // Every group used in the table needs a line here. An entry whose group had none would still
    // be found by findOption() and work, but neither the help nor the manual page would show it.
    static const std::vector<OptionGroupText> groups = {
        {G::Run, QStringLiteral("Mapa, empresa e período (--from e --to, ou --month, ou --last-month)")},
        {G::Outputs, QStringLiteral("Saídas (ao menos uma)")},
        {G::Filters, QStringLiteral("Filtros (cada um começa como o formulário o mostra ao abrir; 0 é todos)")},
        {G::Coverage, QStringLiteral("Conta de cobertura (com --map NOME|all)")},
        {G::DayCheck, QStringLiteral("Conferência de dias sorteados (com --map NOME|all; a saída padrão diz por "
                                     "dia e mapa se cada linha confere)")},
        {G::Review, QStringLiteral("Revisão do mês (com --map NOME|all)")},
        {G::Sent, QStringLiteral("Os mapas enviados")},
        {G::Calendar, QStringLiteral("O calendário da planta (com --company N)")},
        {G::Reconcile, QStringLiteral("Conciliação do estoque (em vez de --map)")},
        {G::Deployment, QStringLiteral("Implantação no banco do ERP (em vez de --map)")},
        {G::Other, QStringLiteral("Outras opções")},
    };
    return groups;
}

// Looks an option up by its long name or its alias, exactly as written, dashes included: "--quiet"
// and "-q" find the same entry, "quiet" finds none. Hidden entries are found as well; the flag
// only keeps them out of the printed texts.
const OptionEntry* findOption(const QString& name)
{
    for (const OptionEntry& entry : optionTable())
        if (entry.name == name || (!entry.alias.isEmpty() && entry.alias == name))
            return &entry;
    // A null pointer means the name is unknown; reporting that is left to the caller, which has to
    // test for it before using the entry.
    return nullptr;
}

} // namespace pcp063::cli
