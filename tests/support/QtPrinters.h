/*
 * PrintTo overloads that GoogleTest finds by argument-dependent lookup, which is why they stand in
 * Qt's own namespace.
 */
#pragma once

#include <ostream>

#include <QString>
#include <QStringList>
#include <QVariant>

// Readable QString values in test failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
// The type name tells apart values with the same text: int(1) and QString(1).
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
QT_END_NAMESPACE
