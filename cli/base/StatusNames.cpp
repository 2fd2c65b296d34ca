#include "cli/base/StatusNames.h"

#include <array>
#include "cli/base/Hex.h"
#include <iterator>

namespace cli {

namespace {

struct Status {
    const char* name;
    const char* text;
};

// In the order of their numbers, 0 on.
constexpr Status kStatuses[] = {
    {"HALBRIK_OK", "the operation did what it was asked"},
    {"HALBRIK_BAD_SLOT", "slot outside 0 to 7"},
    {"HALBRIK_BAD_ARGUMENT", "a fixed argument (mode, call flag, node mode, SDO time-out) has a value this library does not know"},
    {"HALBRIK_BAD_BIT_RATE", "bit-rate code outside 0 to 7, or a node bit-rate factor that does not match the master's rate"},
    {"HALBRIK_NOT_RUNNING", "the master in this slot has not been initialised"},
    {"HALBRIK_ALREADY_RUNNING", "InitMaster on a master that is already running"},
    {"HALBRIK_BAD_NODE_ID", "node ID outside 1 to 127"},
    {"HALBRIK_NO_ANSWER", "the node did not answer within the SDO time-out"},
    {"HALBRIK_NODE_NOT_ADDED", "the node has not been added to this master"},
    {"HALBRIK_NODE_ALREADY_ADDED", "AddNode on a node that is already added"},
    {"HALBRIK_NULL_POINTER", "an output pointer is null"},
    {"HALBRIK_NO_SUCH_PDO", "no valid PDO with this COB-ID among the added nodes' PDOs"},
    {"HALBRIK_RESTRICTED_COB_ID", "COB-ID reserved by CANopen or wider than 11 bits"},
    {"HALBRIK_COB_ID_IN_USE", "another PDO of the node already uses this COB-ID"},
    {"HALBRIK_BAD_PDO_NUMBER", "the device has no PDO with this number and type"},
    {"HALBRIK_PDO_ALREADY_VALID", "InstallPDO on a PDO that is already valid"},
    {"HALBRIK_BAD_ENTRY", "mapping entry number out of range"},
    {"HALBRIK_NO_SUCH_OBJECT", "the mapping names an object the device does not have"},
    {"HALBRIK_NOT_MAPPABLE", "the object cannot be mapped into a PDO of this direction"},
    {"HALBRIK_MAPPING_TOO_LONG", "the mapped objects would exceed 64 bits"},
    {"HALBRIK_ENTRIES_NOT_WRITTEN", "more entries in use than have been written"},
    {"HALBRIK_BAD_TX_TYPE", "reserved transmission type (241 to 251; 252 and 253 on an RxPDO)"},
    {"HALBRIK_BAD_EVENT_TIMER", "event timer above 65535"},
    {"HALBRIK_BAD_PDO_TYPE", "PDO type other than 0 (RxPDO) or 1 (TxPDO)"},
    {"HALBRIK_DEVICE_REFUSED", "the device refused an access for a reason not listed above"},
    {"HALBRIK_PROTOCOL_ERROR", "the node answered with a frame that breaks the SDO protocol; the master aborted the transfer"},
    {"HALBRIK_WRONG_DEVICE_STATE", "the device refused the change in its present state (abort 0x08000022): put it in PRE-OPERATIONAL"},
    {"HALBRIK_DEVICE_LEFT_CHANGED", "the operation failed part-way and the device may hold some of its changes"},
    {"HALBRIK_BAD_BUS_SETTING", "the slot's bus setting does not parse"},
    {"HALBRIK_BUS_UNAVAILABLE", "the slot's CAN bus cannot be opened, or was lost"},
};

struct Abort {
    uint32_t code;
    const char* text;
};

constexpr Abort kAborts[] = {
    {0x05030000, "toggle bit not alternated"},
    {0x05040000, "SDO protocol timed out"},
    {0x05040001, "command specifier not valid or unknown"},
    {0x05040002, "invalid block size"},
    {0x05040003, "invalid sequence number"},
    {0x05040004, "CRC error"},
    {0x05040005, "out of memory"},
    {0x06010000, "unsupported access to an object"},
    {0x06010001, "attempt to read a write-only object"},
    {0x06010002, "attempt to write a read-only object"},
    {0x06020000, "object does not exist in the object dictionary"},
    {0x06040041, "object cannot be mapped to the PDO"},
    {0x06040042, "the mapped objects would exceed the PDO length"},
    {0x06040043, "general parameter incompatibility"},
    {0x06040047, "general internal incompatibility in the device"},
    {0x06060000, "access failed due to a hardware error"},
    {0x06070010, "data type or length does not match"},
    {0x06070012, "data type does not match, length too high"},
    {0x06070013, "data type does not match, length too low"},
    {0x06090011, "sub-index does not exist"},
    {0x06090030, "invalid value for parameter"},
    {0x06090031, "value of parameter written too high"},
    {0x06090032, "value of parameter written too low"},
    {0x06090036, "maximum value is less than minimum value"},
    {0x060A0023, "resource not available: SDO connection"},
    {0x08000000, "general error"},
    {0x08000020, "data cannot be transferred or stored to the application"},
    {0x08000021, "data cannot be transferred or stored because of local control"},
    {0x08000022, "data cannot be transferred or stored because of the present device state"},
    {0x08000023, "object dictionary dynamic generation failed or no object dictionary is present"},
    {0x08000024, "no data available"},
};

}  // namespace

std::string StatusName(uint16_t status) {
    if (status < std::size(kStatuses)) return kStatuses[status].name;
    return "status " + std::to_string(status);
}

std::string StatusText(uint16_t status) {
    if (status < std::size(kStatuses)) return kStatuses[status].text;
    return "a status this program does not know";
}

std::string AbortText(uint32_t abortCode) {
    const std::string code = Hex(abortCode, {8});
    for (const Abort& abort : kAborts)
        if (abort.code == abortCode) return code + " (" + abort.text + ")";
    return code;
}

std::string Describe(uint16_t status, uint32_t abortCode) {
    std::string text = StatusName(status) + " (" + std::to_string(status) + "): " + StatusText(status);
    if (abortCode != 0) text += "; the device's abort code " + AbortText(abortCode);
    return text;
}

}  // namespace cli
