#include "support/SocketcandTestServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

using halbrik::can::CanFrame;

namespace {

void SendLine(int client, const std::string& line) {
    [[maybe_unused]] const ssize_t sent = send(client, line.data(), line.size(), MSG_NOSIGNAL);
}

std::vector<std::string> Words(const std::string& element) {
    std::istringstream in(element);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

SocketcandTestServer::SocketcandTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe(wake_) != 0) {
        throw std::runtime_error("the test server cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

SocketcandTestServer::~SocketcandTestServer() {
    stop_ = true;
    [[maybe_unused]] const ssize_t written = write(wake_[1], "x", 1);
    thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

void SocketcandTestServer::DropConnection() {
    drop_ = true;
    [[maybe_unused]] const ssize_t written = write(wake_[1], "x", 1);
}

void SocketcandTestServer::Run() {
    int client = -1;
    std::string pending;
    while (!stop_) {
        pollfd fds[3] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}, {client, POLLIN, 0}};
        if (poll(fds, client >= 0 ? 3 : 2, -1) < 0) continue;
        if (fds[1].revents != 0) {
            char drained[16];
            [[maybe_unused]] const ssize_t got = read(wake_[0], drained, sizeof drained);
        }
        if (drop_.exchange(false) && client >= 0) {
            close(client);
            client = -1;
        }
        if (fds[0].revents != 0) {
            if (client >= 0) close(client);
            client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            pending.clear();
            if (client >= 0) {
                ++connections_;
                SendLine(client, "< hi >");
            }
            continue;
        }
        if (client >= 0 && fds[2].revents != 0) {
            char buffer[4096];
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                close(client);
                client = -1;
                continue;
            }
            pending.append(buffer, static_cast<size_t>(got));
            Serve(client, pending);
        }
    }
    if (client >= 0) close(client);
}

void SocketcandTestServer::Serve(int client, std::string& pending) {
    for (;;) {
        const size_t open = pending.find('<');
        const size_t end = pending.find('>', open == std::string::npos ? 0 : open);
        if (open == std::string::npos || end == std::string::npos) return;
        const std::string element = pending.substr(open + 1, end - open - 1);
        pending.erase(0, end + 1);
        Answer(client, Words(element));
    }
}

void SocketcandTestServer::Answer(int client, const std::vector<std::string>& words) {
    if (words.size() == 2 && words[0] == "open") {
        SendLine(client, refuse_ ? "< error could not open bus >" : "< ok >");
        return;
    }
    if (words.size() == 1 && words[0] == "rawmode") {
        SendLine(client, "< ok >");
        return;
    }
    if (words.size() < 3 || words[0] != "send") {
        SendLine(client, "< error unknown command >");
        return;
    }
    CanFrame frame;
    frame.id = static_cast<uint32_t>(std::stoul(words[1], nullptr, 16));
    frame.len = static_cast<uint8_t>(std::stoul(words[2]));
    for (size_t i = 0; i < frame.len && i + 3 < words.size(); ++i) {
        frame.data[i] = static_cast<uint8_t>(std::stoul(words[i + 3], nullptr, 16));
    }
    std::vector<CanFrame> replies;
    if (handler_) handler_(frame, replies);
    std::string lines;
    for (const CanFrame& reply : replies) {
        char line[80];
        int used = std::snprintf(line, sizeof line, "< frame %03X 1700000000.000001 ", reply.id);
        for (uint8_t i = 0; i < reply.len; ++i) {
            used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%02X", unsigned{reply.data[i]});
        }
        std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " >");
        lines += line;
    }
    // All replies in one write, as a server sends what it has: the client must split them.
    if (!lines.empty()) SendLine(client, lines);
}
