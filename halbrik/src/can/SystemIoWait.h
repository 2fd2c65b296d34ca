// The monotonic clock and poll(), or WSAPoll() on Windows.
#pragma once

#include "can/IoWait.h"

namespace halbrik::can {

class SystemIoWait final : public IoWait {
public:
    BusTime Now() override;
    int Wait(pollfd* fds, size_t count, BusTime deadline) override;
};

}  // namespace halbrik::can
