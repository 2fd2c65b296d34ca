// Runs a program as a child process and captures what it writes: its arguments, variables set
// or removed on top of this process's environment, standard input empty, standard output and
// error each into a file of its own. Every wait is bounded: at the deadline the child is killed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Interrupts the child while it runs, from another thread, as Ctrl-C would: SIGINT on POSIX; on
// Windows Ctrl-C on a console that only this process and its children share, made when this
// process's output goes to files or pipes (as under ctest), else none is sent.
class Interruption {
public:
    // Whether one can be sent from this process.
    static bool Possible();

    // Waits, bounded, for the child to have been started; false when none runs or the signal
    // could not be sent.
    bool Send();

    // Called by RunProgram.
    void Started(int64_t child) {
        std::lock_guard lock(mutex_);
        child_ = child;
        ended_ = false;
        changed_.notify_all();
    }
    void Ended() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t child_ = 0;
    bool ended_ = false;
};

struct ProgramCall {
    std::string program;
    std::vector<std::string> args;
    // A value sets the variable, none removes it.
    std::map<std::string, std::optional<std::string>> environment;
    std::chrono::milliseconds deadline{30000};
    Interruption* interruption = nullptr;
};

struct ProgramRun {
    bool started = false;
    bool timedOut = false;  // killed at the deadline
    int exitStatus = -1;    // -1 when it did not exit by itself
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const ProgramCall& call);
