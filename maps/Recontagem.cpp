/*
 * Chooses the heading under which a recount's column is reported, from the column's own caption,
 * its kind or a table of shared names.
 */
#include "maps/Recontagem.h"

#include <map>

namespace pcp063 {

// The first match wins: the column's own caption, then the QUANTIDADE rule, then the shared table,
// and last the bare column name, so a name nobody listed still shows as itself.
QString recountCaption(const RecountColumn& column)
{
    if (!column.caption.isEmpty())
        return column.caption;
    // The labels and weights of the maps of SIF categories and groups,
    // which several maps print alike.
    static const std::map<QString, QString> shared = {
        {QStringLiteral("DATA"), QStringLiteral("Data")},
        {QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("Código da categoria")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Categoria")},
        {QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("Grupo SIF")},
        {QStringLiteral("DESC_SIF"), QStringLiteral("Descrição")},
        {QStringLiteral("DESCRICAO_SIF"), QStringLiteral("Descrição")},
        {QStringLiteral("COMESTIVEL"), QStringLiteral("Comestível")},
        {QStringLiteral("TIPO_PROCEDENCIA"), QStringLiteral("Tipo de Procedência")},
        {QStringLiteral("SIF"), QStringLiteral("SIF")},
        {QStringLiteral("MUNICIPIO"), QStringLiteral("Município")},
        {QStringLiteral("UF"), QStringLiteral("UF")},
        {QStringLiteral("PAIS"), QStringLiteral("País")},
        {QStringLiteral("PESO"), QStringLiteral("Peso (Kg)")},
    };
    // Kept out of the table because its caption depends on the kind: heads for Count, kilograms
    // for any other kind, even the default Text.
    if (column.name == QStringLiteral("QUANTIDADE"))
        return column.kind == ColumnKind::Count ? QStringLiteral("Cabeças") : QStringLiteral("Peso (Kg)");
    const auto found = shared.find(column.name);
    return found == shared.end() ? column.name : found->second;
}

} // namespace pcp063
