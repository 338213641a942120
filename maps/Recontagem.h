#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063 {

// How a printed column is read and compared: as the map prints it.
enum class ColumnKind {
    Text,   // as is
    Number, // a code or number, compared by value ("12" and "12.0" alike)
    Date,   // the day, with its time where the value has one (as printed)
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

// How the recount counts a printed total or subtotal (a sum of the map's
// layout) that does not add a printed row's own figure: `column` is the
// field the layout sums, `share` the recount's column that gives each
// document's part of it (a lot's heads on its first row only, an item in
// the row of its first container only).
struct RecountTotal {
    QString column;
    QString share;
    ColumnKind kind = ColumnKind::Weight;
    QString caption = {}; // empty: the name of the column it is printed under
};

struct RecountDesign;

// A map whose recount nets others' (the stock map): one of the recounts it
// nets, with the date its rows are filed under and the sign of its weights.
struct NettedRecount {
    QString title;
    const RecountDesign* design = nullptr;
    QString dateColumn;
    int sign = 1;
};

// The check's own count of one map from the ERP's documents, written
// from the map's rules and not from its statement: the map and its recount
// are the two sides of a double entry.
//
// `documents` returns one row per document (a lot, a reception item, an
// order item, a returned item, a weighed box...) with:
//   - every column of `labels`, `sums`, `latest` and `marks`, and the
//     `share` of every total, under the map's names: the labels of the
//     printed row the document adds to, its own share of the sums and
//     totals, its own date for the latest, its mark (a printed row carries
//     a mark when one of its documents does);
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
// A map that nets other maps (the stock map) has no statements: its recount
// nets the recounts of `nets`, a list of its own, and `cutRule` names its
// rule for a net below zero.
//
// Every value the map's layout prints (its detail, group headings and
// footers, its summary) is a column of the design; every sum the layout
// prints is a sum of the design or one of its `totals`. The check refuses a
// design that leaves one out.
struct RecountDesign {
    std::vector<RecountColumn> labels;
    std::vector<RecountColumn> sums;
    std::vector<RecountColumn> latest;
    std::vector<RecountColumn> marks;
    std::vector<RecountTotal> totals;
    // Label columns that pair a row of the map with a row of the recount
    // when the two differ (the row of the same lot, of the same category
    // and SIF group), so that the difference is told column by column.
    QStringList pairBy;
    // A map whose rows are per day: its column of the day. Every row is
    // tied; the documents of the checked days are listed under their rows.
    QString dayColumn;
    QString documents;
    QString disagreements;
    std::vector<NettedRecount> nets;
    QString cutRule;
};

} // namespace pcp063
