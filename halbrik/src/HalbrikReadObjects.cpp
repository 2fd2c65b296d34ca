// The batch read: many nodes' small objects at once, beside the calls for other nodes.
#include <shared_mutex>
#include <vector>

#include "HalbrikRecords.h"
#include "MasterCall.h"
#include "master/AccessStatus.h"

extern "C" {

uint16_t HALBRIK_CALL HalbrikReadObjects(uint8_t slot, HalbrikObjectRead* reads, uint16_t count, uint8_t flag) {
    halbrik::Slot* s = halbrik::SlotAt(slot);
    if (s == nullptr) return HALBRIK_BAD_SLOT;
    if (flag != halbrik::kBlockingCall) return HALBRIK_BAD_ARGUMENT;
    // An empty batch may pass null; it still reports whether the master is usable.
    if (reads == nullptr && count != 0) return HALBRIK_NULL_POINTER;
    if (count > HALBRIK_MAX_OBJECT_READS) return HALBRIK_BAD_ARGUMENT;
    halbrik::NodeSet nodes;
    // Every node is checked before any access, so one bad node refuses the batch with no record
    // changed. Repeated nodes fall together in the set.
    for (uint16_t i = 0; i < count; ++i) {
        if (reads[i].node < 1 || reads[i].node > 127) return HALBRIK_BAD_NODE_ID;
        nodes.set(reads[i].node);
    }
    uint64_t run = 0;
    bool busLost = false;
    {
        const std::shared_lock beside(s->Calls());
        if (const uint16_t status = s->Master().Usable(); status != HALBRIK_OK) {
            // The initializer follows the record's field order, sub-index before index, unlike
            // ManyRead below.
            for (uint16_t i = 0; i < count; ++i) reads[i] = {reads[i].node, reads[i].subIndex, reads[i].index, status, 0, 0, 0};
            return status;
        }
        const halbrik::NodeTurn turn(s->NodeCalls(), nodes);
        // Noted while the lock is held, so that a loss is later charged to this run only.
        run = s->Run();
        std::vector<halbrik::sdo::SdoClient::ManyRead> many(count);
        for (uint16_t i = 0; i < count; ++i) many[i] = {reads[i].node, reads[i].index, reads[i].subIndex, {}, 0};
        s->Client()->ReadMany(many, s->Master().SdoTimeout());
        for (uint16_t i = 0; i < count; ++i) {
            reads[i].status = halbrik::StatusOf(many[i].result);
            reads[i].value = many[i].result.Ok() ? many[i].value : 0;
            reads[i].abortCode = halbrik::AbortCodeOf(many[i].result);
            busLost = busLost || reads[i].status == HALBRIK_BUS_UNAVAILABLE;
        }
    }
    // An aborted read shows only in its own record's status; the call as a whole still answers OK.
    if (!busLost) return HALBRIK_OK;
    // Must stay outside the block above: it takes the slot alone, and would wait for ever on this
    // call's own shared lock.
    halbrik::RememberLostBus(*s, run);
    return HALBRIK_BUS_UNAVAILABLE;
}

}  // extern "C"
