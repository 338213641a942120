#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063 {

class Query;
struct MapFilters;

// How a printed column is read and compared: as the map prints it.
enum class ColumnKind {
    Text,   // as is
    Number, // a code or number, compared by value ("12" and "12.0" alike)
    Date,   // the day
    Weight, // kilograms to the gram, summed
    Count,  // whole units (heads), summed
};

struct RecountColumn {
    QString name; // the map's column name
    ColumnKind kind = ColumnKind::Text;
};

// The check's own count of one map from the ERP's documents, written
// from the map's rules and not from its statement: the map and its recount
// are the two sides of a double entry.
//
// `documents` returns one row per document (a lot, a reception item, an
// order item, a returned item, a weighed box...) with:
//   - every column of `labels`, `sums` and `latest`, under the map's names:
//     the labels of the printed row the document adds to, its own share of
//     the sums, its own date for the latest;
//   - DOCUMENTO, what a person looks up ("Lote 12", "Recepção 4711");
//     DETALHE, what else tells it apart (product, box, GTA; may be null);
//     DIA, the day it is of; MOTIVO, null when the map shows it, else why
//     its rules leave it out, in the words of the coverage account;
//     REGRA, null for a document, or the name of the map's rule for a line
//     that the rule adds (a day's returns above its sales, cut at zero).
// The printed rows are the documents without a MOTIVO, grouped by the
// labels: sums added, latest dates kept.
//
// `disagreements` (optional) returns DOCUMENTO, DIA and TEXTO: where the
// ERP records one fact twice and the two records differ. A finding of the
// plant's data, not of the map.
//
// Both take, by name, any of the parameters `bindRecountParameters` sets.
struct RecountDesign {
    QString map; // the map's tool name
    std::vector<RecountColumn> labels;
    std::vector<RecountColumn> sums;
    std::vector<RecountColumn> latest;
    // Label columns that pair a row of the map with a row of the recount
    // when the two differ (the row of the same lot, of the same category
    // and SIF group), so that the difference is told column by column.
    QStringList pairBy;
    // A map whose rows are per day: its column of the day. Only the rows
    // of the checked days are tied. Empty: every row is tied.
    QString dayColumn;
    QString documents;
    QString disagreements;
};

// The recounts, one per map that has one, by tool name. The stock map's
// is worked out from the recounts of the maps it nets.
const RecountDesign* recountDesign(const QString& map);

// Sets, from the user's filters, the parameters of a recount statement
// that it has (those it lacks are skipped):
//   :empresa       numeric   the company, 0 every company
//   :inicio, :fim  date      the period's first and last day
//   :categoria     numeric   SIF category, 0 every one
//   :grupo_sif     numeric   SIF group code, 0 every one
//   :linha_abate   numeric   the slaughter map's production line, 0 all
//   :situacao      text      receptions: 'A' open only, 'E' closed only,
//                            '' both
//   :tipos         text      receptions: the type letters chosen, '' all
//   :destino       text      sales: the state, or the country's id; '' all
//   :tipo_producao text      'A' automatic supplement, 'M' manual
//   :lote, :ordem, :grupo, :familia, :familia_rend
//                  numeric   production filters, 0 none
//   :linha_produto text      the product line's code, '' none
//   :usa_linhas, :usa_linhas_nao, :usa_grupos_nao
//                  numeric   1 when the list is in use (a line was typed)
//   :linhas, :linhas_nao, :grupos_nao
//                  text      the list's numbers, comma-separated (may be
//                            empty while in use: every line was invalid)
//   :dias          text      the checked days, 'YYYY-MM-DD' comma-separated
void bindRecountParameters(Query& query, const MapFilters& filters, const QString& days = QString());

} // namespace pcp063
