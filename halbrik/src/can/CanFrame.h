// One classic CAN data frame with an 11-bit identifier, as the master sends and receives it.
#pragma once

#include <array>
#include <cstdint>

namespace halbrik::can {

constexpr uint8_t kMaxData = 8;

struct CanFrame {
    uint32_t id = 0;  // 11-bit identifier
    uint8_t len = 0;  // 0 to 8 data bytes
    std::array<uint8_t, kMaxData> data{};

    friend bool operator==(const CanFrame&, const CanFrame&) = default;
};

}  // namespace halbrik::can
