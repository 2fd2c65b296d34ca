/*
 * Brings one node to the values its plan gives, step by step: identity, read, compare,
 * pre-operational, write, read back, store. What ReadAll puts in held drives the rest: Compare
 * turns it into the changes, and HeldRecord passes it on to the PDO writes. The changes live in
 * the outcome and the later steps update their done marks there, so a node that fails midway still
 * reports how far it got. Each of these steps but the comparison asks Calls::Begin first, and an
 * error ends the work through Failed.
 */
#include "cli/plan/NodeApply.h"

#include <map>

#include "cli/base/Hex.h"
#include "cli/base/StandardObjects.h"
#include "cli/base/StatusNames.h"

namespace cli {

namespace {

using Held = std::map<ObjectAddress, std::vector<uint8_t>>;

// "0x1017 sub-index 0 (Producer heartbeat time)".
std::string Where(ObjectAddress address, const std::string& name) {
    std::string text = Hex(address.index) + " sub-index " + std::to_string(address.sub);
    return name.empty() ? text : text + " (" + name + ")";
}

// The calls of one node's work: each names its step on the progress line, and none is made once
// the operator has interrupted the run or the bus is lost.
class Calls {
public:
    Calls(const NodeJob& job, uint8_t node) : job_(job), node_(node) {}

    // Nothing returned means go ahead. A lost bus is tested before an interruption and so is the
    // one reported when both hold. The step name goes into the error as well as to the progress
    // line.
    std::optional<Error> Begin(const char* step) {
        if (job_.run.BusLost())
            return Error{ErrorKind::Library, step, status::kBusUnavailable, 0,
                         std::string("the bus was lost before the step \"") + step + "\""};
        if (job_.run.Interrupted())
            return Error::Plain(ErrorKind::Interrupted, step, std::string("interrupted before the step \"") + step + "\"");
        job_.progress.Step(node_, step);
        return std::nullopt;
    }
    ICliLibrary& Library() { return job_.library; }
    uint8_t Slot() const { return job_.bus.slot; }
    uint8_t Node() const { return node_; }

    // Neither this nor Download checks for a stop; the caller asks Begin first. Learn leaves that
    // out, so it still reads when the run was interrupted during the write.
    uint16_t Upload(ObjectAddress address, std::vector<uint8_t>& bytes, uint32_t& abortCode) {
        return job_.library.Upload(Slot(), node_, address, bytes, kMaxValueSize, abortCode);
    }
    uint16_t Download(ObjectAddress address, const std::vector<uint8_t>& bytes, uint32_t& abortCode) {
        return job_.library.Download(Slot(), node_, address, bytes, abortCode);
    }

private:
    // Held by reference: the job must outlive the Calls made from it.
    const NodeJob& job_;
    uint8_t node_;
};

std::optional<Error> CheckIdentity(Calls& calls, const FileIdentity& identity) {
    struct Check {
        const std::optional<uint32_t>& wanted;
        uint8_t sub;
        const char* what;
    };
    for (const Check& check : {Check{identity.vendor, 1, "vendor"}, Check{identity.product, 2, "product"}}) {
        // An omitted number is not asked for, so a file giving neither lets every device through
        // without a call.
        if (!check.wanted) continue;
        if (auto stop = calls.Begin("identity")) return stop;
        uint32_t value = 0;
        uint32_t abortCode = 0;
        if (const uint16_t s = calls.Library().ReadObject(calls.Slot(), calls.Node(), object::kIdentity, check.sub, value, abortCode);
            s != status::kOk)
            return Error::FromCall("identity", s, abortCode,
                                   std::string("the node's ") + check.what + " number (0x1018 sub-index " +
                                       std::to_string(check.sub) + ") could not be read; --ignore-identity skips the check");
        if (value != *check.wanted)
            return Error::Plain(ErrorKind::Device, "identity",
                                std::string("the node's ") + check.what + " number is " + Hex(value) + ", the file's " +
                                    Hex(*check.wanted) + "; nothing was written (--ignore-identity skips the check)");
    }
    return std::nullopt;
}

// Reads every planned sub-index that can be read; a node that lacks one or will not give it gets
// nothing written.
std::optional<Error> ReadAll(Calls& calls, const std::vector<const PlannedValue*>& values, Held& held) {
    for (const PlannedValue* value : values) {
        // These get no entry in held, which is why Compare must look at writeOnly before it calls
        // held.at, which throws for an address that is not there.
        if (value->writeOnly) continue;
        if (auto stop = calls.Begin("read")) return stop;
        uint32_t abortCode = 0;
        std::vector<uint8_t> bytes;
        if (const uint16_t s = calls.Upload(value->address, bytes, abortCode); s != status::kOk) {
            // The two abort codes by which the device says that it has no such object or
            // sub-index; other failures are worded as a failed read.
            const bool lacks = abortCode == abort_code::kNoObject || abortCode == abort_code::kNoSubIndex;
            return Error::FromCall("read", s, abortCode,
                                   (lacks ? "the node has no " : "") + Where(value->address, value->name) +
                                       (lacks ? ", which the file configures" : " could not be read") +
                                       "; nothing was written");
        }
        held[value->address] = std::move(bytes);
    }
    return std::nullopt;
}

// What the device sent, as a value of the type the file gives; bytes that are none as an
// OCTET_STRING, which then differs from any value of the type.
TypedValue AsHeld(const TypedValue& wanted, const std::vector<uint8_t>& bytes) {
    auto decoded = TypedValue::Decode(wanted.Type(), bytes);
    if (auto* value = std::get_if<TypedValue>(&decoded)) return *value;
    return std::get<TypedValue>(TypedValue::Decode(DataType::OctetString, bytes));
}

bool Same(const TypedValue& wanted, const std::vector<uint8_t>& bytes) {
    const TypedValue held = AsHeld(wanted, bytes);
    // The types are compared as well, because AsHeld answers with an OCTET_STRING when the bytes
    // do not fit the wanted type.
    return held.Type() == wanted.Type() && held == wanted;
}

std::optional<Change> Compare(const PlannedValue& value, const Held& held) {
    Change change{value.address, value.name, std::nullopt, value.value, Done::No, value.writeOnly};
    // With nothing to compare against, a write-only value is a change on each run, so a node whose
    // plan has one never comes out Unchanged.
    if (value.writeOnly) return change;
    const std::vector<uint8_t>& device = held.at(value.address);
    if (Same(value.value, device)) return std::nullopt;
    change.from = AsHeld(value.value, device);
    return change;
}

// What a refused write leaves: unknown where the write went out unanswered, else not done.
Done AfterRefusal(uint16_t s) {
    return s == status::kLeftChanged || s == status::kBusUnavailable ? Done::Unknown : Done::No;
}

std::optional<Error> WriteObjects(Calls& calls, std::vector<Change>& objects) {
    // Written in plan order up to the first refusal; the changes after it keep the Done::No they
    // were made with.
    for (Change& change : objects) {
        if (auto stop = calls.Begin("write")) return stop;
        uint32_t abortCode = 0;
        if (const uint16_t s = calls.Download(change.address, change.to.Bytes(), abortCode); s != status::kOk) {
            change.done = AfterRefusal(s);
            return Error::FromCall("write", s, abortCode, Where(change.address, change.name) + " could not be written");
        }
        // A write-only value was accepted but cannot be read back, so its arrival stays unproven.
        change.done = change.writeOnly ? Done::Unknown : Done::Yes;
    }
    return std::nullopt;
}

// The record as step 2 read it, in the library's form, so that its procedure need not read it again.
PdoRecord HeldRecord(const PlannedPdo& pdo, const Held& held) {
    std::vector<std::pair<ObjectAddress, uint64_t>> values;
    // A sub-index that was not read has no entry in held and is left out of the record; a value
    // without a bit form is passed as 0.
    for (const PlannedValue& sub : pdo.subs)
        if (const auto found = held.find(sub.address); found != held.end())
            values.emplace_back(sub.address, AsHeld(sub.value, found->second).Bits().value_or(0));
    return RecordOf(pdo.pdo, values);
}

// After a write that may have left part of it behind, reads each change again to tell which the
// node holds; what cannot be read stays unknown. What to add to the error.
std::string Learn(Calls& calls, std::vector<Change>& changes) {
    std::string failure;
    for (Change& change : changes) {
        std::vector<uint8_t> bytes;
        uint32_t abortCode = 0;
        if (const uint16_t s = calls.Upload(change.address, bytes, abortCode); s != status::kOk) {
            if (failure.empty())
                failure = "; reading " + Where(change.address, change.name) + " again failed: " + Describe(s, abortCode);
            // With the bus gone further reads are pointless; the changes not reached keep the
            // Unknown that WritePdos gave them.
            if (s == status::kBusUnavailable) break;
            continue;
        }
        // For a change from 1 to 2, reading 2 gives Yes and 1 gives No, while 3 matches neither
        // and leaves Unknown.
        if (Same(change.to, bytes)) change.done = Done::Yes;
        else if (change.from && Same(*change.from, bytes)) change.done = Done::No;
    }
    return failure + "; read again, the node holds the changes marked done";
}

std::optional<Error> WritePdos(Calls& calls, const NodePlan& plan, const Held& held, std::vector<PdoChanges>& pdos) {
    for (PdoChanges& pdo : pdos) {
        if (auto stop = calls.Begin("write")) return stop;
        // Each entry of pdos was built from a PDO of this same plan, so the lookup finds its
        // match; the wanted and the held record both come from it.
        const PlannedPdo* planned = nullptr;
        for (const PlannedPdo& p : plan.pdos)
            if (p.pdo == pdo.pdo) planned = &p;
        uint32_t abortCode = 0;
        // One library call writes the whole record, so its changes are marked together, as a
        // group.
        const uint16_t s =
            calls.Library().WritePdoRecordHeld(calls.Slot(), calls.Node(), pdo.pdo,
                                               planned->Wanted(), HeldRecord(*planned, held), abortCode);
        if (s == status::kOk) {
            for (Change& change : pdo.changes) change.done = Done::Yes;
            continue;
        }
        // The library wrote back what it had written, unless it says the node may hold some of it.
        for (Change& change : pdo.changes) change.done = AfterRefusal(s);
        Error error = Error::FromCall("write", s, abortCode,
                                      pdo.pdo.Name() + " (" + Hex(pdo.pdo.CommunicationIndex()) + ", " +
                                          Hex(pdo.pdo.MappingIndex()) + ") could not be written");
        // Only here is a fresh reading of use: a lost bus could not be read, and for other
        // statuses the changes are already No.
        if (s == status::kLeftChanged) {
            error.message += Learn(calls, pdo.changes);
        }
        return error;
    }
    return std::nullopt;
}

// Reads back each change written that can be read, once; the first that differs fails the node.
std::optional<Error> ReadBack(Calls& calls, const std::vector<Change*>& written) {
    // A differing value does not end the loop, so that the changes after it get their own marks; a
    // read that fails does end it.
    std::optional<Error> first;
    for (Change* change : written) {
        if (change->writeOnly || change->done != Done::Yes) continue;
        if (auto stop = calls.Begin("read back")) return stop;
        std::vector<uint8_t> bytes;
        uint32_t abortCode = 0;
        if (const uint16_t s = calls.Upload(change->address, bytes, abortCode); s != status::kOk)
            return Error::FromCall("read back", s, abortCode, Where(change->address, change->name) + " could not be read back");
        if (Same(change->to, bytes)) continue;
        change->done = Done::No;
        if (!first)
            first = Error::Plain(ErrorKind::Device, "read back",
                                 Where(change->address, change->name) + " read back holds other bytes than were written");
    }
    return first;
}

// Takes the outcome by value and gives it back, keeping the changes and done marks gathered so far
// beside the error.
NodeOutcome Failed(NodeOutcome outcome, Error error) {
    outcome.result = NodeResult::Failed;
    if (error.status == status::kWrongDeviceState)
        error.message += "; --pre-operational puts the node in PRE-OPERATIONAL first";
    outcome.error = std::move(error);
    return outcome;
}

}  // namespace

NodeOutcome ApplyToNode(const NodeJob& job, const NodePlan& plan) {
    NodeOutcome outcome;
    outcome.node = plan.node;
    outcome.skipped = plan.skipped;
    Calls calls(job, plan.node);
    const ApplyOptions& options = job.options;

    if (!options.ignoreIdentity)
        if (auto error = CheckIdentity(calls, job.identity)) return Failed(std::move(outcome), std::move(*error));

    // Pointers into the plan, which stays as it is during the work. All readable values are read
    // before the first write, so an object the node lacks is found while the node is still
    // untouched.
    std::vector<const PlannedValue*> toRead;
    for (const PlannedValue& value : plan.objects) toRead.push_back(&value);
    for (const PlannedPdo& pdo : plan.pdos)
        for (const PlannedValue& sub : pdo.subs) toRead.push_back(&sub);
    Held held;
    if (auto error = ReadAll(calls, toRead, held)) return Failed(std::move(outcome), std::move(*error));

    for (const PlannedValue& value : plan.objects)
        if (auto change = Compare(value, held)) outcome.objects.push_back(std::move(*change));
    for (const PlannedPdo& pdo : plan.pdos) {
        PdoChanges changes{pdo.pdo, {}};
        for (const PlannedValue& sub : pdo.subs)
            if (auto change = Compare(sub, held)) changes.changes.push_back(std::move(*change));
        if (!changes.changes.empty()) outcome.pdos.push_back(std::move(changes));
    }

    // An unchanged node does not return here: it goes on to the store step, so values it already
    // holds can still be saved.
    if (outcome.objects.empty() && outcome.pdos.empty()) {
        outcome.result = NodeResult::Unchanged;
    } else if (options.dryRun) {
        outcome.result = NodeResult::WouldChange;
        return outcome;
    } else {
        // Reached only when there is something to write, so an unchanged node is not sent into
        // PRE-OPERATIONAL.
        if (options.preOperational) {
            if (auto stop = calls.Begin("pre-operational")) return Failed(std::move(outcome), std::move(*stop));
            if (const uint16_t s = job.library.Nmt(job.bus.slot, plan.node, nmt::kEnterPreOperational); s != status::kOk)
                return Failed(std::move(outcome),
                              Error::FromCall("pre-operational", s, 0, "NMT \"enter pre-operational\" could not be sent"));
        }
        if (auto error = WriteObjects(calls, outcome.objects)) return Failed(std::move(outcome), std::move(*error));
        if (auto error = WritePdos(calls, plan, held, outcome.pdos)) return Failed(std::move(outcome), std::move(*error));
        // Points at the changes inside outcome so that ReadBack can correct their done marks; the
        // lists must not grow while these are in use.
        std::vector<Change*> written;
        for (Change& change : outcome.objects) written.push_back(&change);
        for (PdoChanges& pdo : outcome.pdos)
            for (Change& change : pdo.changes) written.push_back(&change);
        if (auto error = ReadBack(calls, written)) return Failed(std::move(outcome), std::move(*error));
        outcome.result = NodeResult::Changed;
    }

    if (options.dryRun || !options.store) return outcome;
    // A failure from here on makes the node Failed, though the values written and read back stay
    // marked done.
    if (auto stop = calls.Begin("store")) return Failed(std::move(outcome), std::move(*stop));
    uint32_t abortCode = 0;
    if (const uint16_t s = job.library.WriteObject(job.bus.slot, plan.node, object::kStoreParameters, 1, object::kSave, 4, abortCode);
        s != status::kOk)
        return Failed(std::move(outcome), Error::FromCall("store", s, abortCode, "\"save\" to 0x1010 sub-index 1 was refused"));
    return outcome;
}

}  // namespace cli
