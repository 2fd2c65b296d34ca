/*
 * Gives each test a simulated library in a known state and turns what the library holds into
 * strings that are easy to compare. Constructing the fixture points the state variables at a new
 * temporary folder and resets the simulation; destroying it resets again and then removes the
 * folder. Some helpers ask through the C interface and show a failing call as "status N". Others
 * go through SlotAt straight to the simulated bus and its devices, and so can show values such as
 * the inhibit time, which GetPDOInfo does not return.
 */
#include "HalbrikFixture.h"

#include <cstdio>

#include "support/TestSystem.h"

HalbrikFixture::HalbrikFixture() : stateFolder(NewTempFolder("halbrik-state")) {
    SetVariable("XDG_STATE_HOME", stateFolder.string());
    SetVariable("LOCALAPPDATA", stateFolder.string());
    halbrik::ResetSimulation();
}

HalbrikFixture::~HalbrikFixture() {
    halbrik::ResetSimulation();
    // The error-code overload keeps a folder that cannot be removed from throwing, which in a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(stateFolder, ignored);
}

// Node 2 in slot 0 gives orvandel/sim/slot0-node2.stored under the state folder.
std::filesystem::path HalbrikFixture::StoredFile(uint8_t node, uint8_t slot) const {
    return stateFolder / "orvandel" / "sim" / ("slot" + std::to_string(slot) + "-node" + std::to_string(node) + ".stored");
}

namespace {

std::string Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::vector<std::string> Listed(uint16_t status, uint8_t count, const uint16_t* ids) {
    if (status != HALBRIK_OK) return {"status " + std::to_string(status)};
    std::vector<std::string> list;
    for (uint8_t i = 0; i < count; ++i) list.push_back(Hex(ids[i]));
    return list;
}

// A PDO reads as COB-ID/type/inhibit time/event timer/entries in use, then its mappings, for
// example "182/255/0/0/2: 62000108 62000208".
std::string Describe(const halbrik::PdoParameters& pdo) {
    std::string text = Hex(pdo.cobId) + "/" + std::to_string(pdo.transmissionType) + "/" +
                       std::to_string(pdo.inhibitTime) + "/" + std::to_string(pdo.eventTimer) + "/" +
                       std::to_string(pdo.entriesInUse) + ":";
    for (uint32_t value : pdo.mapping) text += " " + Hex(value);
    return text;
}

}  // namespace

std::vector<std::string> RxList(uint8_t node, uint8_t slot) {
    uint8_t count = 0;
    uint16_t ids[10] = {};
    const uint16_t status = GetRxPDOIDList(slot, node, &count, ids, 1);
    return Listed(status, count, ids);
}

std::vector<std::string> TxList(uint8_t node, uint8_t slot) {
    uint8_t count = 0;
    uint16_t ids[10] = {};
    const uint16_t status = GetTxPDOIDList(slot, node, &count, ids, 1);
    return Listed(status, count, ids);
}

uint16_t InfoStatus(uint32_t cobId, uint8_t slot) {
    uint8_t type, node, txType, count;
    uint16_t timer;
    uint32_t mappings[10];
    return GetPDOInfo(slot, cobId, &type, &node, &txType, &timer, &count, mappings, 1);
}

halbrik::can::VirtualBus& SimulatedBus(uint8_t slot) { return halbrik::SlotAt(slot)->Simulated().Bus(); }

std::string Detail(uint32_t cobId, uint8_t slot) {
    uint8_t type = 0, node = 0, txType = 0, count = 0;
    uint16_t timer = 0;
    uint32_t mappings[10] = {};
    const uint16_t status = GetPDOInfo(slot, cobId, &type, &node, &txType, &timer, &count, mappings, 1);
    if (status != HALBRIK_OK) return "status " + std::to_string(status);
    std::string text = "type " + std::to_string(txType) + " timer " + std::to_string(timer) + " entries";
    // The second bound keeps the loop inside the array if the reported count is above 10.
    for (uint8_t i = 0; i < count && i < 10; ++i) text += " " + Hex(mappings[i]);
    return text;
}

std::string BusConfiguration(uint8_t slot) {
    std::string text;
    for (const auto& device : halbrik::SlotAt(slot)->Simulated().Devices()) {
        text += "node " + std::to_string(device->NodeId()) + "\n";
        for (const auto& pdo : device->Profile().rxPdos) text += " rx " + Describe(pdo) + "\n";
        for (const auto& pdo : device->Profile().txPdos) text += " tx " + Describe(pdo) + "\n";
    }
    return text;
}
