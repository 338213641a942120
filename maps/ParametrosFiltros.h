#pragma once

#include <QString>

namespace pcp063 {

class Query;
struct MapFilters;

// The user's filters as the statements take them, worked out once for the
// maps, their recounts and their unfinished documents alike.

// The reception types ticked, as the ERP writes them ("ENX"); none and
// all six are the same, no filter on the type: ''.
QString receptionTypes(const MapFilters& filters);
// 'A' open receptions only, 'E' closed ones only; '' both.
QString receptionSituation(const MapFilters& filters);
// A destination as typed: digits are a country's id ("076" is 76), else
// the state; '' every destination.
QString destination(const QString& typed);

// Sets, from the user's filters, the parameters of a statement that it has
// (those it lacks are skipped):
//   :empresa       numeric   the company, 0 every company
//   :inicio, :fim  date      the period's first and last day
//   :categoria     numeric   SIF category, 0 every one
//   :grupo_sif     numeric   SIF group code, 0 every one
//   :linha_abate   numeric   the slaughter map's production line, 0 all
//   :situacao      text      receptions: `receptionSituation`
//   :tipos         text      receptions: `receptionTypes`
//   :destino       text      sales: `destination`
//   :tipo_producao text      'A' automatic supplement, 'M' manual
//   :lote, :ordem, :grupo, :familia, :familia_rend
//                  numeric   production filters, 0 none
//   :linha_produto text      the product line's code, '' none
//   :usa_linhas, :usa_linhas_nao, :usa_grupos_nao
//                  numeric   1 when the list is in use (a line was typed)
//   :linhas, :linhas_nao, :grupos_nao
//                  text      the list's numbers, comma-separated (may be
//                            empty while in use: every line was invalid)
//   :categoria_produto, :grupo_produto
//                  numeric   the verification list's category and group, 0 every one
//   :grupo_em_branco
//                  numeric   1 when the list takes products without a group too
//   :dias          text      the checked days, 'YYYY-MM-DD' comma-separated
void bindFilterParameters(Query& query, const MapFilters& filters, const QString& days = QString());

} // namespace pcp063
