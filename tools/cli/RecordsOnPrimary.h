#pragma once

#include <memory>

#include <QDateTime>
#include <QString>

#include "db/Database.h"
#include "tools/cli/CliOptions.h"

namespace pcp063::cli {

// Maps read on a replica are recorded as sent on its primary: the records
// are written, so the replica cannot hold them, and they must be the one
// chain of the company's that every later listing reads.
struct RecordsOnPrimary {
    std::unique_ptr<Database> primary; // open, its name for the records' statements
    QDateTime replayedAt;              // the replica's last replayed change, for the records
    QString refusal;                   // not empty: nothing may be recorded, and why
};

// The primary the records go to: --record-to, else the setting
// PCP063_RECORD_TO (a service of pg_service.conf or a connection string).
QString recordsTarget(const CliOptions& options);

// The most the replica may lag the primary while its maps are recorded, in
// seconds: the setting PCP063_REPLICA_MAX_LAG, else 60.
int maxReplicaLagSeconds();

// Opens the primary for the records of maps read on the replica the maps'
// session is on, and measures how far the replica lags it: nothing when
// it has replayed all the primary wrote, else the time since the last
// change it replayed. Refused without a primary, with a target that is no
// primary, or when the replica lags beyond the limit.
RecordsOnPrimary openRecordsOnPrimary(const CliOptions& options);

} // namespace pcp063::cli
