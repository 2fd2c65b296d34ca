/*
 * Each handler takes its arguments from the entry fields and the context, makes one library call
 * and hands the status to Finish, which reports a failure or refreshes the views. All but
 * OnInstallPdo act on currentCobId, which PdoView takes from the list's selection and sets to 0
 * when nothing is selected.
 */
#include "PdoCommands.h"

#include <optional>

#include "EntryFields.h"
#include "PdoView.h"
#include "dialog/base/ComboItemMatch.h"
#include "dialog/base/ControlIds.h"
#include "dialog/base/DialogEnv.h"
#include "dialog/base/ReportFailure.h"

namespace {

// How much of the view a successful command makes stale: List rereads the COB-IDs and then the
// detail, Detail only the selected PDO.
enum class Refresh { None, List, Detail };

// A field whose argument is 8 bits: a value above 255 is refused before any call, since cutting
// it to its low byte would change what the operator did not ask to change.
std::optional<uint8_t> ReadByte(DialogEnv& env, int fieldId) {
    const uint32_t value = ReadField(env.controls, fieldId);
    // An entry of 300 would otherwise become 44. Text that overflowed arrives as 0xFFFFFFFF and is
    // refused here too.
    if (value > 0xFF) {
        ReportNotAByte(env.controls, FieldLabel(fieldId));
        return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

void Finish(DialogEnv& env, uint16_t status, const char* message, Refresh refresh) {
    // Stored before the refresh, whose own reads may replace it.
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
    // The type is the item the field's text names; with none the index is -1, whose low byte is 255.
    const auto type = static_cast<uint8_t>(MatchingComboItem(env.controls, IDC_PDO_TYPE));
    const uint16_t status = env.library.InstallPDO(c.slot, c.nodeId, cobId, type, number, c.callFlag);
    // The list shows one type at a time, so a PDO installed as the other type would not appear in
    // it, and the view keeps its selection.
    Finish(env, status, failure::kInstallPdo, type == c.listedPdoType ? Refresh::List : Refresh::None);
}

void OnRemovePdo(DialogEnv& env) {
    MasterContext& c = env.context;
    const std::optional<uint8_t> entry = ReadByte(env, IDC_ENTRY);
    // ReadByte has already told the operator, so the command ends without a call and lastStatus is
    // unchanged.
    if (!entry) return;
    const uint16_t status = env.library.RemovePDO(c.slot, c.nodeId, c.currentCobId, *entry, c.callFlag);
    // Entry 0 makes the whole PDO not valid, so it must leave the list; entry 3 changes only the
    // mapping shown in the detail.
    Finish(env, status, failure::kRemovePdo, *entry == 0 ? Refresh::List : Refresh::Detail);
}

void OnDynamicPdo(DialogEnv& env) {
    MasterContext& c = env.context;
    const std::optional<uint8_t> entry = ReadByte(env, IDC_ENTRY);
    if (!entry) return;
    const uint32_t mapping = ReadField(env.controls, IDC_ENTRY_DATA);
    // listedPdoType is the type of the current PDO, because currentCobId comes from the list of
    // that type.
    const uint16_t status =
        env.library.DynamicPDO(c.slot, c.nodeId, c.currentCobId, c.listedPdoType, *entry, mapping, c.callFlag);
    Finish(env, status, failure::kDynamicPdo, Refresh::Detail);
}

void OnChangePdoId(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint32_t newCobId = ReadField(env.controls, IDC_NEW_ID);
    const uint16_t status = env.library.ChangePDOID(c.slot, c.currentCobId, newCobId, c.callFlag);
    // The list's items are the COB-IDs themselves, so they must be reread. The selection then
    // returns to the first item, which need not be the PDO just changed.
    Finish(env, status, failure::kChangePdoId, Refresh::List);
}

void OnSetTxType(DialogEnv& env) {
    MasterContext& c = env.context;
    const std::optional<uint8_t> txType = ReadByte(env, IDC_TX_TYPE);
    if (!txType) return;
    const uint16_t status = env.library.SetPDOTxType(c.slot, c.currentCobId, *txType, c.callFlag);
    Finish(env, status, failure::kSetTxType, Refresh::Detail);
}

void OnSetEntryNo(DialogEnv& env) {
    MasterContext& c = env.context;
    const std::optional<uint8_t> entries = ReadByte(env, IDC_USE_ENTRY);
    if (!entries) return;
    const uint16_t status = env.library.SetPDOUseEntry(c.slot, c.currentCobId, *entries, c.callFlag);
    Finish(env, status, failure::kSetUseEntry, Refresh::Detail);
}

void OnSetEventTimer(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint32_t eventTimer = ReadField(env.controls, IDC_EVENT_TIMER);
    // The timer goes out in 32 bits without ReadByte, so 70000 reaches Halbrik whole and is
    // answered with HALBRIK_BAD_EVENT_TIMER instead of being cut to 4464.
    const uint16_t status = env.library.SetPDOEventTimer(c.slot, c.currentCobId, eventTimer, c.callFlag);
    Finish(env, status, failure::kSetEventTimer, Refresh::Detail);
}
