#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "RunProgram.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A file that only this process and the child know: unlinked at once, closed by us at the end.
class CaptureFile {
public:
    CaptureFile() {
        std::string name = (std::filesystem::temp_directory_path() / "run_program-XXXXXX").string();
        fd_ = mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) unlink(name.c_str());
    }
    ~CaptureFile() {
        if (fd_ >= 0) close(fd_);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int Fd() const { return fd_; }
    // At most 16 MiB: a program gone wild must not take the test's memory with it.
    std::string Text() const {
        std::string text;
        if (fd_ < 0 || lseek(fd_, 0, SEEK_SET) != 0) return text;
        char buffer[8192];
        while (text.size() < (16u << 20)) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }

private:
    int fd_ = -1;
};

std::vector<std::string> Environment(const ProgramCall& call) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (call.environment.count(name) == 0) entries.push_back(text);
    }
    for (const auto& [name, value] : call.environment) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The child's end, or the deadline: a pidfd lets poll wait for it; without one, short naps.
bool WaitUntil(pid_t child, Clock::time_point deadline, int& status) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            if (pidfd >= 0) close(pidfd);
            return false;
        }
        if (pidfd >= 0) {
            pollfd ended{pidfd, POLLIN, 0};
            poll(&ended, 1, static_cast<int>(std::min<long long>(left, 1000)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 5)));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return true;
}

}  // namespace

bool Interruption::Possible() { return true; }

bool Interruption::Send() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return child_ != 0 || ended_; });
    if (child_ == 0 || ended_) return false;
    return kill(static_cast<pid_t>(child_), SIGINT) == 0;
}

ProgramRun RunProgram(const ProgramCall& call) {
    ProgramRun run;
    CaptureFile out;
    CaptureFile err;
    if (out.Fd() < 0 || err.Fd() < 0) return run;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.Fd(), STDERR_FILENO);
    // Nothing else of ours: not the test servers' sockets, not another child's files.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // SIGINT and SIGTERM as a shell would leave them, whatever this process does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argTexts{call.program};
    argTexts.insert(argTexts.end(), call.args.begin(), call.args.end());
    std::vector<std::string> envTexts = Environment(call);
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<char*> envp = Pointers(envTexts);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, call.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        run.err = std::string("posix_spawn: ") + std::strerror(spawned);
        return run;
    }
    run.started = true;
    if (call.interruption) call.interruption->Started(child);

    int status = 0;
    if (!WaitUntil(child, Clock::now() + call.deadline, status)) {
        run.timedOut = true;
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (call.interruption) call.interruption->Ended();
    if (!run.timedOut && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    run.out = out.Text();
    run.err = err.Text();
    return run;
}
