#include "Devices.h"

namespace halbrik {

namespace {

constexpr uint16_t kDigitalInputs = 0x6000;   // read inputs, 8 bits a port
constexpr uint16_t kDigitalOutputs = 0x6200;  // write outputs, 8 bits a port
constexpr uint16_t kAnalogInputs = 0x6401;    // 16 bits a channel
constexpr uint16_t kAnalogOutputs = 0x6411;   // 16 bits a channel

void AddObjects(DeviceProfile& device, uint16_t index, uint8_t count, uint8_t bits, bool input) {
    for (uint8_t sub = 1; sub <= count; ++sub) device.objects.push_back({index, sub, bits, !input, input});
}

PdoParameters Pdo(uint32_t cobId, std::initializer_list<uint32_t> mapping, uint8_t transmissionType = 255) {
    PdoParameters pdo;
    pdo.cobId = cobId;
    pdo.transmissionType = transmissionType;
    for (uint32_t value : mapping) pdo.mapping[pdo.entriesInUse++] = value;
    return pdo;
}

PdoParameters NotValid(uint32_t cobId) { return Pdo(kCobIdNotValid | cobId, {}); }

// Object 0x1018 of each device: one vendor for all three, product 0x400 + node ID, and a revision
// (major << 16 | minor) and serial number of each device's own.
//   node 1: vendor 0x000004F2, product 0x00000401, revision 0x00010003, serial 0x00A10001
//   node 2: vendor 0x000004F2, product 0x00000402, revision 0x00010001, serial 0x00A10002
//   node 3: vendor 0x000004F2, product 0x00000403, revision 0x00020000, serial 0x00A10003
constexpr uint32_t kVendor = 0x000004F2;

Identity IdentityOf(uint32_t node, uint32_t revision) { return {kVendor, 0x400 + node, revision, 0x00A10000 + node}; }

// Node 1: digital and analog I/O (CiA 401 profile) with the pre-defined connection set, and four
// more PDOs of each kind that are not valid until installed.
DeviceProfile IoModule() {
    constexpr uint32_t node = 1;
    DeviceProfile d;
    d.nodeId = node;
    d.description = "digital and analog I/O module, pre-defined connection set";
    d.deviceType = 0x000F0191;  // CiA 401, digital and analog in- and outputs
    d.identity = IdentityOf(node, 0x00010003);
    AddObjects(d, kDigitalInputs, 2, 8, true);
    AddObjects(d, kDigitalOutputs, 2, 8, false);
    AddObjects(d, kAnalogInputs, 8, 16, true);
    AddObjects(d, kAnalogOutputs, 8, 16, false);
    d.rxPdos = {
        Pdo(0x200 + node, {MappingValue(kDigitalOutputs, 1, 8), MappingValue(kDigitalOutputs, 2, 8)}),
        Pdo(0x300 + node, {MappingValue(kAnalogOutputs, 1, 16), MappingValue(kAnalogOutputs, 2, 16),
                           MappingValue(kAnalogOutputs, 3, 16), MappingValue(kAnalogOutputs, 4, 16)}),
        Pdo(0x400 + node, {MappingValue(kAnalogOutputs, 5, 16), MappingValue(kAnalogOutputs, 6, 16),
                           MappingValue(kAnalogOutputs, 7, 16), MappingValue(kAnalogOutputs, 8, 16)}),
        Pdo(0x500 + node, {}),
        NotValid(0), NotValid(0), NotValid(0), NotValid(0),
    };
    d.txPdos = {
        Pdo(0x180 + node, {MappingValue(kDigitalInputs, 1, 8), MappingValue(kDigitalInputs, 2, 8)}),
        Pdo(0x280 + node, {MappingValue(kAnalogInputs, 1, 16), MappingValue(kAnalogInputs, 2, 16),
                           MappingValue(kAnalogInputs, 3, 16), MappingValue(kAnalogInputs, 4, 16)}),
        Pdo(0x380 + node, {MappingValue(kAnalogInputs, 5, 16), MappingValue(kAnalogInputs, 6, 16),
                           MappingValue(kAnalogInputs, 7, 16), MappingValue(kAnalogInputs, 8, 16)}),
        Pdo(0x480 + node, {}),
        NotValid(0), NotValid(0), NotValid(0), NotValid(0),
    };
    return d;
}

// Node 2: digital inputs only, so it receives no PDO at all.
DeviceProfile InputModule() {
    constexpr uint32_t node = 2;
    DeviceProfile d;
    d.nodeId = node;
    d.description = "8-channel digital input module, no RxPDO";
    d.deviceType = 0x00010191;  // CiA 401, digital inputs
    d.identity = IdentityOf(node, 0x00010001);
    AddObjects(d, kDigitalInputs, 1, 8, true);
    d.txPdos = {Pdo(0x180 + node, {MappingValue(kDigitalInputs, 1, 8)}), NotValid(0x280 + node)};
    return d;
}

// Node 3: twelve analog inputs, one TxPDO each, and one analog output.
DeviceProfile AnalogModule() {
    constexpr uint32_t node = 3;
    DeviceProfile d;
    d.nodeId = node;
    d.description = "12-channel analog input module, 12 TxPDOs";
    d.deviceType = 0x00060191;  // CiA 401, analog in- and outputs
    d.identity = IdentityOf(node, 0x00020000);
    AddObjects(d, kAnalogInputs, 12, 16, true);
    AddObjects(d, kAnalogOutputs, 1, 16, false);
    d.rxPdos = {Pdo(0x200 + node, {MappingValue(kAnalogOutputs, 1, 16)}, 1)};
    const uint32_t cobIds[] = {0x180, 0x280, 0x380, 0x480, 0x1C0, 0x2C0, 0x3C0, 0x4C0, 0x1E0, 0x2E0, 0x3E0, 0x4E0};
    uint8_t channel = 1;
    for (uint32_t base : cobIds) d.txPdos.push_back(Pdo(base + node, {MappingValue(kAnalogInputs, channel++, 16)}, 1));
    return d;
}

// Every device has the communication objects and the maker's; its name is its description.
DeviceProfile WithParameters(DeviceProfile d) {
    d.parameters = CommunicationParameters(d.description);
    for (ParameterObject& object : MakersParameters()) d.parameters.push_back(std::move(object));
    return d;
}

}  // namespace

std::vector<DeviceProfile> StandardDevices() {
    return {WithParameters(IoModule()), WithParameters(InputModule()), WithParameters(AnalogModule())};
}

}  // namespace halbrik
