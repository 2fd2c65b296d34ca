/*
 * Formats each frame as one text line and appends it to a file, with holders of the same path from
 * ForPath sharing one log. A line is built on the caller's stack before the lock is taken, so the
 * mutex covers only the append.
 */
#include "can/TrafficLog.h"

#include <chrono>
#include <cstdio>
#include <map>

namespace halbrik::can {

std::shared_ptr<TrafficLog> TrafficLog::ForPath(const std::string& path) {
    static std::mutex mutex;
    // Weak pointers let a log go with its last holder; the expired entry stays and is replaced at
    // the next request for that path.
    static std::map<std::string, std::weak_ptr<TrafficLog>> logs;
    const std::lock_guard lock(mutex);
    if (auto log = logs[path].lock()) return log;
    auto log = std::make_shared<TrafficLog>(path);
    logs[path] = log;
    return log;
}

TrafficLog::TrafficLog(const std::string& path, WallClock clock) : file_(path), clock_(std::move(clock)) {}

int64_t TrafficLog::SystemTime() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void TrafficLog::Write(const std::string& interface, const CanFrame& frame) {
    if (!file_.IsOpen()) return;
    const int64_t now = clock_();
    char line[128];
    int used = std::snprintf(line, sizeof line, "(%010lld.%06lld) %.16s %03X#", static_cast<long long>(now / 1'000'000),
                             static_cast<long long>(now % 1'000'000), interface.c_str(), frame.id & 0x7FFu);
    for (uint8_t i = 0; i < frame.len && i < kMaxData; ++i) {
        used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%02X", unsigned{frame.data[i]});
    }
    // Overwrites snprintf's terminating zero, which is not needed because the append is given the
    // length.
    line[used++] = '\n';
    // One write per line: appended, lines from several slots never interleave. A line that
    // cannot be written is lost; the bus goes on.
    const std::lock_guard lock(mutex_);
    file_.Append(line, static_cast<size_t>(used));
}

}  // namespace halbrik::can
