/*
 * Supplies the table of library calls that both benchmark programs loop over, and the set-up that
 * brings a slot to a known state. StartBench has to run on a slot before an operation's body is
 * repeated there, because the bodies address a running master and, where the table names one, a
 * node already added.
 */
#include "BenchOperations.h"

#include "Halbrik.h"
#include "Simulation.h"

namespace {

// Output space for the Get operations, overwritten on every iteration and not read here. The two
// arrays have the 10 elements the library calls for.
uint8_t count;
uint16_t ids[10];
uint8_t type, nodeId, txType;
uint16_t timer;
uint32_t mappings[10];

}  // namespace

const std::vector<BenchOperation>& BenchOperations() {
    // Built on the first call and kept for the whole process, so callers may hold references to
    // its elements.
    static const std::vector<BenchOperation> operations = {
        {"InitMasterThenShutdown", 0, [](uint8_t s) { return ShutdownMaster(s) | InitMaster(s, 0, 0, 1); }},
        {"AddNodeThenRemoveNode", 0, [](uint8_t s) { return AddNode(s, 1, 1, 15, 200, 1) | RemoveNode(s, 1, 1); }},
        {"InstallPdoThenRemovePdo", 1,
         [](uint8_t s) { return InstallPDO(s, 1, 0x2A1, 0, 5, 1) | RemovePDO(s, 1, 0x2A1, 0, 1); }},
        {"RemoveEntryThenDynamicPdo", 1,
         [](uint8_t s) { return RemovePDO(s, 1, 0x201, 2, 1) | DynamicPDO(s, 1, 0x201, 0, 2, 0x62000208, 1); }},
        {"DynamicPdoReplace", 1, [](uint8_t s) { return DynamicPDO(s, 1, 0x301, 0, 4, 0x64110410, 1); }},
        {"ChangePdoIdThereAndBack", 1,
         [](uint8_t s) { return ChangePDOID(s, 0x201, 0x2B1, 1) | ChangePDOID(s, 0x2B1, 0x201, 1); }},
        {"SetPdoTxType", 1, [](uint8_t s) { return SetPDOTxType(s, 0x181, 1, 1); }},
        {"SetPdoUseEntry", 1, [](uint8_t s) { return SetPDOUseEntry(s, 0x301, 4, 1); }},
        {"SetPdoEventTimer", 1, [](uint8_t s) { return SetPDOEventTimer(s, 0x181, 100, 1); }},
        {"GetRxPdoIdList", 1, [](uint8_t s) { return GetRxPDOIDList(s, 1, &count, ids, 1); }},
        {"GetPdoInfoFourEntries", 1,
         [](uint8_t s) { return GetPDOInfo(s, 0x301, &type, &nodeId, &txType, &timer, &count, mappings, 1); }},
    };
    return operations;
}

void StartBench(uint8_t slot, uint8_t node) {
    // The reset comes first, so nothing an earlier operation left in the simulation reaches the
    // next one.
    halbrik::ResetSimulation();
    InitMaster(slot, 0, 0, 1);
    if (node != 0) AddNode(slot, node, 1, 15, 200, 1);
}
