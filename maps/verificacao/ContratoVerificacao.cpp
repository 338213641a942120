#include "maps/ValoresNeutros.h"
#include "maps/verificacao/VerificaProdutos.h"

namespace pcp063 {

std::vector<MapStatement> VerificaProdutos::checkStatements()
{
    return {neutralStatement(QStringLiteral("statement"), Q_MAPA_VerificaProdSint.sqlText()),
            neutralStatement(QStringLiteral("statement with blank groups"), Q_MAPA_VerificaProdTotal.sqlText())};
}

QString VerificaProdutos::contract() const
{
    return {};
}

} // namespace pcp063
