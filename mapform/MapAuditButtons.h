#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "mapform/HeldWarnings.h"

namespace pcp063 {

class MapStep;
class ReconciliacaoEstoque;
class RelatorioCobertura;
class RelatorioComparacaoEnvio;
class RelatorioConferenciaDias;
class RelatorioRevisaoMes;
class TF_RMapa_SIGSIF_PCP063;

// The form's buttons of what a plant checks before and after its maps go
// out: the stock reconciliation, the coverage accounts, the day
// check, the record of the maps sent, the comparison with what was sent
// and the month's review, each in the preview. The form's handlers of the
// same names hand over to these.
class MapAuditButtons {
public:
    explicit MapAuditButtons(TF_RMapa_SIGSIF_PCP063& form);
    ~MapAuditButtons();

    void B_ConciliacaoEstoqueClick();
    void B_ContaCoberturaClick();
    void B_ConferenciaDiasClick();
    void B_RegistrarEnvioClick();
    void B_CompararEnvioClick();
    void b_graficoClick();

    // The check's and review's own steps, and the names of the ticked maps
    // that have a day check and a review.
    std::vector<MapStep*> auditSteps(QStringList& chosen);
    const RelatorioCobertura* coverageReport() const { return m_cobertura.get(); }

private:
    TF_RMapa_SIGSIF_PCP063& m_form;
    std::unique_ptr<ReconciliacaoEstoque> m_reconciliacao;
    std::unique_ptr<RelatorioCobertura> m_cobertura;
    // The check and the review run maps day by day or for the whole period
    // on steps of their own, never on the form's: the maps on screen stay.
    std::vector<std::unique_ptr<MapStep>> m_auditSteps;
    AuditWarnings m_warnings; // the maps' warnings of the running check or review
    std::unique_ptr<RelatorioConferenciaDias> m_conferencia;
    std::unique_ptr<RelatorioRevisaoMes> m_revisao;
    std::unique_ptr<RelatorioComparacaoEnvio> m_comparacao;
};

} // namespace pcp063
