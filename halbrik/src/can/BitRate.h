// The bit rate, in bit/s, of each of InitMaster's bit-rate codes 0 to 7.
#pragma once

#include <array>
#include <cstdint>

namespace halbrik::can {

constexpr std::array<uint32_t, 8> kBitRates = {10'000, 20'000, 50'000, 125'000, 250'000, 500'000, 800'000, 1'000'000};

}  // namespace halbrik::can
