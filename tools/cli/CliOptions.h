#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "maps/MapFilters.h"

namespace pcp063::cli {

// The command line of `pcp063`, parsed.
struct CliOptions {
    QStringList maps; // as given; "all" stands for every map
    int company = -1;
    QDate from;
    QDate to;
    // Codes whose names the captions show; checked against the database.
    double category = 0;
    double sifGroup = 0;
    double line = 0;
    MapFilters filters; // every other filter, with the form's show defaults
    QString pdf;
    QString xlsx;
    QString csv;
    QString database; // a libpq connection string or service; empty: libpq's defaults
    bool help = false;
    bool version = false;
    bool manualPage = false; // the manual page (troff) on standard output, for the build
    bool quiet = false;
    // The stock reconciliation instead of maps.
    bool reconcile = false;
    // The maps' coverage accounts instead of the maps.
    bool coverage = false;
    // The sampled-day check instead of the maps: the days given, or this
    // many drawn with `seed` (negative: a new seed).
    QList<QDate> auditDays;
    int sampleDays = 0;
    qint64 seed = -1;
    bool dayCheck() const { return !auditDays.isEmpty() || sampleDays > 0; }
    // The month's review instead of the maps.
    bool review = false;
    // The plant's calendar instead of maps: list the company's own days off
    // (or, with `plantDaysHistory`, every change of them), or add one (a
    // date, "carnaval" or "corpus-christi") described by `note`.
    bool listPlantDays = false;
    bool plantDaysHistory = false;
    QString addPlantDay;
    QString note;
    bool plantCalendarTask() const { return listPlantDays || !addPlantDay.isEmpty(); }
    // The maps as sent: record the chosen maps of the period as sent (with
    // `note`), list the records, or run the recorded maps again and compare.
    bool recordSent = false;
    bool recordAgain = false; // --record-sent: also the maps whose rows are their latest record's
    QString recordTo;         // --record-sent on a replica: the primary that keeps the records
    bool listSent = false;
    bool compareSent = false;
    // Instead of maps: a deployment step on the database.
    enum class DatabaseTask { None, Check, Install, Uninstall };
    DatabaseTask databaseTask = DatabaseTask::None;
    bool withIndexes = false; // with Install
    bool dropSentRecords = false; // with Uninstall
};

// A command line the tool refuses; what() is the line it prints.
struct UsageError {
    QString message;
};

// Throws UsageError.
CliOptions parseOptions(const QStringList& arguments);

} // namespace pcp063::cli
