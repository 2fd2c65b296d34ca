/*
 * Builds the description of each sub-index of one object. Described copies the keys and reads the
 * type and access; then the values are read as that type. PDO sub-indices take their type from CiA
 * 301 and rest on the checks ReadSubValue made earlier, so ParseDeviceFile must call KeepPdoValues
 * first. Elsewhere a ParameterValue that does not read is a LineError, while a DefaultValue that
 * does not read stays as text.
 */
#include "cli/dcf/ReadSubIndices.h"

#include <string>
#include <variant>

#include "cli/dcf/LineError.h"
#include "cli/dcf/PdoRange.h"
#include "cli/dcf/PdoSubValue.h"
#include "cli/dcf/ValueForms.h"

namespace cli::dcf {

namespace {

// Tells a missing key from an empty one: null gives none, `LowLimit=` gives a FileKey with empty
// text. The text is copied, so the entry does not depend on the sections.
std::optional<FileKey> KeyOf(const IniKey* key) {
    if (!key) return std::nullopt;
    return FileKey{key->value, key->line};
}

// One that is no number, or too large for one, is taken for a VAR.
uint8_t ObjectTypeIn(const ObjectSections& sections) {
    const std::optional<uint64_t> type =
        sections.object ? ObjectTypeOf(*sections.object, false) : std::optional<uint64_t>(object_type::kVar);
    return type && *type <= 0xFF ? static_cast<uint8_t>(*type) : object_type::kVar;
}

// A sub-index without a section of its own, as in compact storage, takes the object's line. It is
// 0 when [XXXX] is missing too.
int SectionLine(const ObjectSections& sections, uint16_t sub) {
    if (const auto own = sections.subs.find(sub); own != sections.subs.end()) return own->second->line;
    return sections.object ? sections.object->line : 0;
}

// `sub` must be at most 0xFF, as it is cut to 8 bits here; ReadSubIndices skips larger ones.
FileSubIndex Described(uint16_t index, uint16_t sub, const ObjectSections& sections, const SubIndexSource& source) {
    FileSubIndex entry;
    entry.address = {index, static_cast<uint8_t>(sub)};
    if (source.name) entry.name = source.name->value;
    entry.objectType = ObjectTypeIn(sections);
    entry.line = SectionLine(sections, sub);
    // An empty DataType counts as not given and leaves both fields unset. One that is written but
    // not known sets `dataTypeKey` alone, and CheckConfigured picks its message by that
    // difference.
    if (source.dataType && !source.dataType->value.empty()) {
        entry.dataTypeKey = KeyOf(source.dataType);
        if (const std::optional<uint64_t> code = ReadNumber(source.dataType->value)) entry.dataType = DataTypeOf(*code);
    }
    entry.accessKey = KeyOf(source.accessType);
    if (source.accessType) entry.access = AccessTypeOf(source.accessType->value);
    entry.parameterValue = KeyOf(source.parameterValue);
    entry.defaultValue = KeyOf(source.defaultValue);
    entry.lowLimit = KeyOf(source.lowLimit);
    entry.highLimit = KeyOf(source.highLimit);
    // Stands last so that it replaces what the keys gave. The default filled in here is later read
    // into `preset` like a written one: a count of 8 becomes the text `8`, read as UNSIGNED8.
    if (source.implied) {
        // Compact storage's sub-index 0: the number of sub-indices, which the device holds read-only.
        entry.dataType = DataType::Unsigned8;
        entry.access = AccessType::ReadOnly;
        entry.defaultValue = FileKey{std::to_string(*source.implied), source.impliedLine};
    }
    return entry;
}

// Drops the message when the text does not read as the type; for a value that must read,
// CheckConfigured parses it itself and throws.
std::optional<GivenValue> Read(DataType type, const FileKey& key) {
    auto read = GivenValue::Parse(type, key.text);
    if (std::holds_alternative<std::string>(read)) return std::nullopt;
    return std::get<GivenValue>(std::move(read));
}

// Needs `source.parameterValue` to be set. The checks go from type to access to value, since a
// value cannot be judged without its type, and the first failure is the one reported.
void CheckConfigured(FileSubIndex& entry, const SubIndexSource& source) {
    const std::string where = SubIndexText(entry.address.index, entry.address.sub);
    const IniKey& value = *source.parameterValue;
    if (!entry.dataType) {
        if (entry.dataTypeKey)
            throw LineError{entry.dataTypeKey->line, where + ": " + source.dataType->Quoted() +
                                                         " is not a data type this program knows, and " +
                                                         value.spelled + " gives it a value"};
        throw LineError{value.line, where + ": " + value.spelled + " given, but no DataType"};
    }
    // Comes before the return for DOMAIN, so an unknown AccessType is an error there as well. A
    // sub-index without a ParameterValue does not get here, and its unknown access is just left
    // unset.
    if (entry.accessKey && !entry.access)
        throw LineError{entry.accessKey->line,
                        where + ": " + source.accessType->Quoted() + " is not ro, wo, rw, rwr, rww or const"};
    if (*entry.dataType == DataType::Domain) return;
    auto read = GivenValue::Parse(*entry.dataType, value.value);
    if (const std::string* message = std::get_if<std::string>(&read))
        throw LineError{value.line, where + ": " + value.spelled + " " + *message};
    entry.configured = std::get<GivenValue>(std::move(read));
}

}  // namespace

std::vector<FileSubIndex> ReadSubIndices(uint16_t index, const ObjectSections& sections,
                                         const std::map<uint16_t, SubIndexSource>& subs) {
    const std::optional<PdoRecordAt> pdo = PdoRecordOf(index);
    std::vector<FileSubIndex> entries;
    for (const auto& [sub, source] : subs) {
        // Cut to 8 bits, 0x101 would pass for sub-index 1.
        if (sub > 0xFF) continue;
        FileSubIndex entry = Described(index, sub, sections, source);
        if (pdo && sub <= LastSubIndexOf(pdo->record)) {
            // The PDO reading has checked these values in its own terms.
            entry.dataType = PdoSubIndexType(pdo->record, sub);
            // The reserved communication sub-index 4 has no type, so its values stay as text,
            // without `configured` or `preset`.
            if (entry.dataType && entry.parameterValue) entry.configured = Read(*entry.dataType, *entry.parameterValue);
        } else if (source.parameterValue) {
            CheckConfigured(entry, source);
        }
        // Uses the type as settled above, so a PDO default is read in CiA 301's type and not in
        // the one the file gives.
        if (entry.dataType && *entry.dataType != DataType::Domain && entry.defaultValue)
            entry.preset = Read(*entry.dataType, *entry.defaultValue);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace cli::dcf
