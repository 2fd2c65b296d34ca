#include "config/ConfigEnvironment.h"

#include <cstdlib>

namespace halbrik::config {

ConfigEnvironment ConfigEnvironment::Process() {
    ConfigEnvironment environment;
    environment.variable = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
    return environment;
}

}  // namespace halbrik::config
