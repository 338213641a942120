/*
 * Builds and opens the production map: it picks the automatic or the manual statement, hands it
 * the user's filters and value lists, and lays out and captions the report printed from its rows.
 * Preparing stores the filters and lists in members first, then sets the statement, binds the
 * common parameters and opens it. A hook that runs before the opening reads those members to
 * switch the optional SQL blocks and bind what they need. The coverage query goes through the same
 * lists, common bindings and hook, so it is filtered like the map, and it overwrites the same
 * members.
 */
#include "maps/producao/MapaProducao.h"

#include <cmath>
#include <utility>

#include <QLocale>

#include "db/ArrayLiteral.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/U_TAVRO.h"
#include "db/ValueText.h"
#include "maps/Cobertura.h"
#include "maps/MapColumns.h"
#include "maps/producao/MapaProducaoSql.h"

namespace pcp063 {

using namespace report;

namespace {

// The blocks the hook switches; CODIGO_INSPECAO and CATEGORIA_SIF always
// stay on (their 0 takes every row with a value).
const QStringList kOptionalBlocks = {
    QStringLiteral("NRO_LOTE"), QStringLiteral("TABELA"),         QStringLiteral("GRUPO"),
    QStringLiteral("FAMILIA"),  QStringLiteral("FAMILIA_REND"),   QStringLiteral("LINHA"),
    QStringLiteral("LINHA_PRODUCAO"), QStringLiteral("INSP_CODIGO_NAO"), QStringLiteral("LINHA_PRODUCAO_NAO")};

// Left edge and width in millimetres. The weight column is appended in buildLayout.
const std::vector<MapColumn> kColumns = {
    {"Categoria", "DESCRICAO", 2.4, 63.5, Qt::AlignLeft},
    {"Grupo SIF", "CODIGO_INSPECAO", 67.0, 13.5, Qt::AlignRight},
    {"Descrição", "DESC_SIF", 82.3, 59.7, Qt::AlignLeft},
    {"Comestível", "COMESTIVEL", 142.9, 13.0, Qt::AlignLeft},
};
// Kept out of kColumns because prepare hides it when leftovers are not wanted. It fits the gap
// between "Comestível", which ends at 155.9, and the weight at 176.2.
const MapColumn kLeftover{"Sobra (Kg)", "PESO_SOBRA", 156.4, 18.0, Qt::AlignRight};
const MapColumn kWeight{"Peso (Kg)", "QUANTIDADE", 176.2, 18.0, Qt::AlignRight};

// A parameter that only an active block holds is bound only while the
// statement has it.
void bindIfPresent(Query& query, const char* name, const QVariant& value)
{
    const QString param = QString::fromLatin1(name);
    if (query.hasParam(param))
        query.param(param).setValue(value);
}

// The caption text without its trailing ",".
QString withoutLastCharacter(const QString& text)
{
    // "12,15," gives "12,15". An empty text stays empty, since left() with a negative length
    // returns the whole string.
    return text.left(text.size() - 1);
}

// A memo line as a number, in the module's Brazilian notation ("12,5").
std::optional<double> lineNumber(const QString& line)
{
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Without this option "1.250" would be read as 1250; with it the line is refused as a number.
    brazil.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = brazil.toDouble(line.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

MapaProducao::MapaProducao()
{
    // These two queries only keep the statement templates; the one that is opened is
    // Q_RelMapaProd, which gets its text in prepare.
    Q_MapaProdAuto.setSqlText(mapaProdAutoSql());
    Q_MapaProdManual.setSqlText(mapaProdManualSql());
    Q_RelMapaProd.setWithoutJit(true);
    Q_RelMapaProd.setFieldDisplayFormat(QStringLiteral("QUANTIDADE"), kWeightFormat);
    Q_RelMapaProd.setFieldDisplayFormat(QStringLiteral("PESO_SOBRA"), kWeightFormat);
    // The hook captures this object's address, so the map must stay where it was built for as long
    // as the query can be opened.
    Q_RelMapaProd.beforeOpen = [this](Query& query) { Q_RelMapaProdBeforeOpen(query); };

    m_frame.title = QStringLiteral("Mapa de Produção");
    m_frame.logoName = QStringLiteral("ImageLogoProducao");
    m_frame.sifLabelName = QStringLiteral("ppLabel119");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioProducao");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaProducao");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoProducao");
    // The printed label takes its item name from the caption's, with "ppLabel" in front, and the
    // caption keeps the plain name that prepare fills through setCaption. Renaming a caption here
    // means renaming it there.
    const auto line = [](const char* label, const char* caption) {
        return FrameFilterLine{QStringLiteral("ppLabel") + QString::fromLatin1(caption), QString::fromUtf8(label),
                               QString::fromLatin1(caption)};
    };
    m_frame.linesBelowPeriod = {line("Grupo SIF:", "pplGrupoSifProducao"),
                                line("Categoria:", "ppCategoriaProducao"),
                                line("Lote:", "ppLoteProducao"),
                                line("Família:", "ppFamiliaProducao"),
                                line("Família Rendimento:", "ppFamiliaRendProducao"),
                                line("Grupo:", "ppGrupoProducao"),
                                line("Linha:", "ppLinhaProducao"),
                                line("Ordem de Produção:", "ppOrdemProducao")};
    ppRelMapaProd.dataPipeline = &ppDBRelMapaProd;
    ppRelMapaProd.allowPrintToFile = true;
    ppRelMapaProd.printerDocumentName = m_frame.title;
    // ppRelMapaProdBeforePrint
    ppRelMapaProd.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    // Comes last because the layout is built from m_frame, which has to be complete by then.
    buildLayout();
}

QString MapaProducao::emptyMessage() const
{
    return QStringLiteral("Mapa de Produção - Nenhuma informação encontrada!");
}

// Takes the memo lines of list `chave` (1 to 3) and stores the numbers among them, either through
// InsereClausulaIn or, in a session that cannot write, in an array literal to be bound. Returns
// the caption, each non-blank line followed by a comma. With the lines "12", "" and "abc" it
// stores 12, warns of "abc", sets the flag to 1 and returns "12,abc,".
QString MapaProducao::fillValueList(int chave, const QStringList& lines, std::int8_t& flag)
{
    flag = 0;
    // Decided anew on each call and read later by forSession, so the lists have to be filled
    // before the statement text is made.
    m_boundLists = !sessionCanWrite();
    ArrayLiteral bound;
    // Clears the key before the inserts below, so that values from an earlier run do not mix with
    // this one's.
    if (!m_boundLists)
        ApagaClausulaIn(chave);
    QString caption;
    // A list of nothing but blank lines leaves the flag at 0 and the caption empty, which callers
    // take as no filter.
    if (!lines.join(u'\n').trimmed().isEmpty()) {
        // Every line counts, however long the list.
        for (const QString& line : lines) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty())
                continue;
            // Set for any line with text, before it is known to be a number.
            flag = 1;
            bool stored = false;
            if (const auto number = lineNumber(trimmed)) {
                if (m_boundLists) {
                    // What the table's number column would refuse stays out
                    // of the bound list too.
                    stored = std::isfinite(*number);
                    // The number goes in as server text, not as the typed "12,5", whose comma
                    // would not read as a decimal point there.
                    if (stored)
                        bound.add(serverText(*number));
                } else {
                    // A value the database refuses costs only its own line: it is reported below
                    // like a text that is no number, and the loop goes on.
                    try {
                        InsereClausulaIn(chave, *number);
                        stored = true;
                    } catch (const Error&) {
                        stored = false;
                    }
                }
            }
            // `warn` may be empty, as it is while openCoverage runs. The message shows the line as
            // typed, untrimmed.
            if (!stored && warn)
                warn(QStringLiteral("Campo Inválido: ") + line);
            caption += trimmed + u',';
        }
    }
    // Keys count from 1, the array from 0. When the values went through InsereClausulaIn this
    // holds an array without elements, which also removes what an earlier call left.
    m_valores[chave - 1] = bound.text();
    return caption;
}

QString MapaProducao::forSession(const QString& statement) const
{
    // Relies on m_boundLists from the latest fillValueList call.
    return m_boundLists ? withBoundValueLists(statement) : statement;
}

// "Manual" is any choice but the first ("Automática"), a typed text too.
static bool isManual(const MapFilters& f)
{
    return f.tipoProducao != QStringLiteral("Automática");
}

// The parameters every form of the statement holds.
static void bindCommon(Query& query, const MapFilters& f)
{
    // Goes through bindIfPresent because the map's and the coverage's statements share this
    // function and need not hold the same parameters.
    const auto bind = [&query](const char* name, const QVariant& value) { bindIfPresent(query, name, value); };
    bind("CODIGO_EMPRESA", f.codigoEmpresa);
    bind("DATA_INICIAL", f.dataInicial.startOfDay());
    // Midnight at the start of the last day, not its end.
    bind("DATA_FINAL", f.dataFinal.startOfDay());
    bind("CODIGO_INSP", f.numSIF);
    bind("CODIGO_CATEGORIA", f.numCategoria);
    bind("operacao", QStringLiteral("P"));
    bind("especie_movimento", QStringLiteral("PRD"));
}

bool MapaProducao::openCoverage(Query& rows, const MapFilters& f)
{
    // The hook reads the filters from this member and not from an argument, so it must be set
    // before the query opens.
    m_filters = f;
    {
        // The map warns of invalid list lines when it is prepared itself.
        const auto quiet = std::exchange(warn, nullptr);
        // The same keys as in prepare: 1 for the lines to list, 2 for the excluded SIF groups, 3
        // for the excluded lines. The statements refer to the lists by these numbers.
        fillValueList(1, f.linhasProducao, vUtilizaFiltroLinhaProd);
        fillValueList(2, f.gruposSIFNao, vUtilizaFiltroGrupoSIFNao);
        fillValueList(3, f.linhasProducaoNao, vUtilizaFiltroLinhaProdNao);
        warn = quiet;
    }
    // Must follow the list filling, as forSession depends on it. The callback gives the coverage
    // query the map's own hook, so both switch the same blocks.
    openCoverageRows(rows, forSession(isManual(f) ? coberturaProdManualSql() : coberturaProdAutoSql()), [&](Query& query) {
        bindCommon(query, f);
        query.beforeOpen = [this](Query& opening) { Q_RelMapaProdBeforeOpen(opening); };
    });
    return true;
}

// Leaves the query open and the report captioned for these filters. Everything that depends on a
// filter is set on each call, in both directions, so nothing from the previous run stays visible.
void MapaProducao::prepare(const MapFilters& f)
{
    m_filters = f;
    Q_RelMapaProd.close();
    const bool manual = isManual(f);
    setCaption(ppRelMapaProd, QStringLiteral("ppProducaoAuto"),
               manual ? QStringLiteral("Manual") : QStringLiteral("Automática"));

    // The three calls must precede both forSession, which needs to know how the lists travel, and
    // the opening, whose hook needs their flags and values.
    const QString linhas = fillValueList(1, f.linhasProducao, vUtilizaFiltroLinhaProd);
    const QString gruposNao = fillValueList(2, f.gruposSIFNao, vUtilizaFiltroGrupoSIFNao);
    const QString linhasNao = fillValueList(3, f.linhasProducaoNao, vUtilizaFiltroLinhaProdNao);
    Q_RelMapaProd.setSqlText(forSession(manual ? Q_MapaProdManual.sqlText() : Q_MapaProdAuto.sqlText()));

    Q_RelMapaProd.close();
    // Only after the text is set: bindCommon asks the statement which parameters it has.
    bindCommon(Q_RelMapaProd, f);

    setCaption(ppRelMapaProd, m_frame.companyCaptionName, f.razaoSocial);
    setCaption(ppRelMapaProd, m_frame.periodCaptionName, periodCaption(f));
    setCaption(ppRelMapaProd, QStringLiteral("pplGrupoSifProducao"), codeCaption(f.numSIF, f.lbGrupoSIF));
    setCaption(ppRelMapaProd, QStringLiteral("ppCategoriaProducao"), codeCaption(f.numCategoria, f.lbCategoria));
    setCaption(ppRelMapaProd, QStringLiteral("ppLoteProducao"), f.lbLote);
    setCaption(ppRelMapaProd, QStringLiteral("ppFamiliaProducao"), f.lbFamilia);
    setCaption(ppRelMapaProd, QStringLiteral("ppFamiliaRendProducao"), f.lbFamiliaRend);
    setCaption(ppRelMapaProd, QStringLiteral("ppOrdemProducao"), f.lbOrdem);
    setCaption(ppRelMapaProd, QStringLiteral("ppGrupoProducao"), f.lbGrupo);
    // The caption carries a comma after each line, so "12,15," is shown as "12,15"; without any
    // line the filter takes all.
    setCaption(ppRelMapaProd, QStringLiteral("ppLinhaProducao"),
               linhas.trimmed().isEmpty() ? QStringLiteral("< Todas >") : withoutLastCharacter(linhas));

    // The "Não Listar" box shows when either exclusion list holds lines.
    const bool exclusions = !linhasNao.trimmed().isEmpty() || !gruposNao.trimmed().isEmpty();
    // Hidden as well as shown here, since the report object is reused from one run to the next.
    for (const char* name : {"ppNaoListar", "ppGrupoN1", "ppGrupoN2", "ppLinhaN1", "ppLinhaN2", "ppShape1"})
        if (auto* item = ppRelMapaProd.findItem(QString::fromLatin1(name)))
            item->setVisible(exclusions);
    if (exclusions) {
        // One of the two lists may be empty here; its caption is then empty too.
        setCaption(ppRelMapaProd, QStringLiteral("ppGrupoN2"), withoutLastCharacter(gruposNao));
        setCaption(ppRelMapaProd, QStringLiteral("ppLinhaN2"), withoutLastCharacter(linhasNao));
    }

    // Heading, detail field and total of the leftover column go together; hiding only one would
    // leave figures without a heading or the reverse.
    for (const char* name : {"lblSobra", "ppDBSobra", "ppDBCalcSobra2"})
        if (auto* item = ppRelMapaProd.findItem(QString::fromLatin1(name)))
            item->setVisible(f.visualizaSobras);
    if (auto* box = ppRelMapaProd.find<CheckBox>(QStringLiteral("ckVisualisarSobrasProducao")))
        box->checked = f.visualizaSobras;

    // Read by the report's beforePrint handler when the page frame is filled, which happens after
    // this method has returned.
    m_codigoEmpresa = f.codigoEmpresa;
    openStatement(Q_RelMapaProd);
}

// Fits the statement to the filters in two steps: first the blocks, then the parameters. It takes
// all its input from m_filters, the three flags and m_valores, so those must be current before
// either query opens.
void MapaProducao::Q_RelMapaProdBeforeOpen(Query& query)
{
    const MapFilters& f = m_filters;
    // Start with all optional blocks off, then turn on those in use, so the result depends only on
    // the current filters.
    AtivaBlocosSQL(query, kOptionalBlocks, false);
    // A blank line code counts as "0", which keeps the LINHA block off.
    const QString linha = f.numLinha.trimmed().isEmpty() ? QStringLiteral("0") : f.numLinha.trimmed();
    const std::pair<const char*, bool> blocks[] = {
        {"NRO_LOTE", f.numLote != 0},
        {"TABELA", f.numOrdem != 0},
        {"GRUPO", f.numGrupo != 0},
        {"FAMILIA", f.numFamilia != 0},
        {"FAMILIA_REND", f.numFamiliaRend != 0},
        {"LINHA", linha != QStringLiteral("0")},
        {"LINHA_PRODUCAO", vUtilizaFiltroLinhaProd > 0},
        {"LINHA_PRODUCAO_NAO", vUtilizaFiltroLinhaProdNao > 0},
        {"INSP_CODIGO_NAO", vUtilizaFiltroGrupoSIFNao > 0},
    };
    for (const auto& [block, active] : blocks)
        if (active)
            AtivaBlocosSQL(query, {QString::fromLatin1(block)}, true);

    // A block that is on has its parameter bound, whatever its value: a
    // negative code finds nothing rather than failing the run.
    const auto bind = [&query](const char* name, const QVariant& value) { bindIfPresent(query, name, value); };
    // After the blocks are switched, because bindIfPresent skips a parameter the statement does
    // not hold at that moment.
    bind("P_NUMERO_LOTE", f.numLote);
    bind("ID_TABELA_PCP", f.numOrdem);
    bind("CODIGO_GRUPO", f.numGrupo);
    bind("CODIGO_FAMILIA", f.numFamilia);
    bind("CODIGO_FAMILIA_REND", f.numFamiliaRend);
    // A code that reads as a number is bound in its shortest form, so "012" goes as "12"; any
    // other text is bound as typed.
    const std::optional<double> linhaNumber = lineNumber(linha);
    bind("CODIGO_LINHA", linhaNumber ? shortestNumber(*linhaNumber) : linha);
    // The statement has these three only when its lists are bound, that is, after
    // withBoundValueLists.
    bind("VALORES_1", m_valores[0]);
    bind("VALORES_2", m_valores[1]);
    bind("VALORES_3", m_valores[2]);
}

// Places the items once, from the constructor. The names given here are those prepare looks up to
// fill, show or hide them, so they have to stay the same in both.
void MapaProducao::buildLayout()
{
    const double width = ppRelMapaProd.printableRect().width();
    Band& header = ppRelMapaProd.pageHeader;
    const double frameBottom = buildPageFrame(ppRelMapaProd, m_frame);

    // Returns a reference to the item in the header, so that alignment and weight can be changed
    // after it is added.
    const auto italic = [&header](const char* name, const QRectF& mm, const QString& text) -> Label& {
        auto& label = header.add<Label>(QString::fromLatin1(name), mm, text);
        label.font.italic = true;
        return label;
    };
    // Right-hand column: the supplement's source, the exclusion box and the
    // leftover check box.
    const double left = 118;
    auto& producao = italic("ppLabelProducao", QRectF(left, 30.0, 20, 3.5), QStringLiteral("Produção: "));
    producao.alignment = Qt::AlignRight;
    italic("ppProducaoAuto", QRectF(left + 21, 30.0, 40, 3.5), QStringLiteral("Automática"));

    // The box spans 35.0 to 49.5 mm and holds the title and two rows, the last of which ends at
    // 47.5.
    header.add<Shape>(QStringLiteral("ppShape1"), QRectF(left, 35.0, width - left, 14.5));
    auto& naoListar = italic("ppNaoListar", QRectF(left + 1.5, 35.6, 30, 3.5), QStringLiteral("Não Listar: "));
    naoListar.font.bold = true;
    auto& grupoN1 = italic("ppGrupoN1", QRectF(left + 1.5, 39.8, 18, 3.5), QStringLiteral("Grupo SIF:"));
    grupoN1.alignment = Qt::AlignRight;
    // Empty until prepare writes the excluded groups into it.
    italic("ppGrupoN2", QRectF(left + 21, 39.8, width - left - 22, 3.5), QString());
    auto& linhaN1 = italic("ppLinhaN1", QRectF(left + 1.5, 44.0, 18, 3.5), QStringLiteral("Linha:"));
    linhaN1.alignment = Qt::AlignRight;
    italic("ppLinhaN2", QRectF(left + 21, 44.0, width - left - 22, 3.5), QString());

    auto& sobras = header.add<CheckBox>(QStringLiteral("ckVisualisarSobrasProducao"), QRectF(left, 52.0, 40, 3.5),
                                        QStringLiteral("Visualizar Sobras"));
    sobras.font.italic = true;

    // The headings start below the frame, and never above 61 mm, which keeps them clear of the
    // check box that ends at 55.5.
    const double top = std::max(frameBottom, 61.0);
    // A copy with the weight added serves both headings and detail fields, so the two stay
    // aligned.
    std::vector<MapColumn> headed = kColumns;
    headed.push_back(kWeight);
    header.height = addColumnHeadings(header, top, width, headed);
    // Added by hand and not through addColumnHeadings, because it needs a name by which prepare
    // can hide it.
    auto& lblSobra = header.add<Label>(QStringLiteral("lblSobra"), QRectF(kLeftover.left, top, kLeftover.width, 3.5),
                                       QString::fromUtf8(kLeftover.heading));
    lblSobra.font.bold = true;
    lblSobra.alignment = Qt::AlignRight;

    ppRelMapaProd.detail.height = 4.2;
    // The SIF group's description wraps and the line grows with it.
    addDetailFields(ppRelMapaProd.detail, headed, QStringLiteral("DESC_SIF"), QStringLiteral("QUANTIDADE"));
    // Uses the same left edge and width as its heading and its total, so the figures line up;
    // right-aligned like them.
    auto& sobra = ppRelMapaProd.detail.add<DataText>(
        QStringLiteral("ppDBSobra"), QRectF(kLeftover.left, 0.2, kLeftover.width, 3.5), QString::fromLatin1(kLeftover.field));
    sobra.alignment = Qt::AlignRight;
    sobra.displayFormat = kWeightFormat;

    addWeightTotal(ppRelMapaProd.summary, kWeight);
    // Sums PESO_SOBRA in the summary band, beside the weight's total, and is hidden together with
    // the column.
    auto& sobraTotal = ppRelMapaProd.summary.add<SumField>(QStringLiteral("ppDBCalcSobra2"),
                                                           QRectF(kLeftover.left, 1, kLeftover.width, 3.5),
                                                           QString::fromLatin1(kLeftover.field));
    sobraTotal.alignment = Qt::AlignRight;
    sobraTotal.font.bold = true;
    sobraTotal.displayFormat = kWeightFormat;
}

} // namespace pcp063
