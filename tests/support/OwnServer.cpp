/*
 * Runs a throwaway PostgreSQL server through a bash script. The constructor picks the port once,
 * and starting, stopping and info() all use it, so a restarted server is found at the same
 * address. The destructor stops the server.
 */
#include "support/OwnServer.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {
// A port no one listens on now, as the system hands out for a bind to port 0.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Port 0 in the zeroed address lets the system choose; getsockname then reads the choice back.
    // A failure of either leaves 0, which start() reports and stop() skips.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
} // namespace

OwnServer::OwnServer() : m_port(freePort()) {}

OwnServer::~OwnServer()
{
    stop();
}

bool OwnServer::script(const char* command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/pg-test-server.sh"), QLatin1String(command),
                                     QString::number(m_port)});
    // Success needs an end within 120 seconds, a normal exit and code 0.
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Merged channels put the script's error output in this text too; a later success leaves it
    // standing.
    if (!ok) m_error = QString::fromLocal8Bit(p.readAll()) + p.errorString();
    return ok;
}

bool OwnServer::start()
{
    if (m_port == 0) {
        m_error = QStringLiteral("no free port");
        return false;
    }
    return script("start");
}

void OwnServer::stop()
{
    if (m_port == 0) return;
    script("stop");
}

db::ConnectionInfo OwnServer::info() const
{
    db::ConnectionInfo i;
    i.engine = db::Engine::PostgreSQL;
    i.host = QStringLiteral("127.0.0.1");
    i.port = m_port;
    i.user = QStringLiteral("postgres");
    i.database = QStringLiteral("postgres");
    return i;
}

} // namespace testsupport
