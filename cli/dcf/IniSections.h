// The lines of a device file as sections of keys: `[Name]`, `key=value`, `;` comments, blank lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli::dcf {

// Longer than any line a tool writes; a longer one is taken for a file that is no device file.
inline constexpr size_t kMaxLineLength = 4096;

struct IniKey {
    std::string name;  // in lower case: device files' keys are case-insensitive
    std::string spelled;  // as written, for messages
    std::string value;
    int line = 0;

    // The line as written, `Spelled=value`, for messages.
    std::string Quoted() const { return spelled + "=" + value; }
};

struct IniSection {
    std::string name;       // as written, without the brackets
    std::string lowerName;  // in lower case, for matching
    int line = 0;
    std::vector<IniKey> keys;

    // The key of that (lower-case) name, or null. With `unique`, a second one is a LineError.
    const IniKey* Find(std::string_view lowerKey, bool unique) const;
};

// The file's sections in file order. A line of another form, a key before the first section or a
// line longer than kMaxLineLength is a LineError. A UTF-8 byte order mark before the first line
// is skipped. `;` starts a comment at a line's start, and also after a space or a tab within a
// line (`DefaultValue=0x180 ; COB-ID`), as configparser-based tools read it; a `;` right after
// other text stays part of the value (`ParameterName=Speed;Torque`).
std::vector<IniSection> SplitSections(std::string_view text);

std::string Lowered(std::string_view text);
// Without the spaces, tabs and carriage returns at either end.
std::string_view Trimmed(std::string_view text);

}  // namespace cli::dcf
