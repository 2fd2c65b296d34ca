// Accepted sequences and what the lists and details then show.
#include <ostream>
#include <cstdio>
#include <functional>

#include "HalbrikFixture.h"

namespace {

using Strings = std::vector<std::string>;

// One row of the table: the steps to run on node 1, then the full RX and TX lists expected, in
// list order, and the expected Detail text for chosen COB-IDs. A detail of "status 11" states that
// the ID no longer belongs to a PDO.
struct SequenceCase {
    const char* name;
    std::function<void()> steps;  // each step asserts its own success
    Strings rx, tx;
    std::vector<std::pair<uint32_t, std::string>> details;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Accepted : public HalbrikFixture, public ::testing::WithParamInterface<SequenceCase> {};

// Both lists are compared in every case, so a step that changes one direction also proves that the
// other stayed as it was.
TEST_P(Accepted, ListsAndDetailsShowTheResult) {
    StartWithNode(1);
    // An ASSERT that fails inside the steps leaves only the lambda, so the comparisons below still
    // run and add their own failures.
    GetParam().steps();
    EXPECT_EQ(RxList(1), GetParam().rx);
    EXPECT_EQ(TxList(1), GetParam().tx);
    for (const auto& [cobId, detail] : GetParam().details) EXPECT_EQ(Detail(cobId), detail) << std::hex << cobId;
}

// Node 1's lists before any step, as Hex prints them: each ID is a base plus the node number, such
// as 0x200 + 1. Cases that should leave a list alone name these constants.
const Strings kRx{"201", "301", "401", "501"};
const Strings kTx{"181", "281", "381", "481"};

// Lists close up over unused numbers: RX PDO 5 comes fifth, and so does TX PDO 8, although 5 to 7
// are not there. Removing entry 2 of 0x301 moves 64110310 into second place, while writing entry 3
// of 0x201, which has two, appends one. After an ID change the old ID must answer "status 11" and
// the new one must carry the old mapping.
INSTANTIATE_TEST_SUITE_P(
    Halbrik, Accepted,
    ::testing::Values(
        SequenceCase{"PreDefinedSet", [] {}, kRx, kTx,
                     {{0x201, "type 255 timer 0 entries 62000108 62000208"},
                      {0x181, "type 255 timer 0 entries 60000108 60000208"},
                      {0x301, "type 255 timer 0 entries 64110110 64110210 64110310 64110410"},
                      {0x501, "type 255 timer 0 entries"}}},
        SequenceCase{"InstallRx", [] { ASSERT_EQ(InstallPDO(0, 1, 0x2A1, 0, 5, 1), 0); },
                     {"201", "301", "401", "501", "2A1"}, kTx, {{0x2A1, "type 255 timer 0 entries"}}},
        SequenceCase{"InstallTx", [] { ASSERT_EQ(InstallPDO(0, 1, 0x1C1, 1, 8, 1), 0); }, kRx,
                     {"181", "281", "381", "481", "1C1"}, {{0x1C1, "type 255 timer 0 entries"}}},
        SequenceCase{"RemoveWholePdo", [] { ASSERT_EQ(RemovePDO(0, 1, 0x301, 0, 1), 0); }, {"201", "401", "501"}, kTx,
                     {{0x301, "status 11"}}},
        SequenceCase{"RemoveThenInstallAgain",
                     [] {
                         // An entry argument of 0 removes the whole PDO; a nonzero one, as in the
                         // entry cases, removes just that entry.
                         ASSERT_EQ(RemovePDO(0, 1, 0x301, 0, 1), 0);
                         // Number 2 is the place 0x301 held, so 0x311 is listed second and shows
                         // the four mappings that were there before the removal.
                         ASSERT_EQ(InstallPDO(0, 1, 0x311, 0, 2, 1), 0);
                     },
                     {"201", "311", "401", "501"}, kTx,
                     {{0x311, "type 255 timer 0 entries 64110110 64110210 64110310 64110410"}}},
        SequenceCase{"RemoveEntryMovesLaterOnesUp", [] { ASSERT_EQ(RemovePDO(0, 1, 0x301, 2, 1), 0); }, kRx, kTx,
                     {{0x301, "type 255 timer 0 entries 64110110 64110310 64110410"}}},
        SequenceCase{"RemoveLastEntry", [] { ASSERT_EQ(RemovePDO(0, 1, 0x181, 2, 1), 0); }, kRx, kTx,
                     {{0x181, "type 255 timer 0 entries 60000108"}}},
        SequenceCase{"WriteEntryReplaces", [] { ASSERT_EQ(DynamicPDO(0, 1, 0x301, 0, 4, 0x62000108, 1), 0); }, kRx,
                     kTx, {{0x301, "type 255 timer 0 entries 64110110 64110210 64110310 62000108"}}},
        SequenceCase{"WriteEntryAppends", [] { ASSERT_EQ(DynamicPDO(0, 1, 0x201, 0, 3, 0x64110510, 1), 0); }, kRx,
                     kTx, {{0x201, "type 255 timer 0 entries 62000108 62000208 64110510"}}},
        SequenceCase{"WriteFirstEntryOfEmptyPdo", [] { ASSERT_EQ(DynamicPDO(0, 1, 0x481, 1, 1, 0x64010710, 1), 0); },
                     kRx, kTx, {{0x481, "type 255 timer 0 entries 64010710"}}},
        SequenceCase{"ChangeValidPdosId", [] { ASSERT_EQ(ChangePDOID(0, 0x201, 0x2B1, 1), 0); },
                     {"2B1", "301", "401", "501"}, kTx,
                     {{0x2B1, "type 255 timer 0 entries 62000108 62000208"}, {0x201, "status 11"}}},
        SequenceCase{"SetTxType", [] { ASSERT_EQ(SetPDOTxType(0, 0x181, 252, 1), 0); }, kRx, kTx,
                     {{0x181, "type 252 timer 0 entries 60000108 60000208"}}},
        SequenceCase{"SetTxTypeZeroAndSync", [] {
                         // Type 0 is easily mistaken for a value that was never set, so the case
                         // checks that it is really stored in place of 255.
                         ASSERT_EQ(SetPDOTxType(0, 0x201, 0, 1), 0);
                         // 240 is the highest of the cyclic synchronous types in CANopen.
                         ASSERT_EQ(SetPDOTxType(0, 0x281, 240, 1), 0);
                     },
                     kRx, kTx, {{0x201, "type 0 timer 0 entries 62000108 62000208"},
                                {0x281, "type 240 timer 0 entries 64010110 64010210 64010310 64010410"}}},
        SequenceCase{"SetEventTimer", [] { ASSERT_EQ(SetPDOEventTimer(0, 0x181, 65535, 1), 0); }, kRx, kTx,
                     {{0x181, "type 255 timer 65535 entries 60000108 60000208"}}},
        SequenceCase{"SetEntriesInUse", [] { ASSERT_EQ(SetPDOUseEntry(0, 0x301, 2, 1), 0); }, kRx, kTx,
                     {{0x301, "type 255 timer 0 entries 64110110 64110210"}}},
        SequenceCase{"SetEntriesInUseBackUp",
                     [] {
                         // Going down to 1 and back to 4 shows that lowering the number hides
                         // entries without erasing them: all four mappings return.
                         ASSERT_EQ(SetPDOUseEntry(0, 0x301, 1, 1), 0);
                         ASSERT_EQ(SetPDOUseEntry(0, 0x301, 4, 1), 0);
                     },
                     kRx, kTx, {{0x301, "type 255 timer 0 entries 64110110 64110210 64110310 64110410"}}},
        SequenceCase{"ConfigurationOutlivesTheMaster",
                     [] {
                         // The type is changed before the master goes away and read after a new
                         // start; 1 instead of the initial 255 shows that the setting lives in the
                         // device, not in the master.
                         ASSERT_EQ(SetPDOTxType(0, 0x181, 1, 1), 0);
                         ASSERT_EQ(RemoveNode(0, 1, 1), 0);
                         ASSERT_EQ(ShutdownMaster(0), 0);
                         // The master has to run again before the node can be added, and the node
                         // must be added before its PDOs can be read.
                         ASSERT_EQ(InitMaster(0, 0, 0, 1), 0);
                         ASSERT_EQ(AddNode(0, 1, 1, 15, 200, 1), 0);
                     },
                     kRx, kTx, {{0x181, "type 1 timer 0 entries 60000108 60000208"}}}),
    [](const auto& p) { return std::string(p.param.name); });

class AcceptedCobId : public HalbrikFixture, public ::testing::WithParamInterface<uint32_t> {};

// Node 2 starts with the single TX PDO 0x182, so the tested ID, installed as TX PDO 2, must be the
// second and last in the list.
TEST_P(AcceptedCobId, AtTheEdgeOfARestrictedRangeInstalls) {
    StartWithNode(2);
    ASSERT_EQ(InstallPDO(0, 2, GetParam(), 1, 2, 1), HALBRIK_OK);
    // Room for seven digits; the largest value here has three. The format must agree with Hex, so
    // 0x080 is expected as "80".
    char text[8];
    std::snprintf(text, sizeof text, "%X", GetParam());
    EXPECT_EQ(TxList(2), (Strings{"182", text}));
}

// Each ID lies right beside a range that CiA 301 restricts: 0x6DF is just below 0x6E0 to 0x6FF and
// 0x700 just above it. Test names carry the ID in decimal, so 0x6DF runs as Id1759.
INSTANTIATE_TEST_SUITE_P(Halbrik, AcceptedCobId,
                         ::testing::Values(0x080, 0x100, 0x181, 0x580, 0x600, 0x680, 0x6DF, 0x700),
                         [](const auto& p) { return "Id" + std::to_string(p.param); });

// Uses the same node number and COB-ID on slots 0 and 3, so any state shared between the slots
// would show up in the details.
TEST_F(HalbrikFixture, EachSlotHasItsOwnMasterAndBus) {
    ASSERT_EQ(InitMaster(3, 0, 7, 1), HALBRIK_OK);
    EXPECT_EQ(AddNode(3, 1, 1, 0, 200, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOTxType(3, 0x181, 5, 1), HALBRIK_OK);
    // Must come before StartWithNode: slot 3 is running at this point, and slot 0 still has to
    // refuse the node.
    EXPECT_EQ(AddNode(0, 1, 1, 15, 200, 1), HALBRIK_NOT_RUNNING);
    StartWithNode(1);
    EXPECT_EQ(Detail(0x181, 0), "type 255 timer 0 entries 60000108 60000208");
    EXPECT_EQ(Detail(0x181, 3), "type 5 timer 0 entries 60000108 60000208");
}

// Starts the master by hand because two nodes are added to it, and StartWithNode would start it
// again for the second.
TEST_F(HalbrikFixture, NodesWithoutRxPdosAndWithManyTxPdosList) {
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 2, 1, 15, 200, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 3, 1, 15, 200, 1), HALBRIK_OK);
    // An empty list means the read succeeded, since a failure would give one "status N" element.
    EXPECT_EQ(RxList(2), Strings{});
    EXPECT_EQ(TxList(2), Strings{"182"});
    EXPECT_EQ(RxList(3), Strings{"203"});
    // Ten IDs fill TxList's array exactly. They are not in numerical order: 483 comes before 1C3.
    EXPECT_EQ(TxList(3), (Strings{"183", "283", "383", "483", "1C3", "2C3", "3C3", "4C3", "1E3", "2E3"}));
}

TEST_F(HalbrikFixture, ShutdownForgetsTheAddedNodes) {
    StartWithNode(1);
    ASSERT_EQ(ShutdownMaster(0), HALBRIK_OK);
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    // Status 8 here is the answer for a node that is not added; the new master does not remember
    // it from before the shutdown. Adding it again must then succeed and not count as a repeat.
    EXPECT_EQ(RxList(1), Strings{"status 8"});
    EXPECT_EQ(AddNode(0, 1, 1, 15, 200, 1), HALBRIK_OK);
}

}  // namespace
