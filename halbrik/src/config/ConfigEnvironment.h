// Where a slot's setting comes from: the environment, the user's file and the system-wide file.
// Tests give their own variables and a temporary folder instead of the process's and the system's.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace halbrik::config {

struct ConfigEnvironment {
    std::function<std::optional<std::string>(const std::string& name)> variable;
    // Empty when the system has none to offer.
    std::string systemFile;

    // The user's slots.conf, found through the variables: on Linux $XDG_CONFIG_HOME/halbrik, else
    // ~/.config/halbrik; on Windows %APPDATA%\halbrik. Nothing when they are not set.
    std::optional<std::string> UserFile() const;

    // The folder where the user's programs keep state across runs: on Linux $XDG_STATE_HOME, else
    // ~/.local/state; on Windows %LOCALAPPDATA%. Nothing when the variables give no absolute path.
    std::optional<std::string> StateFolder() const;

    // The process's own environment, and /etc/halbrik/slots.conf on Linux or
    // %PROGRAMDATA%\halbrik\slots.conf on Windows.
    static ConfigEnvironment Process();
};

}  // namespace halbrik::config
