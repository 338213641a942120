/*
 * Turns the rows of map queries that are already open into eight parallel PostgreSQL array
 * literals, then binds them to a statement's parameters. Collecting walks the sources in the order
 * given and adds one element per row to each column, so the n-th elements of the eight arrays
 * belong to the same row. Binding matches columns to parameters by name.
 */
#include "maps/estoque/StockRows.h"

#include "db/ArrayLiteral.h"
#include "db/Query.h"
#include "maps/MapStep.h"

namespace pcp063 {

namespace {

// The server's text of a number, negated without a round trip through
// floating point.
QString negated(const QString& number)
{
    // Only the sign changes, the digits stay: "-12.50" gives "12.50" and "12.50" gives "-12.50".
    if (number.startsWith(u'-'))
        return number.mid(1);
    return u'-' + number;
}

} // namespace

StockRows collectStockRows(const std::vector<MapStep*>& sources)
{
    ArrayLiteral data, categoria, descricao, codigo, descSif, comestivel, origem, peso;
    // A null still adds an element, here "0" and in the text columns NULL; skipping it would shift
    // that column against the others.
    const auto number = [](ArrayLiteral& column, const Field& field) {
        column.add(field.isNull() ? QStringLiteral("0") : field.asString());
    };
    const auto text = [](ArrayLiteral& column, const Field& field) {
        if (field.isNull())
            column.addNull();
        else
            column.add(field.asString());
    };
    int count = 0;
    for (MapStep* source : sources) {
        // Each map passed in must have a stockSource to give.
        const MapStep::StockSource how = source->stockSource().value();
        Query& rows = source->query();
        // The walk starts at the first row wherever the query stood, and leaves it at its end.
        for (rows.first(); !rows.eof(); rows.next(), ++count) {
            text(data, rows.field(how.dateColumn));
            number(categoria, rows.field(QStringLiteral("ID_CATEGORIA_SIF")));
            text(descricao, rows.field(QStringLiteral("DESCRICAO")));
            number(codigo, rows.field(QStringLiteral("CODIGO_INSPECAO")));
            text(descSif, rows.field(QStringLiteral("DESC_SIF")));
            text(comestivel, rows.field(QStringLiteral("COMESTIVEL")));
            origem.add(QString(how.origin));
            const Field quantidade = rows.field(QStringLiteral("QUANTIDADE"));
            if (quantidade.isNull())
                peso.add(QStringLiteral("0"));
            else
                peso.add(how.sign < 0 ? negated(quantidade.asString()) : quantidade.asString());
        }
    }
    return {data.text(), categoria.text(), descricao.text(), codigo.text(), descSif.text(),
            comestivel.text(), origem.text(), peso.text(), count};
}

void bindStockRows(Query& query, const StockRows& rows)
{
    const std::pair<const char*, const QString*> columns[] = {
        {"DATA", &rows.data},       {"ID_CATEGORIA", &rows.categoria}, {"DESCRICAO", &rows.descricao},
        {"CODIGO_INSP", &rows.codigo}, {"DESC_SIF", &rows.descSif},    {"COMESTIVEL", &rows.comestivel},
        {"ORIGEM", &rows.origem},   {"PESO", &rows.peso},
    };
    for (const auto& [name, value] : columns)
        if (query.hasParam(QString::fromLatin1(name)))
            query.param(QString::fromLatin1(name)).setText(*value);
}

} // namespace pcp063
