/*
 * Halbrik: the CANopen master module library.
 *
 * Every operation returns a 16-bit status; 0 is success. Slots are 0 to 7,
 * node IDs 1 to 127, PDO type 0 = RxPDO and 1 = TxPDO. The last argument of
 * every call but ShutdownMaster is the call flag: 1 asks for a blocking call
 * that returns once the master has its answer, the only kind this library
 * makes. Caller arrays hold 10 elements; a list longer than that is cut to its
 * first 10 and reported with a count of 10.
 */
#ifndef HALBRIK_H
#define HALBRIK_H

#include <stdint.h>

/* On Windows the .def file exports the operations, by name and at their ordinals. */
#if defined(HALBRIK_BUILDING) && !defined(_WIN32)
#define HALBRIK_API __attribute__((visibility("default")))
#else
#define HALBRIK_API
#endif

/* The calling convention: the Windows API's, which a master module's Halbrik.dll uses. */
#if defined(_WIN32)
#define HALBRIK_CALL __stdcall
#else
#define HALBRIK_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
enum {
    HALBRIK_OK = 0,                  /* the operation did what it was asked */
    HALBRIK_BAD_SLOT = 1,            /* slot outside 0 to 7 */
    HALBRIK_BAD_ARGUMENT = 2,        /* a fixed argument (mode, call flag, node mode, SDO time-out) has a value this library does not know */
    HALBRIK_BAD_BIT_RATE = 3,        /* bit-rate code outside 0 to 7, or a node bit-rate factor that does not match the master's rate */
    HALBRIK_NOT_RUNNING = 4,         /* the master in this slot has not been initialised */
    HALBRIK_ALREADY_RUNNING = 5,     /* InitMaster on a master that is already running */
    HALBRIK_BAD_NODE_ID = 6,         /* node ID outside 1 to 127 */
    HALBRIK_NO_ANSWER = 7,           /* the node did not answer within the SDO time-out */
    HALBRIK_NODE_NOT_ADDED = 8,      /* the node has not been added to this master */
    HALBRIK_NODE_ALREADY_ADDED = 9,  /* AddNode on a node that is already added */
    HALBRIK_NULL_POINTER = 10,       /* an output pointer is null */
    HALBRIK_NO_SUCH_PDO = 11,        /* no valid PDO with this COB-ID among the added nodes' PDOs */
    HALBRIK_RESTRICTED_COB_ID = 12,  /* COB-ID reserved by CANopen or wider than 11 bits */
    HALBRIK_COB_ID_IN_USE = 13,      /* another PDO of the node already uses this COB-ID */
    HALBRIK_BAD_PDO_NUMBER = 14,     /* the device has no PDO with this number and type */
    HALBRIK_PDO_ALREADY_VALID = 15,  /* InstallPDO on a PDO that is already valid */
    HALBRIK_BAD_ENTRY = 16,          /* mapping entry number out of range */
    HALBRIK_NO_SUCH_OBJECT = 17,     /* the mapping names an object the device does not have */
    HALBRIK_NOT_MAPPABLE = 18,       /* the object cannot be mapped into a PDO of this direction */
    HALBRIK_MAPPING_TOO_LONG = 19,   /* the mapped objects would exceed 64 bits */
    HALBRIK_ENTRIES_NOT_WRITTEN = 20, /* more entries in use than have been written */
    HALBRIK_BAD_TX_TYPE = 21,        /* reserved transmission type (241 to 251; 252 and 253 on an RxPDO) */
    HALBRIK_BAD_EVENT_TIMER = 22,    /* event timer above 65535 */
    HALBRIK_BAD_PDO_TYPE = 23,       /* PDO type other than 0 (RxPDO) or 1 (TxPDO) */
    HALBRIK_DEVICE_REFUSED = 24,     /* the device refused an access for a reason not listed above */
    HALBRIK_PROTOCOL_ERROR = 25,     /* the node answered with a frame that breaks the SDO protocol; the master aborted the transfer */
    HALBRIK_WRONG_DEVICE_STATE = 26, /* the device refused the change in its present state (abort 0x08000022): put it in PRE-OPERATIONAL */
    HALBRIK_DEVICE_LEFT_CHANGED = 27, /* the operation failed part-way and the device may hold some of its changes */
    HALBRIK_BAD_BUS_SETTING = 28,    /* the slot's bus setting does not parse */
    HALBRIK_BUS_UNAVAILABLE = 29     /* the slot's CAN bus cannot be opened, or was lost */
};

/* mode: 0, the only mode; baudCode: 0..7 = 10, 20, 50, 125, 250, 500, 800, 1000 kbit/s. */
HALBRIK_API uint16_t HALBRIK_CALL InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag);
/* Stops the master and forgets its added nodes; the devices keep their configuration. */
HALBRIK_API uint16_t HALBRIK_CALL ShutdownMaster(uint8_t slot);
/* nodeMode: 1, a CANopen device; baudFactor: the bit-timing factor of the master's rate
 * (15, 7, 3, 1, 1, 0, 0, 0 by bit-rate code); sdoTimeoutMs: 1 to 65535, usually 200. */
HALBRIK_API uint16_t HALBRIK_CALL AddNode(uint8_t slot, uint8_t node, uint8_t nodeMode, uint16_t baudFactor,
                                          uint16_t sdoTimeoutMs, uint8_t flag);
HALBRIK_API uint16_t HALBRIK_CALL RemoveNode(uint8_t slot, uint8_t node, uint8_t flag);
/* Makes PDO number pdoNumber (1 = 0x1400 or 0x1800) of the given type valid with cobId. */
HALBRIK_API uint16_t HALBRIK_CALL InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type,
                                             uint32_t pdoNumber, uint8_t flag);
/* entry 0 makes the PDO not valid; entry k removes mapping entry k and moves the later ones up. */
HALBRIK_API uint16_t HALBRIK_CALL RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag);
/* Writes mapping entry k (index << 16 | sub-index << 8 | bits): replaces it within the entries in
 * use, appends it when k is one past them. */
HALBRIK_API uint16_t HALBRIK_CALL DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type,
                                             uint8_t entry, uint32_t mapping, uint8_t flag);
HALBRIK_API uint16_t HALBRIK_CALL ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag);
HALBRIK_API uint16_t HALBRIK_CALL SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag);
HALBRIK_API uint16_t HALBRIK_CALL SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag);
HALBRIK_API uint16_t HALBRIK_CALL SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag);
/* COB-IDs of the node's valid PDOs in object order, at most 10. */
HALBRIK_API uint16_t HALBRIK_CALL GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t *count, uint16_t *cobIds,
                                                 uint8_t flag);
HALBRIK_API uint16_t HALBRIK_CALL GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t *count, uint16_t *cobIds,
                                                 uint8_t flag);
/* pdoType: 0 RxPDO, 1 TxPDO; nodeId: the node that owns the PDO; count: entries in use (at most 8). */
HALBRIK_API uint16_t HALBRIK_CALL GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t *pdoType, uint8_t *nodeId,
                                             uint8_t *txType, uint16_t *eventTimer, uint8_t *count,
                                             uint32_t *mappings, uint8_t flag);

#ifdef __cplusplus
}
#endif

#endif /* HALBRIK_H */
