// Every operation of Halbrik.dll called as the Windows program calls it: through the import
// library that binds each by ordinal alone, and through GetProcAddress with the ordinal; with
// the header's types and calling convention. A wrong ordinal lands on another operation and a
// wrong convention leaves the stack pointer moved, and both show here.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Halbrik.h"

namespace {

// Walk calls through these pointers and so runs unchanged over either way of binding. decltype
// takes each type from the header, calling convention included.
struct Operations {
    decltype(&InitMaster) initMaster;
    decltype(&AddNode) addNode;
    decltype(&ShutdownMaster) shutdownMaster;
    decltype(&RemoveNode) removeNode;
    decltype(&GetRxPDOIDList) getRxPdoIdList;
    decltype(&GetTxPDOIDList) getTxPdoIdList;
    decltype(&InstallPDO) installPdo;
    decltype(&DynamicPDO) dynamicPdo;
    decltype(&RemovePDO) removePdo;
    decltype(&ChangePDOID) changePdoId;
    decltype(&GetPDOInfo) getPdoInfo;
    decltype(&SetPDOUseEntry) setPdoUseEntry;
    decltype(&SetPDOTxType) setPdoTxType;
    decltype(&SetPDOEventTimer) setPdoEventTimer;
};

// The stack pointer is read around each call: the callee, not the caller, removes a __stdcall
// call's arguments, so a callee of another convention leaves it moved.
template <typename Function, typename... Args>
__attribute__((noinline)) uint16_t Call(Function function, Args... args) {
    // The register name makes this 32-bit x86 code. Call passes the arguments on as they come, so
    // Walk spells out their widths.
    uintptr_t before = 0;
    uintptr_t after = 0;
    asm volatile("movl %%esp, %0" : "=r"(before));
    const uint16_t status = function(args...);
    asm volatile("movl %%esp, %0" : "=r"(after));
    EXPECT_EQ(after, before) << "the stack pointer moved across the call";
    return status;
}

// Serves both lists, whose functions have the same type. COB-IDs come back as upper-case hex,
// 0x201 as "201"; a failure comes back as the one element "status 8" or the like, so that a caller
// compares either with a plain list.
std::vector<std::string> List(decltype(&GetRxPDOIDList) get, uint8_t slot, uint8_t node) {
    // A start value that no list here has: a callee that reports success but leaves the count
    // alone gives ten entries, not an empty list that might pass.
    uint8_t count = 0xEE;
    uint16_t ids[10] = {};
    const uint16_t status = Call(get, slot, node, &count, ids, uint8_t{1});
    if (status != HALBRIK_OK) return {"status " + std::to_string(status)};
    std::vector<std::string> out;
    // The second bound keeps a wrong count from reading past ids.
    for (uint8_t i = 0; i < count && i < 10; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%X", unsigned{ids[i]});
        out.emplace_back(id);
    }
    return out;
}

// Puts all that GetPDOInfo returns into one line, so that a single comparison covers it. An output
// the callee never wrote shows as 238, or as 61166 for the timer.
std::string Info(const Operations& op, uint8_t slot, uint32_t cobId) {
    uint8_t type = 0xEE, node = 0xEE, txType = 0xEE, count = 0xEE;
    uint16_t timer = 0xEEEE;
    uint32_t mappings[10] = {};
    const uint16_t status = Call(op.getPdoInfo, slot, cobId, &type, &node, &txType, &timer, &count, mappings,
                                 uint8_t{1});
    if (status != HALBRIK_OK) return "status " + std::to_string(status);
    // The part before the mappings takes at most 44 characters and each mapping nine, so eight of
    // them end at 116 and fit.
    char text[160];
    int used = std::snprintf(text, sizeof text, "type %u node %u tx %u timer %u entries", unsigned{type},
                             unsigned{node}, unsigned{txType}, unsigned{timer});
    for (uint8_t i = 0; i < count && i < 8; ++i) {
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %08X",
                              static_cast<unsigned>(mappings[i]));
    }
    return text;
}

// Each operation once at least, with arguments whose order matters, on its own slot's devices.
void Walk(const Operations& op, uint8_t slot) {
    using Ids = std::vector<std::string>;
    // ASSERT_EQ leaves Walk on failure; it stands where the later steps have nothing to work on
    // without this one.
    ASSERT_EQ(Call(op.initMaster, slot, uint8_t{0}, uint8_t{3}, uint8_t{1}), HALBRIK_OK);
    // 15 is 10 kbit/s's factor, not 125 kbit/s's.
    EXPECT_EQ(Call(op.addNode, slot, uint8_t{1}, uint8_t{1}, uint16_t{15}, uint16_t{200}, uint8_t{1}),
              HALBRIK_BAD_BIT_RATE);
    // The same node with factor 1 must now be accepted, so the refused attempt may not have left
    // it half added.
    ASSERT_EQ(Call(op.addNode, slot, uint8_t{1}, uint8_t{1}, uint16_t{1}, uint16_t{200}, uint8_t{1}), HALBRIK_OK);
    EXPECT_EQ(List(op.getRxPdoIdList, slot, 1), (Ids{"201", "301", "401", "501"}));
    EXPECT_EQ(List(op.getTxPdoIdList, slot, 1), (Ids{"181", "281", "381", "481"}));

    // Type 0 makes it a receive PDO: after its change of ID it is expected at the end of the
    // receive list, behind the four the node came with.
    ASSERT_EQ(Call(op.installPdo, slot, uint8_t{1}, uint32_t{0x2A1}, uint8_t{0}, uint32_t{5}, uint8_t{1}), HALBRIK_OK);
    EXPECT_EQ(Call(op.dynamicPdo, slot, uint8_t{1}, uint16_t{0x2A1}, uint8_t{0}, uint8_t{1}, uint32_t{0x62000108},
                   uint8_t{1}),
              HALBRIK_OK);
    // One entry in use, so Info must show just the mapping written above.
    EXPECT_EQ(Call(op.setPdoUseEntry, slot, uint16_t{0x2A1}, uint8_t{1}, uint8_t{1}), HALBRIK_OK);
    EXPECT_EQ(Call(op.setPdoTxType, slot, uint16_t{0x2A1}, uint8_t{1}, uint8_t{1}), HALBRIK_OK);
    // The timer goes to a transmit PDO that the node came with, not to the one installed here; the
    // two Info lines below tell them apart by 500 and 0.
    EXPECT_EQ(Call(op.setPdoEventTimer, slot, uint16_t{0x181}, uint32_t{500}, uint8_t{1}), HALBRIK_OK);
    // From here on 0x2B1 names the PDO, and the settings made under 0x2A1 must have moved with it.
    EXPECT_EQ(Call(op.changePdoId, slot, uint16_t{0x2A1}, uint32_t{0x2B1}, uint8_t{1}), HALBRIK_OK);
    EXPECT_EQ(List(op.getRxPdoIdList, slot, 1), (Ids{"201", "301", "401", "501", "2B1"}));
    // Each value goes back to a call above: type 0 and node 1 to installPdo, tx 1 to setPdoTxType,
    // the mapping to dynamicPdo. Swapped arguments would show here.
    EXPECT_EQ(Info(op, slot, 0x2B1), "type 0 node 1 tx 1 timer 0 entries 62000108");
    // Only the timer was set on this one; the rest is what the node came with.
    EXPECT_EQ(Info(op, slot, 0x181), "type 1 node 1 tx 255 timer 500 entries 60000108 60000208");

    EXPECT_EQ(Call(op.removePdo, slot, uint8_t{1}, uint16_t{0x2B1}, uint8_t{0}, uint8_t{1}), HALBRIK_OK);
    // The removed PDO must be unknown now, and two lines on the removed node as well, each with a
    // status of its own.
    EXPECT_EQ(Info(op, slot, 0x2B1), "status 11");
    EXPECT_EQ(Call(op.removeNode, slot, uint8_t{1}, uint8_t{1}), HALBRIK_OK);
    EXPECT_EQ(List(op.getRxPdoIdList, slot, 1), Ids{"status 8"});
    EXPECT_EQ(Call(op.shutdownMaster, slot), HALBRIK_OK);
    // The second shutdown must be refused, which shows that the first one really ended the master
    // on this slot.
    EXPECT_EQ(Call(op.shutdownMaster, slot), HALBRIK_NOT_RUNNING);
}

struct Export {
    const char* name;
    WORD ordinal;
};
// The Bind calls below repeat these ordinals, so a change has to be made in both places.
constexpr Export kExports[] = {
    {"InitMaster", 2},      {"AddNode", 3},         {"ShutdownMaster", 4}, {"RemoveNode", 8},
    {"GetRxPDOIDList", 22}, {"GetTxPDOIDList", 23}, {"InstallPDO", 24},    {"DynamicPDO", 25},
    {"RemovePDO", 26},      {"ChangePDOID", 27},    {"GetPDOInfo", 28},    {"SetPDOUseEntry", 31},
    {"SetPDOTxType", 32},   {"SetPDOEventTimer", 33},
};

// Pointer is deduced from the member passed in, so nothing but the caller's pairing ties an
// ordinal to its type. MAKEINTRESOURCEA puts the number where a name's address would be, and the
// step through void* avoids GCC's warning about casts between unlike function types.
template <typename Pointer>
void Bind(HMODULE module, WORD ordinal, Pointer& to) {
    const FARPROC found = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    ASSERT_NE(found, nullptr) << "ordinal " << ordinal;
    to = reinterpret_cast<Pointer>(reinterpret_cast<void*>(found));
}

// The initialisers go by position and must keep the order of Operations. The compiler would not
// notice a swap of two operations of the same type, such as the two ID lists or SetPDOUseEntry and
// SetPDOTxType; Walk would.
TEST(OrdinalCalls, EveryOperationThroughTheImportLibrary) {
    const Operations op{InitMaster, AddNode, ShutdownMaster, RemoveNode, GetRxPDOIDList, GetTxPDOIDList,
                        InstallPDO, DynamicPDO, RemovePDO, ChangePDOID, GetPDOInfo, SetPDOUseEntry,
                        SetPDOTxType, SetPDOEventTimer};
    Walk(op, 0);
}

TEST(OrdinalCalls, EveryOperationThroughGetProcAddress) {
    const HMODULE module = LoadLibraryW(L"Halbrik.dll");
    ASSERT_NE(module, nullptr);
    // The name and the ordinal find the same function.
    for (const Export& e : kExports) {
        EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal)), GetProcAddress(module, e.name)) << e.name;
    }
    Operations op{};
    Bind(module, 2, op.initMaster);
    Bind(module, 3, op.addNode);
    Bind(module, 4, op.shutdownMaster);
    Bind(module, 8, op.removeNode);
    Bind(module, 22, op.getRxPdoIdList);
    Bind(module, 23, op.getTxPdoIdList);
    Bind(module, 24, op.installPdo);
    Bind(module, 25, op.dynamicPdo);
    Bind(module, 26, op.removePdo);
    Bind(module, 27, op.changePdoId);
    Bind(module, 28, op.getPdoInfo);
    Bind(module, 31, op.setPdoUseEntry);
    Bind(module, 32, op.setPdoTxType);
    Bind(module, 33, op.setPdoEventTimer);
    // Slot 1, as the other test uses slot 0.
    Walk(op, 1);
    // The pointers in op came from this module and are not used after this.
    FreeLibrary(module);
}

}  // namespace
