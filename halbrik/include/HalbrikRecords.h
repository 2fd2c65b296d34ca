/*
 * HalbrikRecords: what commissioning needs beyond the 14 operations of Halbrik.h. A PDO record
 * read and written by its number, an object read and written whole (of 1 to 4 bytes, or of any
 * size), the slot's SDO time-out, and an NMT command.
 *
 * These are named exports (Halbrik.dll puts them at ordinals from 101 on, which are no contract):
 * a master module's own library may lack them, so a program looks each one up by name (dlsym,
 * GetProcAddress) and does without it when it is missing. Statuses are those of Halbrik.h.
 *
 * Every call works on any node 1 to 127 once the master is initialised (InitMaster): no node need
 * be added (AddNode), and a node that is added is served the same. Each SDO transfer waits for
 * each answer at most the slot's SDO time-out (HalbrikSetSdoTimeout; 200 ms until it is set),
 * not an added node's own, which stays the 14 operations'. A node outside 1 to 127 gives
 * HALBRIK_BAD_NODE_ID. The last argument is the call flag, 1. A null pointer gives
 * HALBRIK_NULL_POINTER. Once the slot, flag and pointers pass, *abortCode is set: the device's
 * abort code of the access that failed the call (not of a write-back), or 0 when there is none;
 * for HalbrikUpload and HalbrikDownload, also the code the master ended a broken transfer with.
 *
 * The "COB-ID in use" check of a record write (HALBRIK_COB_ID_IN_USE) can know only the COB-IDs
 * the master has read: it is made against the node's PDOs whose COB-ID this header's calls (the
 * call itself, and the caller's earlier HalbrikReadPdoRecord and record writes on the node) have
 * read or written, and, for a node added, those AddNode read. A PDO never read is not checked.
 *
 * Calls that may overlap: this header's calls for different nodes of one slot may run at the same
 * time, from several threads; each node's answers go to its own call, so a node that does not
 * answer holds up no other. Calls for the same node run one at a time: a second waits for the
 * first to end. HalbrikSetSdoTimeout, HalbrikNmt to node 0 (every node), the 14 operations of
 * Halbrik.h, InitMaster and ShutdownMaster each run alone on the slot: they wait for the calls
 * under way to end, and calls made meanwhile wait for them. So ShutdownMaster while calls run is
 * safe: it returns once they have ended (each within its time-outs), and a call made after it
 * gets HALBRIK_NOT_RUNNING. Slots are independent of one another.
 */
#ifndef HALBRIK_RECORDS_H
#define HALBRIK_RECORDS_H

#include <stdint.h>

#include "Halbrik.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A PDO record may map up to 64 entries. */
#define HALBRIK_MAX_RECORD_ENTRIES 64

/* Bits of HalbrikPdoRecord.has and of HalbrikReadPdoRecord's `want`. */
#define HALBRIK_HAS_SUB(s) (1u << (s))   /* communication sub-index s, 0 to 6 */
#define HALBRIK_HAS_COMMUNICATION 0x7Fu  /* every communication sub-index */
#define HALBRIK_HAS_MAPPING 0x100u       /* the mapping record: sub-index 0 and its entries */

/* The two records of one PDO: communication 0x1400/0x1800 + n - 1 and mapping 0x1600/0x1A00 +
 * n - 1, for PDO number n (1 to 512). */
typedef struct HalbrikPdoRecord {
    uint16_t has;               /* which parts hold a value: HALBRIK_HAS_SUB(s), HALBRIK_HAS_MAPPING */
    uint32_t communication[7];  /* sub-index 0 (highest sub-index), 1 COB-ID, 2 transmission type,
                                   3 inhibit time, 4 reserved, 5 event timer, 6 SYNC start value */
    uint8_t entries;            /* mapping sub-index 0: the entries in use */
    uint8_t entriesRead;        /* read: mapping[0 .. entriesRead - 1] were read from the device */
    uint32_t mapping[HALBRIK_MAX_RECORD_ENTRIES]; /* sub-indices 1 to 64: index << 16 | sub << 8 | bits */
} HalbrikPdoRecord;

/* NMT commands (CiA 301); node 0 addresses every node. */
enum {
    HALBRIK_NMT_START = 0x01,
    HALBRIK_NMT_STOP = 0x02,
    HALBRIK_NMT_ENTER_PRE_OPERATIONAL = 0x80,
    HALBRIK_NMT_RESET_NODE = 0x81,
    HALBRIK_NMT_RESET_COMMUNICATION = 0x82
};

/*
 * Reads the parts of PDO `number` of `type` (0 RxPDO, 1 TxPDO) that `want` names. A communication
 * sub-index other than 1 that the device does not have (abort 0x06090011) is left out of
 * record->has rather than failing the call. With HALBRIK_HAS_MAPPING it reads sub-index 0 and
 * entries 1 to the larger of sub-index 0 and `entriesAtLeast` (at most 64); an entry past those in
 * use that the device does not have ends the entries read. So 64 reads every entry the device has.
 * A sub-index 0 of 0xFE or 0xFF marks a multiplexed PDO: it is read with no entries. Any other
 * sub-index 0 above 64 gives HALBRIK_BAD_ENTRY. A record the device does not have gives
 * HALBRIK_BAD_PDO_NUMBER. Communication sub-indices are read in order, then the mapping; on
 * failure the record holds what was read before it.
 */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikReadPdoRecord(uint8_t slot, uint8_t node, uint8_t type, uint16_t number,
                                                       uint16_t want, uint8_t entriesAtLeast,
                                                       HalbrikPdoRecord *record, uint32_t *abortCode,
                                                       uint8_t flag);

/*
 * Gives PDO `number` of `type` what record->has names: communication sub-indices 1 to 6 (sub-index
 * 0 is never written) and, with HALBRIK_HAS_MAPPING, `entries` with mapping[0 .. entries - 1].
 * It reads what it needs and writes only what differs, by CiA 301's procedure: a valid PDO is made
 * not valid before anything but its transmission type or event timer changes; sub-index 0 of the
 * mapping is set to 0, the entries written, then sub-index 0 set; the PDO is made valid last, once
 * its mapping is written. When a write fails, what was written is written back, newest first, and
 * the status is the failure's; HALBRIK_DEVICE_LEFT_CHANGED when the write-back fails too. Nothing
 * differing, nothing is written. The 14 operations see the record's new COB-ID from then on (after
 * a failed write-back, the COB-ID the device is left holding as far as the master knows).
 *
 * Refused before anything is read: a COB-ID wider than 11 bits or with bit 29 set
 * (HALBRIK_RESTRICTED_COB_ID), a valid one that another PDO of the node already uses
 * (HALBRIK_COB_ID_IN_USE), a transmission type above 255 (HALBRIK_BAD_TX_TYPE), an event timer
 * above 65535 (HALBRIK_BAD_EVENT_TIMER), another value wider than its sub-index
 * (HALBRIK_BAD_ARGUMENT), more than 64 entries (HALBRIK_BAD_ENTRY). Refused before anything is
 * written: a sub-index 0 above 64 on the device, or fewer mapping sub-indices than `entries`
 * (HALBRIK_BAD_ENTRY); a communication sub-index to be given a value that the device does not
 * have (HALBRIK_DEVICE_REFUSED).
 */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikWritePdoRecord(uint8_t slot, uint8_t node, uint8_t type, uint16_t number,
                                                        const HalbrikPdoRecord *record, uint32_t *abortCode,
                                                        uint8_t flag);

/* Reads an object of 1 to 4 bytes, such as 0x1018's identity. A refusal gives
 * HALBRIK_DEVICE_REFUSED (HALBRIK_WRONG_DEVICE_STATE for 0x08000022) with the device's abort code.
 * A longer value is a protocol error (HALBRIK_PROTOCOL_ERROR): HalbrikUpload reads it. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                                    uint32_t *value, uint32_t *abortCode, uint8_t flag);

/* Writes an object of `size` bytes (1 to 4), such as "save" (0x65766173) to 0x1010 sub-index 1.
 * Another size, or a value wider than it, gives HALBRIK_BAD_ARGUMENT; refusals are as for
 * HalbrikReadObject. A write that went out and got no answer gives HALBRIK_DEVICE_LEFT_CHANGED,
 * as SetPDOTxType's does: the device may hold the new value or the old one. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikWriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                                     uint32_t value, uint8_t size, uint32_t *abortCode,
                                                     uint8_t flag);

/* Sends an NMT command to node 1 to 127, or to every node with 0: one frame on COB-ID 0x000
 * (command, node), which no node answers, so HALBRIK_OK says only that it went out. No node need
 * be added. A command not listed above gives HALBRIK_BAD_ARGUMENT, checked first; then a node
 * above 127, HALBRIK_BAD_NODE_ID; then the master's state. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikNmt(uint8_t slot, uint8_t node, uint8_t command, uint8_t flag);

/*
 * Whole values of any size (the commissioning of a node's every object), and the slot's SDO
 * time-out that every call of this header uses.
 */

/* The SDO time-out of this header's calls on the slot, 1 to 65535 ms: the longest wait for each
 * answer of a transfer. 200 until it is set, and again after InitMaster. 0 gives
 * HALBRIK_BAD_ARGUMENT; a master not initialised, HALBRIK_NOT_RUNNING. A node added with AddNode
 * keeps its own for the 14 operations. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikSetSdoTimeout(uint8_t slot, uint16_t timeoutMs, uint8_t flag);

/* Uploads one sub-index into data[0 .. capacity - 1]: expedited, or segmented for any size the
 * device indicates, up to 65536 bytes (a larger capacity takes no more). *size is the number of
 * bytes received (0 on failure). The master aborts a transfer that breaks CiA 301 and gives
 * HALBRIK_PROTOCOL_ERROR with the code it sent in *abortCode: a device that indicates more than
 * `capacity` (up to 65536) or sends more than it indicated or than `capacity` (0x06070012), that
 * ends short of the size it indicated (0x06070013), a wrong toggle bit (0x05030000), an unexpected
 * or unknown command (0x05040001), more than 65536 bytes indicated (whatever the capacity) or
 * sent with no size indicated (0x05040005). A device that
 * stops answering gives HALBRIK_NO_ANSWER. A refusal is as for HalbrikReadObject. `data` may be
 * null only when capacity is 0. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikUpload(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                                uint8_t *data, uint32_t capacity, uint32_t *size,
                                                uint32_t *abortCode, uint8_t flag);

/* Downloads data[0 .. size - 1] (size 0 to 65536) to one sub-index: expedited from 1 to 4 bytes,
 * segmented otherwise, always with the size indicated. A larger size gives HALBRIK_BAD_ARGUMENT;
 * `data` may be null only when size is 0. Refusals are as for HalbrikWriteObject, with the
 * device's abort code (0x06070010, 0x06070012 or 0x06070013 for a size the object does not take).
 * A transfer that went out and was not answered to its end, or was broken off (a wrong toggle bit,
 * an unexpected command: the code sent in *abortCode), gives HALBRIK_DEVICE_LEFT_CHANGED: the
 * device may hold the new value or the old one. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikDownload(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                                  const uint8_t *data, uint32_t size, uint32_t *abortCode,
                                                  uint8_t flag);

/* HalbrikWritePdoRecord given what the caller has just read of the same record with
 * HalbrikReadPdoRecord (`held`): the parts held->has names are taken as the device's and not read
 * again (with HALBRIK_HAS_MAPPING, held->entries as sub-index 0 and mapping[0 .. entriesRead - 1]
 * as the entries). Of the rest it reads only what the procedure needs: the values it is to
 * compare, and the COB-ID only when the record gives one or the PDO must be made not valid for
 * the change; a change of the transmission type or event timer alone reads no COB-ID. So a
 * caller that read what it writes makes no read here. held->entriesRead above 64 gives
 * HALBRIK_BAD_ARGUMENT, before anything is read. held may be null: then it is
 * HalbrikWritePdoRecord. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikWritePdoRecordHeld(uint8_t slot, uint8_t node, uint8_t type, uint16_t number,
                                                            const HalbrikPdoRecord *record,
                                                            const HalbrikPdoRecord *held, uint32_t *abortCode,
                                                            uint8_t flag);

/*
 * Many nodes at once: a scan of the bus, or the identity of every node of a machine, in about
 * one SDO time-out rather than one per node that does not answer.
 */

/* One read of HalbrikReadObjects: an object of 1 to 4 bytes, as HalbrikReadObject reads it. */
typedef struct HalbrikObjectRead {
    uint8_t node;       /* in: 1 to 127 */
    uint8_t subIndex;   /* in */
    uint16_t index;     /* in */
    uint16_t status;    /* out: as HalbrikReadObject's; HALBRIK_NO_ANSWER also for a read not sent */
    uint16_t reserved;  /* not used */
    uint32_t value;     /* out: the value, with HALBRIK_OK */
    uint32_t abortCode; /* out: the device's abort code, or 0 */
} HalbrikObjectRead;

/* The most reads one HalbrikReadObjects takes. */
#define HALBRIK_MAX_OBJECT_READS 1024

/* Reads reads[0 .. count - 1], each node's reads in their order, the nodes all at once: the first
 * request to every node goes out at once, and each node's next one as soon as it has answered,
 * each waiting at most the slot's SDO time-out. A node that leaves a read unanswered (or breaks
 * the protocol) is asked nothing more: its later reads get HALBRIK_NO_ANSWER without a frame. A
 * refusal ends only that read. So reading 0x1000 and 0x1018 sub-indices 1 to 4 of nodes 1 to 127
 * takes about one SDO time-out plus the bus time of the frames, and one time-out on a bus that
 * takes no frame (no node acknowledging). A node that never answered is sent no abort. Returns HALBRIK_OK when the reads ran, whatever each found (each read's own
 * status says); HALBRIK_BUS_UNAVAILABLE when the bus was lost (the reads not done get it too).
 * Refused with the reads left as they are, before anything is sent: count above
 * HALBRIK_MAX_OBJECT_READS (HALBRIK_BAD_ARGUMENT), a node outside 1 to 127 (HALBRIK_BAD_NODE_ID),
 * reads null with a count (HALBRIK_NULL_POINTER). A master not running, or whose bus was lost
 * before, gives every read that status and returns it. It runs beside calls for other nodes and
 * after those for its own nodes that were made before it; those made after it wait for it. */
HALBRIK_API uint16_t HALBRIK_CALL HalbrikReadObjects(uint8_t slot, HalbrikObjectRead *reads, uint16_t count,
                                                     uint8_t flag);

#ifdef __cplusplus
}
#endif

#endif /* HALBRIK_RECORDS_H */
