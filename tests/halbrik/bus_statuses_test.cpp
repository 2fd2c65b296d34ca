// Statuses that come from what a node says on the bus, and the writes and bits of a COB-ID that a
// change of identifier makes and keeps.
#include "HalbrikFixture.h"
#include "sdo/SdoFrames.h"

namespace {

using halbrik::can::CanFrame;
using halbrik::can::VirtualBus;


// Answers every download to node 1 with `code`, as a device in OPERATIONAL answers PDO changes.
void RefuseWrites(uint32_t code) {
    SimulatedBus().SetTap([code](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
        if (sent.id == 0x601 && (sent.data[0] >> 5) == 1) {
            out.push_back({halbrik::sdo::AbortFrame(0x581, halbrik::sdo::IndexOf(sent), sent.data[3], code), {}, true});
            return;
        }
        out.push_back({sent, {}, false});
    });
}

TEST_F(HalbrikFixture, AbortCodesBecomeStatuses) {
    StartWithNode(1);
    const std::string before = BusConfiguration();
    RefuseWrites(0x08000022);
    EXPECT_EQ(SetPDOTxType(0, 0x181, 1, 1), HALBRIK_WRONG_DEVICE_STATE);
    EXPECT_EQ(ChangePDOID(0, 0x201, 0x2B1, 1), HALBRIK_WRONG_DEVICE_STATE);
    RefuseWrites(0x12345678);
    EXPECT_EQ(SetPDOEventTimer(0, 0x181, 5, 1), HALBRIK_DEVICE_REFUSED);
    EXPECT_EQ(DynamicPDO(0, 1, 0x301, 0, 4, 0x64110510, 1), HALBRIK_DEVICE_REFUSED);
    SimulatedBus().SetTap({});
    EXPECT_EQ(BusConfiguration(), before);
}

// A device that will not make a PDO with an empty mapping valid answers "invalid value": the PDO
// is refused by the device, not for its COB-ID, which is neither reserved nor too wide.
TEST_F(HalbrikFixture, InvalidValueOnAnAllowedCobIdIsTheDevicesRefusal) {
    StartWithNode(1);
    const std::string before = BusConfiguration();
    RefuseWrites(0x06090030);
    EXPECT_EQ(InstallPDO(0, 1, 0x384, 0, 5, 1), HALBRIK_DEVICE_REFUSED);
    SimulatedBus().SetTap({});
    EXPECT_EQ(BusConfiguration(), before);
}

TEST_F(HalbrikFixture, ChangePdoIdKeepsTheNoRtrBitAsTheDeviceHeldIt) {
    ASSERT_EQ(halbrik::SlotAt(0)->Simulated().Devices()[0]->Write(0x1800, 1, 0x40000181), 0u);
    StartWithNode(1);
    ASSERT_EQ(ChangePDOID(0, 0x181, 0x1A1, 1), HALBRIK_OK);
    EXPECT_EQ(halbrik::SlotAt(0)->Simulated().Devices()[0]->Profile().txPdos[0].cobId, 0x400001A1u);
    EXPECT_EQ(TxList(1).front(), "1A1");
    ASSERT_EQ(ChangePDOID(0, 0x1A1, 0x181, 1), HALBRIK_OK);
    EXPECT_EQ(halbrik::SlotAt(0)->Simulated().Devices()[0]->Profile().txPdos[0].cobId, 0x40000181u);
}

struct SecondWriteCase {
    const char* name;
    uint32_t refusal;  // abort code for the second write to 0x1400 sub 1; 0 lets it through
    uint16_t status;
    std::vector<uint32_t> writes;  // the values written to 0x1400 sub 1, in order
};

void PrintTo(const SecondWriteCase& c, std::ostream* os) { *os << c.name; }

class ChangePdoIdWrites : public HalbrikFixture, public ::testing::WithParamInterface<SecondWriteCase> {};

// The PDO is made not valid, then gets its new identifier valid in one write; a refusal of that
// write gives the change's status and puts the first write back.
TEST_P(ChangePdoIdWrites, NotValidThenTheNewIdentifierValid) {
    StartWithNode(1);
    const std::string before = BusConfiguration();
    std::vector<uint32_t> writes;
    SimulatedBus().SetTap([&](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
        namespace sdo = halbrik::sdo;
        const bool cobIdWrite = sent.id == 0x601 && (sent.data[0] >> 5) == 1 && sdo::IndexOf(sent) == 0x1400 &&
                                sdo::SubIndexOf(sent) == 1;
        if (cobIdWrite) writes.push_back(sdo::Data32Of(sent));
        if (cobIdWrite && writes.size() == 2 && GetParam().refusal != 0) {
            out.push_back({sdo::AbortFrame(0x581, 0x1400, 1, GetParam().refusal), {}, true});
            return;
        }
        out.push_back({sent, {}, false});
    });
    EXPECT_EQ(ChangePDOID(0, 0x201, 0x2B1, 1), GetParam().status);
    SimulatedBus().SetTap({});
    EXPECT_EQ(writes, GetParam().writes);
    if (GetParam().status != HALBRIK_OK) {
        EXPECT_EQ(BusConfiguration(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Halbrik, ChangePdoIdWrites,
    ::testing::Values(SecondWriteCase{"Accepted", 0, HALBRIK_OK, {0x80000201, 0x2B1}},
                      // 0x2B1 is no restricted COB-ID: the device refuses it for a reason of its own.
                      SecondWriteCase{"InvalidValue", 0x06090030, HALBRIK_DEVICE_REFUSED,
                                      {0x80000201, 0x2B1, 0x201}},
                      SecondWriteCase{"OtherRefusal", 0x08000000, HALBRIK_DEVICE_REFUSED,
                                      {0x80000201, 0x2B1, 0x201}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HalbrikFixture, DetailHoldsNoMoreEntriesThanAPdoMapsWhateverTheDeviceReports) {
    StartWithNode(1);
    // A device may count up to 64 entries in sub-index 0; the caller's array has room for 10.
    SimulatedBus().SetTap([](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
        CanFrame changed = sent;
        if (sent.id == 0x581 && halbrik::sdo::IndexOf(sent) == 0x1602 && sent.data[3] == 0) changed.data[4] = 64;
        out.push_back({changed, {}, false});
    });
    uint8_t type = 0, node = 0, txType = 0, count = 0;
    uint16_t timer = 0;
    uint32_t mappings[10] = {};
    EXPECT_EQ(GetPDOInfo(0, 0x401, &type, &node, &txType, &timer, &count, mappings, 1), HALBRIK_OK);
    EXPECT_EQ(count, 8);
    SimulatedBus().SetTap({});
}

TEST_F(HalbrikFixture, RemovingAnEntryIsRefusedWhenTheDeviceCountsMoreThanAPdoMaps) {
    StartWithNode(1);
    const std::string before = BusConfiguration();
    for (const uint8_t reported : {uint8_t{9}, uint8_t{64}, uint8_t{255}}) {
        SimulatedBus().SetTap([reported](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
            CanFrame changed = sent;
            if (sent.id == 0x581 && halbrik::sdo::IndexOf(sent) == 0x1600 && sent.data[3] == 0) changed.data[4] = reported;
            out.push_back({changed, {}, false});
        });
        const uint64_t frames = SimulatedBus().Frames();
        EXPECT_EQ(RemovePDO(0, 1, 0x201, 1, 1), HALBRIK_BAD_ENTRY) << int{reported};
        // The count's read and nothing after it.
        EXPECT_EQ(SimulatedBus().Frames() - frames, 2u) << int{reported};
        SimulatedBus().SetTap({});
        EXPECT_EQ(BusConfiguration(), before) << int{reported};
    }
}

TEST_F(HalbrikFixture, EventTimerTooWideForItsEntryIsRefusedWithoutAFrame) {
    StartWithNode(1);
    const uint64_t before = SimulatedBus().Frames();
    EXPECT_EQ(SetPDOEventTimer(0, 0x181, 0x10000, 1), HALBRIK_BAD_EVENT_TIMER);
    EXPECT_EQ(SimulatedBus().Frames(), before);
}

}  // namespace
