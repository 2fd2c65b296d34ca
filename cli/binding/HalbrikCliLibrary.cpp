/*
 * Carries out the program's library interface by passing calls on to the C master library, in two
 * ways. The basic operations call functions that are linked directly; the others go through a
 * table of function pointers, filled by name once per process and shared by every object. An
 * operation whose pointer is null returns kNotAvailable without calling anything, so a command
 * asks MissingExports first. Counts that decide how much is copied out of a raw buffer are capped
 * before the copy.
 */
#include "cli/binding/HalbrikCliLibrary.h"

#include <Halbrik.h>
#include <HalbrikRecords.h>

#include <algorithm>

#include "cli/binding/ExportLookup.h"

namespace cli {

namespace {

constexpr uint8_t kMode = 0;
// Goes last in every library call here except ShutdownMaster, which takes the slot alone.
constexpr uint8_t kBlocking = 1;
constexpr uint8_t kCanOpenDevice = 1;
// The same code the library has for a bad argument, so the status alone does not tell a missing
// export from a refused call; MissingExports does.
constexpr uint16_t kNotAvailable = HALBRIK_BAD_ARGUMENT;

// The cast is unchecked: Function has to be the type of the very export that is named. Callers get
// it with decltype from the library's header.
template <typename Function>
Function Find(const char* name) {
    return reinterpret_cast<Function>(FindLibraryExport(name));
}

}  // namespace

// Looked up once; a library without them leaves them null.
struct HalbrikCliLibrary::Exports {
    // decltype does not evaluate its operand, so naming the function here makes no link-time
    // reference to it, and a library without it can still be used. The two types and the text have
    // to name the same function, and a new member needs its line in MissingExports as well.
    decltype(&HalbrikReadPdoRecord) readRecord = Find<decltype(&HalbrikReadPdoRecord)>("HalbrikReadPdoRecord");
    decltype(&HalbrikWritePdoRecord) writeRecord = Find<decltype(&HalbrikWritePdoRecord)>("HalbrikWritePdoRecord");
    decltype(&HalbrikReadObject) readObject = Find<decltype(&HalbrikReadObject)>("HalbrikReadObject");
    decltype(&HalbrikWriteObject) writeObject = Find<decltype(&HalbrikWriteObject)>("HalbrikWriteObject");
    decltype(&HalbrikNmt) nmt = Find<decltype(&HalbrikNmt)>("HalbrikNmt");
    decltype(&HalbrikSetSdoTimeout) setSdoTimeout = Find<decltype(&HalbrikSetSdoTimeout)>("HalbrikSetSdoTimeout");
    decltype(&HalbrikUpload) upload = Find<decltype(&HalbrikUpload)>("HalbrikUpload");
    decltype(&HalbrikDownload) download = Find<decltype(&HalbrikDownload)>("HalbrikDownload");
    decltype(&HalbrikWritePdoRecordHeld) writeRecordHeld =
        Find<decltype(&HalbrikWritePdoRecordHeld)>("HalbrikWritePdoRecordHeld");
    decltype(&HalbrikReadObjects) readObjects = Find<decltype(&HalbrikReadObjects)>("HalbrikReadObjects");
};

// The table is a local static of the lambda: the first object built fills it, later ones reuse it,
// and C++ makes that first filling happen once even when threads race. exports_ can be a plain
// reference because the table lasts until the program ends.
HalbrikCliLibrary::HalbrikCliLibrary()
    : exports_([]() -> const Exports& {
          static const Exports exports;
          return exports;
      }()) {}

uint16_t HalbrikCliLibrary::InitMaster(uint8_t slot, uint8_t baudCode) {
    return ::InitMaster(slot, kMode, baudCode, kBlocking);
}

// The leading :: is essential: without it the name would mean this member, which would then call
// itself without end.
uint16_t HalbrikCliLibrary::ShutdownMaster(uint8_t slot) { return ::ShutdownMaster(slot); }

uint16_t HalbrikCliLibrary::AddNode(uint8_t slot, uint8_t node, uint16_t baudFactor, uint16_t sdoTimeoutMs) {
    return ::AddNode(slot, node, kCanOpenDevice, baudFactor, sdoTimeoutMs, kBlocking);
}

uint16_t HalbrikCliLibrary::ListPdos(uint8_t slot, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) {
    // Room for more than the 10 the library fills, should another library overrun its promise.
    uint8_t count = 0;
    uint16_t ids[16] = {};
    const uint16_t status = kind == PdoKind::Rx ? ::GetRxPDOIDList(slot, node, &count, ids, kBlocking)
                                                : ::GetTxPDOIDList(slot, node, &count, ids, kBlocking);
    // Replaces the caller's list whatever the status. A count of 3 copies ids[0] to ids[2], a
    // count of 12 copies only the first 10, and a count left at 0 gives an empty list.
    cobIds.assign(ids, ids + std::min<size_t>(count, 10));
    return status;
}

uint16_t HalbrikCliLibrary::GetPdoInfo(uint8_t slot, uint16_t cobId, PdoInfo& info) {
    uint8_t type = 0;
    uint8_t node = 0;
    uint8_t count = 0;
    uint32_t mapping[16] = {};
    // The transmission type and event timer are written straight into info, while type and node
    // are received only because the call needs somewhere to put them, and are then dropped.
    const uint16_t status =
        ::GetPDOInfo(slot, cobId, &type, &node, &info.transmissionType, &info.eventTimer, &count, mapping, kBlocking);
    info.mapping.assign(mapping, mapping + std::min<size_t>(count, 10));
    return status;
}

std::vector<std::string> HalbrikCliLibrary::MissingExports() const {
    std::vector<std::string> missing;
    // Each text repeats the name looked up in Exports, and the order follows the members there. An
    // empty result means that no operation of this class answers kNotAvailable for want of an
    // export.
    if (!exports_.readRecord) missing.emplace_back("HalbrikReadPdoRecord");
    if (!exports_.writeRecord) missing.emplace_back("HalbrikWritePdoRecord");
    if (!exports_.readObject) missing.emplace_back("HalbrikReadObject");
    if (!exports_.writeObject) missing.emplace_back("HalbrikWriteObject");
    if (!exports_.nmt) missing.emplace_back("HalbrikNmt");
    if (!exports_.setSdoTimeout) missing.emplace_back("HalbrikSetSdoTimeout");
    if (!exports_.upload) missing.emplace_back("HalbrikUpload");
    if (!exports_.download) missing.emplace_back("HalbrikDownload");
    if (!exports_.writeRecordHeld) missing.emplace_back("HalbrikWritePdoRecordHeld");
    if (!exports_.readObjects) missing.emplace_back("HalbrikReadObjects");
    return missing;
}

uint16_t HalbrikCliLibrary::ReadPdoRecord(uint8_t slot, uint8_t node, PdoAddress pdo,
                                          const RecordParts& parts, PdoRecord& record, uint32_t& abortCode) {
    if (!exports_.readRecord) return kNotAvailable;
    uint16_t want = 0;
    // Builds one bit per communication sub-index asked for: {1, 2} gives HALBRIK_HAS_SUB(1) |
    // HALBRIK_HAS_SUB(2). Sub-indexes above 6 have no place in the raw record and are passed over
    // without an error.
    for (uint8_t sub : parts.communication)
        if (sub <= 6) want = static_cast<uint16_t>(want | HALBRIK_HAS_SUB(sub));
    if (parts.mapping) want = static_cast<uint16_t>(want | HALBRIK_HAS_MAPPING);
    HalbrikPdoRecord raw{};
    abortCode = 0;
    const uint16_t status = exports_.readRecord(slot, node, static_cast<uint8_t>(pdo.kind), pdo.number, want,
                                                std::min(parts.entriesAtLeast, kMaxEntries), &raw, &abortCode, kBlocking);
    // Emptied before the status is looked at, so a failed read leaves no values of an earlier one
    // in the caller's record.
    record = {};
    if (status != HALBRIK_OK) return status;
    // Goes by what the library says it has, not by what was asked for: a sub-index that was wanted
    // but not delivered stays absent from the map instead of appearing as 0.
    for (uint8_t sub = 0; sub <= 6; ++sub)
        if (raw.has & HALBRIK_HAS_SUB(sub)) record.communication[sub] = raw.communication[sub];
    if (raw.has & HALBRIK_HAS_MAPPING) {
        // entries is the count the node reports, while the mapping holds just the entries that
        // were read, so the two can differ in length.
        record.entries = raw.entries;
        record.mapping.assign(raw.mapping, raw.mapping + std::min<uint8_t>(raw.entriesRead, kMaxEntries));
    }
    return status;
}

namespace {

// The record in the library's form; `firstSub` 1 leaves out sub-index 0, which is never written.
HalbrikPdoRecord ToRaw(const PdoRecord& record, uint8_t firstSub) {
    // Starts from all zeros, so a part whose bit is not set in `has` is also zero in the raw
    // record.
    HalbrikPdoRecord raw{};
    for (const auto& [sub, value] : record.communication) {
        if (sub < firstSub || sub > 6) continue;
        raw.has = static_cast<uint16_t>(raw.has | HALBRIK_HAS_SUB(sub));
        raw.communication[sub] = value;
    }
    // The mapping counts only together with its number of entries: without record.entries,
    // whatever record.mapping holds is left out and the mapping bit stays clear.
    if (record.entries) {
        raw.has = static_cast<uint16_t>(raw.has | HALBRIK_HAS_MAPPING);
        raw.entries = *record.entries;
        // Caps the copy at the raw array's kMaxEntries. raw.entries is passed on as given, so it
        // can be larger than the number of entries copied.
        const size_t n = std::min<size_t>(record.mapping.size(), kMaxEntries);
        std::copy_n(record.mapping.begin(), n, raw.mapping);
        raw.entriesRead = static_cast<uint8_t>(n);
    }
    return raw;
}

}  // namespace

uint16_t HalbrikCliLibrary::WritePdoRecord(uint8_t slot, uint8_t node, PdoAddress pdo,
                                           const PdoRecord& record, uint32_t& abortCode) {
    if (!exports_.writeRecord) return kNotAvailable;
    const HalbrikPdoRecord raw = ToRaw(record, 1);
    abortCode = 0;
    return exports_.writeRecord(slot, node, static_cast<uint8_t>(pdo.kind), pdo.number, &raw, &abortCode, kBlocking);
}

uint16_t HalbrikCliLibrary::WritePdoRecordHeld(uint8_t slot, uint8_t node, PdoAddress pdo,
                                               const PdoRecord& record, const PdoRecord& held, uint32_t& abortCode) {
    if (!exports_.writeRecordHeld) return kNotAvailable;
    const HalbrikPdoRecord raw = ToRaw(record, 1);
    // Sub-index 0 stays in here, unlike in the record to write: this one tells what the node
    // already holds and is not itself written.
    const HalbrikPdoRecord rawHeld = ToRaw(held, 0);
    abortCode = 0;
    return exports_.writeRecordHeld(slot, node, static_cast<uint8_t>(pdo.kind), pdo.number, &raw, &rawHeld, &abortCode,
                                    kBlocking);
}

uint16_t HalbrikCliLibrary::ReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                                       uint32_t& abortCode) {
    if (!exports_.readObject) return kNotAvailable;
    // Cleared only once the export is known to exist; after kNotAvailable, value and abortCode
    // still hold what the caller put there.
    abortCode = 0;
    return exports_.readObject(slot, node, index, subIndex, &value, &abortCode, kBlocking);
}

uint16_t HalbrikCliLibrary::WriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value,
                                        uint8_t size, uint32_t& abortCode) {
    if (!exports_.writeObject) return kNotAvailable;
    abortCode = 0;
    return exports_.writeObject(slot, node, index, subIndex, value, size, &abortCode, kBlocking);
}

uint16_t HalbrikCliLibrary::Nmt(uint8_t slot, uint8_t node, uint8_t command) {
    if (!exports_.nmt) return kNotAvailable;
    return exports_.nmt(slot, node, command, kBlocking);
}

uint16_t HalbrikCliLibrary::SetSdoTimeout(uint8_t slot, uint16_t timeoutMs) {
    if (!exports_.setSdoTimeout) return kNotAvailable;
    return exports_.setSdoTimeout(slot, timeoutMs, kBlocking);
}

uint16_t HalbrikCliLibrary::Upload(uint8_t slot, uint8_t node, ObjectAddress address, std::vector<uint8_t>& data,
                                   uint32_t capacity, uint32_t& abortCode) {
    // Comes before the check for the export, so data is empty on every path that fails.
    data.clear();
    if (!exports_.upload) return kNotAvailable;
    // Gives the library its buffer at full capacity, to be cut to the real size afterwards. With
    // capacity 8, a reported size of 5 leaves 5 bytes and a reported 12 leaves 8.
    data.resize(capacity);
    uint32_t size = 0;
    abortCode = 0;
    const uint16_t status = exports_.upload(slot, node, address.index, address.sub, data.empty() ? nullptr : data.data(),
                                            capacity, &size, &abortCode, kBlocking);
    // The size is the library's word; it never goes past the buffer given.
    data.resize(status == HALBRIK_OK ? std::min(size, capacity) : 0);
    return status;
}

uint16_t HalbrikCliLibrary::Download(uint8_t slot, uint8_t node, ObjectAddress address, std::span<const uint8_t> data,
                                     uint32_t& abortCode) {
    if (!exports_.download) return kNotAvailable;
    abortCode = 0;
    // A null pointer is refused even with size 0, so an empty value points at a byte of its own.
    static const uint8_t kNothing = 0;
    return exports_.download(slot, node, address.index, address.sub, data.empty() ? &kNothing : data.data(),
                             static_cast<uint32_t>(data.size()), &abortCode, kBlocking);
}

uint16_t HalbrikCliLibrary::ReadObjects(uint8_t slot, std::vector<ObjectRead>& reads) {
    if (!exports_.readObjects) return kNotAvailable;
    // In batches of the most one call takes; a node's reads may then span two, which keeps their order.
    for (size_t first = 0; first < reads.size(); first += HALBRIK_MAX_OBJECT_READS) {
        // The last batch takes what is left: if the limit were 100, 250 reads would go as 100, 100
        // and 50. An empty list makes no call and returns HALBRIK_OK.
        const size_t count = std::min<size_t>(HALBRIK_MAX_OBJECT_READS, reads.size() - first);
        std::vector<HalbrikObjectRead> raw(count);
        for (size_t i = 0; i < count; ++i) {
            raw[i].node = reads[first + i].node;
            raw[i].index = reads[first + i].address.index;
            raw[i].subIndex = reads[first + i].address.sub;
        }
        const uint16_t status = exports_.readObjects(slot, raw.data(), static_cast<uint16_t>(count), kBlocking);
        for (size_t i = 0; i < count; ++i) {
            ObjectRead& read = reads[first + i];
            // The statuses of single reads count only when the call went through or the bus became
            // unavailable during it. Under any other status the whole batch failed, and each of
            // its reads takes that status.
            read.status = status == HALBRIK_OK || status == HALBRIK_BUS_UNAVAILABLE ? raw[i].status : status;
            read.value = read.status == HALBRIK_OK ? raw[i].value : 0;
            read.abortCode = raw[i].abortCode;
        }
        // A failed batch ends the work: its own reads are filled in by now, but those of later
        // batches keep what the caller had in them.
        if (status != HALBRIK_OK) return status;
    }
    return HALBRIK_OK;
}

}  // namespace cli
