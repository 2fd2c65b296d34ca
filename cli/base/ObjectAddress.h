// One sub-index of a node's object dictionary.
#pragma once

#include <compare>
#include <cstdint>

namespace cli {

struct ObjectAddress {
    uint16_t index = 0;
    uint8_t sub = 0;

    friend constexpr auto operator<=>(const ObjectAddress&, const ObjectAddress&) = default;
};

}  // namespace cli
