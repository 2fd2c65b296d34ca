/*
 * Finds the places slots.conf and kept state may lie, asking for variables through the `variable`
 * member, which Process() fills with a getenv lookup.
 */
#include "config/ConfigEnvironment.h"

#include <cstdlib>

namespace halbrik::config {

std::optional<std::string> ConfigEnvironment::UserFile() const {
    // An empty or relative value counts as not set, and HOME is tried next.
    if (const auto xdg = variable("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
        return *xdg + "/halbrik/slots.conf";
    }
    if (const auto home = variable("HOME"); home && !home->empty()) return *home + "/.config/halbrik/slots.conf";
    return std::nullopt;
}

std::optional<std::string> ConfigEnvironment::StateFolder() const {
    if (const auto xdg = variable("XDG_STATE_HOME"); xdg && !xdg->empty() && xdg->front() == '/') return *xdg;
    if (const auto home = variable("HOME"); home && !home->empty() && home->front() == '/')
        return *home + "/.local/state";
    return std::nullopt;
}

ConfigEnvironment ConfigEnvironment::Process() {
    ConfigEnvironment environment;
    environment.variable = [](const std::string& name) -> std::optional<std::string> {
        // getenv's pointer may go stale once the environment changes, so the text is copied out at
        // once.
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
    environment.systemFile = "/etc/halbrik/slots.conf";
    return environment;
}

}  // namespace halbrik::config
