// The exports for whole values and the slot's SDO time-out on the simulated devices, through the
// C interface, with no node added: each object of the devices' table read and written, what they
// refuse, and the transfers a record write given what was read makes.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "HalbrikFixture.h"
#include "HalbrikRecords.h"

namespace {

using std::chrono::milliseconds;

constexpr uint8_t kFlag = 1;

struct Read {
    uint16_t status;
    uint32_t abortCode;
    std::vector<uint8_t> value;
};

Read Upload(uint8_t node, uint16_t index, uint8_t sub, uint32_t capacity = 256) {
    std::vector<uint8_t> buffer(capacity);
    uint32_t size = 0xDEAD, abortCode = 0xDEADBEEF;
    const uint16_t status = HalbrikUpload(0, node, index, sub, buffer.data(), capacity, &size, &abortCode, kFlag);
    buffer.resize(status == HALBRIK_OK ? size : 0);
    return {status, abortCode, buffer};
}

uint16_t Download(uint8_t node, uint16_t index, uint8_t sub, const std::vector<uint8_t>& value, uint32_t& abortCode) {
    abortCode = 0xDEADBEEF;
    return HalbrikDownload(0, node, index, sub, value.data(), static_cast<uint32_t>(value.size()), &abortCode, kFlag);
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }
std::vector<uint8_t> Le(uint64_t value, size_t size) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

class WholeValues : public HalbrikFixture {
protected:
    WholeValues() { EXPECT_EQ(InitMaster(0, 0, 0, kFlag), HALBRIK_OK); }
    // SDO transfers on the bus since `frames`: a request and its answer each.
    static uint64_t TransfersSince(uint64_t frames) { return (SimulatedBus().Frames() - frames) / 2; }
};

TEST_F(WholeValues, EveryObjectOfTheTableReadsItsDefaultOnANodeNeverAdded) {
    float scale = 0;
    const struct {
        uint8_t node;
        uint16_t index;
        std::vector<uint8_t> value;
    } cases[] = {
        {3, 0x1008, Text("12-channel analog input module, 12 TxPDOs")},
        {1, 0x1005, Le(0x80, 4)},
        {1, 0x100C, Le(0, 2)},
        {1, 0x100D, Le(0, 1)},
        {1, 0x1014, Le(0x81, 4)},
        {2, 0x1014, Le(0x82, 4)},
        {1, 0x1017, Le(0, 2)},
        {1, 0x2100, Le(0xFFFB, 2)},
        {1, 0x2101, Le(1'000'000'000'000ull, 8)},
        {1, 0x2102, Le(0x3FC00000, 4)},
        {1, 0x2103, Text("not yet named")},
        {1, 0x2104, {0x02, 0x00, 0x5E, 0x00, 0x53, 0x00}},
        {1, 0x2105, Le(1234, 4)},
    };
    const uint64_t frames = SimulatedBus().Frames();
    size_t segments = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.node) + " " + std::to_string(c.index));
        const Read read = Upload(c.node, c.index, 0);
        EXPECT_EQ(read.status, HALBRIK_OK);
        EXPECT_EQ(read.abortCode, 0u);
        EXPECT_EQ(read.value, c.value);
        if (c.value.size() > 4) segments += (c.value.size() + 6) / 7;
    }
    // No AddNode behind them: each read is its own transfer, an initiate and its segments.
    EXPECT_EQ(TransfersSince(frames), std::size(cases) + segments);
    std::memcpy(&scale, Le(0x3FC00000, 4).data(), 4);
    EXPECT_EQ(scale, 1.5f);
}

TEST_F(WholeValues, WritableObjectsTakeAValueOfTheirSizeAndGiveItBack) {
    const struct {
        uint16_t index;
        std::vector<uint8_t> value;
    } cases[] = {
        {0x1005, Le(0x40000080, 4)}, {0x100C, Le(100, 2)}, {0x100D, Le(3, 1)},
        {0x1014, Le(0x80000081, 4)}, {0x1017, Le(1000, 2)}, {0x2100, Le(0x8000, 2)},
        {0x2101, Le(0xFEDCBA9876543210ull, 8)}, {0x2102, Le(0xC0490FDB, 4)},
        {0x2103, Text("cabinet 4, left rail, slot 17 ab")},  // 32 bytes, the longest
        {0x2103, {}}, {0x2103, Text("x")}, {0x2104, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.value.size()) + " bytes");
        uint32_t abortCode = 0;
        EXPECT_EQ(Download(1, c.index, 0, c.value, abortCode), HALBRIK_OK);
        EXPECT_EQ(abortCode, 0u);
        EXPECT_EQ(Upload(1, c.index, 0).value, c.value);
    }
    // Node 2's objects are its own.
    EXPECT_EQ(Upload(2, 0x2103, 0).value, Text("not yet named"));
}

TEST_F(WholeValues, RefusalsGiveTheDevicesAbortCodeAndChangeNothing) {
    const struct {
        const char* name;
        uint16_t index;
        uint8_t sub;
        std::vector<uint8_t> value;
        uint32_t abortCode;
    } cases[] = {
        {"device name", 0x1008, 0, Text("renamed"), 0x06010002},
        {"read-only value", 0x2105, 0, Le(1, 4), 0x06010002},
        {"no such object", 0x2FFF, 0, Le(1, 2), 0x06020000},
        {"no such sub-index", 0x1017, 1, Le(1, 2), 0x06090011},
        {"string of 33 bytes", 0x2103, 0, std::vector<uint8_t>(33, 'a'), 0x06070012},
        {"UNSIGNED16 of 3 bytes", 0x1017, 0, Le(1, 3), 0x06070012},
        {"UNSIGNED64 of 4 bytes", 0x2101, 0, Le(1, 4), 0x06070013},
        {"OCTET_STRING of 5 bytes", 0x2104, 0, Le(1, 5), 0x06070013},
        {"29-bit EMCY COB-ID", 0x1014, 0, Le(0x20000081, 4), 0x06090030},
        {"SYNC COB-ID of 12 bits", 0x1005, 0, Le(0x880, 4), 0x06090030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read before = Upload(1, c.index, c.sub);
        uint32_t abortCode = 0;
        EXPECT_EQ(Download(1, c.index, c.sub, c.value, abortCode), HALBRIK_DEVICE_REFUSED);
        EXPECT_EQ(abortCode, c.abortCode);
        EXPECT_EQ(Upload(1, c.index, c.sub).value, before.value);
    }
    EXPECT_EQ(Upload(1, 0x2FFF, 0).abortCode, 0x06020000u);
    EXPECT_EQ(Upload(1, 0x1008, 1).abortCode, 0x06090011u);
    // More than the caller has room for: the master ends the transfer and says why.
    const Read tooLong = Upload(1, 0x2103, 0, 12);
    EXPECT_EQ(tooLong.status, HALBRIK_PROTOCOL_ERROR);
    EXPECT_EQ(tooLong.abortCode, 0x06070012u);
    EXPECT_EQ(Upload(1, 0x2103, 0, 13).value, Text("not yet named"));
}

TEST_F(WholeValues, ArgumentsAreCheckedBeforeAnythingIsSent) {
    const uint64_t frames = SimulatedBus().Frames();
    uint8_t byte = 0;
    uint32_t size = 0, abortCode = 0;
    std::vector<uint8_t> big(65537);
    EXPECT_EQ(HalbrikUpload(0, 1, 0x1008, 0, nullptr, 4, &size, &abortCode, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikUpload(0, 1, 0x1008, 0, &byte, 1, nullptr, &abortCode, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikUpload(0, 1, 0x1008, 0, &byte, 1, &size, nullptr, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikDownload(0, 1, 0x2103, 0, nullptr, 1, &abortCode, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikDownload(0, 1, 0x2103, 0, big.data(), 65537, &abortCode, kFlag), HALBRIK_BAD_ARGUMENT);
    EXPECT_EQ(HalbrikUpload(0, 0, 0x1008, 0, &byte, 1, &size, &abortCode, kFlag), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(HalbrikDownload(0, 128, 0x2103, 0, &byte, 1, &abortCode, kFlag), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(HalbrikUpload(8, 1, 0x1008, 0, &byte, 1, &size, &abortCode, kFlag), HALBRIK_BAD_SLOT);
    EXPECT_EQ(HalbrikDownload(0, 1, 0x2103, 0, &byte, 1, &abortCode, 0), HALBRIK_BAD_ARGUMENT);
    EXPECT_EQ(HalbrikSetSdoTimeout(0, 0, kFlag), HALBRIK_BAD_ARGUMENT);
    EXPECT_EQ(HalbrikUpload(1, 1, 0x1008, 0, &byte, 1, &size, &abortCode, kFlag), HALBRIK_NOT_RUNNING);
    EXPECT_EQ(HalbrikSetSdoTimeout(1, 100, kFlag), HALBRIK_NOT_RUNNING);
    EXPECT_EQ(SimulatedBus().Frames(), frames);
    // An empty value needs no buffer.
    EXPECT_EQ(HalbrikDownload(0, 1, 0x2103, 0, nullptr, 0, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(HalbrikUpload(0, 1, 0x2103, 0, nullptr, 0, &size, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(size, 0u);
}

// How long a call waits for a node that does not answer, on the bus's virtual clock.
template <typename Call>
milliseconds Waited(Call call, uint16_t expected) {
    const auto start = SimulatedBus().Now();
    EXPECT_EQ(call(), expected);
    return std::chrono::duration_cast<milliseconds>(SimulatedBus().Now() - start);
}

// The time-out, and a few frames' time at 10 kbit/s.
void ExpectAbout(milliseconds waited, int timeoutMs) {
    EXPECT_GE(waited.count(), timeoutMs);
    EXPECT_LT(waited.count(), timeoutMs + 40);
}

TEST_F(WholeValues, TheSlotsTimeOutBoundsEachWaitAndAnAddedNodeKeepsItsOwn) {
    uint32_t value = 0, abortCode = 0;
    const auto readSilent = [&] { return HalbrikReadObject(0, 9, 0x1018, 1, &value, &abortCode, kFlag); };
    ExpectAbout(Waited(readSilent, HALBRIK_NO_ANSWER), 200);
    ASSERT_EQ(HalbrikSetSdoTimeout(0, 50, kFlag), HALBRIK_OK);
    ExpectAbout(Waited(readSilent, HALBRIK_NO_ANSWER), 50);
    uint8_t buffer[64];
    uint32_t size = 0;
    ExpectAbout(Waited([&] { return HalbrikUpload(0, 9, 0x1008, 0, buffer, 64, &size, &abortCode, kFlag); },
                       HALBRIK_NO_ANSWER),
                50);

    // Node 1 added with 500 ms, then silent: the 14 operations wait 500 ms, this header's calls 50.
    ASSERT_EQ(AddNode(0, 1, 1, 15, 500, kFlag), HALBRIK_OK);
    ASSERT_EQ(HalbrikNmt(0, 1, HALBRIK_NMT_STOP, kFlag), HALBRIK_OK);
    const auto readNode1 = [&] { return HalbrikReadObject(0, 1, 0x1018, 1, &value, &abortCode, kFlag); };
    ExpectAbout(Waited(readNode1, HALBRIK_NO_ANSWER), 50);
    ExpectAbout(Waited([] { return SetPDOTxType(0, 0x181, 1, kFlag); }, HALBRIK_DEVICE_LEFT_CHANGED), 500);
    ExpectAbout(Waited(readNode1, HALBRIK_NO_ANSWER), 50);

    // A new run of the master starts from 200 ms again.
    ASSERT_EQ(ShutdownMaster(0), HALBRIK_OK);
    ASSERT_EQ(InitMaster(0, 0, 0, kFlag), HALBRIK_OK);
    ExpectAbout(Waited(readSilent, HALBRIK_NO_ANSWER), 200);
}

HalbrikPdoRecord Record(std::initializer_list<std::pair<uint8_t, uint32_t>> communication) {
    HalbrikPdoRecord record{};
    for (const auto& [sub, value] : communication) {
        record.has = static_cast<uint16_t>(record.has | HALBRIK_HAS_SUB(sub));
        record.communication[sub] = value;
    }
    return record;
}

// A record write given what was read makes no read of its own but those its procedure needs.
TEST_F(WholeValues, ARecordWriteGivenWhatWasReadReadsOnlyWhatTheProcedureNeeds) {
    uint32_t abortCode = 0;
    // TxPDO 1's event timer: the compare read, the write, the read-back; three transfers.
    uint64_t frames = SimulatedBus().Frames();
    HalbrikPdoRecord held{};
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_SUB(5), 0, &held, &abortCode, kFlag), HALBRIK_OK);
    const HalbrikPdoRecord timer = Record({{5, 250}});
    ASSERT_EQ(HalbrikWritePdoRecordHeld(0, 1, 1, 1, &timer, &held, &abortCode, kFlag), HALBRIK_OK);
    HalbrikPdoRecord back{};
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_SUB(5), 0, &back, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(back.communication[5], 250u);
    EXPECT_EQ(TransfersSince(frames), 3u);

    // Nothing differs: nothing at all.
    frames = SimulatedBus().Frames();
    ASSERT_EQ(HalbrikWritePdoRecordHeld(0, 1, 1, 1, &timer, &back, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(TransfersSince(frames), 0u);

    // The inhibit time changes only while the PDO is not valid: the COB-ID, which the caller did
    // not read, is read once; then not valid, the inhibit time, valid again.
    HalbrikPdoRecord inhibit{};
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_SUB(3), 0, &inhibit, &abortCode, kFlag), HALBRIK_OK);
    frames = SimulatedBus().Frames();
    const HalbrikPdoRecord change = Record({{3, 10}});
    ASSERT_EQ(HalbrikWritePdoRecordHeld(0, 1, 1, 1, &change, &inhibit, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(TransfersSince(frames), 4u);

    // A remapping given the whole record: the procedure's writes alone.
    HalbrikPdoRecord whole{};
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 2, HALBRIK_HAS_COMMUNICATION | HALBRIK_HAS_MAPPING, 8, &whole,
                                   &abortCode, kFlag),
              HALBRIK_OK);
    HalbrikPdoRecord remap{};
    remap.has = HALBRIK_HAS_MAPPING;
    remap.entries = 2;
    remap.mapping[0] = 0x64010210;
    remap.mapping[1] = 0x64010110;
    frames = SimulatedBus().Frames();
    ASSERT_EQ(HalbrikWritePdoRecordHeld(0, 1, 1, 2, &remap, &whole, &abortCode, kFlag), HALBRIK_OK);
    // Not valid, count 0, two entries, count 2, valid.
    EXPECT_EQ(TransfersSince(frames), 6u);
    uint32_t entry = 0;
    ASSERT_EQ(HalbrikReadObject(0, 1, 0x1A01, 1, &entry, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(entry, 0x64010210u);

    HalbrikPdoRecord wrong = whole;
    wrong.entriesRead = 65;
    EXPECT_EQ(HalbrikWritePdoRecordHeld(0, 1, 1, 2, &remap, &wrong, &abortCode, kFlag), HALBRIK_BAD_ARGUMENT);
    EXPECT_EQ(HalbrikWritePdoRecordHeld(0, 1, 1, 2, nullptr, &whole, &abortCode, kFlag), HALBRIK_NULL_POINTER);
}

// With no node added, the COB-ID check knows the PDOs read through the header.
TEST_F(WholeValues, TheCobIdCheckKnowsThePdosThatWereRead) {
    uint32_t abortCode = 0;
    const HalbrikPdoRecord taken = Record({{1, 0x181}});
    HalbrikPdoRecord pdo1{};
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_SUB(1), 0, &pdo1, &abortCode, kFlag), HALBRIK_OK);
    const uint64_t frames = SimulatedBus().Frames();
    EXPECT_EQ(HalbrikWritePdoRecord(0, 1, 1, 2, &taken, &abortCode, kFlag), HALBRIK_COB_ID_IN_USE);
    EXPECT_EQ(TransfersSince(frames), 0u);
    // TxPDO 1 moved through the header: its old identifier is free for TxPDO 2.
    const HalbrikPdoRecord moved = Record({{1, 0x1A1}});
    ASSERT_EQ(HalbrikWritePdoRecord(0, 1, 1, 1, &moved, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(HalbrikWritePdoRecord(0, 1, 1, 2, &taken, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(HalbrikWritePdoRecord(0, 1, 1, 3, &taken, &abortCode, kFlag), HALBRIK_COB_ID_IN_USE);
}

}  // namespace
