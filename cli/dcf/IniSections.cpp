/*
 * Turns a device file's text into sections of keys in one pass, and gives the lookup by which
 * later steps take a key from a section. Each line is cut off at its newline, measured, stripped
 * of its comment and blanks, and then read as a heading or as a key of the section opened last.
 * Names are lowered here once, so a caller of Find must pass its name in lower case. The first
 * line of another form ends the pass with a LineError that carries its number, counted from 1.
 */
#include "cli/dcf/IniSections.h"

#include "cli/dcf/LineError.h"

namespace cli::dcf {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line up to a comment: one at its start, or a `;` after a space or tab.
std::string_view WithoutComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ';' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
    return line;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Changes A to Z alone, whatever the locale, so the bytes of a UTF-8 name pass through as they
// are.
std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

const IniKey* IniSection::Find(std::string_view lowerKey, bool unique) const {
    // Without `unique` the first match ends the search. With it the remaining keys are walked too,
    // so that a repeat is found and blamed on its own line. The result points into `keys` and is
    // good as long as that vector is left alone.
    const IniKey* found = nullptr;
    for (const IniKey& key : keys) {
        if (key.name != lowerKey) continue;
        if (!found) {
            found = &key;
            if (!unique) break;
        } else {
            throw LineError{key.line, "[" + name + "] gives " + key.spelled + " again (first at line " +
                                          std::to_string(found->line) + ")"};
        }
    }
    return found;
}

std::vector<IniSection> SplitSections(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<IniSection> sections;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, `end` is npos: the line is the whole rest and the text becomes
        // empty, so a last line without a newline is still read.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLineLength)
            throw LineError{number, "line longer than " + std::to_string(kMaxLineLength) + " characters"};

        line = Trimmed(WithoutComment(Trimmed(line)));
        if (line.empty()) continue;
        if (line.front() == '[') {
            // A lone `[` fails here, as its last character is no `]`; the `size() - 2` below
            // therefore cannot wrap around.
            if (line.back() != ']') throw LineError{number, "section name without its closing ]"};
            const std::string_view name = Trimmed(line.substr(1, line.size() - 2));
            if (name.empty()) throw LineError{number, "empty section name"};
            sections.push_back(IniSection{std::string(name), Lowered(name), number, {}});
            continue;
        }
        // The first `=` divides the line, so `a=b=c` is key `a` with value `b=c`. An empty value
        // is kept, and its meaning is left to the readers.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw LineError{number, "expected [section], key=value or a ; comment"};
        const std::string_view key = Trimmed(line.substr(0, equals));
        if (key.empty()) throw LineError{number, "key=value without a key"};
        if (sections.empty()) throw LineError{number, "key=value before the first [section]"};
        const std::string_view value = Trimmed(line.substr(equals + 1));
        sections.back().keys.push_back(IniKey{Lowered(key), std::string(key), std::string(value), number});
    }
    return sections;
}

}  // namespace cli::dcf
