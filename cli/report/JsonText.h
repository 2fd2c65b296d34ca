// What every JSON report shares; the report folder's own.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "cli/base/Error.h"

namespace cli {

// The document as the program prints it: indented, one line feed after it, and any bytes that
// are not UTF-8 (a device's string, a file's name) replaced rather than thrown over.
inline std::string JsonText(const nlohmann::ordered_json& document) {
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// "status" (null without one) and "error" of the failure that ended a reading.
inline void PutError(nlohmann::ordered_json& document, const Error& error) {
    document["status"] = error.status ? nlohmann::ordered_json(*error.status) : nlohmann::ordered_json(nullptr);
    document["error"] = error.message;
}

}  // namespace cli
