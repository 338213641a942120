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

private:
    friend class Query;
    void registerOpen(Query* query) { m_openQueries.insert(query); }
    void unregisterOpen(Query* query) { m_openQueries.erase(query); }
    QString connectionString() const;

    struct ConnCloser {
        void operator()(PGconn* c) const { PQfinish(c); }
    };

    QString m_name;
    QStringList m_params;
    PGconn* m_adopted = nullptr;
    std::unique_ptr<PGconn, ConnCloser> m_owned;
    std::set<Query*> m_openQueries;
};

// Makes the session look up every name a statement leaves unqualified in the
// catalog, and then, for a table, in the session's own temporary schema: no
// schema that others may create in takes part. Throws DatabaseError.
void useCatalogSearchPath(PGconn* conn);

} // namespace pcp063
