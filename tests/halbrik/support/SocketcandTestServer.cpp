/*
 * Serves the socketcand text protocol on loopback to one client at a time, handing the frames it
 * is sent to the test's handler and returning the handler's replies. A single thread polls the
 * listener, a wake connection and the client; bytes read gather in a buffer, are cut into elements
 * and answered at once or queued until due. Other threads only set a flag and then send a byte
 * over the wake connection, which ends the poll so that the flag is seen.
 */
#include "support/SocketcandTestServer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

using halbrik::can::CanFrame;
using halbrik::can::CloseSocket;
using halbrik::can::kNoSocket;
using halbrik::can::SocketHandle;
using halbrik::can::Transfer;

namespace {

// Splits at white space, so " send 601 1 40 " gives four words and an element of blanks gives
// none.
std::vector<std::string> Words(const std::string& element) {
    std::istringstream in(element);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A loopback connection to the listener, taken before anybody else can connect.
bool ConnectToSelf(SocketHandle listener, const sockaddr_in& address, SocketHandle& sender, SocketHandle& receiver) {
    // On failure the sockets opened so far stay in the caller's variables, and the caller closes
    // them.
    sender = halbrik::can::OpenSocket(AF_INET, SOCK_STREAM, 0);
    if (sender == kNoSocket) return false;
    const auto start = halbrik::can::StartConnect(sender, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (start == halbrik::can::ConnectStart::Failed) return false;
    pollfd incoming{listener, POLLIN, 0};
    if (halbrik::can::PollSockets(&incoming, 1, 5000) <= 0) return false;
    receiver = halbrik::can::AcceptSocket(listener);
    // The connect may still be under way when it returns: the sender counts as connected once it
    // is writable with no pending error.
    pollfd connected{sender, POLLOUT, 0};
    return receiver != kNoSocket && halbrik::can::PollSockets(&connected, 1, 5000) > 0 &&
           halbrik::can::SocketError(sender) == 0;
}

}  // namespace

// True only once the whole text is handed to the socket. A full send buffer is waited out for up
// to 5 seconds at a time, and a move of zero bytes counts as failure, or the loop could spin for
// ever.
bool SendAll(SocketHandle socket, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const Transfer out = halbrik::can::SendSome(socket, text.data() + sent, text.size() - sent);
        if (out.result == Transfer::Result::Moved && out.bytes > 0) {
            sent += out.bytes;
        } else if (out.result == Transfer::Result::WouldBlock) {
            pollfd writable{socket, POLLOUT, 0};
            if (halbrik::can::PollSockets(&writable, 1, 5000) <= 0) return false;
        } else if (out.result != Transfer::Result::Interrupted) {
            return false;
        }
    }
    return true;
}

SocketcandTestServer::SocketcandTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = halbrik::can::OpenSocket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the system picks a free one; getsockname then puts it into the
    // address that ConnectToSelf connects to.
    if (listener_ == kNoSocket || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        !ConnectToSelf(listener_, address, wakeSend_, wakeReceive_)) {
        CloseSocket(listener_);
        CloseSocket(wakeSend_);
        CloseSocket(wakeReceive_);
        throw std::runtime_error("the test server cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

SocketcandTestServer::~SocketcandTestServer() {
    // The flag goes before the wake byte: the other way round, the thread could drain the byte,
    // find the flag unset and sleep on. The sockets are closed after the join because the thread
    // polls them until then.
    stop_ = true;
    Wake();
    thread_.join();
    CloseSocket(listener_);
    CloseSocket(wakeSend_);
    CloseSocket(wakeReceive_);
}

void SocketcandTestServer::Wake() { halbrik::can::SendSome(wakeSend_, "x", 1); }

void SocketcandTestServer::DropConnection() {
    drop_ = true;
    Wake();
}

void SocketcandTestServer::Run() {
    SocketHandle client = kNoSocket;
    std::string pending;
    while (!stop_) {
        // The client comes last so that a count of 2 leaves it out while there is none.
        pollfd fds[3] = {{listener_, POLLIN, 0}, {wakeReceive_, POLLIN, 0}, {client, POLLIN, 0}};
        const int untilDue = SendDue(client);
        if (halbrik::can::PollSockets(fds, client != kNoSocket ? 3 : 2, untilDue) < 0) continue;
        // Drained before the drop flag is read: a request made after that read leaves its own
        // byte, which ends the next poll.
        if (fds[1].revents != 0) {
            char drained[16];
            halbrik::can::ReceiveSome(wakeReceive_, drained, sizeof drained);
        }
        // The exchange comes first in the test, so a request made with no client is used up and
        // does not hit the next connection.
        if (drop_.exchange(false) && client != kNoSocket) {
            CloseSocket(client);
            client = kNoSocket;
            delayed_.clear();
        }
        if (fds[0].revents != 0) {
            const SocketHandle accepted = halbrik::can::AcceptSocket(listener_);
            if (accepted == kNoSocket) continue;
            // A new connection replaces the old one, whose half-read element and queued answers
            // must not leak into it. The poll results still speak of the old socket, hence the new
            // turn of the loop.
            CloseSocket(client);
            client = accepted;
            pending.clear();
            delayed_.clear();
            ++connections_;
            SendAll(client, "< hi >");
            continue;
        }
        if (client != kNoSocket && fds[2].revents != 0) {
            char buffer[4096];
            const Transfer in = halbrik::can::ReceiveSome(client, buffer, sizeof buffer);
            if (in.result == Transfer::Result::WouldBlock || in.result == Transfer::Result::Interrupted) continue;
            if (in.result != Transfer::Result::Moved) {
                CloseSocket(client);
                client = kNoSocket;
                continue;
            }
            pending.append(buffer, in.bytes);
            Serve(client, pending);
        }
    }
    CloseSocket(client);
}

void SocketcandTestServer::Serve(SocketHandle client, std::string& pending) {
    for (;;) {
        const size_t open = pending.find('<');
        // The end is sought from the opening bracket on, so a stray '>' before it is skipped. From
        // "< rawmode >< se" one element is answered and "< se" stays in the buffer for the next
        // read.
        const size_t end = pending.find('>', open == std::string::npos ? 0 : open);
        if (open == std::string::npos || end == std::string::npos) return;
        const std::string element = pending.substr(open + 1, end - open - 1);
        pending.erase(0, end + 1);
        Answer(client, Words(element));
    }
}

void SocketcandTestServer::Answer(SocketHandle client, const std::vector<std::string>& words) {
    if (words.size() == 2 && words[0] == "open") {
        SendAll(client, refuse_ ? "< error could not open bus >" : "< ok >");
        return;
    }
    if (words.size() == 1 && words[0] == "rawmode") {
        SendAll(client, "< ok >");
        return;
    }
    if (words.size() < 3 || words[0] != "send") {
        SendAll(client, "< error unknown command >");
        return;
    }
    CanFrame frame;
    frame.id = static_cast<uint32_t>(std::stoul(words[1], nullptr, 16));
    frame.len = static_cast<uint8_t>(std::stoul(words[2]));
    for (size_t i = 0; i < frame.len && i + 3 < words.size(); ++i) {
        frame.data[i] = static_cast<uint8_t>(std::stoul(words[i + 3], nullptr, 16));
    }
    std::vector<CanFrame> replies;
    // Runs on the server's thread, so whatever the handler shares with the test is touched from
    // there.
    if (handler_) handler_(frame, replies);
    std::string lines;
    for (const CanFrame& reply : replies) {
        char line[80];
        // Identifier 0x583 with bytes 40 00 becomes "< frame 583 1700000000.000001 4000 >"; the
        // time stamp is the same for each frame.
        int used = std::snprintf(line, sizeof line, "< frame %03X 1700000000.000001 ", reply.id);
        for (uint8_t i = 0; i < reply.len; ++i) {
            used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%02X", unsigned{reply.data[i]});
        }
        std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " >");
        lines += line;
    }
    // With no handler or no replies the client hears nothing, which is how a test gets a silent
    // bus.
    if (lines.empty()) return;
    const std::chrono::milliseconds delay(answerDelayMs_.load());
    if (delay.count() > 0) {
        // Queued rather than slept out, so the thread goes on reading requests while earlier
        // answers wait.
        delayed_.emplace_back(std::chrono::steady_clock::now() + delay, std::move(lines));
        return;
    }
    // All replies in one write, as a server sends what it has: the client must split them.
    SendAll(client, lines);
}

// Sends what has come due and returns the poll's time limit in milliseconds, or -1 for no limit
// when nothing is queued. Answers due while no client is connected are dropped.
int SocketcandTestServer::SendDue(SocketHandle client) {
    const auto now = std::chrono::steady_clock::now();
    std::string due;
    while (!delayed_.empty() && delayed_.front().first <= now) {
        due += delayed_.front().second;
        delayed_.pop_front();
    }
    if (!due.empty() && client != kNoSocket) SendAll(client, due);
    if (delayed_.empty()) return -1;
    // Rounded up: with 2.3 ms left the poll waits 3, where 2 would wake it too early and end in
    // polls of 0 ms.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(delayed_.front().first - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}
