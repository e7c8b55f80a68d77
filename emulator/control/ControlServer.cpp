/*
 * Serves a Unix stream socket on its own thread. start checks the path, binds with owner-only
 * permissions and launches run, which polls a wake pipe, the listening socket and every client
 * together. Each client has an input buffer and an output buffer: complete lines from the input go
 * to the handler, and the replies queue up for sending, one line per request. stop writes a byte
 * to the wake pipe, joins the thread, and only then closes the descriptors and removes the socket
 * file, so the thread never has them closed under it. The destructor calls stop, which does
 * nothing when start never succeeded.
 */
#include "emulator/control/ControlServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace kv900emu {

namespace {

bool _fillAddress(const std::string &szPath, sockaddr_un &address, std::string &szError)
{
    // Zeroing first leaves a terminating NUL after the copied path, since the size check keeps at
    // least one byte of sun_path free.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The limit is sizeof sun_path - 1 because the NUL needs the last byte; an empty path is
    // refused as well.
    if (szPath.empty() || szPath.size() >= sizeof address.sun_path) {
        szError = "control socket path \"" + szPath + "\" is empty or longer than " +
                  std::to_string(sizeof address.sun_path - 1) + " bytes";
        return false;
    }
    std::memcpy(address.sun_path, szPath.data(), szPath.size());
    return true;
}

// A socket file nobody listens on is what a killed emulator leaves behind.
bool _removeStaleSocket(const std::string &szPath, const sockaddr_un &address, std::string &szError)
{
    struct stat info {};
    // lstat does not follow a symlink, so a link at the path counts as "not a socket" and is left
    // alone.
    if (lstat(szPath.c_str(), &info) != 0)
        return errno == ENOENT || (szError = "cannot inspect " + szPath + ": " + std::strerror(errno), false);
    if (!S_ISSOCK(info.st_mode)) {
        szError = szPath + " exists and is not a socket";
        return false;
    }
    const int nProbe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nProbe < 0) {
        szError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // A successful connect means some process accepts on the path. Any failed connect is treated
    // as the leftover of a dead emulator.
    const bool bLive = connect(nProbe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(nProbe);
    if (bLive) {
        szError = "another emulator already listens on " + szPath;
        return false;
    }
    // ENOENT is tolerated because the file may have disappeared between the probe and the unlink.
    if (unlink(szPath.c_str()) != 0 && errno != ENOENT) {
        szError = "cannot remove stale socket " + szPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A reply is one line: line breaks inside a handler's text would split it.
std::string _oneLine(std::string szReply)
{
    // For example, "ok a\nb" becomes "ok a b\n". Every reply ends in exactly one newline,
    // including an empty reply from the handler.
    for (char &c : szReply) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return szReply + "\n";
}

// Per-client buffers: szIn holds bytes received but not yet ending in a newline, and szOut holds
// replies not yet sent.
struct Connection {
    std::string szIn;
    std::string szOut;
    bool bClosing = false; // flush the output, then close
};

} // namespace

// Only stores the path and handler; nothing touches the file system until start.
ControlServer::ControlServer(std::string szSocketPath, Handler handler)
    : m_szSocketPath(std::move(szSocketPath)), m_handler(std::move(handler))
{
}

ControlServer::~ControlServer()
{
    // Ensures the thread is joined before its members are destroyed; without this, destroying a
    // joinable std::thread would terminate the process.
    stop();
}

// Order matters: the path is validated and any stale socket removed before the new socket exists.
// Every failure after bind closes the listening socket and unlinks the file, so a failed start
// leaves nothing behind.
bool ControlServer::start(std::string &szError)
{
    sockaddr_un address;
    if (!_fillAddress(m_szSocketPath, address, szError) ||
        !_removeStaleSocket(m_szSocketPath, address, szError))
        return false;
    m_nListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_nListenFd < 0) {
        szError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Whoever can talk to the socket can unplug enclosures: only the owner may, from the
    // moment the socket file exists (a chmod after bind would leave a window open).
    const mode_t nOldMask = umask(0177);
    // The mask 0177 makes bind create the file with mode 0777 & ~0177 = 0600. The process-wide
    // mask is restored right after.
    const int nBound = bind(m_nListenFd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    // errno is saved here so that the following umask call cannot affect the error text.
    const int nBindErrno = errno;
    umask(nOldMask);
    if (nBound != 0) {
        szError = "cannot bind " + m_szSocketPath + ": " + std::strerror(nBindErrno);
        close(m_nListenFd);
        m_nListenFd = -1;
        return false;
    }
    // Backlog of 8 pending connections. The wake pipe is non-blocking, so stop's write cannot
    // hang.
    if (listen(m_nListenFd, 8) != 0 ||
        pipe2(m_nWakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
        szError = "cannot set up " + m_szSocketPath + ": " + std::strerror(errno);
        close(m_nListenFd);
        m_nListenFd = -1;
        unlink(m_szSocketPath.c_str());
        return false;
    }
    // The thread is started last, so run always finds a listening socket and a wake pipe.
    m_thread = std::thread([this] { run(); });
    return true;
}

void ControlServer::stop()
{
    // A joinable thread exists only after a successful start. One byte is enough, because run
    // leaves its loop on any event on the pipe's read end.
    if (m_thread.joinable()) {
        const char c = 'x';
        // The write is retried only when a signal interrupted it; any other failure falls through
        // to the join.
        while (write(m_nWakeFd[1], &c, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    // The pipe ends are closed after the join, so run never polls a closed descriptor.
    for (int &nFd : m_nWakeFd) {
        if (nFd >= 0)
            close(nFd);
        nFd = -1;
    }
    if (m_nListenFd >= 0) {
        close(m_nListenFd);
        m_nListenFd = -1;
        // The file is unlinked only if this object bound it, because m_nListenFd is still -1 when
        // start failed earlier.
        unlink(m_szSocketPath.c_str());
    }
}

void ControlServer::run()
{
    // Connections are keyed by descriptor. The map lives only on this thread, so no locking is
    // needed.
    std::map<int, Connection> connections;
    for (;;) {
        // The poll list is rebuilt each round: index 0 is the wake pipe, index 1 the listener, and
        // then the clients in map order, which the loop further below relies on.
        std::vector<pollfd> fds;
        fds.push_back({m_nWakeFd[0], POLLIN, 0});
        fds.push_back({m_nListenFd, POLLIN, 0});
        for (const auto &[nFd, connection] : connections) {
            // A client with pending output is only watched for writability, so no new request is
            // read until its earlier replies are sent. A closing client with nothing left to send
            // gets no events, and poll still reports errors and hang-ups for it.
            const short nEvents = connection.szOut.empty() ? (connection.bClosing ? 0 : POLLIN) : POLLOUT;
            fds.push_back({nFd, nEvents, 0});
        }
        // EINTR just repeats the round; any other poll failure ends the thread, closing every
        // client.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        if (fds[1].revents & POLLIN) {
            // Accepts one client per round; a failed accept is ignored, and a still-pending client
            // makes the listener ready again next round.
            const int nFd = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (nFd >= 0)
                connections[nFd] = Connection{};
        }
        for (size_t n = 2; n < fds.size(); ++n) {
            const int nFd = fds[n].fd;
            // Every descriptor at index 2 or above came from the map, so this lookup finds an
            // existing entry.
            Connection &connection = connections[nFd];
            bool bDrop = (fds[n].revents & (POLLERR | POLLNVAL)) != 0;
            if (!bDrop && (fds[n].revents & POLLOUT)) {
                // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. A partial send removes
                // only the bytes sent; the rest waits for the next POLLOUT.
                const ssize_t nSent = send(nFd, connection.szOut.data(), connection.szOut.size(), MSG_NOSIGNAL);
                if (nSent > 0)
                    connection.szOut.erase(0, static_cast<size_t>(nSent));
                else if (nSent < 0 && errno != EAGAIN && errno != EINTR)
                    bDrop = true;
                // A client marked closing is dropped once its last byte has gone out.
                if (connection.szOut.empty() && connection.bClosing)
                    bDrop = true;
            }
            // POLLHUP is read as well, so the recv returns 0 and the client is dropped after any
            // remaining data has been consumed.
            if (!bDrop && (fds[n].revents & (POLLIN | POLLHUP))) {
                char buffer[1024];
                const ssize_t nRead = recv(nFd, buffer, sizeof buffer, 0);
                if (nRead == 0 || (nRead < 0 && errno != EAGAIN && errno != EINTR)) {
                    bDrop = true;
                } else if (nRead > 0) {
                    connection.szIn.append(buffer, static_cast<size_t>(nRead));
                    size_t nEnd;
                    // Every complete line is answered in order. For example, "a\nb" answers "a"
                    // and keeps "b" until its newline arrives. A '\r' before the newline stays in
                    // the request.
                    while ((nEnd = connection.szIn.find('\n')) != std::string::npos) {
                        const std::string szRequest = connection.szIn.substr(0, nEnd);
                        connection.szIn.erase(0, nEnd + 1);
                        connection.szOut += _oneLine(m_handler(szRequest));
                    }
                    // Only the unfinished tail is measured, after all complete lines are removed.
                    // More than kMaxRequestLength bytes without a newline gets an error reply, and
                    // the client is closed once that reply is sent.
                    if (connection.szIn.size() > kMaxRequestLength) {
                        connection.szOut += _oneLine("error request longer than " +
                                                     std::to_string(kMaxRequestLength) + " bytes");
                        connection.szIn.clear();
                        connection.bClosing = true;
                    }
                }
            }
            // Erasing from the map is fine here, because the loop walks the fds vector, not the
            // map.
            if (bDrop) {
                close(nFd);
                connections.erase(nFd);
            }
        }
    }
    // Only client descriptors are closed here; stop closes the listener and the pipe after the
    // join.
    for (const auto &entry : connections)
        close(entry.first);
}

} // namespace kv900emu
