/*
 * Opens a new Unix stream socket for each request, sends the request with a trailing newline and
 * reads until the first newline, returning the text before it. Socket is an owning wrapper, so the
 * descriptor is closed on every return path. Every failure sets szError and returns nullopt
 * instead of throwing.
 */
#include "emulator/control/ControlClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kv900emu {

namespace {

// A request that the emulator does not answer within this bound means it hangs.
constexpr int kReplyTimeoutMs = 30000;

class Socket {
public:
    // A failed socket() leaves -1, which the destructor skips and sendControlRequest reports as a
    // connect failure; SOCK_CLOEXEC keeps the descriptor out of executed child programs.
    Socket() : m_nFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (m_nFd >= 0)
            close(m_nFd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_nFd; }

private:
    int m_nFd;
};

} // namespace

bool isOkReply(const std::string &szReply)
{
    // Accepts exactly "ok" or text starting with "ok ", so "okay" counts as a failure.
    return szReply == "ok" || szReply.rfind("ok ", 0) == 0;
}

std::optional<std::string> sendControlRequest(const std::string &szSocketPath,
                                              const std::string &szRequest, std::string &szError)
{
    if (szRequest.find_first_of("\r\n") != std::string::npos) {
        szError = "a request must be a single line";
        return std::nullopt;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The >= test leaves room for the terminating NUL, which the {} initialisation has already
    // set.
    if (szSocketPath.empty() || szSocketPath.size() >= sizeof address.sun_path) {
        szError = "control socket path \"" + szSocketPath + "\" is empty or too long";
        return std::nullopt;
    }
    std::memcpy(address.sun_path, szSocketPath.data(), szSocketPath.size());
    const Socket sock;
    if (sock.fd() < 0 ||
        connect(sock.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        szError = "cannot connect to " + szSocketPath + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string szLine = szRequest + "\n";
    for (size_t nSent = 0; nSent < szLine.size();) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process; the loop retries after EINTR and resends what a partial send left over.
        const ssize_t n = send(sock.fd(), szLine.data() + nSent, szLine.size() - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            szError = std::string("cannot send the request: ") + std::strerror(errno);
            return std::nullopt;
        }
        nSent += static_cast<size_t>(n);
    }
    std::string szReply;
    for (;;) {
        pollfd pfd {sock.fd(), POLLIN, 0};
        // The 30 s wait restarts after every chunk received, so a reply that trickles in can take
        // longer in total.
        const int nReady = poll(&pfd, 1, kReplyTimeoutMs);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady <= 0) {
            szError = "no reply from the emulator";
            return std::nullopt;
        }
        char buffer[512];
        const ssize_t n = recv(sock.fd(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            szError = "the emulator closed the connection without a reply";
            return std::nullopt;
        }
        szReply.append(buffer, static_cast<size_t>(n));
        // Anything after the first newline is dropped.
        const size_t nEnd = szReply.find('\n');
        if (nEnd != std::string::npos)
            return szReply.substr(0, nEnd);
    }
}

} // namespace kv900emu
