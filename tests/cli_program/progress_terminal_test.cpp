// The progress line: on standard error when it is a terminal, rewritten in place, and gone with
// --quiet. Linux: the terminal is a pseudo-terminal the test holds the other end of.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct TerminalRun {
    int exitStatus = -1;
    std::string terminal;  // what the program wrote to standard error
};

// Runs the program on the simulated bus with standard error on a pseudo-terminal and standard
// output on /dev/null; bounded by a deadline, after which the child is killed.
TerminalRun RunOnTerminal(const std::vector<std::string>& args) {
    TerminalRun run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    const int devnull = open("/dev/null", O_RDWR);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, devnull, 0);
    posix_spawn_file_actions_adddup2(&actions, devnull, 1);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HALBRIK_", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("HOME=", 0) != 0 &&
            entry.rfind("XDG_STATE_HOME=", 0) != 0)
            environment.push_back(entry);
    }
    environment.emplace_back("HALBRIK_SLOT0=sim");
    environment.emplace_back("HOME=/nonexistent");
    std::vector<std::string> argv = {CLI_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, CLI_PROGRAM, &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(slave);
    close(devnull);
    if (spawned == 0) {
        // Read until the child closes its end (EIO on Linux) or the deadline passes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char buffer[512];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                if (waitpid(child, nullptr, WNOHANG) == child) break;
                continue;
            }
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;
            run.terminal.append(buffer, static_cast<size_t>(got));
        }
        kill(child, SIGKILL);
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    }
    close(master);
    return run;
}

TEST(ProgressOnATerminal, ShowsNodesDoneAndTheStepsUnderWayInPlaceAndEndsCleared) {
    const TerminalRun run = RunOnTerminal({"apply", ORVANDEL_EXAMPLES "/io-module.dcf", "1-2", "--ignore-identity"});
    EXPECT_EQ(run.exitStatus, 1) << run.terminal;  // node 2 has no RxPDO 4
    EXPECT_NE(run.terminal.find("\r0 of 2 nodes done; under way: "), std::string::npos) << run.terminal;
    EXPECT_NE(run.terminal.find("1 (write)"), std::string::npos) << run.terminal;
    EXPECT_NE(run.terminal.find("2 (read)"), std::string::npos) << run.terminal;
    EXPECT_NE(run.terminal.find("\r1 of 2 nodes done"), std::string::npos) << run.terminal;
    // Only progress, rewritten in place: no line ends on the terminal, and the last line is blank.
    EXPECT_EQ(run.terminal.find('\n'), std::string::npos) << run.terminal;
    const std::string last = run.terminal.substr(run.terminal.find_last_of('\r', run.terminal.size() - 2));
    EXPECT_EQ(last.find_first_not_of(" \r"), std::string::npos) << run.terminal;
}

TEST(ProgressOnATerminal, QuietLeavesTheTerminalAlone) {
    const TerminalRun run = RunOnTerminal({"--quiet", "apply", ORVANDEL_EXAMPLES "/io-module.dcf", "1"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.terminal, "");
}

}  // namespace
