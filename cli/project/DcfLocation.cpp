#include "cli/project/DcfLocation.h"

#include <filesystem>
#include <system_error>

#include "cli/dcf/IniSections.h"
#include "cli/files/Utf8Path.h"

namespace cli::project {

namespace {

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Slashed(std::string_view name) {
    std::string text(name);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::string Joined(const std::string& folder, std::string_view name) {
    return Utf8Of(PathFromUtf8(folder) / PathFromUtf8(Slashed(name)));
}

bool CanOpen([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
    std::error_code error;
    return std::filesystem::exists(PathFromUtf8(path), error);
#else
    return false;  // a drive letter or a share means nothing here
#endif
}

}  // namespace

bool IsWindowsAbsolute(std::string_view name) {
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    const bool share = name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
    return drive || share;
}

std::string_view FileNameOf(std::string_view name) {
    size_t start = IsWindowsAbsolute(name) && name[1] == ':' ? 2 : 0;
    for (size_t i = start; i < name.size(); ++i)
        if (IsSeparator(name[i])) start = i + 1;
    return name.substr(start);
}

DcfLocation LocateIn(const std::string& folder, std::string_view name, const std::string& projectFolder) {
    if (!IsWindowsAbsolute(name)) return {Joined(folder, name), false};
    const std::string path = Slashed(name);
    if (CanOpen(path)) return {path, false};
    return {Joined(projectFolder, FileNameOf(name)), true};
}

std::optional<std::string> SameNameInOtherCase([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
    return std::nullopt;
#else
    namespace fs = std::filesystem;
    // Enough for any folder of device files; a larger one is not searched to its end.
    constexpr int kMostEntriesSearched = 10000;
    const fs::path file = PathFromUtf8(path);
    const std::string wanted = dcf::Lowered(Utf8Of(file.filename()));
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    std::optional<std::string> found;
    for (int seen = 0; !error && entry != fs::directory_iterator() && seen < kMostEntriesSearched; ++seen) {
        if (dcf::Lowered(Utf8Of(entry->path().filename())) == wanted) {
            if (found) return std::nullopt;  // two candidates: neither is taken
            found = Utf8Of(file.parent_path() / entry->path().filename());
        }
        entry.increment(error);
    }
    return found;
#endif
}

}  // namespace cli::project
