// Initial Master and Shutdown through the state table, selection mirroring, failure reporting
// and the shutdown when the dialog closes.
#include <ostream>

#include "DialogFixture.h"

namespace {

using MasterCommands = DialogFixture;

// The fixture's constructor has already run OnInitDialog, so this looks at the dialog as it opens.
// The two PDO type combos start at -1, no selection, until Add Node selects their first item.
// Opening must not touch the library.
TEST_F(MasterCommands, OpensIdleWithFirstItemsSelectedAndFieldsLimited) {
    EXPECT_EQ(StateOf(controls), "Idle");
    EXPECT_EQ(controls[IDC_SLOT].selected, 0);
    EXPECT_EQ(controls[IDC_BAUD].selected, 0);
    EXPECT_EQ(controls[IDC_NODE_ID].selected, 0);
    EXPECT_EQ(controls[IDC_PDO_TYPE].selected, -1);
    EXPECT_EQ(controls[IDC_LIST_TYPE].selected, -1);
    const std::vector<std::pair<int, int>> limits{{IDC_PDO_ID, 3},     {IDC_PDO_NO, 3}, {IDC_ENTRY, 2},
                                                  {IDC_ENTRY_DATA, 8}, {IDC_NEW_ID, 3}, {IDC_TX_TYPE, 3},
                                                  {IDC_USE_ENTRY, 2},  {IDC_EVENT_TIMER, 5}};
    for (const auto& [id, limit] : limits) EXPECT_EQ(controls[id].limit, limit) << ControlName(id);
    EXPECT_TRUE(library.calls.empty());
}

struct StateCase {
    const char* name;
    const char* from;  // the state the command starts in
    int command;
    // What the library answers to the command under test: 0 is success, and any other value must
    // appear in decimal in the message.
    uint16_t status;
    const char* to;
    const char* message;  // "" when none
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class StateTable : public DialogFixture, public ::testing::WithParamInterface<StateCase> {};

// The start state is reached by the same clicks an operator makes, and asserted before the command
// runs, so a broken setup is not mistaken for a broken command.
TEST_P(StateTable, CommandMovesToStateOrReportsAndStays) {
    const StateCase& c = GetParam();
    if (std::string(c.from) != "Idle") ToMasterReady();
    if (std::string(c.from) == "NodeAdded") Click(IDC_ADD_NODE);
    ASSERT_EQ(StateOf(controls), c.from);
    // Copied after the setup and before the command, so the comparisons at the end show what this
    // one command did to the selections.
    const MasterContext before = context;

    // The table holds two commands, so whatever is not IDC_INIT_MASTER is scripted as a shutdown.
    library.status[c.command == IDC_INIT_MASTER ? "InitMaster" : "ShutdownMaster"] = c.status;
    Click(c.command);

    EXPECT_EQ(StateOf(controls), c.to);
    EXPECT_EQ(context.lastStatus, c.status);
    if (*c.message) {
        ASSERT_EQ(controls.boxes.size(), 1u);
        EXPECT_EQ(controls.boxes[0].text, c.message);
        EXPECT_EQ(controls.boxes[0].caption, "Error");
    } else {
        EXPECT_TRUE(controls.boxes.empty());
    }
    EXPECT_EQ(context.slot, before.slot);
    EXPECT_EQ(context.nodeId, before.nodeId);
    // Shutting down with a node added goes straight to ShutdownMaster, without removing the node
    // first.
    EXPECT_TRUE(library.CallsTo("RemoveNode").empty());
}

// 65535 and 40000 lie above the signed 16-bit range. A message that treated the status as signed
// would show -1 and -25536 and fail these cases.
INSTANTIATE_TEST_SUITE_P(
    MasterCommands, StateTable,
    ::testing::Values(StateCase{"InitFromIdle", "Idle", IDC_INIT_MASTER, 0, "MasterReady", ""},
                      StateCase{"InitFails", "Idle", IDC_INIT_MASTER, 5, "Idle", "Initial Error, = 5"},
                      StateCase{"InitFailsWithAllBits", "Idle", IDC_INIT_MASTER, 65535, "Idle",
                                "Initial Error, = 65535"},
                      StateCase{"ShutdownFromMasterReady", "MasterReady", IDC_SHUTDOWN, 0, "Idle", ""},
                      StateCase{"ShutdownFromNodeAdded", "NodeAdded", IDC_SHUTDOWN, 0, "Idle", ""},
                      StateCase{"ShutdownFailsInMasterReady", "MasterReady", IDC_SHUTDOWN, 7, "MasterReady",
                                "Shutdown Error, = 7"},
                      StateCase{"ShutdownFailsInNodeAdded", "NodeAdded", IDC_SHUTDOWN, 40000, "NodeAdded",
                                "Shutdown Error, = 40000"}),
    [](const auto& p) { return std::string(p.param.name); });

// Slot and baud arrive as the indexes of the picked items, 3 and 6, with the fixed mode 0 between
// them and the context's callFlag last.
TEST_F(MasterCommands, InitMasterPassesSlotModeZeroBaudCodeAndCallFlag) {
    Pick(IDC_SLOT, 3);
    Pick(IDC_BAUD, 6);
    Click(IDC_INIT_MASTER);
    EXPECT_EQ(library.calls, std::vector<std::string>{"InitMaster(3,0,6,1)"});
}

// One PDO with one mapping entry is scripted so that both views hold something; with empty views
// the comparisons at the end would pass even if the shutdown cleared them.
TEST_F(MasterCommands, ShutdownFromNodeAddedKeepsTheViewsAndRemovesNoNode) {
    library.rxList = {0x201};
    library.pdos[0x201] = {1, 0, {0x60000108}, {}};
    ToNodeAdded();
    const auto list = Items(IDC_PDO_LIST);
    const auto detail = Items(IDC_PDO_INFO);
    ForgetCalls();
    Click(IDC_SHUTDOWN);
    EXPECT_EQ(library.calls, std::vector<std::string>{"ShutdownMaster(0)"});
    EXPECT_EQ(Items(IDC_PDO_LIST), list);
    EXPECT_EQ(Items(IDC_PDO_INFO), detail);
}

// The index doubles as the baud code, while the factor is looked up for it.
struct BitRateCase {
    int index;
    uint16_t factor;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BitRateCase& c, std::ostream* os) { *os << "index " << c.index; }

class BitRates : public DialogFixture, public ::testing::WithParamInterface<BitRateCase> {};

// One baud choice reaches the library in two forms. Index 2 must give InitMaster(0,0,2,1), which
// carries the code, and AddNode(0,1,1,3,200,1), which carries the factor 3.
TEST_P(BitRates, ChoosingARateSetsItsCodeAndAddNodePassesItsFactor) {
    Pick(IDC_BAUD, GetParam().index);
    ToNodeAdded();
    EXPECT_EQ(library.CallsTo("InitMaster"),
              std::vector<std::string>{"InitMaster(0,0," + std::to_string(GetParam().index) + ",1)"});
    EXPECT_EQ(library.CallsTo("AddNode"),
              std::vector<std::string>{"AddNode(0,1,1," + std::to_string(GetParam().factor) + ",200,1)"});
}

// Several rates share a factor: indexes 3 and 4 have 1, and 5 to 7 have 0. The code therefore
// cannot be worked back from the factor, and the context keeps both.
INSTANTIATE_TEST_SUITE_P(MasterCommands, BitRates,
                         ::testing::Values(BitRateCase{0, 15}, BitRateCase{1, 7}, BitRateCase{2, 3},
                                           BitRateCase{3, 1}, BitRateCase{4, 1}, BitRateCase{5, 0},
                                           BitRateCase{6, 0}, BitRateCase{7, 0}));

// Selecting the first items when the dialog opens does not write to the context, so its start
// values must agree with them. Otherwise an operator who changes nothing would send other values
// than the dialog shows.
TEST_F(MasterCommands, StartValuesMatchTheFirstItems) {
    EXPECT_EQ(context.slot, 0);
    EXPECT_EQ(context.baudCode, 0);
    EXPECT_EQ(context.baudFactor, 15);
    EXPECT_EQ(context.nodeId, 1);
    EXPECT_EQ(context.callFlag, 1);
    EXPECT_EQ(kBitRates[0].item, std::string("    10 kbps"));
    EXPECT_EQ(kBitRates[7].item, std::string("1000 kbps"));
}

// Slot and baud take the index itself, but node items start at 1, so index 41 is node 42.
TEST_F(MasterCommands, OperatorSelectionsAreMirroredInTheContext) {
    Pick(IDC_SLOT, 5);
    Pick(IDC_BAUD, 4);
    Pick(IDC_NODE_ID, 41);  // "  42"
    EXPECT_EQ(controls[IDC_NODE_ID].items[41], "  42");
    EXPECT_EQ(context.slot, 5);
    EXPECT_EQ(context.baudCode, 4);
    EXPECT_EQ(context.baudFactor, 1);
    EXPECT_EQ(context.nodeId, 42);
}

// ComboSelect is used here instead of Pick, so the test sends no OnSelChange. Initial Master must
// then use the values in the context, still 0 and 0, and not read the combos, which show 6 and 7.
TEST_F(MasterCommands, ProgrammaticSelectionsLeaveTheContextAlone) {
    controls.ComboSelect(IDC_SLOT, 6);
    controls.ComboSelect(IDC_BAUD, 7);
    controls.ComboSelect(IDC_NODE_ID, 99);
    Click(IDC_INIT_MASTER);
    EXPECT_EQ(library.calls, std::vector<std::string>{"InitMaster(0,0,0,1)"});
    EXPECT_EQ(context.nodeId, 1);
}

// An index of -1 narrowed to the byte-sized baudCode is 255. No row of the rate table has that
// index, so the factor 3 from the earlier pick of index 2 stays.
TEST_F(MasterCommands, BaudSelectionOutsideTheTableKeepsTheFactor) {
    Pick(IDC_BAUD, 2);
    controls[IDC_BAUD].selected = -1;  // the operator's typing cleared the selection
    dialog.OnSelChange(IDC_BAUD);
    EXPECT_EQ(context.baudCode, 255);
    EXPECT_EQ(context.baudFactor, 3);
}

struct CloseCase {
    const char* state;
    uint16_t shutdownStatus;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.state << " status " << c.shutdownStatus; }

class CloseInEveryState : public DialogFixture, public ::testing::WithParamInterface<CloseCase> {};

// Closing shuts the master down even from Idle. Its result is neither shown nor stored: a failing
// status such as 9 must leave lastStatus as it was and open no message box.
TEST_P(CloseInEveryState, ShutsTheSelectedSlotDownOnceAndShowsNothing) {
    // A slot other than the start value 0 shows that closing uses the operator's selection.
    Pick(IDC_SLOT, 2);
    const std::string state = GetParam().state;
    if (state != "Idle") ToMasterReady();
    if (state == "NodeAdded") Click(IDC_ADD_NODE);
    ASSERT_EQ(StateOf(controls), state);
    // Drops the setup's InitMaster and AddNode calls, so the exact comparison below sees just what
    // OnDestroy does.
    ForgetCalls();
    const uint16_t lastStatus = context.lastStatus;
    library.status["ShutdownMaster"] = GetParam().shutdownStatus;

    dialog.OnDestroy();

    EXPECT_EQ(library.calls, std::vector<std::string>{"ShutdownMaster(2)"});
    EXPECT_TRUE(controls.boxes.empty());
    EXPECT_EQ(context.lastStatus, lastStatus);
}

INSTANTIATE_TEST_SUITE_P(MasterCommands, CloseInEveryState,
                         ::testing::Values(CloseCase{"Idle", 0}, CloseCase{"Idle", 65535}, CloseCase{"MasterReady", 0},
                                           CloseCase{"NodeAdded", 0}, CloseCase{"NodeAdded", 9}),
                         [](const auto& p) {
                             // States repeat in the table and the test names must be unique, so
                             // the status is appended, as in "IdleStatus0" and "IdleStatus65535".
                             return std::string(p.param.state) + "Status" +
                                    std::to_string(p.param.shutdownStatus);
                         });

}  // namespace
