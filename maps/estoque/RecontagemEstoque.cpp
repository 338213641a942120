#include "maps/Recontagem.h"
#include "maps/estoque/MapaEstoque.h"
#include "maps/producao/MapaProducao.h"
#include "maps/recebimento/MapaRecebimento.h"
#include "maps/vendas/MapaVendas.h"

namespace pcp063 {

const RecountDesign* MapaEstoque::recount() const
{
    // The stock map's rule, written here and not read from the map: per
    // date, category and SIF group, what was produced and received less
    // what was sold, a net below zero printed as zero. Each movement is
    // filed under the date of the row it adds to: the latest production,
    // reception or invoicing of that row, with its time.
    static const RecountDesign producao = recontagemProducao();
    static const RecountDesign interestadual = recontagemRecebimentoInterestadual();
    static const RecountDesign importacao = recontagemRecebimentoImportacao();
    static const RecountDesign estaduais = recontagemVendasEstaduais();
    static const RecountDesign internacionais = recontagemVendasInternacionais();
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
        d.nets = {
            {QStringLiteral("Mapa de Produção"), &producao, QStringLiteral("DATA_PRODUCAO"), 1},
            {QStringLiteral("Mapa de Recebimento de Produtos e Matéria-Prima Interestadual"), &interestadual, QStringLiteral("DATA_RECEPCAO"), 1},
            {QStringLiteral("Mapa de Recebimento de Produtos e Matéria-Prima Importação"), &importacao, QStringLiteral("DATA_RECEPCAO"), 1},
            {QStringLiteral("Mapa de Vendas Interestadual"), &estaduais, QStringLiteral("DATA_FATURAMENTO"), -1},
            {QStringLiteral("Mapa de Vendas Internacional"), &internacionais, QStringLiteral("DATA_FATURAMENTO"), -1},
        };
        d.cutRule = QStringLiteral("Saldo do dia abaixo de zero: o mapa mostra zero");
        return d;
    }();
    return &design;
}

} // namespace pcp063
