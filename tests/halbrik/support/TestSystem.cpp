/*
 * Sets and removes environment variables and creates uniquely named temporary folders, with the
 * platform differences kept inside the functions.
 */
#include "support/TestSystem.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#endif

// The CRT's copy and the process's own: the library reads the latter on Windows.
void SetVariable(const std::string& name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name.c_str(), value.c_str());
    SetEnvironmentVariableA(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

void UnsetVariable(const std::string& name) {
#if defined(_WIN32)
    // An empty value removes the variable from the CRT's copy, while the process's own needs a
    // null pointer.
    _putenv_s(name.c_str(), "");
    SetEnvironmentVariableA(name.c_str(), nullptr);
#else
    unsetenv(name.c_str());
#endif
}

std::filesystem::path NewTempFolder(const std::string& stem) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(random()));
        // False means the folder already existed, so another random name is tried; other failures
        // throw at once.
        if (std::filesystem::create_directory(folder)) return folder;
    }
    throw std::runtime_error("no temporary folder for " + stem);
}
