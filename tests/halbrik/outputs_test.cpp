// What the library writes into a caller's arrays and pointers, and the accesses it makes.
#include <ostream>
#include <algorithm>
#include <functional>

#include "HalbrikFixture.h"

namespace {

using Outputs = HalbrikFixture;

// Node 3 has twelve TxPDOs, two more than a list may return. The array has room for all twelve, so
// an overrun lands in elements the test can inspect.
TEST_F(Outputs, ListsNeverWriteMoreThanTenElements) {
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 3, 1, 15, 200, 1), HALBRIK_OK);
    uint8_t count = 0;
    uint16_t ids[12];
    // The marker is no identifier of the node, so a write to element 10 or 11 would show.
    std::fill(std::begin(ids), std::end(ids), uint16_t{0xBEEF});
    ASSERT_EQ(GetTxPDOIDList(0, 3, &count, ids, 1), HALBRIK_OK);
    // The count is that of the elements written, not the twelve the node has.
    EXPECT_EQ(count, 10);
    EXPECT_EQ(ids[0], 0x183);
    EXPECT_EQ(ids[9], 0x2E3);
    EXPECT_EQ(ids[10], 0xBEEF);
    EXPECT_EQ(ids[11], 0xBEEF);
}

TEST_F(Outputs, InfoReportsTheTypeAndOwnerOfThePdo) {
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 3, 1, 15, 200, 1), HALBRIK_OK);
    // The type starts at 9, which is neither of the expected values, so leaving it unwritten fails
    // the test.
    uint8_t type = 9, node = 0, txType = 0, count = 0;
    uint16_t timer = 0;
    uint32_t mappings[10] = {};
    ASSERT_EQ(GetPDOInfo(0, 0x2C3, &type, &node, &txType, &timer, &count, mappings, 1), HALBRIK_OK);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(node, 3);
    EXPECT_EQ(txType, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mappings[0], 0x64010610u);
    // The same variables are used again: type still holds 1 from the TxPDO, and only a fresh write
    // can make it 0 for this RxPDO.
    ASSERT_EQ(GetPDOInfo(0, 0x203, &type, &node, &txType, &timer, &count, mappings, 1), HALBRIK_OK);
    EXPECT_EQ(type, 0);
}

// Each call passes exactly one null pointer and is otherwise valid, so every output needs its own
// check.
TEST_F(Outputs, NullOutputsAreRefusedNeverWritten) {
    StartWithNode(1);
    uint8_t a = 0, b = 0, t = 0, n = 0;
    uint16_t e = 0;
    uint32_t m[10] = {};
    uint16_t ids[10] = {};
    EXPECT_EQ(GetRxPDOIDList(0, 1, nullptr, ids, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetRxPDOIDList(0, 1, &n, nullptr, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetTxPDOIDList(0, 1, nullptr, ids, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetTxPDOIDList(0, 1, &n, nullptr, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetPDOInfo(0, 0x201, nullptr, &b, &t, &e, &n, m, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetPDOInfo(0, 0x201, &a, nullptr, &t, &e, &n, m, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetPDOInfo(0, 0x201, &a, &b, nullptr, &e, &n, m, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetPDOInfo(0, 0x201, &a, &b, &t, nullptr, &n, m, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetPDOInfo(0, 0x201, &a, &b, &t, &e, nullptr, m, 1), HALBRIK_NULL_POINTER);
    EXPECT_EQ(GetPDOInfo(0, 0x201, &a, &b, &t, &e, &n, nullptr, 1), HALBRIK_NULL_POINTER);
    // PDO 0x201 has two entries and transmission type 255, and the node has four RxPDOs. Zeros
    // here show that the refused calls did not fill in the other outputs before noticing the null
    // one.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(t, 0);
}

// The counts are object dictionary accesses made by the call alone, without those of adding the
// node.
struct AccessCase {
    const char* name;
    std::function<uint16_t()> call;
    uint64_t reads, writes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class Accesses : public HalbrikFixture, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(Accesses, OperationMakesTheLeastAccessesCanopenNeeds) {
    StartWithNode(1);
    // Taken after the node is added, since learning its PDOs reads the device too; the counters
    // run on, so only differences are compared.
    const halbrik::AccessCount before = halbrik::Accesses();
    ASSERT_EQ(GetParam().call(), HALBRIK_OK);
    const halbrik::AccessCount after = halbrik::Accesses();
    EXPECT_EQ(after.reads - before.reads, GetParam().reads);
    EXPECT_EQ(after.writes - before.writes, GetParam().writes);
}


// A detail costs four reads plus one for each mapped entry: 4 + 4 = 8 for 0x301 and 4 for the
// empty 0x501. The two setters write without reading the old value first, so an added read would
// fail their cases.
INSTANTIATE_TEST_SUITE_P(
    Halbrik, Accesses,
    ::testing::Values(AccessCase{"InfoWithFourEntries", [] { return InfoStatus(0x301); }, 8, 0},
                      AccessCase{"InfoWithNoEntries", [] { return InfoStatus(0x501); }, 4, 0},
                      AccessCase{"TxType", [] { return SetPDOTxType(0, 0x181, 1, 1); }, 0, 1},
                      AccessCase{"EventTimer", [] { return SetPDOEventTimer(0, 0x181, 100, 1); }, 0, 1}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
