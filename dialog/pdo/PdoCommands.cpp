#include "PdoCommands.h"

#include "EntryFields.h"
#include "PdoView.h"
#include "dialog/base/ControlIds.h"
#include "dialog/base/DialogEnv.h"
#include "dialog/base/ReportFailure.h"

namespace {

enum class Refresh { None, List, Detail };

uint8_t LowByte(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }

void Finish(DialogEnv& env, uint16_t status, const char* message, Refresh refresh) {
    env.context.lastStatus = status;
    if (status != 0) {
        ReportFailure(env.controls, message, status);
        return;
    }
    if (refresh == Refresh::List) RefreshPdoList(env);
    if (refresh == Refresh::Detail) ShowPdoDetail(env);
}

}  // namespace

void OnInstallPdo(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint32_t cobId = ReadField(env.controls, IDC_PDO_ID);
    const uint32_t number = ReadField(env.controls, IDC_PDO_NO);
    // With no type selected the index is -1, whose low byte is 255.
    const auto type = static_cast<uint8_t>(env.controls.ComboSelected(IDC_PDO_TYPE));
    const uint16_t status = env.library.InstallPDO(c.slot, c.nodeId, cobId, type, number, c.callFlag);
    Finish(env, status, failure::kInstallPdo, type == c.listedPdoType ? Refresh::List : Refresh::None);
}

void OnRemovePdo(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint8_t entry = LowByte(ReadField(env.controls, IDC_ENTRY));
    const uint16_t status = env.library.RemovePDO(c.slot, c.nodeId, c.currentCobId, entry, c.callFlag);
    Finish(env, status, failure::kRemovePdo, entry == 0 ? Refresh::List : Refresh::Detail);
}

void OnDynamicPdo(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint8_t entry = LowByte(ReadField(env.controls, IDC_ENTRY));
    const uint32_t mapping = ReadField(env.controls, IDC_ENTRY_DATA);
    const uint16_t status =
        env.library.DynamicPDO(c.slot, c.nodeId, c.currentCobId, c.listedPdoType, entry, mapping, c.callFlag);
    Finish(env, status, failure::kDynamicPdo, Refresh::Detail);
}

void OnChangePdoId(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint32_t newCobId = ReadField(env.controls, IDC_NEW_ID);
    const uint16_t status = env.library.ChangePDOID(c.slot, c.currentCobId, newCobId, c.callFlag);
    Finish(env, status, failure::kChangePdoId, Refresh::List);
}

void OnSetTxType(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint8_t txType = LowByte(ReadField(env.controls, IDC_TX_TYPE));
    const uint16_t status = env.library.SetPDOTxType(c.slot, c.currentCobId, txType, c.callFlag);
    Finish(env, status, failure::kSetTxType, Refresh::Detail);
}

void OnSetEntryNo(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint8_t entries = LowByte(ReadField(env.controls, IDC_USE_ENTRY));
    const uint16_t status = env.library.SetPDOUseEntry(c.slot, c.currentCobId, entries, c.callFlag);
    Finish(env, status, failure::kSetUseEntry, Refresh::Detail);
}

void OnSetEventTimer(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint32_t eventTimer = ReadField(env.controls, IDC_EVENT_TIMER);
    const uint16_t status = env.library.SetPDOEventTimer(c.slot, c.currentCobId, eventTimer, c.callFlag);
    Finish(env, status, failure::kSetEventTimer, Refresh::Detail);
}
