// Add Node and Remove Node: their steps, their failures, and what the views keep.
#include "DialogFixture.h"

namespace {

// Starts each test in MasterReady with two Rx PDOs and one Tx PDO scripted. The calls and the
// control log are cleared last, so tests can compare them whole without the InitMaster step.
class NodeCommands : public DialogFixture {
protected:
    NodeCommands() {
        library.rxList = {0x201, 0x301};
        library.txList = {0x181};
        library.pdos[0x201] = {255, 0, {0x62000108}, {}};
        library.pdos[0x181] = {254, 100, {0x60000108, 0x60000208}, {}};
        ToMasterReady();
        ForgetCalls();
    }
};

// Index 4 is node 5. COB-IDs are decimal in the recorded calls and hex in the list, so 513 and
// "201" are the same PDO. 0x301 is listed but its detail is not read, because the refresh selects
// the first item and reads that one.
TEST_F(NodeCommands, AddNodeCallsThenOpensTheRxViewsThenSwitchesTheControls) {
    Pick(IDC_NODE_ID, 4);
    Click(IDC_ADD_NODE);

    EXPECT_EQ(library.calls, (std::vector<std::string>{"AddNode(0,5,1,15,200,1)", "GetRxPDOIDList(0,5,1)",
                                                       "GetPDOInfo(0,513,1)"}));
    // The order matters: both views are filled before the first control is switched, and Add Node
    // is disabled before it is hidden.
    const std::vector<std::string> expected{
        "ComboSelect IDC_PDO_TYPE 0",
        "ComboSelect IDC_LIST_TYPE 0",
        "ComboClear IDC_PDO_LIST",
        "ComboAppend IDC_PDO_LIST 201",
        "ComboAppend IDC_PDO_LIST 301",
        "ComboSelect IDC_PDO_LIST 0",
        "ListClear IDC_PDO_INFO",
        "ListAppend IDC_PDO_INFO Transmission Type: 255",
        "ListAppend IDC_PDO_INFO Event Timer: 0",
        "ListAppend IDC_PDO_INFO Mapping Data:",
        "ListAppend IDC_PDO_INFO Entry 1: 62000108",
        "Enable IDC_ADD_NODE 0",
        "Show IDC_ADD_NODE 0",
        "Show IDC_REMOVE_NODE 1",
        "Enable IDC_NODE_ID 0",
    };
    // Further entries may follow in the log, so just its beginning is compared; StateOf then
    // checks where all the controls ended up. The size check keeps the iterator range inside the
    // log.
    ASSERT_GE(controls.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(controls.log.begin(), controls.log.begin() + expected.size()), expected);
    EXPECT_EQ(StateOf(controls), "NodeAdded");
    EXPECT_EQ(context.currentCobId, 0x201);
}

// Comparing the whole log with a single message box proves that no view was refreshed and no
// control switched.
TEST_F(NodeCommands, FailedAddNodeReportsAndChangesNothingElse) {
    library.status["AddNode"] = 7;
    Click(IDC_ADD_NODE);
    EXPECT_EQ(library.calls, std::vector<std::string>{"AddNode(0,1,1,15,200,1)"});
    ASSERT_EQ(controls.boxes.size(), 1u);
    EXPECT_EQ(controls.boxes[0].text, "AddNode Error, = 7");
    EXPECT_EQ(controls.log, std::vector<std::string>{"MessageBox AddNode Error, = 7"});
    EXPECT_EQ(StateOf(controls), "MasterReady");
    EXPECT_EQ(context.lastStatus, 7);
}

// Adding the node and listing its PDOs succeed or fail separately. A failed list read leaves empty
// views and COB-ID 0, but the node counts as added and no message appears.
TEST_F(NodeCommands, AddNodeSucceedsSilentlyWhenTheRxListCannotBeRead) {
    library.status["GetRxPDOIDList"] = 11;
    Click(IDC_ADD_NODE);
    EXPECT_EQ(StateOf(controls), "NodeAdded");
    EXPECT_TRUE(Items(IDC_PDO_LIST).empty());
    EXPECT_TRUE(Items(IDC_PDO_INFO).empty());
    EXPECT_TRUE(controls.boxes.empty());
    EXPECT_EQ(context.currentCobId, 0);
}

// The group is disabled, not cleared: the list, the detail and the typed entry text outlive the
// node they came from.
TEST_F(NodeCommands, RemoveNodeDisablesTheGroupAndKeepsBothViews) {
    Click(IDC_ADD_NODE);
    Type(IDC_ENTRY, "3");
    const auto list = Items(IDC_PDO_LIST);
    const auto detail = Items(IDC_PDO_INFO);
    ForgetCalls();

    Click(IDC_REMOVE_NODE);

    EXPECT_EQ(library.calls, std::vector<std::string>{"RemoveNode(0,1,1)"});
    EXPECT_EQ(StateOf(controls), "MasterReady");
    EXPECT_EQ(Items(IDC_PDO_LIST), list);
    EXPECT_EQ(Items(IDC_PDO_INFO), detail);
    EXPECT_EQ(controls[IDC_ENTRY].text, "3");
}

// The library still has the node after a failure, so Remove Node must stay available for another
// try.
TEST_F(NodeCommands, FailedRemoveNodeReportsAndStaysNodeAdded) {
    Click(IDC_ADD_NODE);
    library.status["RemoveNode"] = 8;
    Click(IDC_REMOVE_NODE);
    ASSERT_EQ(controls.boxes.size(), 1u);
    EXPECT_EQ(controls.boxes[0].text, "RemoveNode Error, = 8");
    EXPECT_EQ(StateOf(controls), "NodeAdded");
}

// Leaves the list on Tx, removes the node and adds node 3, which is index 2. Add Node must put
// both type combos and listedPdoType back to 0 and list Rx, whatever was listed before.
TEST_F(NodeCommands, AddNodeAfterATxListingReopensOnRx) {
    Click(IDC_ADD_NODE);
    Pick(IDC_LIST_TYPE, 1);
    ASSERT_EQ(Items(IDC_PDO_LIST), std::vector<std::string>{"181"});
    Click(IDC_REMOVE_NODE);
    Pick(IDC_NODE_ID, 2);
    // Without this the Tx listing made above would still be recorded and the check for no
    // GetTxPDOIDList call would fail.
    ForgetCalls();

    Click(IDC_ADD_NODE);

    EXPECT_EQ(library.CallsTo("GetRxPDOIDList"), std::vector<std::string>{"GetRxPDOIDList(0,3,1)"});
    EXPECT_TRUE(library.CallsTo("GetTxPDOIDList").empty());
    EXPECT_EQ(controls[IDC_LIST_TYPE].selected, 0);
    EXPECT_EQ(controls[IDC_PDO_TYPE].selected, 0);
    EXPECT_EQ(context.listedPdoType, 0);
    EXPECT_EQ(Items(IDC_PDO_LIST), (std::vector<std::string>{"201", "301"}));
}

}  // namespace
