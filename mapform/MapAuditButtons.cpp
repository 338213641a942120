#include "mapform/MapAuditButtons.h"

#include "audit/ComparacaoEnvio.h"
#include "audit/ConferenciaDias.h"
#include "audit/DiasConferenciaDialog.h"
#include "audit/DiasPlanta.h"
#include "audit/MapasEnviados.h"
#include "audit/PrazoEnvio.h"
#include "audit/RelatorioComparacaoEnvio.h"
#include "audit/RelatorioConferenciaDias.h"
#include "audit/RelatorioRevisaoMes.h"
#include "audit/RevisaoMes.h"
#include "db/ValueText.h"
#include "driver/MapRun.h"
#include "mapform/ScreenOutput.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "maps/MapSteps.h"
#include "maps/ReconciliacaoEstoque.h"
#include "maps/RelatorioCobertura.h"
#include "report/Report.h"
#include "ui/DialogService.h"

namespace pcp063 {

MapAuditButtons::MapAuditButtons(TF_RMapa_SIGSIF_PCP063& form)
    : m_form(form), m_warnings([&form](const QString& text) { form.warning(text); })
{
}

MapAuditButtons::~MapAuditButtons() = default;

// The stock reconciliation in the preview, from the stock map's sources
// with the form's filters; the stock map itself need not be chosen.
void MapAuditButtons::B_ConciliacaoEstoqueClick()
{
    if (!m_form.hasCompany())
        return;
    MapStep* const stock = nettingMap(m_form.steps());
    if (!stock)
        return;
    if (!m_reconciliacao)
        m_reconciliacao = std::make_unique<ReconciliacaoEstoque>(stock->inputs());
    {
        const WaitCursor wait;
        m_reconciliacao->prepare(m_form.filters());
    }
    if (m_reconciliacao->Q_Reconciliacao.recordCount() == 0) {
        m_form.warning(m_reconciliacao->emptyMessage());
        return;
    }
    showInPreview(&m_form, m_reconciliacao->ppConciliacaoEstoque);
}

// The coverage accounts of the chosen maps in the preview, with the form's
// filters, before the maps themselves are printed.
void MapAuditButtons::B_ContaCoberturaClick()
{
    if (!m_form.hasCompany())
        return;
    std::vector<MapStep*> chosen;
    for (const auto& step : m_form.steps())
        if (m_form.isSelected(*step))
            chosen.push_back(step.get());
    if (!m_cobertura)
        m_cobertura = std::make_unique<RelatorioCobertura>();
    bool any = false;
    {
        const WaitCursor wait;
        any = m_cobertura->prepare(chosen, m_form.filters());
    }
    if (!any) {
        m_form.warning(m_cobertura->emptyMessage());
        return;
    }
    showInPreview(&m_form, m_cobertura->ppCoberturaMapas);
}

std::vector<MapStep*> MapAuditButtons::auditSteps(QStringList& chosen)
{
    if (m_auditSteps.empty()) {
        m_auditSteps = makeMapSteps();
        // A map's warning once per check or review, not once per day.
        for (const auto& step : m_auditSteps)
            step->warn = [this](const QString& text) { m_warnings.warn(text); };
    }
    m_warnings.clear();
    std::vector<MapStep*> steps;
    for (const auto& step : m_auditSteps) {
        steps.push_back(step.get());
        if (checksDays(*step) && m_form.isSelected(*step))
            chosen << step->name();
    }
    return steps;
}

// The day check of the chosen maps in the preview: every day tied, the
// documents listed of the days the user picks or draws in the day dialog. The form stays closed to clicks
// while it runs, and a window tells how far it is and lets it be cancelled.
void MapAuditButtons::B_ConferenciaDiasClick()
{
    if (!m_form.hasCompany() || !m_form.hasPeriod())
        return;
    QStringList chosen;
    const std::vector<MapStep*> steps = auditSteps(chosen);
    if (chosen.isEmpty()) {
        m_form.warning(QStringLiteral("Conferência de Dias - Nenhum dos mapas escolhidos tem conferência de dias!"));
        return;
    }
    const MapFilters chosenFilters = m_form.filters();
    // The calendar shows the plant's days: its days off, and the Saturdays
    // worked by the documents of the maps chosen, with the form's filters.
    CalendarDays calendarDays;
    calendarDays.plantDays = readPlantDays(chosenFilters.codigoEmpresa);
    calendarDays.withDocuments = [&steps, &chosen, &chosenFilters](const QDate& from, const QDate& to) {
        MapFilters month = chosenFilters;
        month.dataInicial = from;
        month.dataFinal = to;
        return daysWithDocuments(steps, chosen, month);
    };
    DiasConferenciaDialog dialog(chosenFilters.dataInicial, chosenFilters.dataFinal, std::move(calendarDays), &m_form);
    if (dialogs().execModal(dialog) != QDialog::Accepted)
        return;
    const DayChoice choice = dialog.choice();
    if (!m_conferencia)
        m_conferencia = std::make_unique<RelatorioConferenciaDias>();
    ConferenciaDias check;
    try {
        const HeldWarnings held(m_warnings);
        const WorkInProgress work(&m_form, QStringLiteral("Conferência de Dias"));
        check.progress = [&work](const QString& step, int done, int total) { work.step(step, done, total); };
        check.run(steps, chosen, chosenFilters, choice);
    } catch (const DayChoiceError& e) {
        // Days that cannot be checked: said instead of the maps' warnings.
        m_form.warning(e.message());
        return;
    }
    m_conferencia->fill(check, chosenFilters, dialog.seed());
    showInPreview(&m_form, m_conferencia->ppConferenciaDias);
}

// The chosen maps of the period recorded as sent, each with every printed
// row. The maps run first (their warnings shown once they have), then the
// user confirms the company, the period and the maps, then all are
// recorded or none.
void MapAuditButtons::B_RegistrarEnvioClick()
{
    if (!m_form.hasCompany() || !m_form.hasPeriod())
        return;
    // A record is never changed: a period still running would be declared
    // before its last documents exist.
    if (const QDate last = m_form.filters().dataFinal; last >= QDate::currentDate()) {
        m_form.warning(QStringLiteral("Registrar Envio - O período termina em %1: um período é registrado como "
                                      "enviado depois de terminado.")
                           .arg(dayText(last)));
        return;
    }
    QStringList ignored;
    const std::vector<MapStep*> steps = auditSteps(ignored);
    std::vector<MapStep*> chosen;
    QStringList titles;
    for (MapStep* step : steps)
        if (m_form.isSelected(*step)) {
            chosen.push_back(step);
            titles << QStringLiteral("  • %1 (%2 linhas)").arg(step->report().printerDocumentName);
        }
    if (chosen.empty()) {
        m_form.warning(QStringLiteral("Registrar Envio - Nenhum mapa escolhido!"));
        return;
    }
    const MapFilters chosenFilters = m_form.filters();
    {
        const HeldWarnings held(m_warnings);
        const WorkInProgress work(&m_form, QStringLiteral("Registrar Envio"));
        MapRun run(steps);
        run.starting = [&work](MapStep& step, int done, int total) {
            work.step(step.report().printerDocumentName, done, total);
        };
        run.run(chosen, chosenFilters);
    }
    for (std::size_t i = 0; i < chosen.size(); ++i)
        titles[static_cast<qsizetype>(i)] =
            titles[static_cast<qsizetype>(i)].arg(chosen[i]->exportDataSet().recordCount());
    const QString period =
        QStringLiteral("%1 a %2").arg(dayText(chosenFilters.dataInicial), dayText(chosenFilters.dataFinal));
    const QString question =
        QStringLiteral("Registrar como enviados ao SIGSIF os mapas de %1, período de %2?\n\n%3\n\nO registro guarda "
                       "cada linha destes mapas, com os filtros de agora, e não pode ser alterado; um novo registro "
                       "fica ao lado deste.")
            .arg(chosenFilters.razaoSocial, period, titles.join(u'\n'));
    if (dialogs().message(MessageKind::Confirmation, m_form.windowTitle(), question, Yes | No) != Yes)
        return;
    const std::vector<SendingFacts> facts(chosen.size(), SendingFacts{});
    QStringList recorded;
    bool late = false, sealed = true;
    for (const SentRecord& record : recordSentMaps(chosen, chosenFilters, facts)) {
        recorded << QStringLiteral("%1: registro nº %2, %3 linhas")
                        .arg(record.title)
                        .arg(record.number)
                        .arg(record.rowCount);
        late = late || record.late;
        sealed = sealed && record.sealedAt.isValid();
    }
    QString text = QStringLiteral("Envio registrado:\n") + recorded.join(u'\n') + QStringLiteral("\n\n") +
                   dueDateLine(chosenFilters.dataFinal, plantCalendar(chosenFilters.codigoEmpresa));
    if (late)
        text += QStringLiteral("\nRegistrado após o prazo: o registro diz isso.");
    if (!sealed)
        text +=
            QStringLiteral("\nO registro será selado quando a transação em curso terminar e outro registro for feito.");
    m_form.titleBox(text);
}

// The recorded maps of the period, run again with their recorded filters,
// against their latest records, in the preview.
void MapAuditButtons::B_CompararEnvioClick()
{
    if (!m_form.hasCompany() || !m_form.hasPeriod())
        return;
    QStringList ignored;
    const std::vector<MapStep*> steps = auditSteps(ignored);
    const MapFilters chosenFilters = m_form.filters();
    ComparacaoEnvio comparison;
    {
        const HeldWarnings held(m_warnings);
        const WorkInProgress work(&m_form, QStringLiteral("Comparar com o Enviado"));
        comparison.progress = [&work](const QString& step, int done, int total) { work.step(step, done, total); };
        comparison.run(steps, chosenFilters.codigoEmpresa, chosenFilters.dataInicial, chosenFilters.dataFinal);
    }
    if (comparison.results().empty()) {
        m_form.warning(QStringLiteral("Comparar com o Enviado - Nenhum mapa do período foi registrado como enviado!"));
        return;
    }
    if (!m_comparacao)
        m_comparacao = std::make_unique<RelatorioComparacaoEnvio>();
    m_comparacao->fill(comparison, chosenFilters);
    showInPreview(&m_form, m_comparacao->ppComparacaoEnvio);
}

// The month's review of the chosen maps in the preview.
void MapAuditButtons::b_graficoClick()
{
    if (!m_form.hasCompany() || !m_form.hasPeriod())
        return;
    QStringList chosen;
    const std::vector<MapStep*> steps = auditSteps(chosen);
    if (chosen.isEmpty()) {
        m_form.warning(QStringLiteral("Revisão do Mês - Nenhum dos mapas escolhidos tem gráfico!"));
        return;
    }
    if (const QString problem = reviewPeriodProblem(m_form.filters().dataInicial, m_form.filters().dataFinal);
        !problem.isEmpty()) {
        m_form.warning(problem);
        return;
    }
    if (!m_revisao)
        m_revisao = std::make_unique<RelatorioRevisaoMes>();
    {
        const WaitCursor wait;
        RevisaoMes review;
        review.run(steps, chosen, m_form.filters());
        m_revisao->fill(review, m_form.filters());
    }
    showInPreview(&m_form, m_revisao->ppRevisaoMes);
}

} // namespace pcp063
