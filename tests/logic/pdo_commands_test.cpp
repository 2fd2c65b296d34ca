// The seven PDO commands: the fields they read, the call they make, and what follows it.
#include <ostream>

#include "DialogFixture.h"

namespace {

// What a successful command reads again: nothing, the list together with the detail of its first
// item, or just the detail of the current PDO.
enum class Refresh { None, List, Detail };

// One row serves both tests below. The operation is the key under which a failure is scripted, the
// call is the exact record expected, and the message is the word before " Error", which can differ
// from the operation: SetPDOTxType reports "PDOTxType".
struct CommandCase {
    const char* name;
    int button;
    std::vector<std::pair<int, std::string>> fields;
    int pdoTypeSelection;  // IDC_PDO_TYPE's selected index
    const char* operation;
    const char* call;
    Refresh refresh;
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class PdoCommand : public DialogFixture, public ::testing::WithParamInterface<CommandCase> {
protected:
    // The second PDO is picked on purpose. A list refresh falls back to the first one, 0x201, so
    // the tests can tell it from a detail refresh, which stays on 0x301.
    PdoCommand() {
        library.rxList = {0x201, 0x301};
        library.txList = {0x181};
        ToNodeAdded();
        Pick(IDC_PDO_LIST, 1);  // currentCobId 0x301 = 769
    }
    // Fills the fields and the type combo first and clears the records last, so what is recorded
    // afterwards comes from the click.
    void Prepare() {
        for (const auto& [id, text] : GetParam().fields) Type(id, text);
        controls.ComboSelect(IDC_PDO_TYPE, GetParam().pdoTypeSelection);
        ForgetCalls();
    }
};

// A list refresh ends with the detail of 513, which is 0x201, the first Rx item; a detail refresh
// asks again for 769, which is 0x301.
std::vector<std::string> Expected(const char* call, Refresh refresh) {
    std::vector<std::string> calls{call};
    if (refresh == Refresh::List) {
        calls.push_back("GetRxPDOIDList(0,1,1)");
        calls.push_back("GetPDOInfo(0,513,1)");
    }
    if (refresh == Refresh::Detail) calls.push_back("GetPDOInfo(0,769,1)");
    return calls;
}

// The typed texts must survive a success, so the operator can repeat or adjust a command.
TEST_P(PdoCommand, SucceedsWithItsArgumentsAndRefreshes) {
    Prepare();
    Click(GetParam().button);
    EXPECT_EQ(library.calls, Expected(GetParam().call, GetParam().refresh));
    EXPECT_TRUE(controls.boxes.empty());
    EXPECT_EQ(context.currentCobId, GetParam().refresh == Refresh::List ? 0x201 : 0x301);
    for (const auto& [id, text] : GetParam().fields) EXPECT_EQ(controls[id].text, text);
}

// The command's own call must be the last one: a refresh after a failure would add to the calls.
// Views and current COB-ID stay as they were, and the status 65535 is kept in lastStatus.
TEST_P(PdoCommand, FailsWithItsMessageAndNoRefresh) {
    Prepare();
    library.status[GetParam().operation] = 65535;
    const auto list = Items(IDC_PDO_LIST);
    const auto detail = Items(IDC_PDO_INFO);
    Click(GetParam().button);
    EXPECT_EQ(library.calls, std::vector<std::string>{GetParam().call});
    ASSERT_EQ(controls.boxes.size(), 1u);
    EXPECT_EQ(controls.boxes[0].text, std::string(GetParam().message) + " Error, = 65535");
    EXPECT_EQ(controls.boxes[0].caption, "Error");
    EXPECT_EQ(Items(IDC_PDO_LIST), list);
    EXPECT_EQ(Items(IDC_PDO_INFO), detail);
    EXPECT_EQ(context.lastStatus, 65535);
    EXPECT_EQ(context.currentCobId, 0x301);
}

// Install refreshes the list when the chosen type is the listed one, here 0; type 1 and no
// selection, passed as 255, do not. Remove PDO with entry 0 or an empty field takes the whole PDO
// and refreshes the list, any other entry just the detail. Dynamic PDO passes the listed type 0
// although the combo shows 1. Hex fields arrive in decimal, so "2a5" is 677 and "3F0" is 1008. An
// event timer of 99999 is passed whole.
INSTANTIATE_TEST_SUITE_P(
    PdoCommands, PdoCommand,
    ::testing::Values(
        CommandCase{"InstallListedType", IDC_INSTALL_PDO, {{IDC_PDO_ID, "2a5"}, {IDC_PDO_NO, "7"}}, 0, "InstallPDO",
                    "InstallPDO(0,1,677,0,7,1)", Refresh::List, "InstallPDO"},
        CommandCase{"InstallOtherType", IDC_INSTALL_PDO, {{IDC_PDO_ID, "1A5"}, {IDC_PDO_NO, "999"}}, 1,
                    "InstallPDO", "InstallPDO(0,1,421,1,999,1)", Refresh::None, "InstallPDO"},
        CommandCase{"InstallEmptyFieldsNoType", IDC_INSTALL_PDO, {}, -1, "InstallPDO", "InstallPDO(0,1,0,255,0,1)",
                    Refresh::None, "InstallPDO"},
        CommandCase{"RemoveWholePdo", IDC_REMOVE_PDO, {{IDC_ENTRY, ""}}, 0, "RemovePDO", "RemovePDO(0,1,769,0,1)",
                    Refresh::List, "RemovePDO"},
        CommandCase{"RemoveEntry", IDC_REMOVE_PDO, {{IDC_ENTRY, "3"}}, 0, "RemovePDO", "RemovePDO(0,1,769,3,1)",
                    Refresh::Detail, "RemovePDO"},
        CommandCase{"DynamicOnListedType", IDC_DYNAMIC_PDO, {{IDC_ENTRY, "2"}, {IDC_ENTRY_DATA, "64110110"}}, 1,
                    "DynamicPDO", "DynamicPDO(0,1,769,0,2,1678835984,1)", Refresh::Detail, "DynamicPDO"},
        CommandCase{"ChangeId", IDC_CHANGE_PDO_ID, {{IDC_NEW_ID, "3F0"}}, 0, "ChangePDOID", "ChangePDOID(0,769,1008,1)",
                    Refresh::List, "ChangePDOID"},
        CommandCase{"RemoveEntry255", IDC_REMOVE_PDO, {{IDC_ENTRY, "255"}}, 0, "RemovePDO",
                    "RemovePDO(0,1,769,255,1)", Refresh::Detail, "RemovePDO"},
        CommandCase{"TxTypeZero", IDC_SET_TX_TYPE, {{IDC_TX_TYPE, "0"}}, 0, "SetPDOTxType",
                    "SetPDOTxType(0,769,0,1)", Refresh::Detail, "PDOTxType"},
        CommandCase{"TxType255", IDC_SET_TX_TYPE, {{IDC_TX_TYPE, "255"}}, 0, "SetPDOTxType",
                    "SetPDOTxType(0,769,255,1)", Refresh::Detail, "PDOTxType"},
        CommandCase{"UseEntry", IDC_SET_ENTRY_NO, {{IDC_USE_ENTRY, "2"}}, 0, "SetPDOUseEntry",
                    "SetPDOUseEntry(0,769,2,1)", Refresh::Detail, "PDOUseEntr"},
        CommandCase{"EventTimerWhole", IDC_SET_EVENT_TIMER, {{IDC_EVENT_TIMER, "99999"}}, 0, "SetPDOEventTimer",
                    "SetPDOEventTimer(0,769,99999,1)", Refresh::Detail, "PDOEventTimer"}),
    [](const auto& p) { return std::string(p.param.name); });

// One field with a text that converts to more than 255, the button that reads it, and the full
// message expected, which names the field.
struct ByteCase {
    const char* name;
    int button;
    int field;
    const char* text;
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class ByteField : public DialogFixture, public ::testing::WithParamInterface<ByteCase> {
protected:
    ByteField() {
        library.rxList = {0x201, 0x301};
        ToNodeAdded();
        Pick(IDC_PDO_LIST, 1);
        // A mark that differs from the 0 of the setup's successful calls, so the test can see that
        // a refusal leaves lastStatus alone.
        context.lastStatus = 21;
        ForgetCalls();
    }
};

// The range has to be checked before narrowing. 256 cut down to a byte is 0, which would make
// Remove PDO take the whole PDO instead of one entry. 255 is still accepted, as the PdoCommand
// cases show.
TEST_P(ByteField, AboveByteIsRefusedBeforeAnyCall) {
    const ByteCase& c = GetParam();
    // Valid data for Dynamic PDO, so the entry number is the one reason to refuse; the other
    // buttons do not use this field.
    Type(IDC_ENTRY_DATA, "64110110");
    Type(c.field, c.text);
    const auto list = Items(IDC_PDO_LIST);
    const auto detail = Items(IDC_PDO_INFO);
    Click(c.button);
    EXPECT_TRUE(library.calls.empty());
    ASSERT_EQ(controls.boxes.size(), 1u);
    EXPECT_EQ(controls.boxes[0].text, c.message);
    EXPECT_EQ(controls.boxes[0].caption, "Error");
    // The control log holds the message box and nothing else, so the refusal neither rewrites the
    // field nor refreshes a view.
    EXPECT_EQ(controls.log, std::vector<std::string>{std::string("MessageBox ") + c.message});
    EXPECT_EQ(Items(IDC_PDO_LIST), list);
    EXPECT_EQ(Items(IDC_PDO_INFO), detail);
    EXPECT_EQ(controls[c.field].text, c.text);
    EXPECT_EQ(context.lastStatus, 21);
    EXPECT_EQ(context.currentCobId, 0x301);
}

// "-1" is what a paste can put past the key filter; it converts to 4294967295.
INSTANTIATE_TEST_SUITE_P(
    PdoCommands, ByteField,
    ::testing::Values(
        ByteCase{"RemoveEntry256", IDC_REMOVE_PDO, IDC_ENTRY, "256", "Entry must be 0 to 255"},
        ByteCase{"RemoveEntryMinusOne", IDC_REMOVE_PDO, IDC_ENTRY, "-1", "Entry must be 0 to 255"},
        ByteCase{"DynamicEntryMinusOne", IDC_DYNAMIC_PDO, IDC_ENTRY, "-1", "Entry must be 0 to 255"},
        ByteCase{"TxType256", IDC_SET_TX_TYPE, IDC_TX_TYPE, "256", "Transmit Type must be 0 to 255"},
        ByteCase{"TxType300", IDC_SET_TX_TYPE, IDC_TX_TYPE, "300", "Transmit Type must be 0 to 255"},
        ByteCase{"TxType999", IDC_SET_TX_TYPE, IDC_TX_TYPE, "999", "Transmit Type must be 0 to 255"},
        ByteCase{"UseEntryMinusOne", IDC_SET_ENTRY_NO, IDC_USE_ENTRY, "-1", "PDO Entry must be 0 to 255"}),
    [](const auto& p) { return std::string(p.param.name); });

// No lists are scripted, so Add Node leaves the list empty and currentCobId at 0. The commands are
// not held back: they go to the library with COB-ID 0, and their empty fields convert to 0.
// CallsTo picks out the two calls from whatever refresh follows them.
TEST_F(DialogFixture, CommandsOnAnEmptyListAddressCobIdZero) {
    ToNodeAdded();
    ASSERT_TRUE(Items(IDC_PDO_LIST).empty());
    ForgetCalls();
    Click(IDC_SET_TX_TYPE);
    Click(IDC_CHANGE_PDO_ID);
    EXPECT_EQ(library.CallsTo("SetPDOTxType"), std::vector<std::string>{"SetPDOTxType(0,0,0,1)"});
    EXPECT_EQ(library.CallsTo("ChangePDOID"), std::vector<std::string>{"ChangePDOID(0,0,0,1)"});
}

}  // namespace
