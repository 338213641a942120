#pragma once

#include <cstdint>

#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/MapStep.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

// The production map ("Mapa de Produção"): kilograms produced in the period
// per SIF category and group, with the edible mark and, optionally, the
// leftover part. Each run copies the chosen template (automatic or manual
// supplement) into Q_RelMapaProd; its preparation hook switches the optional
// filter blocks and binds their values. The stock map reads its rows.
class MapaProducao : public MapStep {
public:
    MapaProducao();

    QString name() const override { return QStringLiteral("producao"); }
    QStringList selectedBy() const override { return {QStringLiteral("ckMapaProducao")}; }
    QString emptyMessage() const override;
    std::optional<StockSource> stockSource() const override
    {
        return StockSource{QStringLiteral("DATA_PRODUCAO"), 1, u'P'};
    }
    void prepare(const MapFilters& filters) override;
    bool openCoverage(Query& rows, const MapFilters& filters) override;
    bool hasCoverage() const override { return true; }
    const RecountDesign* recount() const override;
    UnfinishedDesign unfinished(const MapFilters& filters) const override;
    std::vector<DocumentRule> documentRules(const MapFilters& filters) const override;
    ReviewMeasures reviewMeasures() const override { return {QStringLiteral("kg produzidos"), {}}; }
    // The automatic and the manual statement, each with every optional
    // filter on, so the objects each filter reads are in them too.
    std::vector<MapStatement> checkStatements() override;
    std::span<const NeutralValue> neutralValues() const override;
    QString contract() const override;
    Query& query() override { return Q_RelMapaProd; }
    report::Report& report() override { return ppRelMapaProd; }

    // Whether each value list is in use (1) or not (0): production lines to
    // include (key 1), SIF groups to leave out (key 2), lines to leave out
    // (key 3). Set while the lists are filled; read by the hook.
    std::int8_t vUtilizaFiltroLinhaProd = 0;
    std::int8_t vUtilizaFiltroGrupoSIFNao = 0;
    std::int8_t vUtilizaFiltroLinhaProdNao = 0;

    Query Q_MapaProdAuto;
    Query Q_MapaProdManual;
    Query Q_RelMapaProd;

private:
    // Fills value list `chave` from a memo's lines; returns its caption
    // text, every non-blank line followed by ",". A session that can write
    // keeps the list in TAVRO.CLAUSULA_IN; one that cannot, in m_valores,
    // bound to the statement's array parameter of the key.
    QString fillValueList(int chave, const QStringList& lines, std::int8_t& flag);
    // The statement text of the session's kind from a template's.
    QString forSession(const QString& statement) const;
    void Q_RelMapaProdBeforeOpen(Query& query);
    void buildLayout();

    MapFilters m_filters; // of the run, for the hook
    bool m_boundLists = false; // the session cannot write: lists are bound
    QString m_valores[3];      // the lists as array literals, keys 1 to 3
    PageFrameLayout m_frame;
    report::QueryDataSource ppDBRelMapaProd{Q_RelMapaProd};
    report::Report ppRelMapaProd{QStringLiteral("ppRelMapaProd")};
    double m_codigoEmpresa = 0;
};

// The map's other side of the double entry, from its rules.
RecountDesign recontagemProducao();

} // namespace pcp063
