/*
 * Works out which sub-indices an object has and which keys describe each one, without reading the
 * values themselves. SubIndicesOf starts from the object's own section, as a single sub-index 0 or
 * through CompactCount and AddCompact, then lays the explicit sub-index sections over that. The
 * sources hold pointers to keys, so the sections must outlive the map. The strict flag goes down
 * through the helpers and decides whether a bad key throws or is skipped.
 */
#include "cli/dcf/SubIndexSources.h"

#include <set>
#include <string>

#include "cli/dcf/LineError.h"
#include "cli/dcf/ValueForms.h"

namespace cli::dcf {

namespace {

constexpr uint64_t kMaxCompactCount = 0xFE;  // the last sub-index there is

const IniKey* NonEmpty(const IniSection& section, std::string_view key, bool strict) {
    const IniKey* found = section.Find(key, strict);
    return found && !found->value.empty() ? found : nullptr;
}

// The name and the data type come from a plain Find, so they can point to a key with empty text;
// the other pointers are null in that case.
SubIndexSource FromSection(const IniSection& section, bool strict) {
    SubIndexSource source;
    source.name = section.Find("parametername", strict);
    source.dataType = section.Find("datatype", strict);
    source.parameterValue = NonEmpty(section, "parametervalue", strict);
    source.defaultValue = NonEmpty(section, "defaultvalue", strict);
    source.value = source.parameterValue ? source.parameterValue : source.defaultValue;
    source.accessType = NonEmpty(section, "accesstype", strict);
    source.lowLimit = NonEmpty(section, "lowlimit", strict);
    source.highLimit = NonEmpty(section, "highlimit", strict);
    return source;
}

// A key that is a sub-index in decimal, as [XXXXValue] and [XXXXName] write them.
std::optional<uint16_t> SubIndexKey(const std::string& key) {
    // Three digits at most keep std::stoi from throwing and the result, up to 999, within 16 bits.
    // Leading zeros are allowed, so `1` and `01` are the same sub-index.
    if (key.empty() || key.size() > 3 || key.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<uint16_t>(std::stoi(key));
}

// N, when the object is stored compactly.
std::optional<uint16_t> CompactCount(const IniSection& object, bool strict) {
    const IniKey* key = object.Find("compactsubobj", strict);
    if (!key || key->value.empty()) return std::nullopt;
    const std::optional<uint64_t> count = ReadNumber(key->value);
    if (!count || *count > kMaxCompactCount) {
        if (strict) throw LineError{key->line, key->Quoted() + " is not a number of sub-indices from 0 to 254"};
        return std::nullopt;
    }
    // A count of 0 is the same as no compact storage, so AddCompact only sees 1 to 254.
    if (*count == 0) return std::nullopt;
    return static_cast<uint16_t>(*count);
}

void AddCompact(const ObjectSections& sections, uint16_t count, bool strict,
                std::map<uint16_t, SubIndexSource>& subs) {
    // Not null: CompactCount has already found this key, and with strict has already looked it up
    // strictly.
    const IniKey* countKey = sections.object->Find("compactsubobj", false);
    SubIndexSource first;
    first.implied = count;
    first.impliedLine = countKey->line;
    subs[0] = first;
    const SubIndexSource each = FromSection(*sections.object, strict);
    // With a count of 3, sub-indices 1, 2 and 3 each get a copy of the object's keys, which the
    // names and values below then replace one by one.
    for (uint16_t sub = 1; sub <= count; ++sub) subs[sub] = each;

    if (sections.names) {
        for (const IniKey& key : sections.names->keys) {
            const std::optional<uint16_t> sub = SubIndexKey(key.name);
            // A name outside 1 to count, or an empty one, is passed over even with strict.
            if (sub && *sub >= 1 && *sub <= count && !key.value.empty()) subs[*sub].name = &key;
        }
    }
    if (!sections.values) return;
    std::set<uint16_t> given;
    for (const IniKey& key : sections.values->keys) {
        const std::optional<uint16_t> sub = SubIndexKey(key.name);
        if (!sub) continue;
        if (*sub == 0 || *sub > count) {
            if (!strict) continue;
            throw LineError{key.line, "[" + sections.values->name + "] gives sub-index " + key.name + ", but " +
                                          countKey->Quoted() + " has sub-indices 1 to " + std::to_string(count)};
        }
        // Without strict the first key for a sub-index stands. An empty one counts as given too.
        if (!given.insert(*sub).second) {
            if (!strict) continue;
            throw LineError{key.line, "[" + sections.values->name + "] gives sub-index " + key.name + " again"};
        }
        // Both pointers move together, so that value still prefers the ParameterValue. An empty
        // key leaves the object's own value in place.
        if (!key.value.empty()) subs[*sub].value = subs[*sub].parameterValue = &key;
    }
}

}  // namespace

std::optional<uint64_t> ObjectTypeOf(const IniSection& object, bool strict) {
    const IniKey* key = object.Find("objecttype", strict);
    if (!key || key->value.empty()) return object_type::kVar;
    const std::optional<uint64_t> type = ReadNumber(key->value);
    if (!type && strict) throw LineError{key->line, key->Quoted() + " is not a number"};
    return type;
}

std::map<uint16_t, SubIndexSource> SubIndicesOf(const ObjectSections& sections, bool strict) {
    std::map<uint16_t, SubIndexSource> subs;
    bool compact = false;
    if (sections.object) {
        const IniSection& object = *sections.object;
        const std::optional<uint64_t> type = ObjectTypeOf(object, strict);
        // An empty type, from text that is no number, equals none of these constants, so the
        // object's section then adds nothing.
        if (type == object_type::kVar || type == object_type::kDomain) {
            subs[0] = FromSection(object, strict);
        } else if (type == object_type::kArray || type == object_type::kRecord) {
            if (const std::optional<uint16_t> count = CompactCount(object, strict)) {
                AddCompact(sections, *count, strict, subs);
                compact = true;
            }
        }
    }
    if (strict && sections.values && !compact)
        throw LineError{sections.values->line,
                        "[" + sections.values->name + "] gives values, but its object has no CompactSubObj"};
    // This must come last, and it replaces a source whole: a key the section lacks is not filled
    // in from the object, and an explicit sub-index 0 drops the implied count.
    for (const auto& [sub, section] : sections.subs) subs[sub] = FromSection(*section, strict);
    return subs;
}

}  // namespace cli::dcf
