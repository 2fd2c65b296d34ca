// A master library with the 14 operations and nothing beyond them, as a master module's own may
// be: node 5 has one TxPDO, 0x185, sent on change every 100 ms with one digital input port.
#include <Halbrik.h>

extern "C" {

uint16_t HALBRIK_CALL InitMaster(uint8_t, uint8_t, uint8_t, uint8_t) { return HALBRIK_OK; }
uint16_t HALBRIK_CALL ShutdownMaster(uint8_t) { return HALBRIK_OK; }
uint16_t HALBRIK_CALL AddNode(uint8_t, uint8_t node, uint8_t, uint16_t, uint16_t, uint8_t) {
    return node == 5 ? HALBRIK_OK : HALBRIK_NO_ANSWER;
}
uint16_t HALBRIK_CALL RemoveNode(uint8_t, uint8_t, uint8_t) { return HALBRIK_OK; }
uint16_t HALBRIK_CALL InstallPDO(uint8_t, uint8_t, uint32_t, uint8_t, uint32_t, uint8_t) { return HALBRIK_DEVICE_REFUSED; }
uint16_t HALBRIK_CALL RemovePDO(uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) { return HALBRIK_DEVICE_REFUSED; }
uint16_t HALBRIK_CALL DynamicPDO(uint8_t, uint8_t, uint16_t, uint8_t, uint8_t, uint32_t, uint8_t) {
    return HALBRIK_DEVICE_REFUSED;
}
uint16_t HALBRIK_CALL ChangePDOID(uint8_t, uint16_t, uint32_t, uint8_t) { return HALBRIK_DEVICE_REFUSED; }
uint16_t HALBRIK_CALL SetPDOTxType(uint8_t, uint16_t, uint8_t, uint8_t) { return HALBRIK_DEVICE_REFUSED; }
uint16_t HALBRIK_CALL SetPDOUseEntry(uint8_t, uint16_t, uint8_t, uint8_t) { return HALBRIK_DEVICE_REFUSED; }
uint16_t HALBRIK_CALL SetPDOEventTimer(uint8_t, uint16_t, uint32_t, uint8_t) { return HALBRIK_DEVICE_REFUSED; }
uint16_t HALBRIK_CALL GetRxPDOIDList(uint8_t, uint8_t, uint8_t* count, uint16_t*, uint8_t) {
    *count = 0;
    return HALBRIK_OK;
}
uint16_t HALBRIK_CALL GetTxPDOIDList(uint8_t, uint8_t, uint8_t* count, uint16_t* cobIds, uint8_t) {
    *count = 1;
    cobIds[0] = 0x185;
    return HALBRIK_OK;
}
uint16_t HALBRIK_CALL GetPDOInfo(uint8_t, uint32_t cobId, uint8_t* pdoType, uint8_t* nodeId, uint8_t* txType,
                                 uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t) {
    if (cobId != 0x185) return HALBRIK_NO_SUCH_PDO;
    *pdoType = 1;
    *nodeId = 5;
    *txType = 254;
    *eventTimer = 100;
    *count = 1;
    mappings[0] = 0x60000108;
    return HALBRIK_OK;
}

}  // extern "C"
