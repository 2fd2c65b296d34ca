// read's and write's arguments checked before the master starts: the sub-index, its type (from
// --type or from the file) and write's value.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "cli/base/ObjectAddress.h"
#include "cli/base/TypedValue.h"
#include "cli/commands/Options.h"
#include "cli/plan/ObjectAccess.h"

namespace cli {

// INDEX[:SUB] in hexadecimal, each with or without 0x: 1017, 0x1017, 1018:2, 1018:0x02. The
// message names the argument when it is not one.
std::variant<ObjectAddress, std::string> ParseObjectAddress(std::string_view text);

// The node, the sub-index and what the type and the file say of it. `needType` (write) makes a
// missing type an error.
std::variant<ObjectTarget, std::string> TargetOf(const ObjectOptions& options, bool needType);

// write's VALUE as the target's type, for its node.
std::variant<TypedValue, std::string> ValueOf(const ObjectOptions& options, const ObjectTarget& target);

}  // namespace cli
