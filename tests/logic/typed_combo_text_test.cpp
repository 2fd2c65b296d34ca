// Text typed into a combo box's edit field: the item it names becomes the selection, as if picked,
// and the commands use that; text naming no item leaves none selected.
#include <ostream>

#include "DialogFixture.h"

namespace {

// One typed text and its two effects: the selection and calls it causes at once, and the arguments
// the next command sends.
struct TypedCase {
    const char* name;
    const char* state;  // "Idle", "MasterReady" or "NodeAdded"
    int combo;
    const char* text;
    // Zero-based index, or -1 when the text names no item.
    int selected;
    std::vector<std::string> typingCalls;  // what the typing itself asks the library
    int command;
    const char* call;  // the command's call
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

// DialogFixture is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base.
class TypedComboText : public DialogFixture, public ::testing::WithParamInterface<TypedCase> {
protected:
    // Scripted before the test body adds a node, because the COB-ID list is filled at that point:
    // 201, 2A0 and 301 take indexes 0, 1 and 2.
    TypedComboText() {
        library.rxList = {0x201, 0x2A0, 0x301};
        library.txList = {0x181};
    }
};

TEST_P(TypedComboText, SelectsTheNamedItemAndTheCommandUsesIt) {
    const TypedCase& c = GetParam();
    // The states build on one another: NodeAdded goes through MasterReady and then clicks Add
    // Node, while Idle needs no step.
    if (std::string(c.state) != "Idle") ToMasterReady();
    if (std::string(c.state) == "NodeAdded") Click(IDC_ADD_NODE);
    ASSERT_EQ(StateOf(controls), c.state);
    // Drops the calls made on the way to the state, so that only those caused by typing are
    // compared below.
    ForgetCalls();

    TypeInCombo(c.combo, c.text);

    EXPECT_EQ(controls[c.combo].selected, c.selected);
    EXPECT_EQ(controls[c.combo].text, c.text);  // never rewritten to the item's text
    EXPECT_EQ(library.calls, c.typingCalls);
    // Emptied again so that the first entry is the command's own call. A command may go on to
    // refresh the list, and those later calls are not compared.
    library.calls.clear();
    Click(c.command);
    // Stops the test here when the command called nothing, since the next line reads the first
    // element.
    ASSERT_FALSE(library.calls.empty());
    EXPECT_EQ(library.calls[0], c.call);
}

// For typing that only changes the selection, and for a COB-ID that names no item and so has no
// detail to read.
const std::vector<std::string> kNoCalls;
// Changing the listed type refills the list and reads its first PDO; 385 is 0x181, the one
// scripted TxPDO. The case with no type selected expects these calls too.
const std::vector<std::string> kTxListed{"GetTxPDOIDList(0,1,1)", "GetPDOInfo(0,385,1)"};

// Outer spaces and letter case are ignored, but part of an item ("10", "Tx") or an inner space ("4
// 2") names none. With nothing selected, slot, rate and type are sent as 255, and node and COB-ID
// as 0. A node is sent as its index plus one, so "42" selects 41 and sends 42.
INSTANTIATE_TEST_SUITE_P(
    TypedComboText, TypedComboText,
    ::testing::Values(
        TypedCase{"SlotDigit", "Idle", IDC_SLOT, "5", 5, kNoCalls, IDC_INIT_MASTER, "InitMaster(5,0,0,1)"},
        TypedCase{"SlotWithSpaces", "Idle", IDC_SLOT, "  3 ", 3, kNoCalls, IDC_INIT_MASTER, "InitMaster(3,0,0,1)"},
        TypedCase{"SlotNamingNoItem", "Idle", IDC_SLOT, "8", -1, kNoCalls, IDC_INIT_MASTER,
                  "InitMaster(255,0,0,1)"},
        TypedCase{"SlotEmptied", "Idle", IDC_SLOT, "", -1, kNoCalls, IDC_INIT_MASTER, "InitMaster(255,0,0,1)"},
        TypedCase{"BaudInCapitals", "Idle", IDC_BAUD, "1000 KBPS", 7, kNoCalls, IDC_INIT_MASTER,
                  "InitMaster(0,0,7,1)"},
        TypedCase{"BaudWithoutPadding", "Idle", IDC_BAUD, "20 kbps", 1, kNoCalls, IDC_INIT_MASTER,
                  "InitMaster(0,0,1,1)"},
        TypedCase{"BaudPartOfAnItem", "Idle", IDC_BAUD, "10", -1, kNoCalls, IDC_INIT_MASTER,
                  "InitMaster(0,0,255,1)"},
        TypedCase{"NodeWithoutPadding", "MasterReady", IDC_NODE_ID, "42", 41, kNoCalls, IDC_ADD_NODE,
                  "AddNode(0,42,1,15,200,1)"},
        TypedCase{"NodeNamingNoItem", "MasterReady", IDC_NODE_ID, "128", -1, kNoCalls, IDC_ADD_NODE,
                  "AddNode(0,0,1,15,200,1)"},
        TypedCase{"NodeInnerSpace", "MasterReady", IDC_NODE_ID, "4 2", -1, kNoCalls, IDC_ADD_NODE,
                  "AddNode(0,0,1,15,200,1)"},
        TypedCase{"ListTypeInSmallLetters", "NodeAdded", IDC_LIST_TYPE, "txpdo", 1, kTxListed, IDC_DYNAMIC_PDO,
                  "DynamicPDO(0,1,385,1,0,0,1)"},
        TypedCase{"ListTypeNamingNoItem", "NodeAdded", IDC_LIST_TYPE, "Tx", -1, kTxListed, IDC_DYNAMIC_PDO,
                  "DynamicPDO(0,1,385,255,0,0,1)"},
        TypedCase{"CobIdInSmallLetters", "NodeAdded", IDC_PDO_LIST, "2a0", 1, {"GetPDOInfo(0,672,1)"},
                  IDC_SET_TX_TYPE, "SetPDOTxType(0,672,0,1)"},
        TypedCase{"CobIdOverTheSelectedOne", "NodeAdded", IDC_PDO_LIST, " 301", 2, {"GetPDOInfo(0,769,1)"},
                  IDC_REMOVE_PDO, "RemovePDO(0,1,769,0,1)"},
        TypedCase{"CobIdNamingNoItem", "NodeAdded", IDC_PDO_LIST, "401", -1, kNoCalls, IDC_REMOVE_PDO,
                  "RemovePDO(0,1,0,0,1)"},
        TypedCase{"PdoTypeInSmallLetters", "NodeAdded", IDC_PDO_TYPE, "txpdo", 1, kNoCalls, IDC_INSTALL_PDO,
                  "InstallPDO(0,1,0,1,0,1)"},
        TypedCase{"PdoTypeNamingNoItem", "NodeAdded", IDC_PDO_TYPE, "Tx PDO", -1, kNoCalls, IDC_INSTALL_PDO,
                  "InstallPDO(0,1,0,255,0,1)"}),
    [](const auto& p) { return std::string(p.param.name); });

// Starts each test with a node added and an empty call list. No TxPDOs are scripted, so listing
// that type gives an empty list.
class TypedPdoList : public DialogFixture {
protected:
    TypedPdoList() {
        library.rxList = {0x201, 0x301};
        library.pdos[0x301] = {2, 5, {0x64110110}, {}};
        // Comes after the scripting, because adding the node is what reads the lists.
        ToNodeAdded();
        ForgetCalls();
    }
};

TEST_F(TypedPdoList, TypedCobIdShowsItsDetailAndTextNamingNoneEmptiesIt) {
    TypeInCombo(IDC_PDO_LIST, "301");
    EXPECT_EQ(Items(IDC_PDO_INFO), (std::vector<std::string>{"Transmission Type: 2", "Event Timer: 5",
                                                             "Mapping Data:", "Entry 1: 64110110"}));
    EXPECT_EQ(context.currentCobId, 0x301);
    // Begins with the text of an item but equals none, so the selection and the detail have to go
    // while the list keeps its items.
    TypeInCombo(IDC_PDO_LIST, "3010");
    EXPECT_TRUE(Items(IDC_PDO_INFO).empty());
    EXPECT_EQ(context.currentCobId, 0);
    EXPECT_EQ(Items(IDC_PDO_LIST), (std::vector<std::string>{"201", "301"}));
    // The single read belongs to "301", which is 769; the text that names nothing asks the library
    // for nothing.
    EXPECT_EQ(library.calls, std::vector<std::string>{"GetPDOInfo(0,769,1)"});
}

TEST_F(TypedPdoList, TypedListTypeRefillsTheListAndLeavesItsOwnText) {
    // Typed with spaces and in capitals, so that a rewrite to the item's own text would show in
    // the comparison below.
    TypeInCombo(IDC_LIST_TYPE, " TXPDO ");
    EXPECT_EQ(context.listedPdoType, 1);
    EXPECT_EQ(controls[IDC_LIST_TYPE].text, " TXPDO ");
    EXPECT_EQ(controls[IDC_PDO_LIST].selected, -1);  // node 1 here has no TxPDO
    EXPECT_TRUE(Items(IDC_PDO_LIST).empty());
}

TEST_F(TypedPdoList, InstallReadsThePdoTypesTextAsItStandsThen) {
    // The type has no handler of its own, so Install matches the text, not a selection left over.
    controls[IDC_PDO_TYPE].selected = 0;
    // Sets up a conflict: the selection says 0 and the text names item 1. Install has to send 1 as
    // the type, its fourth argument.
    Type(IDC_PDO_TYPE, "TXPDO");
    Click(IDC_INSTALL_PDO);
    EXPECT_EQ(library.CallsTo("InstallPDO"), std::vector<std::string>{"InstallPDO(0,1,0,1,0,1)"});
}

}  // namespace
