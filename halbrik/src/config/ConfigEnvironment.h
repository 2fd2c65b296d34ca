// Where a slot's setting comes from: the environment and the system-wide file. Tests give their
// own variables and a temporary folder instead of the process's and /etc.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace halbrik::config {

struct ConfigEnvironment {
    std::function<std::optional<std::string>(const std::string& name)> variable;
    std::string systemFile = "/etc/halbrik/slots.conf";

    // The process's own environment and /etc.
    static ConfigEnvironment Process();
};

}  // namespace halbrik::config
