/*
 * Decides whether maps read on a replica may be recorded on its primary, and opens that
 * connection. openRecordsOnPrimary() finds the target, connects with the design parameters
 * adjusted, checks that the session can write, then compares log positions between the two
 * servers. A failed check returns a refusal text for the caller to test before recording; the
 * position and lag check relies on the maps' session being open already.
 */
#include "tools/cli/RecordsOnPrimary.h"

#include <QProcessEnvironment>
#include <QTimeZone>

#include "db/Errors.h"
#include "db/Query.h"
#include "ui/TDataModule_Library.h"

namespace pcp063::cli {

namespace {

// The name ties the Database to each Query built with it; a Query built without a name runs on the
// maps' session instead.
const QString kPrimarySession = QStringLiteral("Registro_Primario");

// Where the primary's log ends now, and its clock.
const char* const kPrimaryPositionSql = R"SQL(SELECT CAST(pg_current_wal_lsn() AS text) AS lsn,
       CAST(floor(EXTRACT(EPOCH FROM clock_timestamp()) * 1000) AS bigint) AS agora_ms)SQL";

// Whether the replica has replayed that far, and when the last change it
// replayed was committed.
const char* const kReplicaPositionSql = R"SQL(SELECT pg_last_wal_replay_lsn() >= CAST(:lsn AS pg_lsn) AS em_dia,
       CAST(floor(EXTRACT(EPOCH FROM pg_last_xact_replay_timestamp()) * 1000) AS bigint) AS reproduzido_ms)SQL";

} // namespace

QString recordsTarget(const CliOptions& options)
{
    if (!options.recordTo.isEmpty())
        return options.recordTo;
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("PCP063_RECORD_TO")).trimmed();
}

int maxReplicaLagSeconds()
{
    bool ok = false;
    const int seconds =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("PCP063_REPLICA_MAX_LAG")).toInt(&ok);
    // Unset, non-numeric or negative settings give 60. Zero is accepted, and then any positive lag
    // is refused.
    return ok && seconds >= 0 ? seconds : 60;
}

RecordsOnPrimary openRecordsOnPrimary(const CliOptions& options)
{
    RecordsOnPrimary out;
    const QString target = recordsTarget(options);
    if (target.isEmpty()) {
        out.refusal = QStringLiteral("esta sessão só lê (uma réplica): --record-sent grava os registros no servidor "
                                     "primário; diga qual com --record-to SERVIÇO ou a configuração PCP063_RECORD_TO");
        return out;
    }
    out.primary = std::make_unique<Database>(kPrimarySession);
    QStringList params = TDataModule_Library::designParams();
    // Only the server and company entries change; the other design parameters pass through as they
    // are.
    for (QString& param : params) {
        if (param.startsWith(QStringLiteral("SERVER NAME=")))
            param = QStringLiteral("SERVER NAME=") + target;
        if (param.startsWith(QStringLiteral("DEFAULT COMPANY=")))
            param = QStringLiteral("DEFAULT COMPANY=%1").arg(options.company);
    }
    out.primary->setParams(params);
    // Set before open(), so that the hook is in place when the connection is made.
    out.primary->afterConnect = TDataModule_Library::setUpErpSession;
    out.primary->open();
    if (!out.primary->canWrite()) {
        out.refusal =
            QStringLiteral("--record-to: %1 também só lê; os registros vão para o servidor primário").arg(target);
        return out;
    }

    // The primary's position is read first and then handed to the replica, so the question is
    // whether the replica has reached a fixed point, even if the primary goes on writing.
    Query primary(kPrimarySession);
    primary.setSqlText(QString::fromUtf8(kPrimaryPositionSql));
    primary.open();
    Query replica;
    replica.setSqlText(QString::fromUtf8(kReplicaPositionSql));
    replica.param(QStringLiteral("lsn")).setText(primary.field(QStringLiteral("lsn")).asString());
    replica.open();
    const Field replayed = replica.field(QStringLiteral("reproduzido_ms"));
    // Kept even when the replica is up to date, because the records carry this time too.
    if (!replayed.isNull())
        out.replayedAt = QDateTime::fromMSecsSinceEpoch(replayed.asInteger(), QTimeZone::utc());
    // Position is tested before age: on an idle primary the last replayed commit may be hours old
    // with nothing left to replay. A null answer reads as false and falls through to the lag
    // check.
    if (replica.field(QStringLiteral("em_dia")).asVariant().toBool())
        return out;
    const int limit = maxReplicaLagSeconds();
    // With agora_ms 90500 and reproduzido_ms 15000 the lag is 75.5 s, refused under a limit of 60
    // and written "75,5 s". The -1 stands for no replayed change and is refused whatever the
    // limit.
    const double lag = replayed.isNull()
                           ? -1
                           : (primary.field(QStringLiteral("agora_ms")).asInteger() - replayed.asInteger()) / 1000.0;
    if (lag < 0 || lag > limit)
        out.refusal = QStringLiteral("a réplica está atrás do primário %1, além do limite de %2 s "
                                     "(PCP063_REPLICA_MAX_LAG): nada foi registrado; rode de novo quando ela alcançar")
                          .arg(lag < 0 ? QStringLiteral("sem nada reproduzido")
                                       : QString::number(lag, 'f', 1).replace(u'.', u',') + QStringLiteral(" s"))
                          .arg(limit);
    return out;
}

} // namespace pcp063::cli
