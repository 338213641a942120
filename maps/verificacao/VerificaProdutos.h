#pragma once

#include "db/Query.h"
#include "maps/MapStep.h"
#include "maps/PageFrame.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace pcp063 {

// The product verification list ("Listagem de Produtos - Inconsistências no
// Cadastro Categoria/Grupo SIF"): the unblocked products of the register with
// the SIF category and SIF group they are filed under, so that a product
// missing from the maps can be found. It has no period and no company
// condition.
class VerificaProdutos : public MapStep {
public:
    VerificaProdutos();

    QString name() const override { return QStringLiteral("verificacao-produtos"); }
    QStringList selectedBy() const override { return {QStringLiteral("ckProdutos")}; }
    QString emptyMessage() const override;
    void prepare(const MapFilters& filters) override;
    Query& query() override { return Q_MAPA_VerificaProd; }
    report::Report& report() override { return ppVerificaProd; }
    // The check's own count of the list from the product register.
    const RecountDesign* recount() const override;
    // Both statements: the plain one and the one of products without a group.
    std::vector<MapStatement> checkStatements() override;
    QString contract() const override;

    // The two statements; the step copies the chosen one into the query.
    Query Q_MAPA_VerificaProdSint;
    Query Q_MAPA_VerificaProdTotal;
    Query Q_MAPA_VerificaProd;
    report::QueryDataSource ppDBVerificaProd{Q_MAPA_VerificaProd};
    report::Report ppVerificaProd{QStringLiteral("ppVerificaProd")};

private:
    void buildLayout();

    PageFrameLayout m_frame;
};

} // namespace pcp063
