#include <windows.h>

#include "config/ConfigEnvironment.h"
#include "file/WindowsText.h"

namespace halbrik::config {
namespace {

using file::Utf16;
using file::Utf8;

// Read in UTF-16, so that a user name outside the ANSI code page survives.
std::optional<std::string> ProcessVariable(const std::string& name) {
    const std::wstring wide = Utf16(name);
    // An environment value is at most 32767 characters.
    std::wstring value(32767, L'\0');
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length >= value.size()) return std::nullopt;
    value.resize(length);
    return Utf8(value);
}

// A folder the variable names, as an absolute path: a relative one would depend on the program's
// working folder.
std::optional<std::string> AbsoluteFolder(const std::optional<std::string>& folder) {
    if (!folder || folder->size() < 3) return std::nullopt;
    const bool drive = (*folder)[1] == ':' && ((*folder)[2] == '\\' || (*folder)[2] == '/');
    const bool share = (*folder)[0] == '\\' && (*folder)[1] == '\\';
    if (!drive && !share) return std::nullopt;
    return folder;
}

std::optional<std::string> FolderIn(const std::optional<std::string>& folder) {
    const auto absolute = AbsoluteFolder(folder);
    if (!absolute) return std::nullopt;
    return *absolute + "\\halbrik\\slots.conf";
}

}  // namespace

std::optional<std::string> ConfigEnvironment::UserFile() const { return FolderIn(variable("APPDATA")); }

std::optional<std::string> ConfigEnvironment::StateFolder() const { return AbsoluteFolder(variable("LOCALAPPDATA")); }

ConfigEnvironment ConfigEnvironment::Process() {
    ConfigEnvironment environment;
    environment.variable = ProcessVariable;
    environment.systemFile = FolderIn(ProcessVariable("PROGRAMDATA")).value_or("");
    return environment;
}

}  // namespace halbrik::config
