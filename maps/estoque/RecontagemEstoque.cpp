#include "maps/Recontagem.h"
#include "maps/estoque/MapaEstoque.h"

namespace pcp063 {

const RecountDesign* MapaEstoque::recount() const
{
    // The printed row: a date, a category and a SIF group, netted from the
    // rows of its sources.
    static const RecountDesign design = [] {
        RecountDesign d;
        d.labels = {{QStringLiteral("DATA"), ColumnKind::Date},
                    {QStringLiteral("ID_CATEGORIA_SIF"), ColumnKind::Number},
                    {QStringLiteral("DESCRICAO"), ColumnKind::Text},
                    {QStringLiteral("CODIGO_INSPECAO"), ColumnKind::Number},
                    {QStringLiteral("DESCRICAO_SIF"), ColumnKind::Text},
                    {QStringLiteral("COMESTIVEL"), ColumnKind::Text}};
        d.sums = {{QStringLiteral("PESO"), ColumnKind::Weight}};
        d.pairBy = {QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("CODIGO_INSPECAO")};
        d.cutRule = QStringLiteral("Saldo do dia abaixo de zero: o mapa mostra zero");
        return d;
    }();
    return &design;
}

} // namespace pcp063
