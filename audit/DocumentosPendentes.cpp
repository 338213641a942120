#include "audit/DocumentosPendentes.h"

#include "db/Query.h"
#include "maps/MapFilters.h"

namespace pcp063 {

namespace {

// Each statement returns documento, dia and quantidade, one row per
// document, over the company's period as the maps read it (the first day's
// midnight to the last day's 23:59:59) and the companies the login may see.

// Cattle received on a purchase order that has no slaughter lot yet, of
// the slaughter line the user chose (0: every line).
const char* const kGadoSemAbateSql = R"SQL(
SELECT 'Ordem de compra ' || CAST(oc.id_ordem_compra_gado AS varchar) AS documento,
       MIN(rg.data_recebimento) AS dia, SUM(COALESCE(rg.quantidade, 0)) AS quantidade
  FROM tavro_pec.recebimento_gado rg
  JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = rg.id_ordem_compra_gado
 WHERE (:codigo_empresa = 0 OR oc.codigo_empresa = :codigo_empresa)
   AND tavro.permissao_empresa(oc.codigo_empresa) = 1
   AND rg.data_recebimento >= date_trunc('day', :data_inicial)
   AND rg.data_recebimento <= date_trunc('day', :data_final) + interval '23:59:59'
   AND (:id_linha_producao = 0 OR oc.id_linha_producao = :id_linha_producao)
   AND NOT EXISTS (SELECT 1 FROM tavro_pec.lote_abate la WHERE la.id_ordem_compra_gado = oc.id_ordem_compra_gado)
 GROUP BY oc.id_ordem_compra_gado
 ORDER BY 2, 1)SQL";

// Receptions still open, of the reception types the user chose, from the
// senders of the map's scope (:exterior 1: foreign ones).
const char* const kRecepcoesAbertasSql = R"SQL(
SELECT 'Recepção ' || CAST(rp.id_recepcao_produto AS varchar) AS documento, rp.data_recepcao AS dia,
       COALESCE((SELECT SUM(i.peso) FROM tavro_ven.item_recepcao_produto i
                  WHERE i.id_recepcao_produto = rp.id_recepcao_produto), 0) AS quantidade
  FROM tavro_ven.recepcao_produto rp
  LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
 WHERE rp.data_encerramento IS NULL
   AND (:codigo_empresa = 0 OR rp.codigo_empresa = :codigo_empresa)
   AND tavro.permissao_empresa(rp.codigo_empresa) = 1
   AND rp.data_recepcao >= date_trunc('day', :data_inicial)
   AND rp.data_recepcao <= date_trunc('day', :data_final) + interval '23:59:59'
   AND rp.tipo_recepcao = ANY (CAST(:tipos AS text[]))
   AND COALESCE(e.uf = 'EX', FALSE) = (:exterior = 1)
 ORDER BY 2, 1)SQL";

// Orders not invoiced, dated in the period by the invoicing date they
// carry or, without one, by the order's date; container orders (but
// shipments to a warehouse) are the international map's, the rest the
// state map's (:exterior 1: the international map).
const char* const kPedidosNaoFaturadosSql = R"SQL(
SELECT 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento,
       COALESCE(pe.data_faturamento, pe.data_pedido) AS dia,
       COALESCE((SELECT SUM(ip.quantidade_peso) FROM tavro_ven.item_pedido ip
                  WHERE ip.id_pedido = pe.id_pedido), 0) AS quantidade
  FROM tavro_ven.pedido pe
  LEFT JOIN tavro_ven.categoria_pedido cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
 WHERE pe.situacao IS DISTINCT FROM 'F'
   AND (:codigo_empresa = 0 OR pe.codigo_empresa = :codigo_empresa)
   AND tavro.permissao_empresa(pe.codigo_empresa) = 1
   AND COALESCE(pe.data_faturamento, pe.data_pedido) >= date_trunc('day', :data_inicial)
   AND COALESCE(pe.data_faturamento, pe.data_pedido) <= date_trunc('day', :data_final) + interval '23:59:59'
   AND (EXISTS (SELECT 1 FROM tavro_ven.container ct WHERE ct.id_pedido = pe.id_pedido)
        AND cp.operacao IS DISTINCT FROM 'R') = (:exterior = 1)
 ORDER BY 2, 1)SQL";

// PCP tables programmed in the period and not closed by its end: what
// their items say they produced is on no map of the period.
const char* const kTabelasAbertasSql = R"SQL(
SELECT 'Tabela PCP ' || CAST(tp.id_tabela_pcp AS varchar) AS documento, tp.data_programacao AS dia,
       COALESCE((SELECT SUM(it.quantidade_produzida) FROM tavro_pcp.item_tabela_pcp it
                  WHERE it.id_tabela_pcp = tp.id_tabela_pcp), 0) AS quantidade
  FROM tavro_pcp.tabela_pcp tp
 WHERE (tp.data_fechamento IS NULL OR tp.data_fechamento > date_trunc('day', :data_final) + interval '23:59:59')
   AND (:codigo_empresa = 0 OR tp.codigo_empresa = :codigo_empresa)
   AND tavro.permissao_empresa(tp.codigo_empresa) = 1
   AND tp.data_programacao >= date_trunc('day', :data_inicial)
   AND tp.data_programacao <= date_trunc('day', :data_final) + interval '23:59:59'
 ORDER BY 2, 1)SQL";

// The reception types the user chose, as the ERP writes them; none ticked
// is every type, as the maps read it.
QString receptionTypes(const MapFilters& f)
{
    const std::pair<bool, char> types[] = {{f.chkTransP, 'E'}, {f.chkRetEst, 'N'}, {f.chkTransTri, 'X'},
                                           {f.chkComp, 'C'},   {f.chkRetArm, 'A'}, {f.chkProdRast, 'R'}};
    QStringList chosen, every;
    for (const auto& [ticked, letter] : types) {
        every << QString(QLatin1Char(letter));
        if (ticked)
            chosen << QString(QLatin1Char(letter));
    }
    return u'{' + (chosen.isEmpty() ? every : chosen).join(u',') + u'}';
}

struct Design {
    const char* sql = nullptr;
    QString what;
    QString one;
    QString dated;
    QString datedOne;
    QString pending;
    QString pendingOne;
    QString unit = QStringLiteral("kg");
    int exterior = -1; // the scope parameter, when the statement has one
};

Design cattle()
{
    return {kGadoSemAbateSql,
            QStringLiteral("ordens de compra com gado recebido e ainda não abatido"),
            QStringLiteral("Uma ordem de compra com gado recebido e ainda não abatido"),
            QStringLiteral("recebido em"),
            QStringLiteral("recebido em"),
            QStringLiteral("o mapa as mostra quando o gado for abatido"),
            QStringLiteral("o mapa a mostra quando o gado for abatido"),
            QStringLiteral("cab.")};
}

Design openReceptions(int exterior)
{
    return {kRecepcoesAbertasSql,
            QStringLiteral("recepções não encerradas"),
            QStringLiteral("Uma recepção não encerrada"),
            QStringLiteral("recebidas em"),
            QStringLiteral("recebida em"),
            QStringLiteral("o mapa as mostra quando forem encerradas"),
            QStringLiteral("o mapa a mostra quando for encerrada"),
            QStringLiteral("kg"),
            exterior};
}

Design ordersNotInvoiced(int exterior)
{
    return {kPedidosNaoFaturadosSql,
            QStringLiteral("pedidos não faturados"),
            QStringLiteral("Um pedido não faturado"),
            QStringLiteral("de"),
            QStringLiteral("de"),
            QStringLiteral("o mapa os mostra quando forem faturados"),
            QStringLiteral("o mapa o mostra quando for faturado"),
            QStringLiteral("kg"),
            exterior};
}

Design openTables()
{
    return {kTabelasAbertasSql,
            QStringLiteral("tabelas PCP não fechadas até o fim do período"),
            QStringLiteral("Uma tabela PCP não fechada até o fim do período"),
            QStringLiteral("programadas em"),
            QStringLiteral("programada em"),
            QStringLiteral("o que produziram entra no mapa do período em que forem fechadas"),
            QStringLiteral("o que produziu entra no mapa do período em que for fechada")};
}

Design designOf(const QString& map, const MapFilters& f)
{
    // Open receptions are on the maps when the user asks for them.
    const bool openLeftOut = f.chkEncerrados && !f.chkAbertos;
    if (map == QStringLiteral("abate"))
        return cattle();
    if (map == QStringLiteral("recebimento-interestadual") && openLeftOut)
        return openReceptions(0);
    if (map == QStringLiteral("recebimento-importacao") && openLeftOut)
        return openReceptions(1);
    if (map == QStringLiteral("vendas-estaduais"))
        return ordersNotInvoiced(0);
    if (map == QStringLiteral("vendas-internacionais"))
        return ordersNotInvoiced(1);
    if (map == QStringLiteral("producao"))
        return openTables();
    return {};
}

} // namespace

UnfinishedDocuments unfinishedDocuments(const QString& mapName, const MapFilters& filters)
{
    const Design design = designOf(mapName, filters);
    UnfinishedDocuments unfinished{design.what, design.one, design.dated, design.datedOne,
                                   design.pending, design.pendingOne, design.unit, {}};
    if (!design.sql)
        return unfinished;
    Query query;
    query.setSqlText(QString::fromUtf8(design.sql));
    query.param(QStringLiteral("codigo_empresa")).setFloat(filters.codigoEmpresa);
    query.param(QStringLiteral("data_inicial")).setDateTime(filters.dataInicial.startOfDay());
    query.param(QStringLiteral("data_final")).setDateTime(filters.dataFinal.startOfDay());
    if (query.hasParam(QStringLiteral("id_linha_producao")))
        query.param(QStringLiteral("id_linha_producao")).setFloat(filters.idLinhaProducao);
    if (query.hasParam(QStringLiteral("tipos")))
        query.param(QStringLiteral("tipos")).setText(receptionTypes(filters));
    if (design.exterior >= 0)
        query.param(QStringLiteral("exterior")).setInteger(design.exterior);
    query.open();
    for (query.first(); !query.eof(); query.next())
        unfinished.documents.push_back({query.field(QStringLiteral("documento")).asString(),
                                        query.field(QStringLiteral("dia")).asDateTime().date(),
                                        query.field(QStringLiteral("quantidade")).asFloat()});
    return unfinished;
}

} // namespace pcp063
