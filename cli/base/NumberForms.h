// Integers in the forms device files and command lines write them, the one reading of them that
// the reader and the typed values share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

// A number without a sign: decimal, `0x`/`0X` hexadecimal (digits in either case), or octal after a
// leading 0.
struct Number {
    uint64_t magnitude = 0;
    bool decimal = true;
    bool overflow = false;  // past 64 bits: `magnitude` is then no value
};
// None when the text is no number of those forms.
std::optional<Number> ReadNumber(std::string_view text);

// A value's text split at `$NODEID` (any case): `$NODEID`, `$NODEID+<number>` or
// `<number>+$NODEID`, spaces allowed around the `+`.
struct NodeIdSplit {
    bool plusNodeId = false;  // the text names $NODEID
    bool wellFormed = true;   // false: $NODEID in another form, such as `$NODEID-1`
    std::string_view number;  // the number's text; the whole text without $NODEID, "0" for `$NODEID` alone
};
NodeIdSplit SplitNodeId(std::string_view text);

// Without the spaces, tabs and carriage returns at either end.
std::string_view TrimmedText(std::string_view text);

}  // namespace cli
