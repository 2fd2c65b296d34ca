/*
 * Works out one slot's bus and log path by layering sources. The two environment variables are
 * read first, then the user's and the system's slots.conf are tried in turn, and the first file
 * that exists fills only what the variables left unset. ParseFile cuts that file into key and
 * value pairs and reports whether every line made sense. The bus text is turned into a setting
 * last, so it is checked the same way wherever it came from.
 */
#include "config/SlotSettings.h"

#include <optional>
#include <string_view>

#include "Halbrik.h"
#include "file/RegularFile.h"

namespace halbrik::config {
namespace {

// Strips '\r' along with spaces and tabs, so a file with Windows line ends reads the same. The
// result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// No real settings file comes near this; /dev/zero or a runaway file must not fill the memory.
constexpr size_t kMaxSettingsFile = 64 * 1024;

struct FileSettings {
    bool parsed = true;  // every line is a comment, blank, `slot<n> = …` or `log = …`
    std::optional<std::string> bus;
    std::optional<std::string> log;
};

// A line the file cannot mean makes the whole file doubtful: a typo must not quietly leave a slot
// on the simulated bus.
FileSettings ParseFile(std::string_view file, uint8_t slot) {
    FileSettings settings;
    const std::string ownKey = "slot" + std::to_string(slot);
    while (!file.empty()) {
        const size_t end = file.find('\n');
        std::string_view text = file.substr(0, end);
        // The last line may lack its '\n'. Then `end` is npos, and npos + 1 would wrap to 0,
        // remove nothing and loop forever.
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        // A '#' starts a comment anywhere, even inside a value: `log = /tmp/a#b` gives the path
        // /tmp/a.
        text = Trimmed(text.substr(0, text.find('#')));
        if (text.empty()) continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            settings.parsed = false;
            continue;
        }
        const std::string_view key = Trimmed(text.substr(0, equals));
        const std::string value(Trimmed(text.substr(equals + 1)));
        if (key == "log") {
            settings.log = value;
        } else if (key.size() == 5 && key.starts_with("slot") && key[4] >= '0' && key[4] <= '7') {
            // Another slot's line must have a well-formed key, but its value is not looked at. If
            // a key is repeated, the last line wins.
            if (key == ownKey) settings.bus = value;
        } else {
            settings.parsed = false;
        }
    }
    return settings;
}

}  // namespace

SlotSettings FindSlotSettings(uint8_t slot, const ConfigEnvironment& environment) {
    SlotSettings result;
    std::optional<std::string> bus = environment.variable("HALBRIK_SLOT" + std::to_string(slot));
    std::optional<std::string> log = environment.variable("HALBRIK_LOG");

    std::optional<std::string> userFile = environment.UserFile();
    for (const std::optional<std::string>& path : {userFile, std::optional(environment.systemFile)}) {
        if (!path || path->empty()) continue;
        const file::ReadFile file = file::ReadRegularFile(*path, kMaxSettingsFile);
        if (file.status == file::ReadStatus::Missing) continue;
        const FileSettings fromFile =
            file.status == file::ReadStatus::Read ? ParseFile(file.text, slot) : FileSettings{false, {}, {}};
        // A doubtful file fails the call even when the variables have already given both settings.
        if (!fromFile.parsed) {
            result.status = HALBRIK_BAD_BUS_SETTING;
            return result;
        }
        if (!bus) bus = fromFile.bus;
        if (!log) log = fromFile.log;
        // The first file that exists ends the search, even if it names neither setting: the two
        // files are not merged.
        break;
    }

    if (bus) {
        const auto setting = ParseBusSetting(*bus);
        if (!setting) {
            result.status = HALBRIK_BAD_BUS_SETTING;
            return result;
        }
        result.bus = *setting;
    }
    // A HALBRIK_LOG that is set but empty still counts as given, so it turns off a log named in
    // the file.
    result.logPath = log.value_or("");
    return result;
}

}  // namespace halbrik::config
