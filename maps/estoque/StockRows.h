#pragma once

#include <vector>

#include <QString>

namespace pcp063 {

class MapStep;
class Query;

// The rows that the stock map's sources hand it, one PostgreSQL array
// literal per column (every element quoted and escaped), so that a whole
// run's rows travel to the server as a few parameters of one statement.
// Dates are each source's date column; an empty number is 0; weights carry
// the source's sign; the origin is 'P', 'R' or 'V'.
struct StockRows {
    QString data;
    QString categoria;
    QString descricao;
    QString codigo;
    QString descSif;
    QString comestivel;
    QString origem;
    QString peso;
    int count = 0;
};

// Reads every row of the open `sources`.
StockRows collectStockRows(const std::vector<MapStep*>& sources);

// Binds the arrays to those of the parameters DATA, ID_CATEGORIA,
// DESCRICAO, CODIGO_INSP, DESC_SIF, COMESTIVEL, ORIGEM and PESO that the
// statement has.
void bindStockRows(Query& query, const StockRows& rows);

} // namespace pcp063
