// pcp063: the SIGSIF maps without a window. It runs the map steps of the
// form (statements, filters, layouts) and writes PDF, xlsx or CSV files.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <set>

#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "audit/CadeiaEnvios.h"
#include "audit/ComparacaoEnvio.h"
#include "audit/ConferenciaDias.h"
#include "audit/DiasPlanta.h"
#include "audit/MapasEnviados.h"
#include "audit/PrazoEnvio.h"
#include "audit/RelatorioComparacaoEnvio.h"
#include "audit/RelatorioConferenciaDias.h"
#include "audit/RelatorioRevisaoMes.h"
#include "audit/RevisaoMes.h"
#include "audit/SorteioDias.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/PrintableText.h"
#include "db/Query.h"
#include "db/StatementWait.h"
#include "db/ValueText.h"
#include "deploy/AdminSession.h"
#include "deploy/ModuleVersion.h"
#include "driver/MapOutputs.h"
#include "driver/MapRun.h"
#include "driver/OutputFiles.h"
#include "driver/ReportFiles.h"
#include "maps/Cobertura.h"
#include "maps/MapLookups.h"
#include "maps/MapStep.h"
#include "maps/MapSteps.h"
#include "maps/ReconciliacaoEstoque.h"
#include "maps/RelatorioCobertura.h"
#include "report/DisplayFormat.h"
#include "report/Report.h"
#include "report/UnfinishedFiles.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/ConnectionSettings.h"
#include "tools/cli/DatabaseTasks.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/OptionDocs.h"
#include "tools/cli/PageProgress.h"
#include "tools/cli/Quantities.h"
#include "tools/cli/RecordsOnPrimary.h"
#include "tools/cli/TextTable.h"
#include "ui/TDataModule_Library.h"

using namespace pcp063;
using namespace pcp063::cli;

namespace {

// A choice the database refuses: an unknown company, line or code.
struct Refusal {
    // Printed as it stands by main, which then ends with kRefused.
    QString message;
};

bool g_quiet = false;
// Records of maps sent being made, not committed yet.
std::atomic<bool> g_recording{false};
// The count of pages written, on a terminal.
PageProgress* g_pages = nullptr;

// The tool's messages keep their own line breaks; what the database's
// values in them hold that would act on the terminal is written out.
void say(const QString& line)
{
    if (g_pages)
        g_pages->clear();
    std::fprintf(stderr, "pcp063: %s\n", printableLines(line).toLocal8Bit().constData());
    std::fflush(stderr);
}

// Standard output, the same way (on a terminal shared with the count of
// pages, after clearing it).
void print(const QString& text)
{
    if (g_pages)
        g_pages->clear();
    std::fputs(printableLines(text).toUtf8().constData(), stdout);
}

// One line of standard output, whatever line breaks its values hold.
void printLine(const QString& line)
{
    print(printableText(line) + u'\n');
}

// For lines that a quiet run can do without; anything the user must see goes to say() instead.
void progress(const QString& line)
{
    if (!g_quiet)
        say(line);
}

void pagePainted(int page)
{
    if (g_pages)
        g_pages->painting(page);
}

void pagesWritten(int pages)
{
    if (g_pages)
        g_pages->add(pages);
}

// The maps as the driver lists them: name for --map, and title.
std::vector<MapName> mapNames()
{
    std::vector<MapName> names;
    for (const auto& step : makeMapSteps())
        names.emplace_back(step->name(), step->report().printerDocumentName);
    return names;
}

// A map's one name in the tool's lines: the title its report prints (a
// name the tool does not know, as a record of another release may hold,
// as it stands).
QString mapTitle(const QString& name)
{
    static const std::map<QString, QString> titles = [] {
        std::map<QString, QString> byName;
        for (const auto& [map, title] : mapNames())
            byName[map] = title;
        return byName;
    }();
    const auto found = titles.find(name);
    return found == titles.end() ? name : found->second;
}


// A progress line while a long statement runs.
class ProgressWait : public StatementWait {
public:
    QString what;
    bool keepWaiting(std::chrono::milliseconds elapsed) override
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
        if (seconds >= 2 && seconds >= m_nextReport) {
            progress(QStringLiteral("%1: aguardando o banco (%2 s)").arg(what).arg(seconds));
            m_nextReport = seconds + 5;
        }
        return true;
    }
    void finished() override { m_nextReport = 0; }

private:
    long long m_nextReport = 0;
};

// Starts from the module's design parameters and replaces just the server and company entries, so
// the other entries keep their values. The parameters must be set before the database is opened,
// and an error from open() is left to run(), which turns it into kNoDatabase.
void connect(TDataModule_Library& module, const CliOptions& options)
{
    QStringList params = TDataModule_Library::designParams();
    for (QString& param : params) {
        // With no database given, the design's own server entry stays in place.
        if (param.startsWith(QStringLiteral("SERVER NAME=")) && !options.database.isEmpty())
            param = QStringLiteral("SERVER NAME=") + options.database;
        // The session's company is the map's, so the logo is the map's.
        if (param.startsWith(QStringLiteral("DEFAULT COMPANY=")))
            param = QStringLiteral("DEFAULT COMPANY=%1").arg(options.company);
    }
    module.Database1.setParams(params);
    module.Database1.open();
}

// The name of `company` as the form shows it; Refusal when the login may
// not see it.
QString visibleCompany(int company)
{
    Query empresas;
    empresas.setSqlText(QString::fromUtf8(kEmpresaSql));
    empresas.open();
    for (empresas.first(); !empresas.eof(); empresas.next())
        if (empresas.field(QStringLiteral("codigo_empresa")).asFloat() == company)
            return empresas.field(QStringLiteral("razao_social")).asString();
    throw Refusal{QStringLiteral("a empresa %1 não existe ou não é uma que você pode ver").arg(company)};
}

// The filters as the form would hold them after the user typed the codes:
// the company and line from the lists the form offers, the captions from
// the same look-ups.
MapFilters resolveFilters(const CliOptions& options)
{
    MapFilters f = options.filters;
    f.dataInicial = options.from;
    f.dataFinal = options.to;

    f.razaoSocial = visibleCompany(options.company);
    f.codigoEmpresa = options.company;

    Query linhas;
    linhas.setSqlText(QString::fromUtf8(kLinhaSql));
    linhas.param(QStringLiteral("codigo_empresa")).setFloat(f.codigoEmpresa);
    linhas.open();
    bool lineFound = false;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        if (linhas.field(QStringLiteral("id_linha_producao")).asFloat() == options.line) {
            f.idLinhaProducao = options.line;
            f.linhaProducao = linhas.field(QStringLiteral("descricao")).asString();
            lineFound = true;
        }
    }
    if (!lineFound)
        throw Refusal{QStringLiteral("a linha %1 não é uma linha de abate da empresa %2 em que você trabalha")
                          .arg(options.line)
                          .arg(options.company)};

    f.numCategoria = options.category;
    if (options.category != 0) {
        const QVariant name = nomeCategoriaSif(options.category);
        if (name.isNull())
            throw Refusal{QStringLiteral("a categoria SIF %1 não existe").arg(options.category)};
        f.lbCategoria = name.toString();
    }
    f.numSIF = options.sifGroup;
    if (options.sifGroup != 0) {
        const QVariant name = nomeGrupoSif(options.sifGroup);
        if (name.isNull())
            throw Refusal{QStringLiteral("o grupo SIF %1 não existe").arg(options.sifGroup)};
        f.lbGrupoSIF = name.toString();
    }
    // A destination is a state's abbreviation (state sales) or a country's
    // number (international sales).
    const QString destination = f.destino.trimmed();
    if (!destination.isEmpty()) {
        const QVariant name = isCountryNumber(destination) ? nomePais(destination) : nomeEstado(destination);
        if (name.isNull())
            throw Refusal{QStringLiteral("o destino %1 não é um estado nem um país").arg(destination)};
        f.lbDestino = name.toString();
    }
    // The production filters' captions, as the form's look-ups write them.
    const auto caption = [](double code, const QVariant& name, const QString& what) {
        if (name.isNull())
            throw Refusal{QStringLiteral("%1 %2 não existe").arg(what, shortestNumber(code))};
        return name.toString();
    };
    if (f.numLote != 0)
        f.lbLote = caption(f.numLote, nomeLote(f.codigoEmpresa, f.numLote), QStringLiteral("o lote"));
    if (f.numFamilia != 0)
        f.lbFamilia = caption(f.numFamilia, nomeFamilia(f.numFamilia), QStringLiteral("a família"));
    if (f.numFamiliaRend != 0)
        f.lbFamiliaRend =
            caption(f.numFamiliaRend, nomeFamiliaRendimento(f.numFamiliaRend), QStringLiteral("a família de rendimento"));
    if (f.numGrupo != 0)
        f.lbGrupo = caption(f.numGrupo, nomeGrupo(f.numFamilia, f.numGrupo), QStringLiteral("o grupo"));
    if (f.numOrdem != 0)
        f.lbOrdem = caption(f.numOrdem, nomeOrdemPcp(f.numOrdem), QStringLiteral("a ordem do PCP"));
    return f;
}

// A map's own warnings go to standard error, under its name.
void warnOnStandardError(MapStep& step)
{
    step.warn = [title = step.report().printerDocumentName](const QString& text) { say(title + QStringLiteral(": ") + text); };
}

// Where a report of the run goes: its PDF the one file --pdf names, its
// tables (`withTables`) CSV files in the folder --csv names and sheets of
// the workbook.
std::unique_ptr<ReportWriter> reportWriter(const CliOptions& options, bool withTables = true)
{
    ReportFiles files{options.pdf, false, QString(), true, QString()};
    if (withTables) {
        files.csv = options.csv;
        files.xlsx = options.xlsx;
    }
    auto writer = std::make_unique<ReportWriter>(std::move(files), progress);
    writer->pagePainted = pagePainted;
    writer->pagesWritten = pagesWritten;
    return writer;
}

// A report's files, all of them, as the options name them.
void writeReport(const CliOptions& options, const ReportContent& content)
{
    const std::unique_ptr<ReportWriter> writer = reportWriter(options, !content.tables.empty());
    writer->write(content);
    writer->close();
}

// The stock reconciliation: the stock map's sources prepared, a summary per
// category and SIF group on standard output, the rows in CSV files (a
// folder) and in a workbook of two sheets.
int reconcile(const std::vector<std::unique_ptr<MapStep>>& steps, const MapFilters& filters,
              const CliOptions& options, ProgressWait& wait)
{
    const MapStep* const stock = nettingMap(steps);
    const std::vector<MapStep*> sources = stock ? stock->inputs() : std::vector<MapStep*>();
    for (MapStep* source : sources)
        warnOnStandardError(*source);
    ReconciliacaoEstoque reconciliacao(sources);
    const QString title = reconciliacao.ppConciliacaoEstoque.printerDocumentName;
    wait.what = title;
    reconciliacao.prepare(filters);
    if (reconciliacao.Q_Reconciliacao.recordCount() == 0) {
        say(reconciliacao.emptyMessage());
        return kEmptyMap;
    }

    Query& pairs = reconciliacao.Q_Reconciliacao;
    const char* const columns[] = {"PRODUCAO", "RECEBIMENTOS", "VENDAS", "SALDO", "PESO_CORTADO", "PESO_NO_MAPA"};
    TextTable table({QStringLiteral("categoria"), QStringLiteral("grupo SIF"), QStringLiteral("produção (kg)"),
                     QStringLiteral("recebimentos (kg)"), QStringLiteral("vendas (kg)"), QStringLiteral("saldo (kg)"),
                     QStringLiteral("cortado (kg)"), QStringLiteral("no mapa (kg)"), QStringLiteral("datas cortadas")},
                    {false, true, true, true, true, true, true, true, true});
    std::vector<double> totals(std::size(columns), 0);
    for (pairs.first(); !pairs.eof(); pairs.next()) {
        QStringList cells = {printableText(pairs.field(QStringLiteral("ID_CATEGORIA_SIF")).asString()),
                             printableText(pairs.field(QStringLiteral("CODIGO_INSPECAO")).asString())};
        for (std::size_t c = 0; c < std::size(columns); ++c) {
            const double kilograms = pairs.field(QString::fromLatin1(columns[c])).asFloat();
            cells << kilogramsNumber(kilograms);
            totals[c] += kilograms;
        }
        cells << printableText(pairs.field(QStringLiteral("DATAS_CORTADAS")).asString());
        table.add(cells);
    }
    QStringList total = {QStringLiteral("total"), QString()};
    for (const double value : totals)
        total << kilogramsNumber(value);
    table.add(total);
    print(table.text());

    writeReport(options, {title, QString(), &reconciliacao.ppConciliacaoEstoque, std::nullopt,
                          {{QStringLiteral("reconciliacao"), &pairs, nullptr, {}},
                           {QStringLiteral("cortes"), &reconciliacao.Q_Cortes, nullptr, {}}}});
    return kOk;
}

// The coverage accounts of the requested maps: a line per map on standard
// output, the rows in CSV files (a folder) and one workbook of a sheet per
// map. kLeftOut when anything but the user's filters kept kilograms off.
int coverage(const std::vector<std::unique_ptr<MapStep>>& steps, const std::set<const MapStep*>& requested,
             const MapFilters& filters, const CliOptions& options, ProgressWait& wait)
{
    const std::unique_ptr<ReportWriter> files = reportWriter(options);
    std::unique_ptr<RelatorioCobertura> report;
    if (!options.pdf.isEmpty()) {
        report = std::make_unique<RelatorioCobertura>();
        report->start(filters);
    }
    bool fault = false;
    for (const auto& step : steps) {
        if (!requested.count(step.get()))
            continue;
        warnOnStandardError(*step);
        const QString title = step->report().printerDocumentName;
        wait.what = title;
        Query rows;
        CoverageAccount account;
        if (!coverageAccount(*step, filters, rows, account)) {
            say(QStringLiteral("%1: sem conta de cobertura própria").arg(title));
            continue;
        }
        QString line = QStringLiteral("%1: origem %2, no mapa %3, diferença %4")
                           .arg(title, kilogramsText(account.source), kilogramsText(account.shown),
                                kilogramsText(account.source - account.shown));
        if (account.countsHeads)
            line += QStringLiteral(", %1 na origem, %2 no mapa")
                        .arg(headsText(account.sourceHeads),
                             headsText(account.shownHeads));
        QStringList reasons;
        for (const CoverageReason& reason : account.reasons) {
            QString text = QStringLiteral("%1 %2 em %3").arg(reason.motivo, kilogramsText(reason.grams), rowsText(reason.rows));
            if (reason.rule)
                text += QStringLiteral(", regra do próprio mapa");
            reasons << text;
        }
        if (account.unexplained() != 0 || account.unexplainedHeads() != 0)
            reasons << QStringLiteral("SEM EXPLICAÇÃO %1, %2")
                           .arg(kilogramsText(account.unexplained()),
                                headsText(account.unexplainedHeads()));
        if (!reasons.isEmpty())
            line += QStringLiteral(" (") + reasons.join(QStringLiteral("; ")) + u')';
        printLine(line);
        fault = fault || account.leftOutByFault() != 0 || account.unexplained() != 0 || account.unexplainedHeads() != 0;
        files->write({title, step->name(), nullptr, std::nullopt, {{step->name(), &rows, nullptr, {}}}});
        if (report)
            report->add(step->report().printerDocumentName, account, rows);
    }
    if (report && !report->accounts().empty())
        files->write({report->ppCoberturaMapas.printerDocumentName, QString(), &report->ppCoberturaMapas, std::nullopt, {}});
    files->close();
    return fault ? kLeftOut : kOk;
}

// Walks the steps, not the set, because the set is sorted by address: the names come out in the
// steps' order and do not vary from run to run.
QStringList chosenNames(const std::vector<std::unique_ptr<MapStep>>& steps, const std::set<const MapStep*>& chosen)
{
    QStringList names;
    for (const auto& step : steps)
        if (chosen.count(step.get()))
            names << step->name();
    return names;
}

// Every step, its warnings on standard error once each: the review and
// the check may prepare a map more than once.
std::vector<MapStep*> pointers(const std::vector<std::unique_ptr<MapStep>>& steps)
{
    auto said = std::make_shared<std::set<QString>>();
    std::vector<MapStep*> all;
    for (const auto& step : steps) {
        step->warn = [said, name = step->name()](const QString& text) {
            const QString line = mapTitle(name) + QStringLiteral(": ") + text;
            if (said->insert(line).second)
                say(line);
        };
        all.push_back(step.get());
    }
    return all;
}

// Each row and total of a checked map that does not tie, a line each under
// the map's (the first ones: the report has them all).
void printUntied(const CheckedMap& map)
{
    constexpr int kShown = 20;
    int shown = 0;
    for (const CheckedRow& row : map.rows) {
        if (row.ties() || shown++ >= kShown)
            continue;
        if (row.printed.isEmpty())
            printLine(QStringLiteral("  documentos sem linha no mapa: ") + row.recounted);
        else if (row.recounted.isEmpty())
            printLine(QStringLiteral("  linha do mapa sem documentos: ") + row.printed);
        else
            printLine(QStringLiteral("  linha que não confere: ") + rowDifferences(row));
    }
    for (const CheckedTotal& total : map.totals)
        if (!total.ties() && shown++ < kShown)
            printLine(QStringLiteral("  ") + totalTie(total));
    if (shown > kShown)
        printLine(QStringLiteral("  e mais %1 no relatório").arg(countText(shown - kShown)));
}

// The day check: the days (and the seed of a draw) and a line per
// map on standard output, the report, the rows as CSV and a sheet.
// kRowsDoNotTie when a row does not tie with its documents; more days to
// draw than have documents is a bad command line.
int checkDays(const std::vector<std::unique_ptr<MapStep>>& steps, const std::set<const MapStep*>& chosen,
              const MapFilters& filters, const CliOptions& options)
{
    DayChoice choice;
    choice.days = options.auditDays;
    qint64 seed = -1;
    if (options.sampleDays > 0) {
        seed = options.seed >= 0 ? options.seed : static_cast<qint64>(newSeed());
        choice.count = options.sampleDays;
        choice.seed = static_cast<quint64>(seed);
    }
    ConferenciaDias check;
    check.progress = [](const QString& step, int, int) { progress(mapTitle(step)); };
    try {
        check.run(pointers(steps), chosenNames(steps, chosen), filters, choice);
    } catch (const DayChoiceError& e) {
        throw UsageError{QStringLiteral("--sample-days: ") + e.message()};
    }
    if (seed >= 0) {
        QStringList drawn;
        for (const QDate& day : check.days())
            drawn << day.toString(Qt::ISODate);
        printLine(QStringLiteral("dias sorteados com --seed %1 entre %2 dias com documentos: %3")
                      .arg(seed)
                      .arg(countText(static_cast<qint64>(check.daysWithDocuments().size())), drawn.join(u',')));
    }
    for (const CheckedMap& map : check.results()) {
        std::size_t documents = 0;
        for (const CheckedRow& row : map.rows)
            documents += row.documents.size();
        const bool totals = !map.totals.empty();
        QString line = QStringLiteral("%1: %2%3 de todos os dias, %4 listados, %5")
                           .arg(mapTitle(map.map), rowsText(static_cast<qint64>(map.rows.size())),
                                totals ? QStringLiteral(" e ") + countedText(static_cast<qint64>(map.totals.size()),
                                                                            QStringLiteral("total"), QStringLiteral("totais"))
                                       : QString(),
                                countedText(static_cast<qint64>(documents + map.leftOut.size()),
                                            QStringLiteral("documento"), QStringLiteral("documentos")),
                                map.findings() > 0 ? dayCheckFindings(map.rowFindings(), map.totalFindings())
                                : totals           ? QStringLiteral("todas as linhas e todos os totais conferem")
                                                   : QStringLiteral("todas as linhas conferem"));
        if (!map.disagreements.empty())
            line += map.disagreements.size() == 1
                        ? QStringLiteral("; 1 registro da planta discorda de outro")
                        : QStringLiteral("; %1 registros da planta discordam de outros")
                              .arg(countText(static_cast<qint64>(map.disagreements.size())));
        printLine(line);
        printUntied(map);
    }
    printLine(dayCheckVerdict(check));
    RelatorioConferenciaDias report;
    report.fill(check, filters, seed);
    writeReport(options, {report.ppConferenciaDias.printerDocumentName, QString(), &report.ppConferenciaDias,
                          std::nullopt, {{QStringLiteral("conferencia-dias"), nullptr, &report.rows(), {}}}});
    return check.findings() > 0 ? kRowsDoNotTie : kOk;
}

// The month's review: its findings on standard output, the report with
// --pdf, then the verdict and, last, the maps' due date: the job's result,
// on standard output whatever -q says. kReviewFindings when there are any.
int reviewMonth(const std::vector<std::unique_ptr<MapStep>>& steps, const std::set<const MapStep*>& chosen,
                const MapFilters& filters, const CliOptions& options)
{
    RevisaoMes review;
    review.run(pointers(steps), chosenNames(steps, chosen), filters);
    for (const ReviewFinding& finding : review.findings()) {
        QString line = QStringLiteral("%1%2 %3: %4: %5 (%6)\n")
                           .arg(finding.informative() ? QStringLiteral("nota: ") : QString(),
                                finding.day.toString(Qt::ISODate), printableText(mapTitle(finding.map)),
                                findingKindName(finding.kind), printableText(finding.text), findingFigure(finding));
        for (const QString& document : listedDocuments(finding))
            line += QStringLiteral("    ") + printableText(document) + u'\n';
        print(line);
    }
    for (const DailySeries& series : review.series())
        if (!series.notJudged.isEmpty())
            printLine(QStringLiteral("nota: %1 (%2): %3").arg(mapTitle(series.map), series.measure, series.notJudged));
    if (!options.pdf.isEmpty()) {
        RelatorioRevisaoMes report;
        report.fill(review, filters);
        writeReport(options, {report.ppRevisaoMes.printerDocumentName, QString(), &report.ppRevisaoMes, std::nullopt, {}});
    }
    printLine(reviewRulesLine(review));
    printLine(reviewVerdict(review));
    printLine(dueDateLine(filters.dataFinal, review.calendar()));
    return review.flaggedCount() == 0 ? kOk : kReviewFindings;
}

// The maps written in this run recorded as sent, all or none, each with
// the digest of its PDF when one was written, then sealed.
void recordMapsSent(const std::vector<std::pair<MapStep*, QString>>& written, const MapFilters& filters,
                    const CliOptions& options, const RecordsOnPrimary& onPrimary)
{
    // A map that prints what its latest record holds is recorded already.
    std::map<QString, SentRecord> latest;
    if (!options.recordAgain) {
        SentChain chain;
        for (SentRecord& record : latestSentRecords(filters.codigoEmpresa, filters.dataInicial, filters.dataFinal, chain))
            latest[record.map] = std::move(record);
    }
    std::vector<MapStep*> steps;
    std::vector<SendingFacts> facts;
    std::map<const MapStep*, QString> pdfs;
    for (const auto& [step, pdf] : written) {
        if (const auto found = latest.find(step->name());
            found != latest.end() && found->second.rowsDigest == rowsDigest(capturedRows(step->exportDataSet()).rows)) {
            say(QStringLiteral("%1: as suas linhas são as do registro número %2 (%3): não registrado de novo; "
                               "--record-again registra mesmo assim")
                    .arg(step->report().printerDocumentName)
                    .arg(found->second.number)
                    .arg(sentWhen(found->second)));
            continue;
        }
        steps.push_back(step);
        facts.push_back({options.note, onPrimary.replayedAt});
        if (!pdf.isEmpty())
            pdfs[step] = pdf;
    }
    // The PDF kept with a record is written again once its number is held,
    // as an archival PDF that names the record, where no other login can
    // change it before its digest is taken; it takes its name once the
    // records committed, so no PDF names a record that was never made.
    StagedFiles kept;
    KeptPdfWriter keepPdf;
    if (!pdfs.empty())
        keepPdf = [&pdfs, &kept](MapStep& step, const SentRecord& record) {
            const auto pdf = pdfs.find(&step);
            if (pdf == pdfs.end())
                return QString();
            const QString staged = kept.stage(pdf->second);
            printToPdf(step.report(), staged, keptPdfProperties(record));
            const QString digest = fileDigest(staged);
            if (digest.isEmpty())
                throw Error(QStringLiteral("não foi possível ler de novo %1 para guardar o seu resumo com o registro").arg(staged));
            return digest;
        };
    if (steps.empty())
        return;
    g_recording = true;
    const std::vector<SentRecord> records =
        onPrimary.primary ? recordSentMaps(steps, filters, facts, keepPdf, onPrimary.primary->databaseName())
                          : recordSentMaps(steps, filters, facts, keepPdf);
    g_recording = false;
    kept.commit();
    bool late = false;
    QDate due;
    for (const SentRecord& record : records) {
        say(QStringLiteral("%1: registrado como enviado (registro número %2, %3, SHA-256 %4)%5")
                .arg(mapTitle(record.map))
                .arg(record.number)
                .arg(rowsText(record.rowCount))
                .arg(record.rowsDigest, record.sealedAt.isValid()
                                            ? QString()
                                            : QStringLiteral("; ainda não selado: a transação do anfitrião o segura")));
        late = late || record.late;
        due = record.dueDate;
    }
    if (late)
        say(QStringLiteral("registrado depois do prazo dos mapas (%1): os registros o dizem").arg(due.toString(Qt::ISODate)));
    else
        progress(dueDateLine(filters.dataFinal, plantCalendar(filters.codigoEmpresa)));
}

// The chain's head on standard output, for a person to keep and hold
// against a later listing, and each fault of the records; true when the
// records hold.
bool reportChain(double company, const QStringList& problems, const SentChain& chain)
{
    printLine(chainHeadLine(company, chain));
    for (const QString& problem : problems)
        say(QStringLiteral("registros da empresa %1: %2").arg(company).arg(problem));
    return problems.isEmpty();
}

// A time the database set, in the session's time zone.
QString databaseTime(const QDateTime& at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The listing of records: a header, then a row per record.
TextTable sentTable()
{
    return TextTable({QStringLiteral("nº"), QStringLiteral("período"), QStringLiteral("mapa"), QStringLiteral("selado em"),
                      QStringLiteral("login"), QStringLiteral("linhas"), QStringLiteral("resumo das linhas"),
                      QStringLiteral("atraso"), QStringLiteral("nota")},
                     {true, false, false, false, false, true, false, false, false});
}

QStringList sentCells(const SentRecord& record)
{
    return {QString::number(record.number),
            record.from.toString(Qt::ISODate) + QStringLiteral("..") + record.to.toString(Qt::ISODate),
            printableText(mapTitle(record.map)),
            record.sealedAt.isValid() ? databaseTime(record.sealedAt)
                                      : QStringLiteral("não selado (escrito %1)").arg(databaseTime(record.recordedAt)),
            printableText(record.login),
            countText(record.rowCount),
            QStringLiteral("sha256:") + record.rowsDigest,
            record.late ? QStringLiteral("depois do prazo %1").arg(record.dueDate.toString(Qt::ISODate)) : QString(),
            printableText(record.note)};
}

// The company's records of maps sent in the order they were made, in
// columns, and the chain's head; kSentRecordsBroken when the chain does
// not hold.
int listSent(const CliOptions& options)
{
    visibleCompany(options.company);
    QStringList maps = options.maps;
    maps.removeAll(QStringLiteral("all"));
    TextTable table = sentTable();
    const SentChain chain = readSentChain(options.company, [&](const SentRecord& record) {
        if (!maps.isEmpty() && !maps.contains(record.map))
            return;
        if (options.from.isValid() && (record.from < options.from || record.to > options.to))
            return;
        table.add(sentCells(record));
    });
    if (table.empty())
        progress(QStringLiteral("nenhum mapa da empresa %1 está registrado como enviado%2")
                     .arg(options.company)
                     .arg(options.from.isValid() ? QStringLiteral(" nesse período") : QString()));
    else
        print(table.text());
    return reportChain(options.company, chain.breaks, chain) ? kOk : kSentRecordsBroken;
}

// The recorded maps of the period run again with their filters: what
// changed on standard output, the report with --pdf, its rows with --csv
// and --xlsx. kSentChanged when anything changed.
int compareSent(const std::vector<std::unique_ptr<MapStep>>& steps, const MapFilters& filters,
                const CliOptions& options)
{
    QStringList maps = options.maps;
    if (maps.contains(QStringLiteral("all")))
        maps.clear();
    ComparacaoEnvio comparison;
    comparison.progress = [](const QString& step, int, int) { progress(mapTitle(step) + QStringLiteral(": comparando")); };
    comparison.run(pointers(steps), filters.codigoEmpresa, filters.dataInicial, filters.dataFinal, maps);
    for (const MapComparison& map : comparison.results()) {
        QString out = QStringLiteral("%1: %2\n")
                          .arg(printableText(mapTitle(map.record.map)),
                               !map.compared   ? QStringLiteral("não comparado com o registro %1").arg(map.record.number)
                               : map.changed() ? (map.changes.size() == 1
                                                      ? QStringLiteral("1 linha mudou desde o registro %1")
                                                      : QStringLiteral("%1 linhas mudaram desde o registro %2")
                                                            .arg(countText(static_cast<qint64>(map.changes.size()))))
                                                     .arg(map.record.number)
                                               : QStringLiteral("sem mudança desde o registro %1").arg(map.record.number));
        if (!map.note.isEmpty())
            out += QStringLiteral("    nota: ") + printableText(map.note) + u'\n';
        for (const RowChange& change : map.changes) {
            const char* kind = change.kind == RowChange::Kind::Added     ? "incluída"
                               : change.kind == RowChange::Kind::Removed ? "excluída"
                                                                         : "alterada";
            QStringList values;
            for (const ChangedValue& value : change.values)
                values << printableText(QStringLiteral("%1 %2 -> %3").arg(value.column, value.sent, value.now));
            out += QStringLiteral("    %1 %2%3\n")
                       .arg(QString::fromUtf8(kind), printableText(change.labels),
                            values.isEmpty() ? QString() : QStringLiteral(": ") + values.join(QStringLiteral("; ")));
            for (const CheckedDocument& document : change.documents)
                out += QStringLiteral("        %1 %2 %3\n")
                           .arg(printableText(document.documento), document.dia.toString(Qt::ISODate),
                                printableText(document.detalhe));
        }
        print(out);
    }
    progress(comparisonVerdict(comparison));
    const bool recordsHold = reportChain(options.company, comparison.problems(), comparison.chain());
    RelatorioComparacaoEnvio report;
    report.fill(comparison, filters);
    writeReport(options, {report.ppComparacaoEnvio.printerDocumentName, QString(), &report.ppComparacaoEnvio,
                          std::nullopt, {{QStringLiteral("comparacao-envio"), nullptr, &report.rows(), {}}}});
    if (comparison.results().empty()) {
        say(QStringLiteral("nenhum mapa da empresa %1 está registrado como enviado de %2 a %3")
                .arg(options.company)
                .arg(filters.dataInicial.toString(Qt::ISODate), filters.dataFinal.toString(Qt::ISODate)));
        return recordsHold ? kEmptyMap : kSentRecordsBroken;
    }
    if (!recordsHold)
        return kSentRecordsBroken;
    return comparison.changedMaps().isEmpty() ? kOk : kSentChanged;
}

// A day of the plant's calendar as the listings name it.
QString plantDayName(const PlantDay& day)
{
    if (!day.ruleOff.isEmpty())
        return QStringLiteral("regra desligada: ") + day.ruleOff;
    return day.day.isValid() ? day.day.toString(Qt::ISODate) : day.movable + QStringLiteral(" (todo ano)");
}

// One line of the calendar's history: when, who, what, and the day as it
// was and as it became.
QString plantDayChangeLine(const PlantDayChange& change)
{
    const auto day = [](const PlantDay& d) { return plantDayName(d) + QStringLiteral("  ") + d.description; };
    QString what;
    switch (change.kind) {
    case PlantDayChange::Kind::Added:
        what = QStringLiteral("incluído  ") + day(change.after);
        break;
    case PlantDayChange::Kind::Changed:
        what = QStringLiteral("alterado  %1  ->  %2").arg(day(change.before), day(change.after));
        break;
    case PlantDayChange::Kind::Removed:
        what = QStringLiteral("excluído  ") + day(change.before);
        break;
    case PlantDayChange::Kind::Emptied:
        what = QStringLiteral("excluído com a tabela toda (TRUNCATE)  ") + day(change.before);
        break;
    }
    return QStringLiteral("%1  %2  %3").arg(databaseTime(change.at), change.by, what);
}

// The company's own days off: listed with who added each and when, their
// history, or one added.
int plantCalendarTask(const CliOptions& options)
{
    visibleCompany(options.company);
    if (!options.addPlantDay.isEmpty()) {
        if (!sessionCanWrite())
            throw Refusal{QStringLiteral("--add-plant-day grava o calendário da empresa: rode-o no servidor primário "
                                         "(esta sessão só lê: uma réplica, ou somente leitura)")};
        PlantDay day;
        if (options.addPlantDay == kCarnival || options.addPlantDay == kCorpusChristi)
            day.movable = options.addPlantDay;
        else
            day.day = QDate::fromString(options.addPlantDay, Qt::ISODate);
        day.description = options.note.trimmed();
        deploy::AdminSession admin(options.database);
        try {
            addPlantDay(admin, options.company, day);
        } catch (const DatabaseError& e) {
            if (e.sqlState() != QStringLiteral("23505"))
                throw;
            say(QStringLiteral("a empresa %1 já tem %2 no seu calendário").arg(options.company).arg(options.addPlantDay));
            return kFailed;
        }
        progress(QStringLiteral("%1 (%2) incluído no calendário da empresa %3").arg(options.addPlantDay, day.description).arg(options.company));
        return kOk;
    }
    if (options.plantDaysHistory) {
        for (const PlantDayChange& change : readPlantDayHistory(options.company))
            printLine(plantDayChangeLine(change));
        return kOk;
    }
    const auto days = readKeptPlantDays(options.company);
    if (days.empty()) {
        printLine(QStringLiteral("nenhum dia cadastrado"));
        return kOk;
    }
    TextTable table({QStringLiteral("dia"), QStringLiteral("descrição"), QStringLiteral("incluído por"),
                     QStringLiteral("incluído em")});
    for (const KeptPlantDay& kept : days)
        table.add({plantDayName(kept.day), printableText(kept.day.description), printableText(kept.addedBy),
                   databaseTime(kept.addedAt)});
    print(table.text());
    return kOk;
}

int run(const CliOptions& options)
{
    auto steps = makeMapSteps();
    QStringList known;
    for (const auto& step : steps)
        known << step->name();
    const bool all = options.maps.contains(QStringLiteral("all"));
    for (const QString& name : options.maps)
        if (!options.listSent && name != QStringLiteral("all") && !known.contains(name))
            throw UsageError{QStringLiteral("mapa desconhecido '%1' (um de %2, all)").arg(name, known.join(QStringLiteral(", ")))};
    auto requested = [&](const MapStep& step) { return all || options.maps.contains(step.name()); };
    QStringList distinct = options.maps;
    distinct.removeDuplicates();
    const bool folder = all || distinct.size() > 1;

    TDataModule_Library module(QString{});
    try {
        connect(module, options);
    } catch (const Error& e) {
        for (const QString& line : connectionFailureLines(e.message(), QProcessEnvironment::systemEnvironment(), options.database))
            say(line);
        return kNoDatabase;
    }
    if (const QString behind = deploy::moduleObjectsBehind(); !behind.isEmpty()) {
        say(behind);
        return kDatabaseUnfit;
    }
    // Maps read on a replica are recorded on its primary, and only while
    // the replica is near enough to it: known before any map runs.
    RecordsOnPrimary onPrimary;
    if (options.recordSent && !sessionCanWrite()) {
        onPrimary = openRecordsOnPrimary(options);
        if (!onPrimary.refusal.isEmpty())
            throw Refusal{onPrimary.refusal};
    }
    if (options.plantCalendarTask())
        return plantCalendarTask(options);
    if (options.listSent)
        return listSent(options);
    ProgressWait wait;
    setStatementWait(&wait);
    const MapFilters filters = resolveFilters(options);
    if (options.reconcile) {
        const int code = reconcile(steps, filters, options, wait);
        setStatementWait(nullptr);
        return code;
    }
    if (options.compareSent) {
        wait.what = QStringLiteral("comparação com o enviado");
        const int code = compareSent(steps, filters, options);
        setStatementWait(nullptr);
        return code;
    }
    if (options.coverage || options.dayCheck() || options.review) {
        std::set<const MapStep*> chosen;
        for (const auto& step : steps)
            if (requested(*step))
                chosen.insert(step.get());
        wait.what = options.coverage ? QStringLiteral("conta de cobertura")
                    : options.review ? QStringLiteral("revisão do mês")
                                     : QStringLiteral("conferência de dias");
        const int code = options.coverage ? coverage(steps, chosen, filters, options, wait)
                         : options.review ? reviewMonth(steps, chosen, filters, options)
                                          : checkDays(steps, chosen, filters, options);
        setStatementWait(nullptr);
        return code;
    }

    // Several maps share one workbook, a sheet per map in the form's order.
    // A map that a requested map reads (the stock map's sources) runs too,
    // and is written only when requested itself.
    std::vector<MapStep*> chosen;
    for (const auto& step : steps) {
        warnOnStandardError(*step);
        if (requested(*step))
            chosen.push_back(step.get());
    }
    FilesOutput files({options.pdf, options.csv, options.xlsx, folder}, say, progress);
    files.tellPages(pagePainted, pagesWritten);
    MapRun mapRun(steps);
    mapRun.preparing = [&wait](MapStep& step) { wait.what = step.report().printerDocumentName; };
    mapRun.prepared = [](MapStep& step, qint64 milliseconds) {
        progress(QStringLiteral("%1: %2 em %3 s")
                     .arg(step.report().printerDocumentName, rowsText(step.query().recordCount()),
                          formatFloat(QStringLiteral("0.0"), milliseconds / 1000.0)));
    };
    mapRun.run(chosen, filters, &files);
    files.close();
    if (options.recordSent)
        recordMapsSent(files.written(), filters, options, onPrimary);
    setStatementWait(nullptr);
    return files.anyEmpty() ? kEmptyMap : kOk;
}

} // namespace

namespace {

// An interrupt (Ctrl-C, a kill, a closed terminal) takes away what the run
// had begun and not finished, says so and ends with 128 and the signal's
// number; what was written whole stays, and a record not committed is
// rolled back by the server when the session goes. Only calls a signal
// handler may make.
void interrupted(int signal)
{
    const int removed = removeUnfinishedFiles();
    char line[160] = "pcp063: interrompido; arquivos inacabados removidos: ";
    std::size_t length = std::strlen(line);
    char digits[12];
    int count = 0;
    for (int n = removed; n > 0 || count == 0; n /= 10)
        digits[count++] = static_cast<char>('0' + n % 10);
    while (count > 0)
        line[length++] = digits[--count];
    const char* const tail = g_recording.load() ? "; nenhum mapa foi registrado como enviado\n" : "\n";
    std::memcpy(line + length, tail, std::strlen(tail));
    length += std::strlen(tail);
    if (PageProgress::lineOpen())
        [[maybe_unused]] const ssize_t ended = ::write(STDERR_FILENO, "\n", 1);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, length);
    ::_exit(128 + signal);
}

void takeInterrupts()
{
    struct sigaction action {};
    action.sa_handler = interrupted;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    takeInterrupts();
    // Reports are drawn with fonts, which need a GUI application, but the
    // tool never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run from cron or a root shell there is no runtime folder, and Qt would
    // say so on every run: a private one lives as long as the run.
    std::unique_ptr<QTemporaryDir> runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pcp063-runtime-XXXXXX"));
        if (runtimeFolder->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("pcp063"));
    std::unique_ptr<PageProgress> pages; // outlives the messages of every exit
    try {
        const CliOptions options = parseOptions(QGuiApplication::arguments().mid(1));
        if (options.help) {
            std::fputs(helpText(mapNames()).toUtf8().constData(), stdout);
            return kOk;
        }
        if (options.manualPage) {
            std::fputs(manualPage(mapNames(), QStringLiteral(PCP063_VERSION)).toUtf8().constData(), stdout);
            return kOk;
        }
        if (options.version) {
            std::puts("pcp063 " PCP063_VERSION);
            return kOk;
        }
        g_quiet = options.quiet;
        // Pages are counted on a terminal once a run has gone on for a while.
        pages = std::make_unique<PageProgress>(stderr, !options.quiet && standardErrorIsTerminal(), std::chrono::seconds(3));
        g_pages = pages.get();
        if (options.databaseTask != CliOptions::DatabaseTask::None)
            return runDatabaseTask(options, say);
        return run(options);
    } catch (const UsageError& e) {
        say(e.message);
        std::fputs("Tente 'pcp063 --help' para mais informações.\n", stderr);
        return kUsage;
    } catch (const Refusal& e) {
        say(e.message);
        return kRefused;
    } catch (const Abort&) {
        return kFailed;
    } catch (const std::exception& e) {
        say(QString::fromUtf8(e.what()));
        return kFailed;
    }
}
