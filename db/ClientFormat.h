#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringConverter>

#include <libpq-fe.h>

#include "db/Errors.h"

namespace pcp063 {

// How a session writes texts and dates on the wire: its client encoding and
// its DateStyle, both as the session's owner left them. The module never
// changes an adopted session's settings; it converts at this boundary
// instead, so that a host working in LATIN1 or WIN1252 keeps reading its own
// texts right while the module works in Unicode.
class ClientFormat {
public:
    enum class DateStyle { Iso, Sql, Postgres, German };
    enum class DateOrder { Dmy, Mdy, Ymd };

    // The format the connection uses now (libpq tracks both settings, so
    // this costs no round trip). Shared: one object per pair of settings.
    static std::shared_ptr<const ClientFormat> of(PGconn* conn);

    ClientFormat(const QByteArray& clientEncoding, const QByteArray& dateStyle);

    QByteArray encodingName() const { return m_encodingName; }

    // Throws DatabaseError when a character has no equivalent in the
    // session's encoding: sending a "?" instead would change the data.
    QByteArray encode(const QString& text) const;
    QString decode(const char* bytes, qsizetype size = -1) const;

    // A date or timestamp as the session's DateStyle writes it; invalid when
    // the text is not one.
    QDateTime parseDateTime(const QString& text) const;

private:
    enum class Codec { Utf8, Latin1, Other };

    DatabaseError unencodable(const QString& text) const;

    QByteArray m_encodingName;
    Codec m_codec = Codec::Utf8;
    QByteArray m_converterName;
    DateStyle m_dateStyle = DateStyle::Iso;
    DateOrder m_dateOrder = DateOrder::Mdy;
    // Made on first use; the module converts on one thread only.
    mutable std::optional<QStringEncoder> m_encoder;
    mutable std::optional<QStringDecoder> m_decoder;
};

// The ICU/IANA name of a PostgreSQL client encoding; empty when unknown.
QByteArray converterNameOf(const QByteArray& postgresEncoding);

} // namespace pcp063
