#pragma once

#include <memory>

#include "db/Query.h"
#include "maps/MapStep.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

// The sales maps: the weight invoiced in the period net of returns, per SIF
// category, SIF group, edibility and destination (the customer's state, or
// the destination country), each day's net cut at zero. One design with a
// few differences, given by `Design`.
class MapaVendas : public MapStep {
public:
    struct Design {
        QString name;
        QString selectingBox;
        QString emptyMessage;
        QString reportName;
        QString sql;
        QString coverageSql;
        QString destinationParameter; // "UF" or "PAIS"
        PageFrameLayout frame;
        QString groupCaption;
        QString categoryCaption;
        QString destinationCaption;
        bool international = false;
    };

    explicit MapaVendas(Design design);

    QString name() const override { return m_design.name; }
    QStringList selectedBy() const override { return {QStringLiteral("ckMapaVendas"), m_design.selectingBox}; }
    QString emptyMessage() const override { return m_design.emptyMessage; }
    std::optional<StockSource> stockSource() const override { return StockSource{QStringLiteral("DATA_FATURAMENTO"), -1, u'V'}; }
    void prepare(const MapFilters& filters) override;
    bool openCoverage(Query& rows, const MapFilters& filters) override;
    bool hasCoverage() const override { return true; }
    const RecountDesign* recount() const override;
    UnfinishedDesign unfinished(const MapFilters& filters) const override;
    std::vector<DocumentRule> documentRules(const MapFilters& filters) const override;
    ReviewMeasures reviewMeasures() const override { return {QStringLiteral("kg vendidos"), {}}; }
    std::span<const NeutralValue> neutralValues() const override;
    QString contract() const override;
    QString weightColumn() const override;
    Query& query() override { return m_query; }
    report::Report& report() override { return m_report; }

private:
    void bindParams(Query& query, const MapFilters& filters) const;
    void buildLayout();

    Design m_design;
    Query m_query;
    report::QueryDataSource m_pipeline{m_query};
    report::Report m_report;
    double m_codigoEmpresa = 0;
};

// Step 4: sales per customer's state (Q_RelMapaVendEst, ppRelVendEst).
std::unique_ptr<MapStep> makeMapaVendasEstaduais();
// Step 5: sales abroad per destination country (Q_RelMapaVendInt, ppRelVendInt).
std::unique_ptr<MapStep> makeMapaVendasInternacionais();

// The recount of each variant, from the maps' rules.
RecountDesign recontagemVendasEstaduais();
RecountDesign recontagemVendasInternacionais();

} // namespace pcp063
