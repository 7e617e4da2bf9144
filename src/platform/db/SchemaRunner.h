#pragma once
// Applies numbered schema scripts (NN-area.sql) in order and records the version reached.
#include "db/Connection.h"

#include <QList>
#include <QString>

namespace db {

struct SchemaScript {
    int number = 0;      // NN of the file name
    QString name;        // file name
    QString text;
};

class SchemaRunner {
public:
    explicit SchemaRunner(Connection& c) : m_c(c) {}
    // The recorded version; 0 for a database without schema.
    int version() const;
    // Applies every script above the recorded version, each in its own transaction.
    // Returns the number of scripts applied. Throws DbError and leaves the failed script unapplied.
    int apply(const QList<SchemaScript>& scripts);
    // Replaces the engine tokens of a script (@AUTOID@, an automatically numbered key) and keeps
    // only this engine's blocks: lines between "-- @sqlite" or "-- @postgresql" and "-- @end"
    // belong to that engine alone.
    static QString expand(const QString& text, const Dialect& d);

private:
    Connection& m_c;
};

} // namespace db
