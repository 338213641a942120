#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace pcp063 {

// Base of every failure the module raises. The text is what a user may read.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A statement failed, or the connection could not be made or used. The text
// is the server's own message where the server gave one.
class DatabaseError : public Error {
public:
    explicit DatabaseError(const QString& message, const QString& sqlState = {}) : Error(message), m_sqlState(sqlState)
    {
    }
    QString sqlState() const { return m_sqlState; }

private:
    QString m_sqlState;
};

// Ends an action that has already told the user why, without any further message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace pcp063
