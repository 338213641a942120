#pragma once

#include <functional>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "audit/MapasEnviados.h"

namespace pcp063 {

// A company's records of maps sent read in the order of their numbers, and
// their chain worked out again here, apart from the database's own digest:
// each record's link must be the digest of its fields and of the previous
// record's link, and the numbers must run from 1 without a gap.
struct SentChain {
    int count = 0;
    qint64 headNumber = 0; // the last record's number; 0: no record
    QString headLink;      // the last record's link
    // Where the chain does not hold, one line each: a number missing (a
    // record deleted), a record whose link is not its fields' (changed), a
    // record that does not follow the one before (put out of order).
    QStringList breaks;
    bool intact() const { return breaks.isEmpty(); }
};

// Reads every record of the company, a page at a time, handing each to
// `visit` in the order of the numbers; throws DatabaseError when the login
// may not see the company.
SentChain readSentChain(double company, const std::function<void(const SentRecord&)>& visit);

// Per map, the latest record (by number) of exactly the period, in the order
// the maps were first recorded, without their rows; and the chain.
std::vector<SentRecord> latestSentRecords(double company, const QDate& from, const QDate& to, SentChain& chain);

// One line on the chain for a person to keep: its length and its head.
QString chainHeadLine(double company, const SentChain& chain);

// A record's link as this module works it out, from the fields' texts in
// the chain's order.
QString chainLink(const QStringList& fields);

} // namespace pcp063
