#pragma once

#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

class ComparacaoEnvio;
struct MapFilters;
struct SentRecord;

// The maps of a period as sent beside the maps as they print today, in the
// maps' page frame: the result and the due date at the top of every page;
// per map its record (when, by whom, its digest) and each row added,
// removed or changed (each changed value as sent and as today), with the
// documents behind today's row under it.
class RelatorioComparacaoEnvio {
public:
    RelatorioComparacaoEnvio();

    void fill(const ComparacaoEnvio& comparison, const MapFilters& filters);

    // The report's rows, for a file of them.
    report::TableDataSource& rows() { return m_rows; }

    report::Report ppComparacaoEnvio{QStringLiteral("ppComparacaoEnvio")};

private:
    void buildLayout();

    PageFrameLayout m_frame;
    report::TableDataSource m_rows;
    double m_codigoEmpresa = 0;
};

// The line at the top of the report and of the tool's output.
QString comparisonVerdict(const ComparacaoEnvio& comparison);
// "Enviado em 05/12/2026 14:02 por ana (usuário ERP ana), 31 linhas,
// SHA-256 1f2e…; registrado após o prazo de 14/12/2026", as the report
// names a record.
QString recordLine(const SentRecord& record);

} // namespace pcp063
