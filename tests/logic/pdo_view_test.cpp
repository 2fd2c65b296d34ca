// The PDO list and detail refresh, from the library's answers to what the two views show.
#include <ostream>

#include "DialogFixture.h"

namespace {

// A row scripts the library's answers and states what both views and the context must hold
// afterwards. A listType of 0 is Rx and 1 is Tx.
struct RefreshCase {
    const char* name;
    uint8_t listType;
    std::vector<uint16_t> rx, tx;
    // When set, the library reports this count instead of the list's own length, which lets a row
    // claim more items than the view can take.
    std::optional<uint8_t> listCount;
    uint16_t listStatus;
    // Detail of the first listed PDO, the one a refresh selects and reads.
    ScriptedPdo first;
    uint16_t infoStatus;
    std::vector<std::string> items;
    std::vector<std::string> detail;
    uint16_t currentCobId;
    // Detail reads expected for the list under test, without those of the Rx listing that comes
    // before a Tx one.
    size_t infoCalls;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class Refresh : public DialogFixture, public ::testing::WithParamInterface<RefreshCase> {};

// Everything must be scripted before ToNodeAdded, because Add Node already reads the Rx list and
// its first detail. Tx rows then pick the other list type, which refreshes both views again.
TEST_P(Refresh, ListAndDetailShowWhatTheLibraryReports) {
    const RefreshCase& c = GetParam();
    library.rxList = c.rx;
    library.txList = c.tx;
    (c.listType ? library.reportedTxCount : library.reportedRxCount) = c.listCount;
    library.status[c.listType ? "GetTxPDOIDList" : "GetRxPDOIDList"] = c.listStatus;
    library.status["GetPDOInfo"] = c.infoStatus;
    const std::vector<uint16_t>& listed = c.listType ? c.tx : c.rx;
    // An empty list has no first element to attach the detail to.
    if (!listed.empty()) library.pdos[listed[0]] = c.first;
    ToNodeAdded();
    if (c.listType) Pick(IDC_LIST_TYPE, 1);

    EXPECT_EQ(Items(IDC_PDO_LIST), c.items);
    EXPECT_EQ(controls[IDC_PDO_LIST].selected, c.items.empty() ? -1 : 0);
    EXPECT_EQ(Items(IDC_PDO_INFO), c.detail);
    EXPECT_EQ(context.currentCobId, c.currentCobId);
    EXPECT_EQ(context.listedPdoType, c.listType);
    // A Tx row passes through the Rx listing first, and that costs one more detail read if the Rx
    // list has items.
    EXPECT_EQ(library.CallsTo("GetPDOInfo").size(), c.infoCalls + (c.listType && !c.rx.empty() ? 1 : 0));
    // Failed reads while refreshing show up as empty views, not as messages.
    EXPECT_TRUE(controls.boxes.empty());
}

// One more than the ten items a refresh takes, so the last element of each must not appear in a
// view.
const std::vector<uint16_t> kEleven{0x181, 0x281, 0x381, 0x481, 0x1C1, 0x2C1, 0x3C1, 0x4C1, 0x1E1, 0x2E1, 0x3E1};
const std::vector<uint32_t> kElevenMappings{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// COB-IDs are shown in hex without padding, as "7F", and mappings with eight digits, as
// "00000001". A reported count above ten is cut to ten: with 255 reported and one real COB-ID the
// list shows "201" and nine "0" items. A failed detail read still leaves the list filled and 0x201
// current, while a failed list read leaves no items and COB-ID 0.
INSTANTIATE_TEST_SUITE_P(
    PdoView, Refresh,
    ::testing::Values(
        RefreshCase{"RxInLibraryOrder", 0, {0x2A0, 0x201, 0x7F}, {}, {}, 0,
                    {1, 0, {0x62000108, 0x00000001}, {}}, 0,
                    {"2A0", "201", "7F"},
                    {"Transmission Type: 1", "Event Timer: 0", "Mapping Data:", "Entry 1: 62000108", "Entry 2: 00000001"},
                    0x2A0, 1},
        RefreshCase{"TxWithLargeValues", 1, {}, {0x181}, {}, 0, {255, 65535, {0xFFFFFFFF}, {}}, 0,
                    {"181"},
                    {"Transmission Type: 255", "Event Timer: 65535", "Mapping Data:", "Entry 1: FFFFFFFF"},
                    0x181, 1},
        RefreshCase{"EmptyList", 0, {}, {}, {}, 0, {}, 0, {}, {}, 0, 0},
        RefreshCase{"FailedListRead", 0, {0x201}, {}, {}, 11, {}, 0, {}, {}, 0, 0},
        RefreshCase{"FailedDetailRead", 0, {0x201}, {}, {}, 0, {1, 0, {1}, {}}, 17, {"201"}, {}, 0x201, 1},
        RefreshCase{"NoMappingEntries", 0, {0x201}, {}, {}, 0, {254, 10, {}, {}}, 0, {"201"},
                    {"Transmission Type: 254", "Event Timer: 10", "Mapping Data:"}, 0x201, 1},
        RefreshCase{"ListCountElevenTakenAsTen", 1, {}, kEleven, uint8_t{11}, 0, {}, 0,
                    {"181", "281", "381", "481", "1C1", "2C1", "3C1", "4C1", "1E1", "2E1"},
                    {"Transmission Type: 0", "Event Timer: 0", "Mapping Data:"}, 0x181, 1},
        RefreshCase{"ListCount255TakenAsTen", 0, {0x201}, {}, uint8_t{255}, 0, {}, 0,
                    {"201", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
                    {"Transmission Type: 0", "Event Timer: 0", "Mapping Data:"}, 0x201, 1},
        RefreshCase{"DetailCount255TakenAsTen", 0, {0x201}, {}, {}, 0, {0, 0, kElevenMappings, uint8_t{255}}, 0,
                    {"201"},
                    {"Transmission Type: 0", "Event Timer: 0", "Mapping Data:", "Entry 1: 00000001",
                     "Entry 2: 00000002", "Entry 3: 00000003", "Entry 4: 00000004", "Entry 5: 00000005",
                     "Entry 6: 00000006", "Entry 7: 00000007", "Entry 8: 00000008", "Entry 9: 00000009",
                     "Entry 10: 0000000A"},
                    0x201, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Opens on the first of three Rx PDOs with the calls cleared. The second has a detail of its own,
// so a test can see that the view really changed.
class PdoView : public DialogFixture {
protected:
    PdoView() {
        library.rxList = {0x201, 0x301, 0x401};
        library.pdos[0x301] = {2, 5, {0x64110110}, {}};
        ToNodeAdded();
        ForgetCalls();
    }
};

// Picking an item reads its detail alone; the list is not read again. The item "301" goes to the
// library as 769.
TEST_F(PdoView, PickingACobIdShowsItsDetail) {
    Pick(IDC_PDO_LIST, 1);
    EXPECT_EQ(library.calls, std::vector<std::string>{"GetPDOInfo(0,769,1)"});
    EXPECT_EQ(Items(IDC_PDO_INFO), (std::vector<std::string>{"Transmission Type: 2", "Event Timer: 5",
                                                             "Mapping Data:", "Entry 1: 64110110"}));
    EXPECT_EQ(context.currentCobId, 0x301);
}

// The list type is already 0, but choosing it again still refreshes. That moves the selection from
// the third item back to the first, and currentCobId from 0x401 to 0x201.
TEST_F(PdoView, EveryRefreshSelectsTheFirstItemAgain) {
    Pick(IDC_PDO_LIST, 2);
    Pick(IDC_LIST_TYPE, 0);
    EXPECT_EQ(controls[IDC_PDO_LIST].selected, 0);
    EXPECT_EQ(context.currentCobId, 0x201);
}

// The list still has items, so being non-empty is not enough to read a detail. With index -1 there
// is no COB-ID to ask for: the old detail is cleared, currentCobId becomes 0 and the library is
// left alone.
TEST_F(PdoView, ItemsWithNoneSelectedShowNoDetailAndAskNothing) {
    controls[IDC_PDO_LIST].selected = -1;  // the operator typed into the list's edit field
    dialog.OnSelChange(IDC_PDO_LIST);
    EXPECT_TRUE(library.calls.empty());
    EXPECT_TRUE(Items(IDC_PDO_INFO).empty());
    EXPECT_EQ(context.currentCobId, 0);
}

}  // namespace
