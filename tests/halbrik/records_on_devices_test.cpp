// The named exports through the C interface on the simulated devices: their identity and
// store-parameters objects, their NMT states, and record writes the 14 operations then follow.
#include <chrono>
#include <cstdio>

#include "HalbrikFixture.h"
#include "HalbrikRecords.h"

namespace {

using halbrik::NmtState;
using halbrik::can::CanFrame;
using halbrik::can::VirtualBus;
using std::chrono::milliseconds;

// The last argument of the calls below. The tests expect 0 and 2 to be refused with
// HALBRIK_BAD_ARGUMENT, so it is no plain true-or-false value.
constexpr uint8_t kFlag = 1;
// The signature that object 0x1010 sub-index 1 takes to save the configuration. The device refuses
// another 4-byte value with abort code 0x08000020.
constexpr uint32_t kSave = 0x65766173;

// Reaches behind the C interface to the simulated device itself, so that a test can check its
// state without SDO traffic. Devices are indexed from 0 in node order: node 1 is element 0. Node
// 0, which addresses all nodes in NMT, must not be passed here, as it would give index -1.
halbrik::Device& DeviceOf(uint8_t node) { return *halbrik::SlotAt(0)->Simulated().Devices()[node - 1]; }

// Slot 0 and a valid flag are fixed here, and references cannot be null, so the tests of bad
// slots, flags and null pointers call the export directly.
uint16_t ReadObject(uint8_t node, uint16_t index, uint8_t sub, uint32_t& value, uint32_t& abortCode) {
    return HalbrikReadObject(0, node, index, sub, &value, &abortCode, kFlag);
}

// Sends an NMT command and lets it pass the wire: nothing answers it, so nothing else waits on the
// virtual bus until it has reached the devices.
uint16_t Nmt(uint8_t node, uint8_t command) {
    const uint16_t status = HalbrikNmt(0, node, command, kFlag);
    // Each turn looks 20 ms past the current virtual time, and the loop ends when a step finds
    // nothing left to deliver. Without it a check of a device's state could run before the command
    // had arrived.
    while (SimulatedBus().Step(SimulatedBus().Now() + milliseconds(20))) {
    }
    return status;
}

// The status of a read of 0x1018 sub-index 1: whether the node answers SDO.
uint16_t Ask(uint8_t node) {
    // All three devices hold this object, so a status other than HALBRIK_OK tells of the node's
    // state and not of a missing object.
    uint32_t value = 0, abortCode = 0;
    return ReadObject(node, 0x1018, 1, value, abortCode);
}

// Gives upper-case digits with no prefix or leading zeros, so 0x251 becomes "251". The longest
// result is 8 digits and a terminator, which fits the buffer.
std::string Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

class RecordsOnDevices : public HalbrikFixture {
protected:
    // Brings up slot 0 with nodes 1 to 3. It returns void because the ASSERT macros need that; one
    // that fails leaves this helper, not the test that called it.
    static void StartWithNodes() {
        ASSERT_EQ(InitMaster(0, 0, 0, kFlag), HALBRIK_OK);
        // The 200 is each node's SDO time-out in milliseconds, which the test of stopped devices
        // measures.
        for (uint8_t node = 1; node <= 3; ++node) ASSERT_EQ(AddNode(0, node, 1, 15, 200, kFlag), HALBRIK_OK);
    }
    // A record write that the simulated device must refuse while OPERATIONAL: a new transmission type.
    static uint16_t WriteTxType(uint8_t node, uint8_t txType, uint32_t& abortCode) {
        // Starts with no `has` bits set, so that only the sub-index marked next is asked for and
        // the zeros elsewhere are not taken as values.
        HalbrikPdoRecord record{};
        record.has = HALBRIK_HAS_SUB(2);
        record.communication[2] = txType;
        // After the node come the PDO type, 1 for transmit and 0 for receive, and the PDO number
        // counted from 1. This is TxPDO 1, which has COB-ID 0x181 on node 1.
        return HalbrikWritePdoRecord(0, node, 1, 1, &record, &abortCode, kFlag);
    }
};

TEST_F(RecordsOnDevices, EachDeviceTellsItsIdentity) {
    StartWithNodes();
    const struct {
        uint8_t node;
        uint32_t values[5];  // sub-indices 0 to 4
    } cases[] = {
        {1, {4, 0x000004F2, 0x401, 0x00010003, 0x00A10001}},
        {2, {4, 0x000004F2, 0x402, 0x00010001, 0x00A10002}},
        {3, {4, 0x000004F2, 0x403, 0x00020000, 0x00A10003}},
    };
    for (const auto& c : cases) {
        for (uint8_t sub = 0; sub <= 4; ++sub) {
            // The abort code starts at 1 so that the check for 0 shows that a successful read
            // clears it.
            uint32_t value = 0, abortCode = 1;
            EXPECT_EQ(ReadObject(c.node, 0x1018, sub, value, abortCode), HALBRIK_OK);
            EXPECT_EQ(value, c.values[sub]) << "node " << int{c.node} << " sub-index " << int{sub};
            EXPECT_EQ(abortCode, 0u);
        }
    }
}

TEST_F(RecordsOnDevices, ObjectAccessesTheDeviceRefusesGiveItsAbortCode) {
    StartWithNodes();
    // `write` chooses the call; a read does not use `value` or `size`. The first six cases reach
    // the device and bring back its abort code. The last three are stopped as bad arguments, with
    // abort code 0: 0x100, for one, does not fit in 1 byte. The 2-byte store has a value that does
    // fit its size, so it is the device that refuses its length.
    const struct {
        const char* name;
        bool write;
        uint16_t index;
        uint8_t sub;
        uint32_t value;
        uint8_t size;
        uint16_t status;
        uint32_t abortCode;
    } cases[] = {
        {"identity sub-index 5", false, 0x1018, 5, 0, 4, HALBRIK_DEVICE_REFUSED, 0x06090011},
        {"no such object", false, 0x2000, 0, 0, 4, HALBRIK_DEVICE_REFUSED, 0x06020000},
        {"identity written", true, 0x1018, 1, 1, 4, HALBRIK_DEVICE_REFUSED, 0x06010002},
        {"store, not the signature", true, 0x1010, 1, 0x12345678, 4, HALBRIK_DEVICE_REFUSED, 0x08000020},
        {"store, sub-index 0", true, 0x1010, 0, 1, 1, HALBRIK_DEVICE_REFUSED, 0x06010002},
        {"store, 2 bytes", true, 0x1010, 1, 0x6173, 2, HALBRIK_DEVICE_REFUSED, 0x06070010},
        {"size 0", true, 0x1010, 1, kSave, 0, HALBRIK_BAD_ARGUMENT, 0},
        {"size 5", true, 0x1010, 1, kSave, 5, HALBRIK_BAD_ARGUMENT, 0},
        {"value wider than its size", true, 0x1800, 2, 0x100, 1, HALBRIK_BAD_ARGUMENT, 0},
    };
    const std::string before = BusConfiguration();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A start value that no case expects shows that the abort code is written even when the
        // arguments are refused.
        uint32_t value = 0, abortCode = 0xDEADBEEF;
        const uint16_t status = c.write ? HalbrikWriteObject(0, 1, c.index, c.sub, c.value, c.size, &abortCode, kFlag)
                                        : ReadObject(1, c.index, c.sub, value, abortCode);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(abortCode, c.abortCode);
    }
    // Compared once after all the cases: no refused access may have changed a device.
    EXPECT_EQ(BusConfiguration(), before);
    uint32_t value = 0;
    EXPECT_EQ(HalbrikReadObject(0, 1, 0x1018, 1, nullptr, &value, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikWriteObject(0, 1, 0x1010, 1, kSave, 4, nullptr, kFlag), HALBRIK_NULL_POINTER);
    // Only the status matters in these calls, so one variable serves for both outputs. Node 0 is
    // refused here, though NMT takes it as every node.
    EXPECT_EQ(HalbrikReadObject(0, 0, 0x1018, 1, &value, &value, kFlag), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(HalbrikReadObject(0, 128, 0x1018, 1, &value, &value, kFlag), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(HalbrikReadObject(8, 1, 0x1018, 1, &value, &value, kFlag), HALBRIK_BAD_SLOT);
    EXPECT_EQ(HalbrikReadObject(0, 1, 0x1018, 1, &value, &value, 0), HALBRIK_BAD_ARGUMENT);
}

TEST_F(RecordsOnDevices, NmtCommandIsOneFrameOnIdZero) {
    ASSERT_EQ(InitMaster(0, 0, 0, kFlag), HALBRIK_OK);
    std::vector<CanFrame> sent;
    // The tap notes each frame and passes it on once, unchanged and without delay. The bus is not
    // stepped before the check below, so the tap has to see a frame by the time HalbrikNmt
    // returns.
    SimulatedBus().SetTap([&](uint64_t, const CanFrame& frame, std::vector<VirtualBus::Delivery>& out) {
        sent.push_back(frame);
        out.push_back({frame, {}, false});
    });
    // No node need be added for NMT, and nothing answers it.
    ASSERT_EQ(HalbrikNmt(0, 2, HALBRIK_NMT_START, kFlag), HALBRIK_OK);
    ASSERT_EQ(HalbrikNmt(0, 0, HALBRIK_NMT_RESET_COMMUNICATION, kFlag), HALBRIK_OK);
    // Two data bytes, the command and then the node, where 0 stands for every node.
    EXPECT_EQ(sent, (std::vector<CanFrame>{{0x000, 2, {0x01, 2}}, {0x000, 2, {0x82, 0}}}));
}

TEST_F(RecordsOnDevices, NmtArgumentsAreCheckedInOrder) {
    // Cases with more than one fault fix the order of the checks. Command 3 to node 128 on a
    // stopped slot has three and reports the command; with a valid command the node is reported;
    // only when both are valid does the stopped slot show.
    const struct {
        const char* name;
        bool running;
        uint8_t slot, node, command, flag;
        uint16_t status;
    } cases[] = {
        {"slot 8", true, 8, 1, HALBRIK_NMT_START, kFlag, HALBRIK_BAD_SLOT},
        {"flag 0", true, 0, 1, HALBRIK_NMT_START, 0, HALBRIK_BAD_ARGUMENT},
        {"command 3", true, 0, 1, 3, kFlag, HALBRIK_BAD_ARGUMENT},
        {"command 3 to node 128, stopped", false, 0, 128, 3, kFlag, HALBRIK_BAD_ARGUMENT},
        {"node 128", true, 0, 128, HALBRIK_NMT_STOP, kFlag, HALBRIK_BAD_NODE_ID},
        {"node 128, stopped", false, 0, 128, HALBRIK_NMT_STOP, kFlag, HALBRIK_BAD_NODE_ID},
        {"stopped", false, 0, 1, HALBRIK_NMT_STOP, kFlag, HALBRIK_NOT_RUNNING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.running) {
            ASSERT_EQ(InitMaster(0, 0, 0, kFlag), HALBRIK_OK);
        }
        // Counted after InitMaster, so that frames it may send are not taken for the refused
        // command's.
        const uint64_t frames = SimulatedBus().Frames();
        EXPECT_EQ(HalbrikNmt(c.slot, c.node, c.command, c.flag), c.status);
        EXPECT_EQ(SimulatedBus().Frames(), frames);
        // Each case starts from a stopped slot, which those with `running` false depend on.
        ShutdownMaster(0);
    }
}

TEST_F(RecordsOnDevices, OperationalRefusesPdoChangesUntilPreOperational) {
    StartWithNodes();
    const std::string before = BusConfiguration();
    ASSERT_EQ(Nmt(1, HALBRIK_NMT_START), HALBRIK_OK);
    EXPECT_EQ(DeviceOf(1).State(), NmtState::Operational);
    EXPECT_EQ(DeviceOf(2).State(), NmtState::PreOperational);
    uint32_t abortCode = 0;
    EXPECT_EQ(WriteTxType(1, 1, abortCode), HALBRIK_WRONG_DEVICE_STATE);
    EXPECT_EQ(abortCode, 0x08000022u);
    // The operations find a PDO by its COB-ID and must report the device's state just as the
    // record write does. 0x181 is TxPDO 1 of node 1, and 0x201 is its RxPDO 1.
    EXPECT_EQ(SetPDOTxType(0, 0x181, 1, kFlag), HALBRIK_WRONG_DEVICE_STATE);
    EXPECT_EQ(RemovePDO(0, 1, 0x201, 1, kFlag), HALBRIK_WRONG_DEVICE_STATE);
    EXPECT_EQ(BusConfiguration(), before);
    // Reads go on, and so does saving, which is no PDO parameter.
    EXPECT_EQ(Detail(0x181), "type 255 timer 0 entries 60000108 60000208");
    EXPECT_EQ(HalbrikWriteObject(0, 1, 0x1010, 1, kSave, 4, &abortCode, kFlag), HALBRIK_OK);
    // Node 2 was not addressed.
    EXPECT_EQ(WriteTxType(2, 1, abortCode), HALBRIK_OK);

    ASSERT_EQ(Nmt(1, HALBRIK_NMT_ENTER_PRE_OPERATIONAL), HALBRIK_OK);
    // The same write that was refused above, so only the state can have made the difference.
    EXPECT_EQ(WriteTxType(1, 1, abortCode), HALBRIK_OK);
    EXPECT_EQ(Detail(0x181), "type 1 timer 0 entries 60000108 60000208");
}

TEST_F(RecordsOnDevices, StoppedDevicesAnswerNoSdoUntilStarted) {
    StartWithNodes();
    ASSERT_EQ(Nmt(1, HALBRIK_NMT_STOP), HALBRIK_OK);
    // The SDO time-out of 200 ms passes on the bus's virtual clock; nothing sleeps.
    const auto start = SimulatedBus().Now();
    EXPECT_EQ(Ask(1), HALBRIK_NO_ANSWER);
    const auto waited = SimulatedBus().Now() - start;
    EXPECT_GE(waited, milliseconds(200));
    // The upper bound lies below two time-outs, 400 ms, so a second attempt at the read would fail
    // the test.
    EXPECT_LT(waited, milliseconds(300));
    // Detail has to read the device, so it gives a status in place of the PDO's parameters.
    EXPECT_EQ(Detail(0x181), "status 7");
    EXPECT_EQ(Ask(2), HALBRIK_OK);

    // Node 0 addresses every node.
    ASSERT_EQ(Nmt(0, HALBRIK_NMT_STOP), HALBRIK_OK);
    for (uint8_t node = 1; node <= 3; ++node) EXPECT_EQ(Ask(node), HALBRIK_NO_ANSWER) << int{node};
    ASSERT_EQ(Nmt(0, HALBRIK_NMT_START), HALBRIK_OK);
    for (uint8_t node = 1; node <= 3; ++node) {
        EXPECT_EQ(Ask(node), HALBRIK_OK) << int{node};
        // A start takes a stopped device straight to OPERATIONAL.
        EXPECT_EQ(DeviceOf(node).State(), NmtState::Operational);
    }
}

// A reset brings back the configuration last saved, the one the device started with until then.
TEST_F(RecordsOnDevices, ResetsRestoreTheStoredConfiguration) {
    StartWithNodes();
    const std::string initial = BusConfiguration();
    uint32_t abortCode = 0;
    // Written before the start, since an OPERATIONAL device would refuse it. It is not saved, so
    // the reset must undo it.
    ASSERT_EQ(WriteTxType(1, 1, abortCode), HALBRIK_OK);
    ASSERT_EQ(Nmt(1, HALBRIK_NMT_START), HALBRIK_OK);
    ASSERT_EQ(Nmt(1, HALBRIK_NMT_RESET_NODE), HALBRIK_OK);
    EXPECT_EQ(BusConfiguration(), initial);
    // The reset also leaves OPERATIONAL, which lets the next write through without another
    // command.
    EXPECT_EQ(DeviceOf(1).State(), NmtState::PreOperational);

    ASSERT_EQ(WriteTxType(1, 1, abortCode), HALBRIK_OK);
    ASSERT_EQ(HalbrikWriteObject(0, 1, 0x1010, 1, kSave, 4, &abortCode, kFlag), HALBRIK_OK);
    const std::string saved = BusConfiguration();
    // If the two were equal, the last comparison could not tell a restored save from a return to
    // the initial configuration.
    ASSERT_NE(saved, initial);
    // A change made after the save: the reset must bring the timer from 100 back to 0 but keep the
    // saved type 1.
    ASSERT_EQ(SetPDOEventTimer(0, 0x181, 100, kFlag), HALBRIK_OK);
    // Sent to every node. Nodes 2 and 3 have saved nothing and go back to what they started with,
    // which is also what `saved` holds for them.
    ASSERT_EQ(Nmt(0, HALBRIK_NMT_RESET_COMMUNICATION), HALBRIK_OK);
    EXPECT_EQ(BusConfiguration(), saved);
    EXPECT_EQ(Detail(0x181), "type 1 timer 0 entries 60000108 60000208");
}

TEST_F(RecordsOnDevices, TheOperationsFollowACobIdARecordWriteChanged) {
    StartWithNodes();
    HalbrikPdoRecord record{};
    record.has = HALBRIK_HAS_SUB(1);
    record.communication[1] = 0x221;
    uint32_t abortCode = 0;
    ASSERT_EQ(HalbrikWritePdoRecord(0, 1, 0, 1, &record, &abortCode, kFlag), HALBRIK_OK);
    // The list follows the PDO numbers, not the COB-IDs: 241, given to RxPDO 5 below, comes after
    // 501.
    EXPECT_EQ(RxList(1), (std::vector<std::string>{"221", "301", "401", "501"}));
    EXPECT_EQ(Detail(0x221), "type 255 timer 0 entries 62000108 62000208");
    EXPECT_EQ(InfoStatus(0x201), HALBRIK_NO_SUCH_PDO);

    // RxPDO 5, not valid, made valid with a mapping, in one call.
    record = {};
    // `record` was cleared first, so no bit or value of the earlier write is carried over.
    // `entries` tells how many of the mapping values count.
    record.has = HALBRIK_HAS_SUB(1) | HALBRIK_HAS_SUB(2) | HALBRIK_HAS_MAPPING;
    record.communication[1] = 0x241;
    record.communication[2] = 1;
    record.entries = 2;
    record.mapping[0] = 0x62000108;
    record.mapping[1] = 0x64110110;
    ASSERT_EQ(HalbrikWritePdoRecord(0, 1, 0, 5, &record, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(RxList(1), (std::vector<std::string>{"221", "301", "401", "501", "241"}));
    EXPECT_EQ(Detail(0x241), "type 1 timer 0 entries 62000108 64110110");
    EXPECT_EQ(ChangePDOID(0, 0x241, 0x251, kFlag), HALBRIK_OK);
    // RxPDO 5 is element 4. Reading the device's own profile shows that the new COB-ID reached it.
    EXPECT_EQ(Hex(DeviceOf(1).Profile().rxPdos[4].cobId), "251");
}

TEST_F(RecordsOnDevices, ARecordReadBackIsWhatTheDeviceHolds) {
    StartWithNodes();
    HalbrikPdoRecord record{};
    uint32_t abortCode = 0;
    // Asks for up to 64 mapping entries, more than the device has; the read stops at the 8 that
    // exist and still succeeds.
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_COMMUNICATION | HALBRIK_HAS_MAPPING, 64, &record,
                                   &abortCode, kFlag),
              HALBRIK_OK);
    // The simulated records have no sub-index 4 or 6, and 8 mapping sub-indices.
    EXPECT_EQ(record.has, HALBRIK_HAS_SUB(0) | HALBRIK_HAS_SUB(1) | HALBRIK_HAS_SUB(2) | HALBRIK_HAS_SUB(3) |
                              HALBRIK_HAS_SUB(5) | HALBRIK_HAS_MAPPING);
    EXPECT_EQ(record.communication[1], 0x181u);
    EXPECT_EQ(record.entries, 2);
    // `entries` is the number of mapped objects in use, `entriesRead` the number of mapping
    // sub-indices read, so the two can differ.
    EXPECT_EQ(record.entriesRead, 8);
    EXPECT_EQ(record.mapping[1], 0x60000208u);

    // Written back as read, it changes nothing; with its entries swapped, the device takes them.
    const uint64_t frames = SimulatedBus().Frames();
    ASSERT_EQ(HalbrikWritePdoRecord(0, 1, 1, 1, &record, &abortCode, kFlag), HALBRIK_OK);
    // The entry count stays 2; only the order changes, as Detail then shows.
    std::swap(record.mapping[0], record.mapping[1]);
    ASSERT_EQ(HalbrikWritePdoRecord(0, 1, 1, 1, &record, &abortCode, kFlag), HALBRIK_OK);
    EXPECT_EQ(Detail(0x181), "type 255 timer 0 entries 60000208 60000108");
    EXPECT_GT(SimulatedBus().Frames(), frames);

    EXPECT_EQ(HalbrikReadPdoRecord(0, 1, 1, 9, HALBRIK_HAS_SUB(1), 0, &record, &abortCode, kFlag),
              HALBRIK_BAD_PDO_NUMBER);
    // The abort code for an object that does not exist: the device was asked for TxPDO 9, and its
    // refusal is reported as a bad PDO number.
    EXPECT_EQ(abortCode, 0x06020000u);
    EXPECT_EQ(HalbrikReadPdoRecord(0, 1, 2, 1, HALBRIK_HAS_SUB(1), 0, &record, &abortCode, kFlag),
              HALBRIK_BAD_PDO_TYPE);
    EXPECT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_SUB(1), 0, nullptr, &abortCode, kFlag),
              HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikWritePdoRecord(0, 1, 1, 1, &record, nullptr, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikWritePdoRecord(0, 1, 1, 1, &record, &abortCode, 2), HALBRIK_BAD_ARGUMENT);
}

}  // namespace
