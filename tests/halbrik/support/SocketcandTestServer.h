// The server side of socketcand's raw mode on loopback, in a thread of its own: greets, opens
// the channel (or refuses it), and hands every frame sent to it to the handler, whose replies go
// back as frames. One client at a time; a new one replaces the old. With an answer delay, the
// replies to each frame go back that long after it came, as a device's processing loop takes; the
// replies to one frame never hold up those to the next.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "can/CanFrame.h"
#include "can/Sockets.h"

class SocketcandTestServer {
public:
    using Handler = std::function<void(const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& replies)>;

    explicit SocketcandTestServer(Handler handler = {});
    ~SocketcandTestServer();
    SocketcandTestServer(const SocketcandTestServer&) = delete;
    SocketcandTestServer& operator=(const SocketcandTestServer&) = delete;

    uint16_t Port() const { return port_; }
    // Answers `< open … >` with `< error … >` from now on.
    void RefuseChannel(bool refuse) { refuse_ = refuse; }
    // Closes the client's connection, as a gateway that went away.
    void DropConnection();
    int Connections() const { return connections_; }
    void SetAnswerDelay(std::chrono::milliseconds delay) { answerDelayMs_ = delay.count(); }

private:
    using Socket = halbrik::can::SocketHandle;

    void Wake();
    void Run();
    void Serve(Socket client, std::string& pending);
    void Answer(Socket client, const std::vector<std::string>& words);
    // Sends the delayed replies that are due; the poll's time-out until the next, -1 for none.
    int SendDue(Socket client);

    Handler handler_;
    Socket listener_ = halbrik::can::kNoSocket;
    // A connection of the server to itself, which wakes its wait: a pipe would not do on Windows.
    Socket wakeSend_ = halbrik::can::kNoSocket;
    Socket wakeReceive_ = halbrik::can::kNoSocket;
    uint16_t port_ = 0;
    std::atomic<bool> refuse_{false};
    std::atomic<bool> drop_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<std::chrono::milliseconds::rep> answerDelayMs_{0};
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> delayed_;  // in due order
    std::thread thread_;
};

// Sends all of `text` on a non-blocking socket, each wait for room bounded; false when the peer
// went away or no room came in time.
bool SendAll(halbrik::can::SocketHandle socket, const std::string& text);
