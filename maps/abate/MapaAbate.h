#pragma once

#include "db/Query.h"
#include "maps/MapStep.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

// The column of a lot's municipality of origin: as the map's page heads it,
// and as the sampled-day check's report names it.
inline constexpr const char* kCidadeNoMapa = "Municipio - UF";
inline constexpr const char* kCidadeNaConferencia = "Município - UF";

// The slaughter map ("Mapa de Abate"): every slaughter lot of each day of the
// period with its GTA, municipality of origin, category, heads, carcass
// weight and animals found dead, with totals per day and for the period.
class MapaAbate : public MapStep {
public:
    MapaAbate();

    QString name() const override { return QStringLiteral("abate"); }
    QStringList selectedBy() const override { return {QStringLiteral("ckMapaAbate")}; }
    QString emptyMessage() const override;
    void prepare(const MapFilters& filters) override;
    void followTownOrder(bool byTown) override { setOrderByMunicipio(byTown); }
    bool openCoverage(Query& rows, const MapFilters& filters) override;
    bool hasCoverage() const override { return true; }
    QString weightColumn() const override { return QStringLiteral("PESO_TOTAL"); }
    QString headsColumn() const override { return QStringLiteral("QUANTIDADE"); }
    const RecountDesign* recount() const override;
    UnfinishedDesign unfinished(const MapFilters& filters) const override;
    std::vector<DocumentRule> documentRules(const MapFilters& filters) const override;
    ReviewMeasures reviewMeasures() const override
    {
        return {QStringLiteral("kg abatidos"), QStringLiteral("Cabeças abatidas")};
    }
    std::span<const NeutralValue> neutralValues() const override;
    QString contract() const override;
    // A lot's rows after its first municipality repeat it.
    Query& query() override { return Q_RelMapaAbate; }
    report::Report& report() override { return ppRelAbate; }

    // Replaces the statement's order clause (the lines from its marker on):
    // town first, or date and sequence first.
    void setOrderByMunicipio(bool byMunicipio);

    Query Q_RelMapaAbate;
    report::QueryDataSource ppDBRelAbate{Q_RelMapaAbate};
    report::Report ppRelAbate{QStringLiteral("ppRelAbate")};

private:
    void buildLayout();
    void ppRelAbateBeforePrint(report::Report& report);

    PageFrameLayout m_frame;
    double m_codigoEmpresa = 0; // the company of the last preparation
};

// The map's other side of the double entry, from its rules.
RecountDesign recontagemAbate();

} // namespace pcp063
