// From a file's text to its identity, names and PDO records.
#include <string>
#include <utility>

#include "cli/dcf/DeviceFile.h"
#include "cli/dcf/IniSections.h"
#include "cli/dcf/LineError.h"
#include "cli/dcf/ObjectSections.h"
#include "cli/dcf/PdoRange.h"
#include "cli/dcf/PdoSubValue.h"
#include "cli/dcf/ReadSubIndices.h"
#include "cli/dcf/SubIndexSources.h"
#include "cli/dcf/ValueForms.h"

namespace cli::dcf {

namespace {

constexpr unsigned kMaxMappedBits = 64;

// The sub-indices with a value of one PDO's two records, as the file gives them.
struct GivenPdo {
    // Each SubValue stored in these maps has its `value` set, because ReadSubValue returns none
    // otherwise. CheckedMapping dereferences it on that ground.
    std::map<uint16_t, SubValue> communication;
    std::map<uint16_t, SubValue> mapping;
};
using GivenPdos = std::map<PdoAddress, GivenPdo>;  // RxPDOs, then TxPDOs, by number

// None when the key is missing or empty. `key` must be in lower case, and a key given twice is a
// LineError from Find.
std::optional<uint32_t> IdentityNumber(const IniSection& info, const char* key) {
    const IniKey* given = info.Find(key, true);
    if (!given || given->value.empty()) return std::nullopt;
    const std::optional<uint64_t> number = ReadNumber(given->value);
    if (!number || *number > 0xFFFFFFFF)
        throw LineError{given->line, given->Quoted() + " is not a number of 4 bytes"};
    return static_cast<uint32_t>(*number);
}

void KeepNames(uint16_t index, const ObjectSections& sections, const std::map<uint16_t, SubIndexSource>& subs,
               bool strict, std::map<uint32_t, std::string>& names) {
    // Index and sub-index share one key, 0x1A00 sub-index 1 being 0x1A0001. A sub-index above 0xFF
    // would run into the index bits (0x100 would give 0x1A0100, the key of 0x1A01 sub-index 0), so
    // it is left out.
    for (const auto& [sub, source] : subs)
        if (source.name && !source.name->value.empty() && sub <= 0xFF)
            names[uint32_t{index} << 8 | sub] = source.name->value;
    // An object with sub-indices of its own is named at sub-index 0 when no section names that.
    if (!sections.object) return;
    // `emplace` leaves a name already there in place, so this must come after the loop: sub-index
    // 0's own name wins over the object's.
    if (const IniKey* name = sections.object->Find("parametername", strict); name && !name->value.empty())
        names.emplace(uint32_t{index} << 8, name->value);
}

void KeepPdoValues(uint16_t index, PdoRecordAt at, const std::map<uint16_t, SubIndexSource>& subs,
                   GivenPdos& pdos) {
    for (const auto& [sub, source] : subs) {
        const std::optional<SubValue> value = ReadSubValue(index, sub, at.record, source);
        if (!value) continue;
        // A PDO's two records are separate objects and arrive in separate calls; `at.pdo` brings
        // them together in one entry. The entry is made after a value is found, so a record
        // without values adds no PDO.
        GivenPdo& pdo = pdos[at.pdo];
        (at.record == PdoRecordKind::Mapping ? pdo.mapping : pdo.communication)[sub] = *value;
    }
}

// Sub-index 0 and entries 1 to its count, checked: the entries are there, none of 0 bits, at most
// 64 bits in all; sub-index 0 alone when it marks a multiplexed PDO.
std::map<uint8_t, SubValue> CheckedMapping(uint16_t index, const std::map<uint16_t, SubValue>& given) {
    std::map<uint8_t, SubValue> mapping;
    const auto first = given.find(0);
    if (first == given.end()) return mapping;
    const SubValue& count = first->second;
    const std::string where = SubIndexText(index, 0);
    // The count goes in before the checks, so a multiplexed PDO comes back with sub-index 0 alone.
    // Its 0xFE or 0xFF would fail the limit of 64 below, hence the order.
    mapping[0] = count;
    // A multiplexed PDO's mapping has no entries of this form: it is kept as it is marked.
    if (IsMultiplexedCount(count.value->number)) return mapping;
    if (count.value->number > LastSubIndexOf(PdoRecordKind::Mapping))
        throw LineError{count.line, where + ": " + std::to_string(count.value->number) + " entries mapped, at most 64"};
    unsigned bits = 0;
    for (uint16_t sub = 1; sub <= count.value->number; ++sub) {
        const auto entry = given.find(sub);
        if (entry == given.end())
            throw LineError{count.line, where + ": " + std::to_string(count.value->number) +
                                            " entries mapped, but sub-index " + std::to_string(sub) + " has no value"};
        // The low byte of an entry is its length in bits: 0x60000108 maps 8. With a count of 2 and
        // a second entry 0x60000210, the sum is 8 + 16 = 24.
        const auto length = static_cast<unsigned>(entry->second.value->number & 0xFF);
        if (length == 0)
            throw LineError{entry->second.line, SubIndexText(index, sub) + ": entry " +
                                                    HexText(entry->second.value->number) + " maps 0 bits"};
        bits += length;
        // Tested after each entry, so that the error names the one that passes the limit: lengths
        // 32, 32 and 8 fail at the third, with 72 bits.
        if (bits > kMaxMappedBits)
            throw LineError{entry->second.line, SubIndexText(index, sub) + ": more than 64 bits mapped (" +
                                                    std::to_string(bits) + " up to this entry)"};
        mapping[static_cast<uint8_t>(sub)] = entry->second;
    }
    return mapping;
}

// Runs once the values of both records are gathered. A PDO whose sole value is communication
// sub-index 0 ends up with two empty maps and is left out. The casts to 8 bits lose nothing, as
// ReadSubValue has thrown for a sub-index past the record's end.
std::vector<PdoRecords> CheckedPdos(const GivenPdos& given) {
    std::vector<PdoRecords> pdos;
    for (const auto& [key, pdo] : given) {
        PdoRecords records;
        records.pdo = key;
        for (const auto& [sub, value] : pdo.communication)
            if (sub != 0) records.communication[static_cast<uint8_t>(sub)] = value;  // sub-index 0 is read-only
        records.mapping = CheckedMapping(key.MappingIndex(), pdo.mapping);
        if (!records.communication.empty() || !records.mapping.empty()) pdos.push_back(std::move(records));
    }
    return pdos;
}

}  // namespace

// Splits the text, groups the sections, then reads each object in index order, and checks the PDOs
// last. The first LineError from a step ends the reading and becomes the FileError, so one error
// is reported at a time and no half-read file is returned. Other exceptions pass through to the
// caller.
std::variant<DeviceFile, FileError> ParseDeviceFile(const std::string& text, const std::string& path) {
    try {
        const std::vector<IniSection> sections = SplitSections(text);
        // `device` points into `sections`, which must stay as it is until the loop is done; the
        // result gets its own copy afterwards.
        const DeviceSections device = GroupSections(sections);
        DeviceFile file;
        file.path = path;
        if (device.deviceInfo) {
            file.vendorNumber = IdentityNumber(*device.deviceInfo, "vendornumber");
            file.productNumber = IdentityNumber(*device.deviceInfo, "productnumber");
            file.revisionNumber = IdentityNumber(*device.deviceInfo, "revisionnumber");
        }
        GivenPdos given;
        for (const auto& [index, object] : device.objects) {
            const std::optional<PdoRecordAt> at = PdoRecordOf(index);
            const std::map<uint16_t, SubIndexSource> subs = SubIndicesOf(object, at.has_value());
            KeepNames(index, object, subs, at.has_value(), file.names);
            // Comes before ReadSubIndices, which drops the message of a PDO value that does not
            // read and relies on the errors having been thrown here.
            if (at) KeepPdoValues(index, *at, subs, given);
            for (FileSubIndex& entry : ReadSubIndices(index, object, subs))
                file.subIndices.emplace(entry.address, std::move(entry));
        }
        // After the loop, because a PDO's communication and mapping records lie at different
        // indices and are both known only now.
        file.pdos = CheckedPdos(given);
        file.sections = sections;
        return file;
    } catch (const LineError& error) {
        return FileError{path + ":" + std::to_string(error.line) + ": " + error.message};
    }
}

}  // namespace cli::dcf
