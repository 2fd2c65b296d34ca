// What each operation puts on the bus: its transfers, counted in frames on the slot's virtual
// bus, and how long a node that does not answer keeps a call waiting.
#include <functional>

#include "HalbrikFixture.h"

namespace {

using std::chrono::milliseconds;



struct FrameCase {
    const char* name;
    uint8_t node;  // added before the call; 0 for none
    std::function<uint16_t()> call;
    uint64_t transfers;  // each a request and its response
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class Frames : public HalbrikFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frames, OperationSendsItsTransfersAndNoMore) {
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    if (GetParam().node != 0) {
        ASSERT_EQ(AddNode(0, GetParam().node, 1, 15, 200, 1), HALBRIK_OK);
    }
    const uint64_t before = SimulatedBus().Frames();
    ASSERT_EQ(GetParam().call(), HALBRIK_OK);
    EXPECT_EQ(SimulatedBus().Frames() - before, 2 * GetParam().transfers);
}

uint8_t count;
uint16_t ids[10];

INSTANTIATE_TEST_SUITE_P(
    Halbrik, Frames,
    ::testing::Values(
        // The device type, then each communication record up to the first one missing.
        FrameCase{"AddNode1", 0, [] { return AddNode(0, 1, 1, 15, 200, 1); }, 1 + 9 + 9},
        FrameCase{"AddNode2", 0, [] { return AddNode(0, 2, 1, 15, 200, 1); }, 1 + 1 + 3},
        FrameCase{"AddNode3", 0, [] { return AddNode(0, 3, 1, 15, 200, 1); }, 1 + 2 + 13},
        FrameCase{"RemoveNode", 1, [] { return RemoveNode(0, 1, 1); }, 0},
        FrameCase{"Shutdown", 1, [] { return ShutdownMaster(0); }, 0},
        FrameCase{"ListRx", 1, [] { return GetRxPDOIDList(0, 1, &count, ids, 1); }, 0},
        FrameCase{"ListTxOfTwelve", 3, [] { return GetTxPDOIDList(0, 3, &count, ids, 1); }, 0},
        FrameCase{"InfoFourEntries", 1, [] { return InfoStatus(0x301); }, 4 + 4},
        FrameCase{"InfoNoEntries", 1, [] { return InfoStatus(0x501); }, 4},
        FrameCase{"TxType", 1, [] { return SetPDOTxType(0, 0x181, 1, 1); }, 1},
        FrameCase{"EventTimer", 1, [] { return SetPDOEventTimer(0, 0x181, 100, 1); }, 1},
        FrameCase{"InstallPdo", 1, [] { return InstallPDO(0, 1, 0x2A1, 0, 5, 1); }, 2},
        FrameCase{"RemoveWholePdo", 1, [] { return RemovePDO(0, 1, 0x201, 0, 1); }, 1},
        // Entries in use, entries 1 and 2; not valid, 0 in use, entry 1, entry 2, 1 in use, valid.
        FrameCase{"RemoveFirstOfTwoEntries", 1, [] { return RemovePDO(0, 1, 0x201, 1, 1); }, 3 + 6},
        FrameCase{"DynamicPdoReplace", 1, [] { return DynamicPDO(0, 1, 0x301, 0, 4, 0x64110510, 1); }, 2 + 5},
        // Not valid, then the new identifier and valid in one write.
        FrameCase{"ChangePdoId", 1, [] { return ChangePDOID(0, 0x201, 0x2B1, 1); }, 2},
        FrameCase{"SetUseEntry", 1, [] { return SetPDOUseEntry(0, 0x301, 3, 1); }, 1 + 4}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Frames, AbsentNodeTimesOutOnTheVirtualClockAndIsToldSo) {
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    const auto start = SimulatedBus().Now();
    const uint64_t before = SimulatedBus().Frames();
    EXPECT_EQ(AddNode(0, 9, 1, 15, 300, 1), HALBRIK_NO_ANSWER);
    const auto waited = SimulatedBus().Now() - start;
    EXPECT_GE(waited, milliseconds(300));
    EXPECT_LT(waited, milliseconds(400));  // the request's and the abort's time on the wire at 10 kbit/s
    EXPECT_EQ(SimulatedBus().Frames() - before, 2u);  // the request and the client's abort
    EXPECT_EQ(RxList(9), std::vector<std::string>{"status 8"});
}

TEST_F(Frames, ADetailIsReadFromTheDeviceEveryTime) {
    StartWithNode(1);
    const std::string first = Detail(0x201);
    const uint64_t before = SimulatedBus().Frames();
    EXPECT_EQ(Detail(0x201), first);
    EXPECT_EQ(SimulatedBus().Frames() - before, 2u * (4 + 2));
}

TEST_F(Frames, SlotsHaveBusesOfTheirOwn) {
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(InitMaster(3, 0, 7, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(3, 1, 1, 0, 200, 1), HALBRIK_OK);
    EXPECT_EQ(SimulatedBus(0).Frames(), 0u);
    EXPECT_EQ(SimulatedBus(3).Frames(), 2u * 19);
}

}  // namespace
