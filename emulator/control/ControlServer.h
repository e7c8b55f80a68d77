// The emulator's control socket: a Unix stream socket that takes one text request per
// line and answers each with one line ("ok ..." or "error <reason>"). Requests are
// handled one at a time on the server's own thread, so a handler never runs twice at once.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace kv900emu {

class ControlServer {
public:
    // Gets one request line (without its newline) and returns the reply line.
    using Handler = std::function<std::string(const std::string &szRequest)>;

    static constexpr size_t kMaxRequestLength = 4096;

    ControlServer(std::string szSocketPath, Handler handler);
    ~ControlServer();
    ControlServer(const ControlServer &) = delete;
    ControlServer &operator=(const ControlServer &) = delete;

    // Binds the socket (mode 0600) and starts serving. A stale socket left by a dead
    // emulator is replaced; a live one, or any other file at the path, is an error.
    bool start(std::string &szError);
    // Stops serving, closes every connection and removes the socket file.
    void stop();

private:
    void run();

    std::string m_szSocketPath;
    Handler m_handler;
    int m_nListenFd = -1;
    int m_nWakeFd[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace kv900emu
