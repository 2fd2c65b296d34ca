// Runs a command with slot 0 (or the slot given) on a socketcand test server on loopback that
// bridges to the simulated devices:
// `socketcand_sim_server [--slot N] [--answer-delay MS] -- command [args]`, where each answer
// leaves the server MS milliseconds (0 to 10000) after its request came, as a device's. The
// server lives as long as the command, and the exit status is the command's, or 3 when the
// command never connected, so a test run through it cannot pass on the simulated bus by mistake.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SimulatedGateway.h"
#include "SocketcandTestServer.h"

extern char** environ;

int main(int argc, char** argv) {
    std::string slot = "0";
    long delayMs = 0;
    int first = 1;
    while (first + 1 < argc && argv[first][0] == '-' && std::strcmp(argv[first], "--") != 0) {
        if (std::strcmp(argv[first], "--slot") == 0) {
            slot = argv[first + 1];
        } else if (std::strcmp(argv[first], "--answer-delay") == 0) {
            char* end = nullptr;
            delayMs = std::strtol(argv[first + 1], &end, 10);
            if (end == argv[first + 1] || *end != '\0' || delayMs < 0 || delayMs > 10000) return 2;
        } else {
            return 2;
        }
        first += 2;
    }
    if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
    if (first >= argc) return 2;

    SimulatedGateway gateway;
    SocketcandTestServer server(
        [&gateway](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& replies) {
            gateway.Handle(sent, replies);
        });
    server.SetAnswerDelay(std::chrono::milliseconds(delayMs));
    const std::string setting = "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/vcan0";
    setenv(("HALBRIK_SLOT" + slot).c_str(), setting.c_str(), 1);

    pid_t child = 0;
    if (posix_spawnp(&child, argv[first], nullptr, nullptr, argv + first, environ) != 0) return 127;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 127;
    if (!WIFEXITED(status)) return 128 + WTERMSIG(status);
    if (WEXITSTATUS(status) == 0 && server.Connections() == 0) return 3;
    return WEXITSTATUS(status);
}
