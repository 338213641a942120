#pragma once

// The small database routines that the forms of the module share. Each one
// runs its statement through its own temporary query on the alias Data_Base
// and keeps no state between calls.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pcp063 {

class Query;

// The company's legal name upper-cased (letters a to z only); "<Todas>" for a
// code of 0 or below; empty when the company does not exist.
QString NomeEmpresa(double Empresa);

// The logo of the session's current company; a null image when there is none
// or it cannot be read. Never throws.
QImage LogoEmpresa();

// The database user of the session.
QString UsuarioBanco();

// One column of the first row whose key column equals `Valor`, or a null
// variant. `Tabela`, `Campo` and `CampoChave` are fixed names of the calling
// code; `Filtro` is a predicate it builds from fixed text and numbers only.
QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Filtro,
                    const QVariant& Valor);

// The session's current company, as a 32-bit integer.
QVariant EmpresaAtual();

// The database server's date and time.
QDateTime DataServidor();

// Value lists of TAVRO.CLAUSULA_IN, read by statements with a sub-select.
void ApagaClausulaIn(int Chave);
// Numbers (16/32-bit integers, floats, bytes) go to NUMERO, date-times to
// DATA, strings to CARACTER; any other type fails with "Tipo de dado inválido!".
void InsereClausulaIn(int Chave, const QVariant& Valor);

// Every occurrence of `Antigo` replaced by `Novo`, left to right, case-sensitive.
QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo);

// Switches the optional blocks named in `Blocos` of the query's text on
// (`Ativo`) or off. An active block runs from "/*NAME(I)*/" to "/*NAME(F)*/";
// an inactive one is a comment from "/*NAME(R)" to "NAME(R)*/" with every
// colon doubled, so that its parameters drop out of the query.
void AtivaBlocosSQL(Query& query, const QStringList& Blocos, bool Ativo);

// The host's connection parameters from the session table, one NAME=VALUE
// line each, in n_value order; the rows read are deleted.
QString ParametrosSessao();

} // namespace pcp063
