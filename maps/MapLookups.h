#pragma once

#include <QString>
#include <QVariant>

namespace pcp063 {

// The statements and look-ups that the filter form and the command-line
// tool share, so that both offer and name the same things.

// Companies the session's user may see: codigo_empresa and razao_social
// ("01 - name"), in code order.
extern const char* const kEmpresaSql;
// The slaughter lines of company :codigo_empresa that the user works on,
// after a row of id 0, "<Todas>".
extern const char* const kLinhaSql;

// The names the code fields show beside them; a null variant when the code
// names nothing.
QVariant nomeCategoriaSif(double idCategoriaSif);
QVariant nomeGrupoSif(double codigoInspecao);

} // namespace pcp063
