// What the tests need of the system and that POSIX and Windows spell differently: the process's
// environment and a fresh temporary folder.
#pragma once

#include <filesystem>
#include <string>

void SetVariable(const std::string& name, const std::string& value);
void UnsetVariable(const std::string& name);

// A new, empty folder under the system's temporary one, named after `stem`.
std::filesystem::path NewTempFolder(const std::string& stem);
