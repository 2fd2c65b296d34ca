// HalbrikReadPdoRecord's and HalbrikWritePdoRecord's work in the master, against a dictionary laid
// out entry by entry: a 64-entry mapping record, a record without the optional sub-indices, one
// past a gap. Each write case is checked as the exact sequence of writes the node receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "HalbrikRecords.h"
#include "ScriptedDictionary.h"
#include "master/MasterModule.h"
#include "sdo/SdoAbort.h"

namespace {

namespace sdo = halbrik::sdo;
using halbrik::MasterModule;
using halbrik::PdoDetail;
using halbrik::PdoType;
using Strings = std::vector<std::string>;

// The COB-IDs in the dictionary follow from this number: 0x205 is 0x200 + 5, and 0x185 and 0x385
// are 0x180 + 5 and 0x380 + 5. A new node number means changing them and the expected write
// strings too.
constexpr uint8_t kNode = 5;
constexpr uint8_t kRx = 0;
constexpr uint8_t kTx = 1;
// A mapping entry packs the object's index, its sub-index and its length in bits. 0x60000108 is
// object 0x6000 sub-index 1 with 8 bits, and kM3, 0x64010110, is object 0x6401 sub-index 1 with
// 0x10 = 16 bits. All four together take 48 bits, within the 64 a PDO carries.
constexpr uint32_t kM1 = 0x60000108;
constexpr uint32_t kM2 = 0x60000208;
constexpr uint32_t kM3 = 0x64010110;
constexpr uint32_t kM4 = 0x64010210;
constexpr uint16_t kEverything = HALBRIK_HAS_COMMUNICATION | HALBRIK_HAS_MAPPING;

// What a case asks a record write to give: communication sub-indices and, when set, the mapping.
struct Want {
    // Pairs of sub-index and value. Make files them by sub-index, so their order here does not set
    // the order of the writes, and a sub-index given twice keeps its last value.
    std::vector<std::pair<uint8_t, uint32_t>> communication;
    // Unset leaves the device's mapping alone. Set but empty asks for a mapping of no entries,
    // which is a write of its own.
    std::optional<std::vector<uint32_t>> mapping;
};

HalbrikPdoRecord Make(const Want& want) {
    HalbrikPdoRecord record{};
    for (const auto& [sub, value] : want.communication) {
        record.has = static_cast<uint16_t>(record.has | HALBRIK_HAS_SUB(sub));
        record.communication[sub] = value;
    }
    if (want.mapping) {
        record.has = static_cast<uint16_t>(record.has | HALBRIK_HAS_MAPPING);
        // The count keeps what was asked even when it is too large: Mapping(65) gives entries =
        // 65, which the master must refuse, while the loop below stops copying at
        // HALBRIK_MAX_RECORD_ENTRIES.
        record.entries = static_cast<uint8_t>(want.mapping->size());
        for (size_t i = 0; i < want.mapping->size() && i < HALBRIK_MAX_RECORD_ENTRIES; ++i)
            record.mapping[i] = (*want.mapping)[i];
    }
    return record;
}

// The first three entries in use, then `total` - 3 that are not, one of them changed when asked.
std::vector<uint32_t> Mapping(size_t total, size_t changed = 0, uint32_t value = 0) {
    std::vector<uint32_t> mapping{kM1, kM2, kM3};
    // This shortens as well as lengthens: Mapping(2) is kM1 and kM2 alone, and Mapping(4) ends in
    // a 0.
    mapping.resize(total, 0);
    // `changed` counts from 1 like a sub-index, with 0 for no change, and must not exceed `total`.
    // Mapping(64, 40, kM4) sets element 39, which is sub-index 40.
    if (changed != 0) mapping[changed - 1] = value;
    return mapping;
}

// The first rule that answers decides. The second does not see an access the first has answered,
// so a rule that counts writes counts only those passed on to it.
ScriptedDictionary::Rule Both(ScriptedDictionary::Rule first, ScriptedDictionary::Rule second) {
    return [=](const ScriptedDictionary::Access& a) {
        if (auto answer = first(a)) return answer;
        return second(a);
    };
}

// The node answers the n-th write to the entry with nothing, and nothing at all from then on.
ScriptedDictionary::Rule SilentFrom(uint16_t index, uint8_t subIndex, int n = 1) {
    // The flag is shared because std::function copies the lambda, and a lambda that captures by
    // value cannot change its captures. Through the pointer, every copy of the rule falls silent
    // together.
    auto silent = std::make_shared<bool>(false);
    // Used only to notice the n-th write. Its refusal, with abort code 0, is dropped, and the
    // access gets NoAnswer instead.
    auto writeRule = RefuseWrite(index, subIndex, 0, n);
    return [=](const ScriptedDictionary::Access& a) -> std::optional<sdo::AccessResult> {
        if (!*silent && writeRule(a)) *silent = true;
        if (*silent) return sdo::AccessResult{sdo::Outcome::NoAnswer, 0};
        return std::nullopt;
    };
}

// The constructor lays out the dictionary but starts nothing, so a test can still change entries
// before Start lets AddNode read them. Rules that fail accesses go in after Start, or AddNode
// would meet them as well.
class PdoRecordTest : public ::testing::Test {
protected:
    PdoRecordTest() {
        auto& e = device.entries;
        e[{0x1000, 0}] = 0x000F0191;
        // RxPDO 1: a record that ends at the transmission type, and 8 mapping sub-indices.
        e[{0x1400, 0}] = 2;
        e[{0x1400, 1}] = 0x205;
        e[{0x1400, 2}] = 0xFF;
        e[{0x1600, 0}] = 1;
        // Sub-indices 2 to 8 exist but hold 0, so they can be read though only one entry is in
        // use. Sub-index 9 does not exist.
        for (uint8_t sub = 1; sub <= 8; ++sub) e[{0x1600, sub}] = sub == 1 ? 0x62000108 : 0;
        // TxPDO 1: every communication sub-index and all 64 mapping sub-indices, 3 in use.
        const uint32_t communication[] = {6, 0x185, 0xFE, 0, 0, 250, 0};
        // The array position is the sub-index: 0 holds the highest sub-index, 6, then come the
        // COB-ID 0x185, the transmission type 0xFE, the inhibit time, an unused 0, the event timer
        // 250 and the SYNC start value.
        for (uint8_t sub = 0; sub <= 6; ++sub) e[{0x1800, sub}] = communication[sub];
        e[{0x1A00, 0}] = 3;
        const std::vector<uint32_t> mapping = Mapping(64);
        for (uint8_t sub = 1; sub <= 64; ++sub) e[{0x1A00, sub}] = mapping[sub - 1];
        // TxPDO 3, past the gap where AddNode stops.
        for (uint8_t sub : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{5}}) e[{0x1802, sub}] = sub == 0 ? 5u : sub == 1 ? 0x80000385u : 0u;
        // With the count already 0 and bit 31 set in the COB-ID 0x80000385, this PDO is not valid
        // and its mapping is open. A write to it can therefore begin with the entries themselves.
        e[{0x1A02, 0}] = 0;
        for (uint8_t sub = 1; sub <= 8; ++sub) e[{0x1A02, sub}] = 0;
        // Taken before a test changes anything, so it is the dictionary as laid out here, not as a
        // test's setup left it.
        initial = e;
    }

    // A failed ASSERT here leaves only this function, and the test goes on.
    void Start() {
        master.Start(device, 0);
        ASSERT_EQ(master.AddNode(kNode, 1, 15, 200), HALBRIK_OK);
        // AddNode's own accesses are forgotten, so the writes and reads a test checks are those
        // made after this point.
        device.writes.clear();
        device.reads = 0;
    }

    uint16_t WriteRecord(uint8_t type, uint16_t number, const Want& want) {
        const HalbrikPdoRecord record = Make(want);
        // A value no call should give back, so that an expected 0 shows the master set the abort
        // code itself, even where it refused the arguments.
        abortCode = 0xDEADBEEF;
        return master.WritePdoRecord(kNode, type, number, record, abortCode);
    }

    uint16_t ReadRecord(uint8_t type, uint16_t number, uint16_t want, uint8_t entriesAtLeast) {
        abortCode = 0xDEADBEEF;
        return master.ReadPdoRecord(kNode, type, number, want, entriesAtLeast, read, abortCode);
    }

    // Gives the COB-IDs in the master's list of transmit PDOs. One that is not valid is left out.
    std::vector<uint16_t> TxIds() {
        std::vector<uint16_t> ids;
        EXPECT_EQ(master.ListPdos(kNode, PdoType::Tx, ids), HALBRIK_OK);
        return ids;
    }

    ScriptedDictionary device;
    MasterModule master;
    std::map<std::pair<uint16_t, uint8_t>, uint32_t> initial;
    HalbrikPdoRecord read{};
    uint32_t abortCode = 0;
};

// ---- Reading ----

TEST_F(PdoRecordTest, ReadsTheCommunicationSubIndicesTheRecordHasAndLeavesOutTheRest) {
    Start();
    ASSERT_EQ(ReadRecord(kTx, 1, HALBRIK_HAS_COMMUNICATION, 0), HALBRIK_OK);
    EXPECT_EQ(read.has, HALBRIK_HAS_COMMUNICATION);
    EXPECT_EQ(read.communication[1], 0x185u);
    EXPECT_EQ(read.communication[5], 250u);

    // The RxPDO's record ends at sub-index 2.
    ASSERT_EQ(ReadRecord(kRx, 1, HALBRIK_HAS_COMMUNICATION, 0), HALBRIK_OK);
    EXPECT_EQ(read.has, HALBRIK_HAS_SUB(0) | HALBRIK_HAS_SUB(1) | HALBRIK_HAS_SUB(2));
    EXPECT_EQ(read.communication[2], 0xFFu);
    // The read before this one left 250 here in the same `read`, so the 0 shows that a sub-index
    // the record lacks is cleared, not left over.
    EXPECT_EQ(read.communication[5], 0u);
    EXPECT_EQ(abortCode, 0u);
    EXPECT_TRUE(device.writes.empty());
}

// The number read is the larger of the count in use and the number asked for, cut at 64 and at the
// last sub-index that exists. For the RxPDO, 64 asked gives 8. Running out of sub-indices past
// those in use is no error.
TEST_F(PdoRecordTest, ReadsAsManyEntriesAsAskedOrInUseUpToTheRecordsEnd) {
    Start();
    const struct {
        uint8_t type;
        uint8_t atLeast;
        uint8_t entries;
        uint8_t entriesRead;
    } cases[] = {
        {kTx, 0, 3, 3}, {kTx, 64, 3, 64}, {kTx, 200, 3, 64},  // at most 64
        {kRx, 0, 1, 1}, {kRx, 64, 1, 8},                     // the record has 8 sub-indices
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at least " + std::to_string(c.atLeast));
        ASSERT_EQ(ReadRecord(c.type, 1, HALBRIK_HAS_MAPPING, c.atLeast), HALBRIK_OK);
        EXPECT_EQ(read.has, HALBRIK_HAS_MAPPING);
        EXPECT_EQ(read.entries, c.entries);
        EXPECT_EQ(read.entriesRead, c.entriesRead);
    }
    ASSERT_EQ(ReadRecord(kTx, 1, HALBRIK_HAS_MAPPING, 64), HALBRIK_OK);
    EXPECT_EQ(std::vector<uint32_t>(read.mapping, read.mapping + 64), Mapping(64));
}

// 0xFE and 0xFF mark a SAM-MPDO and a DAM-MPDO: counts of nothing, so no entry is read.
TEST_F(PdoRecordTest, AMultiplexedPdosMappingIsReadAsMarkedWithNoEntries) {
    Start();
    for (const uint32_t mark : {0xFEu, 0xFFu}) {
        // Changed after AddNode, so the right answer can come only from reading the device again,
        // not from what the master remembers.
        device.entries[{0x1A00, 0}] = mark;
        device.reads = 0;
        ASSERT_EQ(ReadRecord(kTx, 1, HALBRIK_HAS_MAPPING, 64), HALBRIK_OK) << mark;
        EXPECT_EQ(read.has, HALBRIK_HAS_MAPPING);
        EXPECT_EQ(read.entries, mark);
        EXPECT_EQ(read.entriesRead, 0);
        // The one read is sub-index 0 itself. The 64 entries asked for are not tried.
        EXPECT_EQ(device.reads, 1);
    }
}

TEST_F(PdoRecordTest, ReadFailuresGiveTheirStatusAndTheDevicesAbortCode) {
    device.entries[{0x1A00, 0}] = 200;  // more entries in use than a record has
    // Entries 9 and 10 count as in use but do not exist. Unlike a missing entry past the count,
    // this fails the read with the device's abort code.
    device.entries[{0x1600, 0}] = 10;   // more in use than the record's 8 sub-indices
    Start();
    const struct {
        const char* name;
        uint8_t type;
        uint16_t number;
        uint16_t want;
        uint16_t status;
        uint32_t abortCode;
    } cases[] = {
        {"no such record", kTx, 2, HALBRIK_HAS_SUB(1), HALBRIK_BAD_PDO_NUMBER, sdo::kNoObject},
        {"no such mapping record", kTx, 2, HALBRIK_HAS_MAPPING, HALBRIK_BAD_PDO_NUMBER, sdo::kNoObject},
        {"sub-index 0 of 200", kTx, 1, HALBRIK_HAS_MAPPING, HALBRIK_BAD_ENTRY, 0},
        {"an entry in use missing", kRx, 1, HALBRIK_HAS_MAPPING, HALBRIK_DEVICE_REFUSED, sdo::kNoSubIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadRecord(c.type, c.number, c.want, 0), c.status);
        // A count of 200 gives abort code 0 because the device answered normally and the master
        // rejected the value. The other cases pass on the code the device sent.
        EXPECT_EQ(abortCode, c.abortCode);
    }
    device.rule = [](const ScriptedDictionary::Access&) { return sdo::AccessResult{sdo::Outcome::NoAnswer, 0}; };
    EXPECT_EQ(ReadRecord(kTx, 1, kEverything, 0), HALBRIK_NO_ANSWER);
    EXPECT_EQ(abortCode, 0u);
}

// ---- Writing: what is written, in what order ----

struct WriteCase {
    const char* name;
    std::function<void(ScriptedDictionary&)> setup;  // before AddNode; null for none
    uint8_t type;
    uint16_t number;
    Want want;
    // Each string is index, sub-index and value, with index and value in hexadecimal but the
    // sub-index in decimal. "1A00.40=64010210" writes sub-index 40, while "1A00.0=40" sets the
    // count to 0x40, which is 64.
    Strings writes;
};

// GoogleTest finds this through the namespace of WriteCase, so the two must stay in the same one.
// Without it a failing case is shown as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class RecordWrites : public PdoRecordTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RecordWrites, WritesOnlyWhatDiffersInTheProcedureOrder) {
    const WriteCase& c = GetParam();
    if (c.setup) c.setup(device);
    Start();
    ASSERT_EQ(WriteRecord(c.type, c.number, c.want), HALBRIK_OK);
    EXPECT_EQ(abortCode, 0u);
    EXPECT_EQ(device.writes, c.writes);

    // The device now holds the record: read back, it is what was asked, and writing it again
    // writes nothing.
    ASSERT_EQ(ReadRecord(c.type, c.number, kEverything, 64), HALBRIK_OK);
    for (const auto& [sub, value] : c.want.communication) EXPECT_EQ(read.communication[sub], value) << int{sub};
    if (c.want.mapping) {
        ASSERT_EQ(read.entries, c.want.mapping->size());
        // Only the entries in use are compared. Those past the new count may keep old values, as
        // when Mapping(2) leaves kM3 in sub-index 3.
        for (size_t i = 0; i < c.want.mapping->size(); ++i) EXPECT_EQ(read.mapping[i], (*c.want.mapping)[i]) << i;
    }
    device.writes.clear();
    ASSERT_EQ(WriteRecord(c.type, c.number, c.want), HALBRIK_OK);
    // Even the step through not valid is absent: the master sets bit 31 only when something that
    // differs needs it, so a matching record leaves a running PDO undisturbed.
    EXPECT_EQ(device.writes, Strings{});
}

// Sets bit 31 and keeps the identifier, so AddNode meets a PDO that is not valid.
void NotValid185(ScriptedDictionary& d) { d.entries[{0x1800, 1}] = 0x80000185; }

// Transmission type and event timer alone are written while the PDO stays valid. Any other
// difference first sets bit 31 of the COB-ID; then come the communication sub-indices in rising
// order, count 0, the entries that differ, the new count, and last the COB-ID that makes it valid.
// OneEntryOf64 thus writes one entry, not 64. When the target is not valid, 0x80000190 goes out
// once at the start and no closing write follows. A PDO already not valid skips the first step.
INSTANTIATE_TEST_SUITE_P(
    PdoRecord, RecordWrites,
    ::testing::Values(
        WriteCase{"NothingDiffers", {}, kTx, 1, {{{1, 0x185}, {2, 0xFE}, {5, 250}}, Mapping(3)}, {}},
        WriteCase{"TxTypeAndTimerWhileValid", {}, kTx, 1, {{{2, 1}, {5, 100}}, {}}, {"1800.2=1", "1800.5=64"}},
        WriteCase{"InhibitTimeNeedsNotValid", {}, kTx, 1, {{{3, 10}}, {}},
                  {"1800.1=80000185", "1800.3=A", "1800.1=185"}},
        WriteCase{"TxTypeWithAnotherSubIndexNeedsNotValid", {}, kTx, 1, {{{2, 1}, {6, 4}, {5, 250}}, {}},
                  {"1800.1=80000185", "1800.2=1", "1800.6=4", "1800.1=185"}},
        WriteCase{"OneEntryOf64", {}, kTx, 1, {{}, Mapping(64, 40, kM4)},
                  {"1800.1=80000185", "1A00.0=0", "1A00.40=64010210", "1A00.0=40", "1800.1=185"}},
        WriteCase{"EntriesPastThoseInUseThatAlreadyHoldTheValue",
                  [](ScriptedDictionary& d) { d.entries[{0x1A00, 4}] = kM4; }, kTx, 1, {{}, Mapping(4, 4, kM4)},
                  {"1800.1=80000185", "1A00.0=0", "1A00.0=4", "1800.1=185"}},
        WriteCase{"MappingCleared", {}, kTx, 1, {{}, std::vector<uint32_t>{}},
                  {"1800.1=80000185", "1A00.0=0", "1800.1=185"}},
        WriteCase{"NewIdentifierOfAValidPdo", {}, kTx, 1, {{{1, 0x195}}, {}}, {"1800.1=80000185", "1800.1=195"}},
        WriteCase{"NotValidTargetInOneWriteWithItsIdentifierFirst", {}, kTx, 1,
                  {{{1, 0x80000190}, {2, 1}}, Mapping(2)},
                  {"1800.1=80000190", "1800.2=1", "1A00.0=0", "1A00.0=2"}},
        WriteCase{"NotValidPdoMadeValidLast", NotValid185, kTx, 1, {{{1, 0x1A5}, {5, 0}}, Mapping(4, 4, kM4)},
                  {"1800.5=0", "1A00.0=0", "1A00.4=64010210", "1A00.0=4", "1800.1=1A5"}},
        WriteCase{"NotValidStaysNotValid", NotValid185, kTx, 1, {{{1, 0x80000185}, {3, 10}}, {}}, {"1800.3=A"}},
        WriteCase{"NoRtrBitAlone", {}, kTx, 1, {{{1, 0x40000185}}, {}}, {"1800.1=80000185", "1800.1=40000185"}},
        WriteCase{"MappingIntoAnEmptyRecord", {}, kTx, 3, {{{1, 0x385}}, std::vector<uint32_t>{kM1}},
                  {"1A02.1=60000108", "1A02.0=1", "1802.1=385"}}));

// ---- Writing: failures and what is written back ----

struct FailCase {
    const char* name;
    Want want;
    // Makes a new rule for each run. A rule carries state, such as the flag in SilentFrom, and one
    // stored ready-made would still be silent if the case ran again.
    std::function<ScriptedDictionary::Rule()> rule;
    uint16_t status;
    uint32_t abortCode;
    // Refused and unanswered writes are listed as well, since the dictionary notes what it
    // receives whether or not it takes it.
    Strings writes;  // with the write-back
    bool restored;   // the device holds what it held before
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class RecordWriteFailures : public PdoRecordTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(RecordWriteFailures, WriteBackNewestFirst) {
    const FailCase& c = GetParam();
    Start();
    device.rule = c.rule();
    EXPECT_EQ(WriteRecord(kTx, 1, c.want), c.status);
    // This is the code of the write that failed first. A write-back that is refused in turn
    // changes the status but not this code.
    EXPECT_EQ(abortCode, c.abortCode);
    EXPECT_EQ(device.writes, c.writes);
    if (c.restored) {
        // Compares the whole dictionary, so a stray change to another PDO fails too. It works
        // because these cases alter no entries before Start.
        EXPECT_EQ(device.entries, initial);
    }
}

// Ends with the write that fails. Entry 1 is missing because kM1 is already there; entry 2 changes
// from kM2 to kM4.
const Strings kUpToEntry2{"1800.1=80000185", "1800.2=1", "1800.3=A", "1A00.0=0", "1A00.2=64010210"};
const Want kWithEntry2{{{2, 1}, {3, 10}}, std::vector<uint32_t>{kM1, kM4}};

// Takes `first` by value, so the shared kUpToEntry2 stays as it is for the other cases.
Strings Then(Strings first, const Strings& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The write-back undoes accepted writes newest first, so the COB-ID comes last and the PDO turns
// valid only once the rest is back. A refused write needs no undoing: after entry 2 is refused,
// the first step back is the count, 3. An unanswered write may have been taken, so NodeFallsSilent
// starts with entry 2 itself, 60000208. The first write-back that fails ends the sequence.
INSTANTIATE_TEST_SUITE_P(
    PdoRecord, RecordWriteFailures,
    ::testing::Values(
        FailCase{"MappingEntryRefused", kWithEntry2, [] { return RefuseWrite(0x1A00, 2, sdo::kNotMappable); },
                 HALBRIK_NOT_MAPPABLE, sdo::kNotMappable,
                 Then(kUpToEntry2, {"1A00.0=3", "1800.3=0", "1800.2=FE", "1800.1=185"}), true},
        FailCase{"EntryCountRefused", {{}, Mapping(4, 4, kM4)},
                 [] { return RefuseWrite(0x1A00, 0, sdo::kLengthExceeded, 2); }, HALBRIK_MAPPING_TOO_LONG,
                 sdo::kLengthExceeded,
                 {"1800.1=80000185", "1A00.0=0", "1A00.4=64010210", "1A00.0=4", "1A00.4=0", "1A00.0=3", "1800.1=185"},
                 true},
        // "Invalid value" on an identifier CANopen allows is the device's own refusal (an empty
        // mapping, say); only on a restricted one is it the restricted COB-ID.
        FailCase{"IdentifierRefused", {{{1, 0x195}}, {}}, [] { return RefuseWrite(0x1800, 1, sdo::kInvalidValue, 2); },
                 HALBRIK_DEVICE_REFUSED, sdo::kInvalidValue, {"1800.1=80000185", "1800.1=195", "1800.1=185"}, true},
        FailCase{"RestrictedIdentifierRefused", {{{1, 0x701}}, {}},
                 [] { return RefuseWrite(0x1800, 1, sdo::kInvalidValue, 2); }, HALBRIK_RESTRICTED_COB_ID,
                 sdo::kInvalidValue, {"1800.1=80000185", "1800.1=701", "1800.1=185"}, true},
        FailCase{"TxTypeRefused", {{{2, 0xF5}}, {}}, [] { return RefuseWrite(0x1800, 2, sdo::kInvalidValue); },
                 HALBRIK_BAD_TX_TYPE, sdo::kInvalidValue, {"1800.2=F5"}, true},
        FailCase{"EventTimerRefused", {{{5, 60000}}, {}}, [] { return RefuseWrite(0x1800, 5, sdo::kValueTooHigh); },
                 HALBRIK_BAD_EVENT_TIMER, sdo::kValueTooHigh, {"1800.5=EA60"}, true},
        FailCase{"DeviceStateOnTheFirstWrite", {{{3, 10}}, {}},
                 [] { return RefuseWrite(0x1800, 1, sdo::kDeviceState); }, HALBRIK_WRONG_DEVICE_STATE,
                 sdo::kDeviceState, {"1800.1=80000185"}, true},
        FailCase{"OtherRefusal", {{{6, 4}}, {}}, [] { return RefuseWrite(0x1800, 6, sdo::kUnsupportedAccess); },
                 HALBRIK_DEVICE_REFUSED, sdo::kUnsupportedAccess, {"1800.1=80000185", "1800.6=4", "1800.1=185"}, true},
        FailCase{"RefusedWriteBack", kWithEntry2,
                 [] {
                     // The first rule refuses entry 2, which starts the write-back. The second
                     // lets the count's first write, 0, pass and refuses its second, the
                     // write-back's 3, so the device stays not valid with a count of 0.
                     return Both(RefuseWrite(0x1A00, 2, sdo::kNotMappable),
                                 RefuseWrite(0x1A00, 0, sdo::kGeneralError, 2));
                 },
                 HALBRIK_DEVICE_LEFT_CHANGED, sdo::kNotMappable, Then(kUpToEntry2, {"1A00.0=3"}), false},
        FailCase{"NodeFallsSilent", kWithEntry2, [] { return SilentFrom(0x1A00, 2); }, HALBRIK_DEVICE_LEFT_CHANGED, 0,
                 Then(kUpToEntry2, {"1A00.2=60000208"}), false}));

// A write-back that fails leaves the PDO not valid on the device, and the master knows it.
TEST_F(PdoRecordTest, AFailedWriteBackLeavesTheOperationsSeeingThePdoNotValid) {
    Start();
    device.rule = SilentFrom(0x1A00, 2);
    ASSERT_EQ(WriteRecord(kTx, 1, kWithEntry2), HALBRIK_DEVICE_LEFT_CHANGED);
    // The node still answers nothing, yet the list comes back with HALBRIK_OK, so the master
    // answers from its own memory. Bit 31 was the first write and was accepted, so the PDO is left
    // out.
    EXPECT_EQ(TxIds(), std::vector<uint16_t>{});
    PdoDetail detail;
    EXPECT_EQ(master.PdoInfo(0x185, detail), HALBRIK_NO_SUCH_PDO);
}

// ---- Writing: refused before anything is written ----

TEST_F(PdoRecordTest, RecordsNoDeviceCouldTakeAreRefusedBeforeAnyAccess) {
    Start();
    const struct {
        const char* name;
        uint8_t type;
        uint16_t number;
        Want want;
        uint16_t status;
    } cases[] = {
        {"type 2", 2, 1, {{{2, 1}}, {}}, HALBRIK_BAD_PDO_TYPE},
        {"number 0", kTx, 0, {{{2, 1}}, {}}, HALBRIK_BAD_PDO_NUMBER},
        {"number 513", kTx, 513, {{{2, 1}}, {}}, HALBRIK_BAD_PDO_NUMBER},
        {"65 entries", kTx, 1, {{}, Mapping(65)}, HALBRIK_BAD_ENTRY},
        {"29-bit COB-ID", kTx, 1, {{{1, 0x20000185}}, {}}, HALBRIK_RESTRICTED_COB_ID},
        {"12-bit identifier", kTx, 1, {{{1, 0x985}}, {}}, HALBRIK_RESTRICTED_COB_ID},
        {"transmission type 256", kTx, 1, {{{2, 256}}, {}}, HALBRIK_BAD_TX_TYPE},
        {"event timer 65536", kTx, 1, {{{5, 65536}}, {}}, HALBRIK_BAD_EVENT_TIMER},
        {"inhibit time 65536", kTx, 1, {{{3, 65536}}, {}}, HALBRIK_BAD_ARGUMENT},
        {"SYNC start 256", kTx, 1, {{{6, 256}}, {}}, HALBRIK_BAD_ARGUMENT},
        {"another PDO's identifier", kTx, 1, {{{1, 0x205}}, {}}, HALBRIK_COB_ID_IN_USE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteRecord(c.type, c.number, c.want), c.status);
        EXPECT_EQ(abortCode, 0u);
    }
    // Not even a read was made, so the clash with 0x205 is found from what AddNode learned about
    // the RxPDO.
    EXPECT_EQ(device.reads, 0);
    EXPECT_EQ(device.writes, Strings{});
    uint32_t value = 0;
    // Node numbers run from 1 to 127; 0 and 128 lie just outside.
    EXPECT_EQ(master.ReadPdoRecord(0, kTx, 1, kEverything, 0, read, value), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(master.ReadPdoRecord(128, kTx, 1, kEverything, 0, read, value), HALBRIK_BAD_NODE_ID);
    // The arguments are ones a running master accepts, so the status can come only from Start not
    // having been called.
    MasterModule stopped;
    EXPECT_EQ(stopped.WritePdoRecord(kNode, kTx, 1, Make({{{2, 1}}, {}}), value), HALBRIK_NOT_RUNNING);
}

TEST_F(PdoRecordTest, WhatTheDeviceReportsOrLacksIsRefusedBeforeAnyWrite) {
    const struct {
        const char* name;
        std::pair<uint16_t, uint8_t> entry;
        uint32_t value;  // what the device holds there
        uint8_t type;
        Want want;
        uint16_t status;
        uint32_t abortCode;
    } cases[] = {
        {"sub-index 0 of 200", {0x1A00, 0}, 200, kTx, {{{3, 10}}, Mapping(3)}, HALBRIK_BAD_ENTRY, 0},
        {"more entries than the record has", {0x1600, 0}, 1, kRx, {{}, std::vector<uint32_t>(10, kM1)},
         HALBRIK_BAD_ENTRY, sdo::kNoSubIndex},
        {"an event timer the record lacks", {0x1400, 0}, 2, kRx, {{{2, 1}, {5, 100}}, {}}, HALBRIK_DEVICE_REFUSED,
         sdo::kNoSubIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.entries = initial;
        // For the two RxPDO cases this is the value already there. What fails them is the request:
        // 10 entries for 8 sub-indices, or sub-index 5 in a record that ends at 2.
        device.entries[c.entry] = c.value;
        // A new master for each case, so nothing learned from the previous dictionary carries
        // over.
        master = MasterModule{};
        Start();
        EXPECT_EQ(WriteRecord(c.type, 1, c.want), c.status);
        EXPECT_EQ(abortCode, c.abortCode);
        // Each of these requests has a part that could have been written, or fails only far into
        // the record, such as at entry 9. No write at all shows that the master checks the whole
        // record against the device first.
        EXPECT_EQ(device.writes, Strings{});
    }
}

// ---- The 14 operations after a record write ----

TEST_F(PdoRecordTest, TheOperationsFindThePdoByItsNewCobId) {
    Start();
    ASSERT_EQ(WriteRecord(kTx, 1, {{{1, 0x195}}, {}}), HALBRIK_OK);
    EXPECT_EQ(TxIds(), std::vector<uint16_t>{0x195});
    PdoDetail detail;
    // The old COB-ID is gone from the master at once, without another AddNode.
    EXPECT_EQ(master.PdoInfo(0x185, detail), HALBRIK_NO_SUCH_PDO);
    ASSERT_EQ(master.PdoInfo(0x195, detail), HALBRIK_OK);
    EXPECT_EQ(detail.entries, 3);
    // A record past the gap AddNode stopped at joins the list in object order.
    ASSERT_EQ(WriteRecord(kTx, 3, {{{1, 0x385}}, std::vector<uint32_t>{kM1}}), HALBRIK_OK);
    EXPECT_EQ(TxIds(), (std::vector<uint16_t>{0x195, 0x385}));
    // The record write also taught the master where 0x385 lives: the call gives only the COB-ID,
    // and the value arrives in object 0x1802.
    EXPECT_EQ(master.SetTxType(0x385, 1), HALBRIK_OK);
    // The parentheses around the key keep the macro from splitting its arguments at the commas
    // inside.
    EXPECT_EQ(device.entries[(std::pair<uint16_t, uint8_t>{0x1802, 2})], 1u);
}

}  // namespace
