/*
 * Stands in for the real library behind the IMasterLibrary interface: tests fill in the public
 * script fields, run the code under test and then read the recorded calls. Every operation goes
 * through Record, which writes the call down, lets the duringCall hook run and only then looks up
 * the status to return. The two list getters share List, and they and GetPDOInfo fill the caller's
 * outputs from the script when that status is 0. The script may be changed between calls, or from
 * the hook while a call is in progress.
 */
#include "ScriptedLibrary.h"

#include <algorithm>

namespace {

// Upper limit on what is copied into a caller's array, so the arrays passed for COB-IDs and
// mappings need room for ten elements.
constexpr size_t kBuffer = 10;

// Arguments are recorded in decimal whatever their width, so a COB-ID of 0x201 shows up as 513 in
// the call text.
template <typename T>
std::string Text(T value) {
    return std::to_string(static_cast<unsigned long long>(value));
}

}  // namespace

// Returns the status scripted for the operation's name alone; the arguments play no part in the
// choice. The lookup comes after the hook, so a hook that sets status["AddNode"] during an AddNode
// changes the result of that very call.
template <typename... Args>
uint16_t ScriptedLibrary::Record(const std::string& operation, Args... args) {
    std::string call = operation + "(";
    // The comma fold runs left to right, so the arguments keep their order and the first one alone
    // gets no comma in front.
    bool first = true;
    ((call += (first ? "" : ",") + Text(args), first = false), ...);
    calls.push_back(call + ")");
    if (duringCall) {
        const std::string made = calls.back();  // the hook may call again and grow the list
        duringCall(made);
    }
    const auto it = status.find(operation);
    return it != status.end() ? it->second : 0;
}

// Matches the name together with its opening parenthesis, so a shorter name such as "SetPDO" does
// not pick up "SetPDOTxType(...)". Results keep the order in which the calls were made.
std::vector<std::string> ScriptedLibrary::CallsTo(const std::string& operation) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.rfind(operation + "(", 0) == 0) found.push_back(call);
    return found;
}

// Replaces any hook set before, so only one can wait at a time.
void ScriptedLibrary::DuringFirst(const std::string& operation, std::function<void()> during) {
    duringCall = [operation = operation + "(", during = std::move(during), done = false](const std::string& call) mutable {
        if (done || call.rfind(operation, 0) != 0) return;
        // Set before running the action: if that action calls the same operation again, the nested
        // call comes back to this hook and must not start the action a second time.
        done = true;
        during();
    };
}

uint16_t ScriptedLibrary::InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) {
    return Record("InitMaster", slot, mode, baudCode, flag);
}
uint16_t ScriptedLibrary::ShutdownMaster(uint8_t slot) { return Record("ShutdownMaster", slot); }
uint16_t ScriptedLibrary::AddNode(uint8_t slot, uint8_t node, uint8_t one, uint16_t baudFactor, uint16_t twoHundred,
                                  uint8_t flag) {
    return Record("AddNode", slot, node, one, baudFactor, twoHundred, flag);
}
uint16_t ScriptedLibrary::RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) {
    return Record("RemoveNode", slot, node, flag);
}
// Arguments are passed on in signature order, so installing 0x2A1 as PDO 5 on node 1 is recorded
// as "InstallPDO(0,1,673,0,5,1)".
uint16_t ScriptedLibrary::InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                                     uint8_t flag) {
    return Record("InstallPDO", slot, node, cobId, type, pdoNumber, flag);
}
uint16_t ScriptedLibrary::RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) {
    return Record("RemovePDO", slot, node, cobId, entry, flag);
}
uint16_t ScriptedLibrary::DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry,
                                     uint32_t mapping, uint8_t flag) {
    return Record("DynamicPDO", slot, node, cobId, type, entry, mapping, flag);
}
uint16_t ScriptedLibrary::ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) {
    return Record("ChangePDOID", slot, cobId, newCobId, flag);
}
uint16_t ScriptedLibrary::SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) {
    return Record("SetPDOTxType", slot, cobId, txType, flag);
}
uint16_t ScriptedLibrary::SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) {
    return Record("SetPDOUseEntry", slot, cobId, entries, flag);
}
uint16_t ScriptedLibrary::SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) {
    return Record("SetPDOEventTimer", slot, cobId, eventTimer, flag);
}

// A nonzero status leaves count and cobIds untouched. The list is taken by reference and read
// after Record, so a hook's change to it counts for this call, while the reported count was copied
// beforehand.
uint16_t ScriptedLibrary::List(const std::string& operation, const std::vector<uint16_t>& list,
                               std::optional<uint8_t> reported, uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    const uint16_t result = Record(operation, slot, node, flag);
    if (result != 0) return result;
    // The reported count affects only what is claimed: with 4 IDs scripted and 12 reported, four
    // are written and *count becomes 12.
    const size_t written = std::min(list.size(), kBuffer);
    std::copy_n(list.begin(), written, cobIds);
    *count = reported.value_or(static_cast<uint8_t>(written));
    return 0;
}

uint16_t ScriptedLibrary::GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    return List("GetRxPDOIDList", rxList, reportedRxCount, slot, node, count, cobIds, flag);
}
uint16_t ScriptedLibrary::GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    return List("GetTxPDOIDList", txList, reportedTxCount, slot, node, count, cobIds, flag);
}

uint16_t ScriptedLibrary::GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* out1, uint8_t* out2, uint8_t* txType,
                                     uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) {
    const uint16_t result = Record("GetPDOInfo", slot, cobId, flag);
    if (result != 0) return result;
    // A COB-ID without a script entry still succeeds, with type 0, timer 0 and no mappings. To
    // make it fail, set the status of "GetPDOInfo".
    const ScriptedPdo pdo = pdos.count(cobId) ? pdos.at(cobId) : ScriptedPdo{};
    *out1 = 0;
    *out2 = 0;
    *txType = pdo.txType;
    *eventTimer = pdo.eventTimer;
    const size_t written = std::min(pdo.mappings.size(), kBuffer);
    std::copy_n(pdo.mappings.begin(), written, mappings);
    *count = pdo.reportedCount.value_or(static_cast<uint8_t>(written));
    return 0;
}
