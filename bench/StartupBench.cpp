// Start-up of the program against a bare QDialog: time from start to the first painted frame and
// peak memory, each the median of several runs, and their ratios.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double milliseconds = 0;
    long peakKilobytes = 0;
};

// Starts the probe with its stdout on a pipe, stops the clock when the first bytes arrive, then
// reaps the child. True needs output beginning with "frame" and exit status 0; when the pipe or
// the spawn fails, `run` is left untouched.
bool Once(const std::string& probe, const char* mode, Run& run) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // argv takes writable char pointers, so both strings are copied into locals that outlive the
    // spawn. An empty mode adds no argument.
    std::string path = probe, flag = mode;
    std::vector<char*> args{path.data()};
    if (!flag.empty()) args.push_back(flag.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the read: while it stayed open, a child that died
    // silently would never produce end of file and the read would block forever.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    // One byte less than the buffer is read, so the text stays zero-terminated.
    char buffer[16] = {};
    const ssize_t got = read(out[0], buffer, sizeof buffer - 1);
    const auto frame = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 gives the resource usage of this one child, where getrusage would mix in the earlier
    // runs; Linux counts ru_maxrss in KiB.
    wait4(pid, &status, 0, &usage);
    run.milliseconds = std::chrono::duration<double, std::milli>(frame - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    return got > 0 && std::string(buffer).rfind("frame", 0) == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper middle is taken, so of 4 values it is the third smallest.
template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string probe = argc > 1 ? argv[1] : "./startup_probe";
    // At least one run, which Median relies on; text that is no number reads as 0 and becomes 1.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const char* modes[] = {"", "--bare", "--bare-plain"};
    std::vector<double> ms[3];
    std::vector<long> kb[3];
    for (int i = 0; i < runs; ++i) {
        // The modes take turns within each round, so a slow drift in the machine's load falls on
        // all of them alike.
        for (int m = 0; m < 3; ++m) {
            Run run;
            if (!Once(probe, modes[m], run)) {
                std::fprintf(stderr, "startup_bench: %s %s did not show its first frame\n", probe.c_str(), modes[m]);
                return 1;
            }
            ms[m].push_back(run.milliseconds);
            kb[m].push_back(run.peakKilobytes);
        }
    }
    std::printf("start to first frame and peak memory, median of %d runs; goal: ratio to the bare QDialog with the "
                "same widgets <= 1.05\n", runs);
    std::printf("%-44s %10s %12s\n", "", "frame (ms)", "peak (KiB)");
    const char* names[] = {"Orvandel dialog", "bare QDialog, template font, same widgets", "bare QDialog, Qt's default font"};
    for (int m = 0; m < 3; ++m) std::printf("%-44s %10.1f %12ld\n", names[m], Median(ms[m]), Median(kb[m]));
    // The dialog's median divided by the bare one's: 105 ms against 100 ms prints 1.05.
    for (int m = 1; m < 3; ++m)
        std::printf("ratio to %-35s %10.2f %12.2f\n", names[m], Median(ms[0]) / Median(ms[m]),
                    static_cast<double>(Median(kb[0])) / static_cast<double>(Median(kb[m])));
    return 0;
}
