#include "db/Query.h"
#include "maps/MapFilters.h"
#include "maps/Pendencias.h"
#include "maps/recebimento/MapaRecebimento.h"

namespace pcp063 {

namespace {

// Receptions still open, of the reception types the user chose, from the
// senders of the map's scope (:exterior 1: foreign ones).
const char* const kRecepcoesAbertasSql = R"SQL(
SELECT 'Recepção ' || CAST(rp.id_recepcao_produto AS varchar) AS documento, rp.data_recepcao AS dia,
       COALESCE((SELECT SUM(i.peso) FROM tavro_ven.item_recepcao_produto i
                  WHERE i.id_recepcao_produto = rp.id_recepcao_produto), 0) AS quantidade
  FROM tavro_ven.recepcao_produto rp
  LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
 WHERE rp.data_encerramento IS NULL
   AND (:empresa = 0 OR rp.codigo_empresa = :empresa)
   AND tavro.permissao_empresa(rp.codigo_empresa) = 1
   AND rp.data_recepcao >= date_trunc('day', :inicio)
   AND rp.data_recepcao <= date_trunc('day', :fim) + interval '23:59:59'
   AND (CAST(:tipos AS text) = '' OR rp.tipo_recepcao = ANY (string_to_array(CAST(:tipos AS text), NULL)))
   AND COALESCE(e.uf = 'EX', FALSE) = (:exterior = 1)
 ORDER BY 2, 1)SQL";

} // namespace

UnfinishedDesign MapaRecebimento::unfinished(const MapFilters& f) const
{
    // Open receptions are on the maps when the user asks for them.
    if (!f.chkEncerrados || f.chkAbertos)
        return {};
    const int exterior = m_design.imports ? 1 : 0;
    return {QString::fromUtf8(kRecepcoesAbertasSql),
            [exterior](Query& query) { query.param(QStringLiteral("exterior")).setInteger(exterior); },
            {QStringLiteral("recepções não encerradas"), QStringLiteral("Uma recepção não encerrada"),
             QStringLiteral("recebidas em"), QStringLiteral("recebida em"),
             QStringLiteral("o mapa as mostra quando forem encerradas"),
             QStringLiteral("o mapa a mostra quando for encerrada"), QStringLiteral("kg")}};
}

} // namespace pcp063
