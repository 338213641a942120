/*
 * Builds the SQL text by which a search narrows and orders a wrapped statement, and prepares the
 * word it binds. searchCondition turns a column, an operator and a typed word into a WHERE line
 * and a value; placeWhere then sets that line into the statement's lines, and placeOrderBy does
 * the same for an ordering. When comparesColumnAsIs is true, the word can first be checked and
 * normalised by comparableValue. Folding happens on two sides, in C++ for the word and in SQL for
 * the column, from one shared pair of letter tables. The functions keep no state between calls.
 */
#include "search/SearchSql.h"

#include <limits>

#include <QDate>
#include <QRegularExpression>

#include "db/Errors.h"
#include "db/ValueText.h"

namespace pcp063 {

const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
// Kept without the colon; searchCondition adds it when it writes the placeholder.
const QString kSearchParameter = QStringLiteral("valor_pesquisa");
const QString kSubqueryEnd = QStringLiteral(") pesquisa");

namespace {

// Searches from the end, so a marker text occurring earlier, as in a wrapped statement, loses to
// the last one. Returns -1 when no line contains it.
qsizetype lastLineWith(const QStringList& lines, const QString& marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    return -1;
}

// Each accented letter over the plain one it folds to, capitals and small
// letters alike (the server's upper() may leave the small ones as they are).
const QString kAccented = QStringLiteral("ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑáàâãäéèêëíìîïóòôõöúùûüçñ");
// Paired with kAccented by position: both need the same length and order, since searchFolded
// indexes one with the other's position and translate() drops letters that have no counterpart.
const QString kPlain = QStringLiteral("AAAAAEEEEIIIIOOOOOUUUUCNAAAAAEEEEIIIIOOOOOUUUUCN");

} // namespace

QString searchFolded(const QString& text)
{
    // Composed first, so that a letter typed as a base and a combining
    // accent is the one accented letter the table knows.
    QString out = text.normalized(QString::NormalizationForm_C).toUpper();
    // For "miú", now "MIÚ", the Ú is at position 18 of kAccented and position 18 of kPlain is U,
    // giving "MIU".
    for (QChar& c : out) {
        const qsizetype i = kAccented.indexOf(c);
        if (i >= 0)
            c = kPlain[i];
    }
    return out;
}

QString searchFoldedSql(const QString& expression)
{
    // One arg() call with all three texts fills the places in a single pass, so a "%2" inside a
    // column name is not filled in turn.
    return QStringLiteral("pg_catalog.translate(pg_catalog.upper(%1), '%2', '%3')").arg(expression, kAccented, kPlain);
}

QString quotedIdentifier(const QString& name)
{
    return u'"' + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

SearchCondition searchCondition(const QString& column, const QString& operatorText, const QString& typed,
                                CaseChoice choice)
{
    const bool like = operatorText == QStringLiteral("Contendo") || operatorText == QStringLiteral("Iniciado") ||
                      operatorText == QStringLiteral("Finalizado");
    // Case changes and LIKE work on texts: a number or date column is
    // compared as its text, as the ERP's database does by itself.
    QString expression = quotedIdentifier(column);
    // Only an as-typed comparison operator keeps the column's own type. Once cast, "<" orders
    // numbers as text, where "10" comes before "9".
    if (like || choice != CaseChoice::AsTyped)
        expression = QStringLiteral("CAST(%1 AS text)").arg(expression);
    QString value = typed.trimmed();
    switch (choice) {
    case CaseChoice::Upper:
    case CaseChoice::Lower:
        expression = searchFoldedSql(expression);
        value = searchFolded(value);
        break;
    case CaseChoice::AsTyped:
        break;
    }
    const QString parameter = u':' + kSearchParameter;
    QString comparison;
    // The operator's text goes into the SQL itself, so only the listed ones pass and others throw.
    if (operatorText == QStringLiteral("Contendo"))
        comparison = QStringLiteral("LIKE '%' || %1 || '%' ESCAPE ''").arg(parameter);
    else if (operatorText == QStringLiteral("Iniciado"))
        comparison = QStringLiteral("LIKE %1 || '%' ESCAPE ''").arg(parameter);
    else if (operatorText == QStringLiteral("Finalizado"))
        comparison = QStringLiteral("LIKE '%' || %1 ESCAPE ''").arg(parameter);
    else if (QStringList{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")}
                 .contains(operatorText))
        comparison = operatorText + u' ' + parameter;
    else
        throw Error(QStringLiteral("Operador de pesquisa desconhecido \"%1\"").arg(operatorText));
    return {QStringLiteral("WHERE ") + expression + u' ' + comparison, value};
}

bool comparesColumnAsIs(const QString& operatorText, CaseChoice choice)
{
    const bool like = operatorText == QStringLiteral("Contendo") || operatorText == QStringLiteral("Iniciado") ||
                      operatorText == QStringLiteral("Finalizado");
    // The pattern operators here must match those in searchCondition, or a value would be checked
    // for a column that is cast to text.
    return !like && choice == CaseChoice::AsTyped;
}

std::optional<QString> comparableValue(FieldKind kind, const QString& value)
{
    // Eighteen digits at most always fit a qint64, so toLongLong cannot overflow.
    static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]{1,18}$"));
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]{1,30}([.,][0-9]{1,30})?$"));
    const QString text = value.trimmed();
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer32:
    case FieldKind::LargeInt: {
        if (!whole.match(text).hasMatch())
            return std::nullopt;
        const qint64 number = text.toLongLong();
        const qint64 limit = kind == FieldKind::SmallInt    ? 32767
                             : kind == FieldKind::Integer32 ? 2147483647
                                                            : std::numeric_limits<qint64>::max();
        // The lower bound is one further out, as in -32768 to 32767; "40000" passes the pattern
        // but is refused for a SmallInt.
        if (number > limit || number < -limit - 1)
            return std::nullopt;
        return QString::number(number);
    }
    case FieldKind::Float:
        if (!decimal.match(text).hasMatch())
            return std::nullopt;
        // "1234,5" becomes "1234.5"; "1.234,5" was refused above, as the pattern allows one
        // separator.
        return QString(text).replace(u',', u'.');
    case FieldKind::DateTime: {
        const QDate date = dayFromText(text);
        if (!date.isValid())
            return std::nullopt;
        return date.toString(Qt::ISODate);
    }
    case FieldKind::Boolean:
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1"))
            return QStringLiteral("true");
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("0"))
            return QStringLiteral("false");
        return std::nullopt;
    case FieldKind::Bytes:
        return std::nullopt;
    case FieldKind::Text:
        break;
    }
    return value;
}

void placeWhere(QStringList& lines, const QString& whereLine)
{
    qsizetype where = lastLineWith(lines, kWhereMarker);
    const qsizetype order = lastLineWith(lines, kOrderByMarker);
    // Without a WHERE marker the condition goes just before the ORDER BY marker, or at the end
    // when there is neither.
    if (where < 0)
        where = order < 0 ? lines.size() : order;
    else if (order > where)
        lines.erase(lines.begin() + where, lines.begin() + order);
    else
        lines.removeAt(where);
    lines.insert(where, kWhereMarker);
    lines.insert(where + 1, whereLine);
}

void placeOrderBy(QStringList& lines, const QString& column)
{
    const qsizetype order = lastLineWith(lines, kOrderByMarker);
    // Writing the marker again lets the next ordering replace this one instead of adding a second.
    if (order >= 0)
        lines.erase(lines.begin() + order, lines.end());
    lines << kOrderByMarker << QStringLiteral("ORDER BY ") + quotedIdentifier(column);
}

} // namespace pcp063
