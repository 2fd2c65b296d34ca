/*
 * Passes each call to the Halbrik library's global function of the same name and returns its
 * result code unchanged. The class adds no checks, state or locking, so arguments and pointers
 * reach the library just as the caller gave them. The leading :: is essential: without it the name
 * would resolve to the method itself, which would then call itself without end.
 */
#include "HalbrikLibrary.h"

#include <Halbrik.h>

uint16_t HalbrikLibrary::InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) {
    return ::InitMaster(slot, mode, baudCode, flag);
}
uint16_t HalbrikLibrary::ShutdownMaster(uint8_t slot) { return ::ShutdownMaster(slot); }
// The names one and twoHundred do not fix the values; whatever the caller gives is passed on.
uint16_t HalbrikLibrary::AddNode(uint8_t slot, uint8_t node, uint8_t one, uint16_t baudFactor, uint16_t twoHundred,
                                 uint8_t flag) {
    return ::AddNode(slot, node, one, baudFactor, twoHundred, flag);
}
uint16_t HalbrikLibrary::RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) {
    return ::RemoveNode(slot, node, flag);
}
uint16_t HalbrikLibrary::InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                                    uint8_t flag) {
    return ::InstallPDO(slot, node, cobId, type, pdoNumber, flag);
}
uint16_t HalbrikLibrary::RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) {
    return ::RemovePDO(slot, node, cobId, entry, flag);
}
uint16_t HalbrikLibrary::DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry,
                                    uint32_t mapping, uint8_t flag) {
    return ::DynamicPDO(slot, node, cobId, type, entry, mapping, flag);
}
// The current COB-ID is 16 bits wide here and the new one 32, so only the new one has room for
// flags above the identifier.
uint16_t HalbrikLibrary::ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) {
    return ::ChangePDOID(slot, cobId, newCobId, flag);
}
uint16_t HalbrikLibrary::SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) {
    return ::SetPDOTxType(slot, cobId, txType, flag);
}
uint16_t HalbrikLibrary::SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) {
    return ::SetPDOUseEntry(slot, cobId, entries, flag);
}
uint16_t HalbrikLibrary::SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) {
    return ::SetPDOEventTimer(slot, cobId, eventTimer, flag);
}
// The caller owns both count and cobIds; nothing is allocated or copied here.
uint16_t HalbrikLibrary::GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    return ::GetRxPDOIDList(slot, node, count, cobIds, flag);
}
uint16_t HalbrikLibrary::GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    return ::GetTxPDOIDList(slot, node, count, cobIds, flag);
}
// Several neighbouring pointers share the type uint8_t*, so the compiler would not notice if two
// were swapped. Keep the order in step with the library's declaration.
uint16_t HalbrikLibrary::GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* out1, uint8_t* out2, uint8_t* txType,
                                    uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) {
    return ::GetPDOInfo(slot, cobId, out1, out2, txType, eventTimer, count, mappings, flag);
}
