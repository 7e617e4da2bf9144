#pragma once
// A PostgreSQL server of a test's own, for tests that stop and start the server under the
// program (the shared test server serves other tests meanwhile): a throwaway server of
// scripts/pg-test-server.sh on a free port. Stopping it removes its data; starting it again makes
// an empty one, whose database "postgres" a connection finds again.
#include "db/Connection.h"

#include <QString>

namespace testsupport {

class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // False, with the script's output in error(), when it could not be started.
    bool start();
    void stop();
    const QString& error() const { return m_error; }
    // Its database "postgres", as the tests' user.
    db::ConnectionInfo info() const;

private:
    bool script(const char* command);
    int m_port = 0;
    QString m_error;
};

} // namespace testsupport
