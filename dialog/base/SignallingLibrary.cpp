/*
 * Wraps another IMasterLibrary so that each call is announced to an ICallSignal before it starts
 * and after it ends. Every operation packs its arguments into a lambda and hands it to Signalled,
 * which opens a CallScope and runs the lambda on the wrapped library. Arguments and status pass
 * through unchanged, so callers see the same results as without the wrapper.
 */
#include "SignallingLibrary.h"

namespace {

// CallEnds follows CallBegins however the call leaves.
class CallScope {
public:
    // If CallBegins throws, the object was never constructed and CallEnds does not run.
    explicit CallScope(ICallSignal& signal) : signal_(signal) { signal_.CallBegins(); }
    // Runs on a normal return and while an exception unwinds. Destructors are noexcept by default,
    // so an exception escaping CallEnds would terminate the program.
    ~CallScope() { signal_.CallEnds(); }
    // A copy would call CallEnds a second time for a single CallBegins.
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    ICallSignal& signal_;
};

}  // namespace

// The template is defined in this .cpp, so it can be used only here; a use from another source
// file would not link.
template <typename Call>
uint16_t SignallingLibrary::Signalled(Call call) {
    // The scope needs a name: an unnamed temporary would be destroyed at the end of this line, and
    // CallEnds would come before the library call.
    const CallScope scope(signal_);
    // The status is computed before the scope is destroyed, so CallEnds comes after the library
    // has returned.
    return call(library_);
}

// Capturing by reference is enough here and in the methods below, because the lambda runs before
// the method returns and is not stored.
uint16_t SignallingLibrary::InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.InitMaster(slot, mode, baudCode, flag); });
}
uint16_t SignallingLibrary::ShutdownMaster(uint8_t slot) {
    return Signalled([&](IMasterLibrary& l) { return l.ShutdownMaster(slot); });
}
uint16_t SignallingLibrary::AddNode(uint8_t slot, uint8_t node, uint8_t one, uint16_t baudFactor,
                                    uint16_t twoHundred, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.AddNode(slot, node, one, baudFactor, twoHundred, flag); });
}
uint16_t SignallingLibrary::RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.RemoveNode(slot, node, flag); });
}
uint16_t SignallingLibrary::InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                                       uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.InstallPDO(slot, node, cobId, type, pdoNumber, flag); });
}
uint16_t SignallingLibrary::RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.RemovePDO(slot, node, cobId, entry, flag); });
}
uint16_t SignallingLibrary::DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry,
                                       uint32_t mapping, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.DynamicPDO(slot, node, cobId, type, entry, mapping, flag); });
}
uint16_t SignallingLibrary::ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.ChangePDOID(slot, cobId, newCobId, flag); });
}
uint16_t SignallingLibrary::SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.SetPDOTxType(slot, cobId, txType, flag); });
}
uint16_t SignallingLibrary::SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.SetPDOUseEntry(slot, cobId, entries, flag); });
}
uint16_t SignallingLibrary::SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.SetPDOEventTimer(slot, cobId, eventTimer, flag); });
}
// The caller's pointers go straight to the wrapped library, which fills the arrays itself; nothing
// is buffered, so the 10-element rule holds here too.
uint16_t SignallingLibrary::GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds,
                                           uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.GetRxPDOIDList(slot, node, count, cobIds, flag); });
}
uint16_t SignallingLibrary::GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds,
                                           uint8_t flag) {
    return Signalled([&](IMasterLibrary& l) { return l.GetTxPDOIDList(slot, node, count, cobIds, flag); });
}
uint16_t SignallingLibrary::GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* out1, uint8_t* out2, uint8_t* txType,
                                       uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) {
    // As with the lists, the outputs are written between CallBegins and CallEnds.
    return Signalled([&](IMasterLibrary& l) {
        return l.GetPDOInfo(slot, cobId, out1, out2, txType, eventTimer, count, mappings, flag);
    });
}
