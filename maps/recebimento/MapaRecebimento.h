#pragma once

#include <array>
#include <memory>

#include "db/Query.h"
#include "maps/MapStep.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

// The reception maps ("Mapa de Recebimento de Produtos e Matéria-Prima"):
// the weight received in the period per SIF category, SIF group,
// edibility, origin establishment's SIF number and place of origin. The
// interstate map covers Brazilian senders, the imports map foreign ones;
// they are one design with a few differences, given by `Design`.
class MapaRecebimento : public MapStep {
public:
    struct Design {
        QString name;          // the command-line tool's
        QString selectingBox;  // the variant's box beside CkMapaRecebimento
        QString emptyMessage;
        QString queryName;
        QString reportName;
        QString sql;
        QString coverageSql; // the coverage account of the same source rows
        PageFrameLayout frame; // title, item names, caption names
        QString groupCaption;
        QString categoryCaption;
        std::array<QString, 8> checkMarks; // Abertos, Encerrados, then the six types
        bool imports = false;
    };

    explicit MapaRecebimento(Design design);

    QString name() const override { return m_design.name; }
    QStringList selectedBy() const override { return {QStringLiteral("CkMapaRecebimento"), m_design.selectingBox}; }
    QString emptyMessage() const override { return m_design.emptyMessage; }
    std::optional<StockSource> stockSource() const override { return StockSource{QStringLiteral("DATA_RECEPCAO"), 1, u'R'}; }
    void prepare(const MapFilters& filters) override;
    bool openCoverage(Query& rows, const MapFilters& filters) override;
    bool hasCoverage() const override { return true; }
    const RecountDesign* recount() const override;
    UnfinishedDesign unfinished(const MapFilters& filters) const override;
    std::vector<DocumentRule> documentRules(const MapFilters& filters) const override;
    ReviewMeasures reviewMeasures() const override { return {QStringLiteral("kg recebidos"), {}}; }
    std::span<const NeutralValue> neutralValues() const override;
    QString contract() const override;
    Query& query() override { return m_query; }
    report::Report& report() override { return m_report; }

private:
    void buildLayout();
    void beforePrint(report::Report& report);

    Design m_design;
    Query m_query;
    report::QueryDataSource m_pipeline{m_query};
    report::Report m_report;
    double m_codigoEmpresa = 0;
};

// The recount of each variant, from the maps' rules.
RecountDesign recontagemRecebimentoInterestadual();
RecountDesign recontagemRecebimentoImportacao();

// Step 2: receptions from Brazilian senders (Q_RelMapaRecEst, ppRelRecEst).
std::unique_ptr<MapStep> makeMapaRecebimentoInterestadual();
// Step 3: receptions from abroad (Q_RelMapaRecImp, ppRelRecImp).
std::unique_ptr<MapStep> makeMapaRecebimentoImportacao();

} // namespace pcp063
