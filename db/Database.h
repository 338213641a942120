#pragma once

#include <functional>
#include <memory>
#include <set>

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

namespace pcp063 {

class Query;

// A named connection. Queries find it by its name, without regard to case.
// It either adopts a connection that somebody else opened (and never closes
// it), or connects by itself from its parameter list of NAME=VALUE lines.
class Database {
public:
    explicit Database(const QString& databaseName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The open database of that name, or nullptr.
    static Database* find(const QString& databaseName);

    QString databaseName() const { return m_name; }

    QStringList params() const { return m_params; }
    // The parameter list may change only while the connection is closed.
    void setParams(const QStringList& params);
    // The value of NAME in the parameter list, matched without regard to case.
    QString paramValue(const QString& name) const;

    // Runs on the connection right after it connected by itself; adopting a
    // handle does not raise it.
    std::function<void(Database&)> afterConnect;

    // Use the caller's open connection. Refuses a null or broken handle.
    void adoptHandle(PGconn* handle);
    // Forget an adopted handle without closing it.
    void detachHandle();
    bool isAdopted() const { return m_adopted != nullptr; }

    // Connect by itself from the parameter list (no-op when connected).
    void open();
    // Close every open query, then the connection (an adopted one is only detached).
    void close();
    void closeDataSets();
    bool isConnected() const;

    // The live connection, connecting by itself first when needed.
    PGconn* connection();

    // Whether the session can write: false on a hot standby and in a
    // read-only session (default_transaction_read_only, or a read-only
    // transaction the host has open). Asked once per session and kept: the
    // maps choose by it, for the whole session, where their value lists
    // and the stock map's rows live. Throws DatabaseError.
    bool canWrite();
    // Whether the session is on a hot standby (asked with canWrite).
    bool inRecovery();

private:
    friend class Query;
    void registerOpen(Query* query) { m_openQueries.insert(query); }
    void unregisterOpen(Query* query) { m_openQueries.erase(query); }
    QString connectionString() const;
    void learnSessionKind();

    struct ConnCloser {
        void operator()(PGconn* c) const { PQfinish(c); }
    };

    QString m_name;
    QStringList m_params;
    PGconn* m_adopted = nullptr;
    std::unique_ptr<PGconn, ConnCloser> m_owned;
    std::set<Query*> m_openQueries;
    PGconn* m_writesKnownFor = nullptr; // the session canWrite asked
    bool m_canWrite = true;
    bool m_inRecovery = false;
};

// canWrite of the open database of that name; true when there is none
// (nothing runs then anyway).
bool sessionCanWrite(const QString& databaseName = QStringLiteral("Data_Base"));

// Makes the session look up every name a statement leaves unqualified in the
// catalog, and then, for a table, in the session's own temporary schema: no
// schema that others may create in takes part. Throws DatabaseError.
void useCatalogSearchPath(PGconn* conn);

} // namespace pcp063
