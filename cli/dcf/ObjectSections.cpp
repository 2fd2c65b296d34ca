/*
 * Sorts a file's sections by the object index in their names, so that later steps find an object's
 * parts together wherever they stand in the file. The result holds pointers into the vector passed
 * in, which must outlive it and stay unchanged.
 */
#include "cli/dcf/ObjectSections.h"

#include <string>

#include "cli/dcf/LineError.h"
#include "cli/dcf/PdoRange.h"
#include "cli/dcf/ValueForms.h"

namespace cli::dcf {

namespace {

bool IsHex(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The first section takes the slot. A later one is dropped, or thrown at its own line when
// `strict`.
void Keep(const IniSection*& slot, const IniSection& section, bool strict) {
    if (!slot) {
        slot = &section;
    } else if (strict) {
        throw LineError{section.line,
                        "[" + section.name + "] given again (first at line " + std::to_string(slot->line) + ")"};
    }
}

}  // namespace

DeviceSections GroupSections(const std::vector<IniSection>& sections) {
    DeviceSections device;
    for (const IniSection& section : sections) {
        const std::string& name = section.lowerName;
        if (name == "deviceinfo") {
            Keep(device.deviceInfo, section, true);
            continue;
        }
        if (name.size() < 4 || !IsHex(std::string_view(name).substr(0, 4))) continue;
        const auto index = static_cast<uint16_t>(*ReadNumber("0x" + name.substr(0, 4)));
        const std::string_view rest = std::string_view(name).substr(4);
        const bool strict = PdoRecordOf(index).has_value();
        // The object is created only when a suffix below matches: [DeadLine] starts with four hex
        // digits, but `line` is no known suffix, so no object 0xDEAD appears.
        const auto slot = [&]() -> ObjectSections& { return device.objects[index]; };
        if (rest.empty()) {
            Keep(slot().object, section, strict);
        } else if (rest == "value") {
            Keep(slot().values, section, strict);
        } else if (rest == "name") {
            Keep(slot().names, section, strict);
        } else if (rest.substr(0, 3) == "sub" && rest.size() <= 7 && IsHex(rest.substr(3))) {
            // At most four digits follow `sub`, so the number fits 16 bits: [1A00subA] is
            // sub-index 10. Numbers above 0xFF are kept here and dealt with by the readers.
            const auto sub = static_cast<uint16_t>(*ReadNumber("0x" + std::string(rest.substr(3))));
            Keep(slot().subs[sub], section, strict);
        }
    }
    return device;
}

}  // namespace cli::dcf
