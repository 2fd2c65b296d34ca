// What read and write print of one sub-index: a line of text, or a JSON document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/base/TypedValue.h"
#include "cli/plan/ObjectAccess.h"

namespace cli {

// "0x1017 sub 0 (Producer heartbeat time) UNSIGNED16: 500"; without a type the bytes in the
// order they came, and as an unsigned number (little-endian) when there are 1 to 8.
std::string ReadText(const ObjectTarget& target, const ObjectReading& reading);
// The same, then ", written and read back", ", written (write-only: not read back)" or
// ", written (a command: not read back)".
std::string WrittenText(const ObjectTarget& target, const TypedValue& value, const ObjectWriting& writing);

// {"node", "index", "sub", "type", "value", "size"}, and "name" when a file was given
// (`withName`). Without a type: "type" null, "value" the bytes in hexadecimal, and "unsigned" for
// 1 to 8 bytes.
std::string ObjectJson(const ObjectTarget& target, const std::vector<uint8_t>& bytes,
                       const std::optional<TypedValue>& value, bool withName);

}  // namespace cli
