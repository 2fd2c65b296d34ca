// The frames of every slot, appended to one file in candump's log format, which canplayer and
// log2asc read: `(SECS.USECS) IFNAME ID#DATA`. Only a regular file is written, or one created
// here; any other path logs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "can/CanFrame.h"
#include "file/RegularFile.h"

namespace halbrik::can {

class TrafficLog {
public:
    // Microseconds since 1970, as candump stamps its lines.
    using WallClock = std::function<int64_t()>;

    // The log for a path, shared by every slot that logs there while any of them holds it.
    static std::shared_ptr<TrafficLog> ForPath(const std::string& path);

    explicit TrafficLog(const std::string& path, WallClock clock = SystemTime);
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    bool IsOpen() const { return file_.IsOpen(); }
    void Write(const std::string& interface, const CanFrame& frame);

    static int64_t SystemTime();

private:
    file::AppendFile file_;
    WallClock clock_;
    std::mutex mutex_;
};

}  // namespace halbrik::can
