/*
 * Offers the ERP's small database helpers as free functions: company and session lookups, a
 * generic one-value search, the rows of TAVRO.CLAUSULA_IN, and switching marked blocks of a
 * statement on and off. The functions that reach the database build a local Query, set its text,
 * bind parameters and then open or execute it, so they share no state in this code beyond the
 * session. AtivaBlocosSQL instead rewrites the caller's query. Errors pass to the caller, except
 * in LogoEmpresa, which answers standard exceptions with a null image.
 */
#include "db/U_TAVRO.h"

#include <QRegularExpression>
#include <QtEndian>

#include "db/Errors.h"
#include "db/Query.h"
#include "db/ValueText.h"

namespace pcp063 {

namespace {

const QString kSqlNomeEmpresa =
    QStringLiteral("select RAZAO_SOCIAL NOME from TAVRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
const QStringList kSqlLogoEmpresa = {
    QStringLiteral("SELECT LOGOTIPO FROM TAVRO_FIS.EMPRESA"),
    QStringLiteral(" WHERE CODIGO_EMPRESA = tavro.pkg_tavro_get_empresa()"),
};
const QString kSqlUsuarioBanco = QStringLiteral("select session_user \"USER\"");
const QString kSqlEmpresaAtual = QStringLiteral("select tavro.pkg_tavro_get_empresa() EMPRESA");
const QString kSqlDataServidor = QStringLiteral("SELECT LOCALTIMESTAMP(0) \"Data\"");
const QString kSqlApagaClausulaIn = QStringLiteral("DELETE FROM TAVRO.CLAUSULA_IN WHERE CHAVE = :Chave");
// Ends inside the column list: clausulaInColumn supplies the column and the closing parenthesis,
// and the tail supplies the values. An int value gives "( CHAVE , NUMERO ) VALUES ( :CHAVE ,
// :DADOS )".
const QString kSqlInsereClausulaInHead = QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , ");
const QString kSqlInsereClausulaInTail = QStringLiteral("VALUES ( :CHAVE , :DADOS )");
// In LIKE the asterisks are ordinary characters and only % is a wildcard here, so this matches
// names that begin with "*BDE*". The delete must keep the same pattern, or it would remove other
// rows than those read.
const QString kSqlSessionRead =
    QStringLiteral("select * from tavro.tavro_session where name like '*BDE*%' order by n_value");
const QString kSqlSessionDelete = QStringLiteral("delete from tavro.tavro_session where name like '*BDE*%'");

// The names BuscaValor writes into its statement come from the calling code;
// refuse anything that is not a plain (optionally schema-qualified) name, so
// that a mistake there can never turn into a different statement.
void requirePlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Nome inválido na busca: \"%1\"").arg(name));
}

// Changes only a to z; accented letters stay as they are, so "São" becomes "SãO".
QString upperAsciiLetters(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

// A logo is a bitmap, optionally behind an 8-byte header: 16-bit count 1,
// 16-bit type 0x0100 and the 32-bit length of what follows.
QByteArray stripLogoHeader(const QByteArray& blob)
{
    // The header reads below touch bytes 0 to 7, so a shorter blob must leave here.
    if (blob.size() < 8)
        return blob;
    const auto* p = reinterpret_cast<const uchar*>(blob.constData());
    // All three fields must agree before anything is cut. A 1008-byte blob starting 01 00 00 01 E8
    // 03 00 00 declares 1000 bytes and loses its first 8; with any other length it is returned
    // whole.
    const bool header = qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 0x0100 &&
                        qFromLittleEndian<quint32>(p + 4) == static_cast<quint32>(blob.size() - 8);
    return header ? blob.mid(8) : blob;
}

// The value column of TAVRO.CLAUSULA_IN that takes a value of this type.
QString clausulaInColumn(const QVariant& value)
{
    // Tested before the type, because a null variant can still carry a valid type. Types not
    // listed below, such as qint64 or bool, are refused with the same message.
    if (value.isNull())
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return QStringLiteral("DATA )");
    case QMetaType::QByteArray:
    case QMetaType::QString:
        return QStringLiteral("CARACTER ) ");
    default:
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    }
}

} // namespace

QString NomeEmpresa(double Empresa)
{
    // Zero and negative codes stand for all companies and are answered without a query; a positive
    // code with no row gives an empty name.
    if (Empresa <= 0)
        return QStringLiteral("<Todas>");
    Query query;
    query.setSqlText(kSqlNomeEmpresa);
    query.param(QStringLiteral("empresa")).setFloat(Empresa);
    query.open();
    const QString name = query.eof() ? QString() : query.field(QStringLiteral("NOME")).asString();
    return upperAsciiLetters(name);
}

QImage LogoEmpresa()
{
    try {
        Query query;
        query.setSql(kSqlLogoEmpresa);
        query.open();
        if (query.eof() || query.field(QStringLiteral("LOGOTIPO")).isNull())
            return QImage();
        QImage image;
        // Data that cannot be decoded leaves the image null, the same answer as for no row or a
        // null column.
        image.loadFromData(stripLogoHeader(query.field(QStringLiteral("LOGOTIPO")).asBytes()));
        return image;
    } catch (const std::exception&) {
        // A missing or broken logo must never stop a report.
        return QImage();
    }
}

QString UsuarioBanco()
{
    Query query;
    query.setSqlText(kSqlUsuarioBanco);
    // A select without FROM yields one row, so the field is read without an eof check.
    query.open();
    return query.field(QStringLiteral("USER")).asString();
}

QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Filtro,
                    const QVariant& Valor)
{
    requirePlainName(Tabela);
    requirePlainName(Campo);
    requirePlainName(CampoChave);
    Query query;
    QStringList sql{QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ") +
                    CampoChave + QStringLiteral(" = :1")};
    // The parentheses keep an OR in the filter from bypassing the key condition: "A = 1 OR B = 2"
    // still applies only to rows with the key. Lines are joined with a newline, so AND needs no
    // leading space.
    if (!Filtro.isEmpty())
        sql.append(QStringLiteral("AND (") + Filtro + u')');
    query.setSql(sql);
    // The ERP reads an empty text as no value; a null key matches no row
    // (bound as text it would not even convert to a number key).
    const QString key = serverText(Valor);
    if (key.isEmpty())
        query.param(QStringLiteral("1")).setNull();
    else
        query.param(QStringLiteral("1")).setText(key);
    query.open();
    // No row gives a null variant, and so does a null column in the first row; the caller cannot
    // tell them apart.
    if (query.eof())
        return QVariant();
    return query.field(0).asVariant();
}

QVariant EmpresaAtual()
{
    Query query;
    query.setSqlText(kSqlEmpresaAtual);
    query.open();
    // asInteger gives 0 for null, so a session without a company yields 0, not a null variant. The
    // cast makes the variant an Int, a type clausulaInColumn accepts.
    return QVariant(static_cast<qint32>(query.field(QStringLiteral("EMPRESA")).asInteger()));
}

QDateTime DataServidor()
{
    Query query;
    query.setSqlText(kSqlDataServidor);
    query.open();
    return query.field(QStringLiteral("Data")).asDateTime();
}

void ApagaClausulaIn(int Chave)
{
    Query query;
    query.setSqlText(kSqlApagaClausulaIn);
    query.param(QStringLiteral("Chave")).setInteger(Chave);
    query.execSql();
}

void InsereClausulaIn(int Chave, const QVariant& Valor)
{
    Query query;
    // The column is chosen while the text is built, so an unsupported or null value throws before
    // anything is inserted.
    query.setSql({kSqlInsereClausulaInHead, clausulaInColumn(Valor), kSqlInsereClausulaInTail});
    query.param(QStringLiteral("CHAVE")).setInteger(Chave);
    const QString value = serverText(Valor);
    if (value.isEmpty()) // stored as NULL, as the ERP's own routines store an empty text
        query.param(QStringLiteral("DADOS")).setNull();
    else
        query.param(QStringLiteral("DADOS")).setText(value);
    query.execSql();
}

QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo)
{
    // An empty search text would match at the same position forever.
    if (Antigo.isEmpty())
        return Texto;
    QString result;
    result.reserve(Texto.size());
    qsizetype from = 0;
    for (qsizetype at = Texto.indexOf(Antigo, from); at >= 0; at = Texto.indexOf(Antigo, from)) {
        result += QStringView(Texto).mid(from, at - from);
        result += Novo;
        // The search resumes after the match and never looks at the inserted text. Replacing ":"
        // with "::" therefore ends, and matches do not overlap: "aaa" with "aa" replaced by "b"
        // gives "ba".
        from = at + Antigo.size();
    }
    result += QStringView(Texto).mid(from);
    return result;
}

void AtivaBlocosSQL(Query& query, const QStringList& Blocos, bool Ativo)
{
    QString text = query.sqlText();
    for (const QString& name : Blocos) {
        const QString active_b = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
        const QString active_e = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
        const QString inactive_b = QStringLiteral("/*") + name + QStringLiteral("(R)");
        const QString inactive_e = name + QStringLiteral("(R)*/");
        const QString& b = Ativo ? inactive_b : active_b;
        const QString& e = Ativo ? inactive_e : active_e;
        const QString& newB = Ativo ? active_b : inactive_b;
        const QString& newE = Ativo ? active_e : inactive_e;
        const QString colon = QStringLiteral(":");
        const QString doubled = QStringLiteral("::");
        // Each pass converts one block and removes its old begin marker, so searching again from
        // the start finds the next block and finally none.
        for (;;) {
            const qsizetype begin = text.indexOf(b);
            // The end marker is looked for after the begin marker, so that a
            // stray end marker earlier in the text cannot tear a block apart.
            const qsizetype end = begin < 0 ? -1 : text.indexOf(e, begin + b.size());
            if (begin < 0 || end < 0)
                break;
            const qsizetype blockEnd = end + e.size();
            QString block = text.mid(begin, blockEnd - begin);
            block = SubstituiTexto(block, b, newB);
            block = SubstituiTexto(block, e, newE);
            block = Ativo ? SubstituiTexto(block, doubled, colon) : SubstituiTexto(block, colon, doubled);
            text = text.left(begin) + block + text.mid(blockEnd);
        }
    }
    // This closes the query even if no block changed. A parameter found only in a disabled block
    // no longer exists and loses its value, so switch blocks before assigning parameters.
    query.setSqlText(text);
}

QString ParametrosSessao()
{
    Query query;
    query.setSqlText(kSqlSessionRead);
    query.open();
    QString text;
    for (query.first(); !query.eof(); query.next()) {
        QString name = query.field(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"));
        text += name + u'=' + query.field(QStringLiteral("c_value")).asString() + u'\n';
    }
    // New text closes the result, so all rows must have been collected by now. A row "*BDE*X" with
    // value 5 has become the line "X=5"; once deleted, it is not returned by a later call.
    query.setSqlText(kSqlSessionDelete);
    query.execSql();
    return text;
}

} // namespace pcp063
