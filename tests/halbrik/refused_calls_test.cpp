// Calls the library refuses: each fault has its own status, and a refused call changes nothing.
#include <ostream>
#include <functional>

#include "HalbrikFixture.h"

namespace {

// The states a case can start from. They do not build on one another beyond the running master:
// Node2Added has node 2 but not node 1.
enum class Setup { Stopped, Running, Node1Added, Node2Added };

// One row of the table: a call, the state it is made in and the status it must return. A row needs
// no code of its own in the test body.
struct RefusedCase {
    // Becomes the end of the test's name, as in
    // Halbrik/Refused.GetsItsStatusAndChangesNothing/InitBadSlot, so it must be unique in the
    // table and hold just letters, digits and underscores.
    const char* name;
    Setup setup;
    // Held as a function because the table is built before any test runs, while the call must wait
    // until the test body has reached the wanted state.
    std::function<uint16_t()> call;
    uint16_t status;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// The fixture gives the bus and list helpers, and WithParamInterface adds GetParam() without
// bringing in a second test base class.
class Refused : public HalbrikFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, GetsItsStatusAndChangesNothing) {
    const RefusedCase& c = GetParam();
    // Every state but Stopped needs the master on slot 0. The setup steps are ASSERTs: if one
    // fails, the test ends there instead of judging a refusal made from the wrong state.
    if (c.setup != Setup::Stopped) {
        ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    }
    // AddNodeTwice repeats exactly these arguments, so the repetition is the one thing left to
    // refuse.
    if (c.setup == Setup::Node1Added) {
        ASSERT_EQ(AddNode(0, 1, 1, 15, 200, 1), HALBRIK_OK);
    }
    if (c.setup == Setup::Node2Added) {
        ASSERT_EQ(AddNode(0, 2, 1, 15, 200, 1), HALBRIK_OK);
    }
    // Taken after the setup, so what InitMaster and AddNode changed is in both snapshots and only
    // the refused call can make them differ.
    const std::string before = BusConfiguration();
    // These are node 1's lists in every state, also with the master stopped or only node 2 added;
    // there they just have to read the same before and after.
    const auto rx = RxList(1), tx = TxList(1);

    // The exact status counts, so a refusal for another reason fails too. As an EXPECT, it lets
    // the comparisons below run even when the status is wrong.
    EXPECT_EQ(c.call(), c.status);

    EXPECT_EQ(BusConfiguration(), before);
    EXPECT_EQ(RxList(1), rx);
    EXPECT_EQ(TxList(1), tx);
}

// The flag value for calls meant to fail for some other reason. InitBadFlag and BadFlagOnNodeCall
// pass 0 instead and expect HALBRIK_BAD_ARGUMENT.
constexpr uint8_t kFlag = 1;

// Keep each row's other arguments acceptable, or another check may answer first: the bad-type and
// ID-in-use installs use PDO number 5 because number 1 is already valid. PDO type 0 is receive and
// 1 transmit. A mapping value holds index, sub-index and bit length: 0x64110510 is 0x6411 sub 5
// with 16 bits, which is too long once more than 48 of the 64 bits are taken. 0x201 has two
// entries in use, so writing entry 4 would leave a gap. Values such as 65536 and 0x10201 would
// look valid if cut to 16 bits: 0 and 0x201.
INSTANTIATE_TEST_SUITE_P(
    Halbrik, Refused,
    ::testing::Values(
        // The master module.
        RefusedCase{"InitBadSlot", Setup::Stopped, [] { return InitMaster(8, 0, 0, kFlag); }, HALBRIK_BAD_SLOT},
        RefusedCase{"InitBadMode", Setup::Stopped, [] { return InitMaster(0, 1, 0, kFlag); }, HALBRIK_BAD_ARGUMENT},
        RefusedCase{"InitBadBitRate", Setup::Stopped, [] { return InitMaster(0, 0, 8, kFlag); },
                    HALBRIK_BAD_BIT_RATE},
        RefusedCase{"InitBadFlag", Setup::Stopped, [] { return InitMaster(0, 0, 0, 0); }, HALBRIK_BAD_ARGUMENT},
        RefusedCase{"InitTwice", Setup::Running, [] { return InitMaster(0, 0, 3, kFlag); }, HALBRIK_ALREADY_RUNNING},
        RefusedCase{"ShutdownBadSlot", Setup::Running, [] { return ShutdownMaster(200); }, HALBRIK_BAD_SLOT},
        RefusedCase{"ShutdownStopped", Setup::Stopped, [] { return ShutdownMaster(0); }, HALBRIK_NOT_RUNNING},
        RefusedCase{"ShutdownOtherSlot", Setup::Running, [] { return ShutdownMaster(1); }, HALBRIK_NOT_RUNNING},
        // Nodes.
        RefusedCase{"AddNodeStopped", Setup::Stopped, [] { return AddNode(0, 1, 1, 15, 200, kFlag); },
                    HALBRIK_NOT_RUNNING},
        RefusedCase{"AddNodeZero", Setup::Running, [] { return AddNode(0, 0, 1, 15, 200, kFlag); },
                    HALBRIK_BAD_NODE_ID},
        RefusedCase{"AddNode128", Setup::Running, [] { return AddNode(0, 128, 1, 15, 200, kFlag); },
                    HALBRIK_BAD_NODE_ID},
        RefusedCase{"AddNodeNobodyThere", Setup::Running, [] { return AddNode(0, 50, 1, 15, 200, kFlag); },
                    HALBRIK_NO_ANSWER},
        RefusedCase{"AddNodeWrongFactor", Setup::Running, [] { return AddNode(0, 1, 1, 7, 200, kFlag); },
                    HALBRIK_BAD_BIT_RATE},
        RefusedCase{"AddNodeBadMode", Setup::Running, [] { return AddNode(0, 1, 2, 15, 200, kFlag); },
                    HALBRIK_BAD_ARGUMENT},
        RefusedCase{"AddNodeNoTimeout", Setup::Running, [] { return AddNode(0, 1, 1, 15, 0, kFlag); },
                    HALBRIK_BAD_ARGUMENT},
        RefusedCase{"AddNodeTwice", Setup::Node1Added, [] { return AddNode(0, 1, 1, 15, 200, kFlag); },
                    HALBRIK_NODE_ALREADY_ADDED},
        RefusedCase{"RemoveNodeNotAdded", Setup::Running, [] { return RemoveNode(0, 1, kFlag); },
                    HALBRIK_NODE_NOT_ADDED},
        RefusedCase{"RemoveNodeBadId", Setup::Running, [] { return RemoveNode(0, 0, kFlag); }, HALBRIK_BAD_NODE_ID},
        RefusedCase{"ListNodeNotAdded", Setup::Running,
                    [] {
                        // Real storage for the results, so the missing node is the only reason to
                        // refuse.
                        uint8_t n = 0;
                        uint16_t ids[10];
                        return GetRxPDOIDList(0, 1, &n, ids, kFlag);
                    },
                    HALBRIK_NODE_NOT_ADDED},
        RefusedCase{"ListStopped", Setup::Stopped,
                    [] {
                        uint8_t n = 0;
                        uint16_t ids[10];
                        // Node 1 is not added here either, yet the stopped master must be what
                        // gets reported: that check comes before the one for the node.
                        return GetTxPDOIDList(0, 1, &n, ids, kFlag);
                    },
                    HALBRIK_NOT_RUNNING},
        RefusedCase{"PdoOfNodeNotAdded", Setup::Running, [] { return SetPDOTxType(0, 0x201, 1, kFlag); },
                    HALBRIK_NO_SUCH_PDO},
        RefusedCase{"PdoOfOtherNode", Setup::Node2Added, [] { return SetPDOTxType(0, 0x181, 1, kFlag); },
                    HALBRIK_NO_SUCH_PDO},
        RefusedCase{"BadFlagOnNodeCall", Setup::Node1Added, [] { return SetPDOTxType(0, 0x201, 1, 0); },
                    HALBRIK_BAD_ARGUMENT},
        // Installing.
        RefusedCase{"InstallPdoNumberZero", Setup::Node1Added, [] { return InstallPDO(0, 1, 0x2A1, 0, 0, kFlag); },
                    HALBRIK_BAD_PDO_NUMBER},
        RefusedCase{"InstallPdoNumberNine", Setup::Node1Added, [] { return InstallPDO(0, 1, 0x2A1, 0, 9, kFlag); },
                    HALBRIK_BAD_PDO_NUMBER},
        RefusedCase{"InstallRxOnDeviceWithout", Setup::Node2Added,
                    [] { return InstallPDO(0, 2, 0x2A2, 0, 1, kFlag); }, HALBRIK_BAD_PDO_NUMBER},
        RefusedCase{"InstallValidPdo", Setup::Node1Added, [] { return InstallPDO(0, 1, 0x2A1, 0, 1, kFlag); },
                    HALBRIK_PDO_ALREADY_VALID},
        RefusedCase{"InstallBadType", Setup::Node1Added, [] { return InstallPDO(0, 1, 0x2A1, 2, 5, kFlag); },
                    HALBRIK_BAD_PDO_TYPE},
        RefusedCase{"InstallIdInUse", Setup::Node1Added, [] { return InstallPDO(0, 1, 0x181, 0, 5, kFlag); },
                    HALBRIK_COB_ID_IN_USE},
        RefusedCase{"InstallNodeNotAdded", Setup::Running, [] { return InstallPDO(0, 1, 0x2A1, 0, 5, kFlag); },
                    HALBRIK_NODE_NOT_ADDED},
        // Remapping.
        RefusedCase{"RemoveUnknownPdo", Setup::Node1Added, [] { return RemovePDO(0, 1, 0x123, 0, kFlag); },
                    HALBRIK_NO_SUCH_PDO},
        RefusedCase{"RemoveEntryPastInUse", Setup::Node1Added, [] { return RemovePDO(0, 1, 0x201, 3, kFlag); },
                    HALBRIK_BAD_ENTRY},
        RefusedCase{"WriteEntryZero", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 0, 0, 0x62000108, kFlag); }, HALBRIK_BAD_ENTRY},
        RefusedCase{"WriteEntryTwoPastInUse", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 0, 4, 0x62000108, kFlag); }, HALBRIK_BAD_ENTRY},
        RefusedCase{"WriteEntryNine", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 0, 9, 0x62000108, kFlag); }, HALBRIK_BAD_ENTRY},
        RefusedCase{"WriteNoSuchObject", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 0, 1, 0x70000108, kFlag); }, HALBRIK_NO_SUCH_OBJECT},
        RefusedCase{"WriteInputIntoRxPdo", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 0, 1, 0x60000108, kFlag); }, HALBRIK_NOT_MAPPABLE},
        RefusedCase{"WriteOutputIntoTxPdo", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x181, 1, 1, 0x62000108, kFlag); }, HALBRIK_NOT_MAPPABLE},
        RefusedCase{"WritePastSixtyFourBits", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x301, 0, 5, 0x64110510, kFlag); }, HALBRIK_MAPPING_TOO_LONG},
        RefusedCase{"WriteWrongDirection", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 1, 1, 0x62000108, kFlag); }, HALBRIK_NO_SUCH_PDO},
        RefusedCase{"WriteBadType", Setup::Node1Added,
                    [] { return DynamicPDO(0, 1, 0x201, 2, 1, 0x62000108, kFlag); }, HALBRIK_BAD_PDO_TYPE},
        RefusedCase{"UseMoreEntriesThanWritten", Setup::Node1Added, [] { return SetPDOUseEntry(0, 0x201, 3, kFlag); },
                    HALBRIK_ENTRIES_NOT_WRITTEN},
        RefusedCase{"UseNineEntries", Setup::Node1Added, [] { return SetPDOUseEntry(0, 0x201, 9, kFlag); },
                    HALBRIK_BAD_ENTRY},
        // Communication parameters.
        RefusedCase{"TxTypeReserved241", Setup::Node1Added, [] { return SetPDOTxType(0, 0x181, 241, kFlag); },
                    HALBRIK_BAD_TX_TYPE},
        RefusedCase{"TxTypeReserved251", Setup::Node1Added, [] { return SetPDOTxType(0, 0x181, 251, kFlag); },
                    HALBRIK_BAD_TX_TYPE},
        RefusedCase{"TxType252OnRx", Setup::Node1Added, [] { return SetPDOTxType(0, 0x201, 252, kFlag); },
                    HALBRIK_BAD_TX_TYPE},
        RefusedCase{"TxType253OnRx", Setup::Node1Added, [] { return SetPDOTxType(0, 0x201, 253, kFlag); },
                    HALBRIK_BAD_TX_TYPE},
        RefusedCase{"EventTimerTooHigh", Setup::Node1Added, [] { return SetPDOEventTimer(0, 0x181, 65536, kFlag); },
                    HALBRIK_BAD_EVENT_TIMER},
        RefusedCase{"EventTimerUnknownPdo", Setup::Node1Added, [] { return SetPDOEventTimer(0, 0x999, 5, kFlag); },
                    HALBRIK_NO_SUCH_PDO},
        RefusedCase{"ChangeIdInUse", Setup::Node1Added, [] { return ChangePDOID(0, 0x201, 0x181, kFlag); },
                    HALBRIK_COB_ID_IN_USE},
        RefusedCase{"ChangeIdRestricted", Setup::Node1Added, [] { return ChangePDOID(0, 0x201, 0x701, kFlag); },
                    HALBRIK_RESTRICTED_COB_ID},
        RefusedCase{"ChangeIdTooWide", Setup::Node1Added, [] { return ChangePDOID(0, 0x201, 0x10201, kFlag); },
                    HALBRIK_RESTRICTED_COB_ID},
        RefusedCase{"InfoUnknownPdo", Setup::Node1Added,
                    [] {
                        // Left without values because the call is expected to fail and nothing
                        // reads them afterwards.
                        uint8_t a, b, txType, n;
                        uint16_t e;
                        uint32_t m[10];
                        return GetPDOInfo(0, 0x999, &a, &b, &txType, &e, &n, m, kFlag);
                    },
                    HALBRIK_NO_SUCH_PDO}),
    [](const auto& p) { return std::string(p.param.name); });

// The parameter is a full 32-bit ID, so bits above the 11 of a CAN identifier reach the library
// uncut.
class RestrictedCobId : public HalbrikFixture, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RestrictedCobId, IsRefusedForInstallAndChange) {
    // Node 1 must be there first: without it the install would be refused for the node and the
    // change for an unknown PDO, whatever the ID.
    StartWithNode(1);
    // One snapshot serves both calls, so a difference at the end shows that one of them changed
    // something, but not which.
    const std::string before = BusConfiguration();
    // Number 5 is not yet valid on node 1, which leaves the ID as the only fault.
    EXPECT_EQ(InstallPDO(0, 1, GetParam(), 0, 5, 1), HALBRIK_RESTRICTED_COB_ID);
    // 0x201 is an existing PDO of node 1, so just the new ID can be refused.
    EXPECT_EQ(ChangePDOID(0, 0x201, GetParam(), 1), HALBRIK_RESTRICTED_COB_ID);
    EXPECT_EQ(BusConfiguration(), before);
}

// The values up to 0x7FF are the two ends of each restricted range: 0x000 to 0x07F, 0x101 to
// 0x180, and so on. 0x800 is the first ID that needs a twelfth bit, and 0x80000201 has the low
// bits of the valid 0x201 with bit 31 set, so a check of the low bits alone would miss it. Test
// names show the ID in decimal: 0x07F runs as Id127.
INSTANTIATE_TEST_SUITE_P(Halbrik, RestrictedCobId,
                         ::testing::Values(0x000, 0x07F, 0x101, 0x180, 0x581, 0x5FF, 0x601, 0x67F, 0x6E0, 0x6FF,
                                           0x701, 0x7FF, 0x800, 0x80000201),
                         [](const auto& p) { return "Id" + std::to_string(p.param); });

}  // namespace
