#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063 {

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
    // What the check's report calls it; empty: the name every map of SIF
    // categories and groups shares for it (`recountCaption`).
    QString caption = {};
};

// What the check's report calls a column.
QString recountCaption(const RecountColumn& column);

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
// Both take, by name, any of the parameters `bindFilterParameters` sets.
//
// A map that nets the maps it reads (the stock map) has no statements: its
// recount nets its inputs' recounts, and `cutRule` names its rule for a
// net below zero.
struct RecountDesign {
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
    QString cutRule;
};

} // namespace pcp063
