#include "support/TwinDevices.h"

#include "sim/Devices.h"

namespace {

// A COB-ID of the pre-defined connection set names the node in its low seven bits; one that is
// not valid and names no node (0x80000000) stays as it is.
void MoveToNode(std::vector<halbrik::PdoParameters>& pdos, uint8_t from, uint8_t to) {
    for (halbrik::PdoParameters& pdo : pdos) {
        if ((pdo.cobId & 0x7Fu) == from) pdo.cobId = (pdo.cobId & ~0x7Fu) | to;
    }
}

}  // namespace

std::vector<halbrik::DeviceProfile> IoModuleTwins(uint8_t count) {
    const halbrik::DeviceProfile model = halbrik::StandardDevices().front();
    std::vector<halbrik::DeviceProfile> twins;
    for (uint8_t node = 1; node <= count && node <= 127; ++node) {
        halbrik::DeviceProfile twin = model;
        twin.nodeId = node;
        twin.identity.serial = model.identity.serial - model.nodeId + node;
        MoveToNode(twin.rxPdos, model.nodeId, node);
        MoveToNode(twin.txPdos, model.nodeId, node);
        twins.push_back(std::move(twin));
    }
    return twins;
}
