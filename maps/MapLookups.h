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
// The production filters' names: a lot of company `codigoEmpresa`, a
// product family, a yield family, a group of family `codigoFamilia`, a PCP
// order.
QVariant nomeLote(double codigoEmpresa, double numeroLote);
QVariant nomeFamilia(double codigoFamilia);
QVariant nomeFamiliaRendimento(double codigoFamilia);
QVariant nomeGrupo(double codigoFamilia, double codigoGrupo);
QVariant nomeOrdemPcp(double idTabelaPcp);
// A sales destination: a state by its abbreviation, a country by its number
// (a text that is no number names no country, rather than an error from the
// database about a text that does not convert).
bool isCountryNumber(const QString& destino);
QVariant nomeEstado(const QString& uf);
QVariant nomePais(const QString& idPais);

} // namespace pcp063
