#include "cli/plan/ObjectAccess.h"

#include <variant>

#include "cli/base/Hex.h"
#include "cli/base/StandardObjects.h"

namespace cli {

namespace {

// A command to store or restore: what its sub-index reads back is no measure of the write.
bool IsCommand(const ObjectAddress& address) { return object::IsStoreOrRestore(address.index) && address.sub != 0; }

}  // namespace

std::string TargetText(const ObjectTarget& target) {
    return "node " + std::to_string(target.node) + " " + Hex(target.address.index) + " sub " +
           std::to_string(target.address.sub);
}

ObjectReading ReadObjectValue(ICliLibrary& library, uint8_t slot, const ObjectTarget& target) {
    ObjectReading reading;
    uint32_t abortCode = 0;
    if (const uint16_t s = library.Upload(slot, target.node, target.address, reading.bytes, kMaxValueSize, abortCode);
        s != status::kOk) {
        reading.bytes.clear();
        reading.error = Error::FromCall("read", s, abortCode, TargetText(target) + " could not be read");
        return reading;
    }
    if (!target.type) return reading;
    auto decoded = TypedValue::Decode(*target.type, reading.bytes);
    if (const std::string* message = std::get_if<std::string>(&decoded)) {
        reading.misfit = "the device sent " + *message;
        reading.error = Error::Plain(ErrorKind::Device, "read", TargetText(target) + ": " + reading.misfit);
        return reading;
    }
    reading.value = std::get<TypedValue>(std::move(decoded));
    return reading;
}

ObjectWriting WriteObjectValue(ICliLibrary& library, uint8_t slot, const ObjectTarget& target, const TypedValue& value) {
    ObjectWriting writing;
    uint32_t abortCode = 0;
    if (const uint16_t s = library.Download(slot, target.node, target.address, value.Bytes(), abortCode);
        s != status::kOk) {
        writing.error = Error::FromCall("write", s, abortCode, TargetText(target) + " was not written");
        return writing;
    }
    if (target.access == AccessType::WriteOnly) return writing;
    if (IsCommand(target.address)) {
        writing.command = true;
        return writing;
    }

    ObjectTarget typed = target;
    typed.type = value.Type();
    const ObjectReading back = ReadObjectValue(library, slot, typed);
    if (back.error && back.error->abortCode == abort_code::kWriteOnly) return writing;  // the device says so
    writing.readBack = true;
    if (back.error && back.error->status) {
        writing.error = Error::FromCall("read back", *back.error->status, back.error->abortCode,
                                        TargetText(target) + " was written, but could not be read back");
        return writing;
    }
    if (!back.value) {
        writing.error = Error::Plain(ErrorKind::Device, "read back", TargetText(target) + " was written, but " + back.misfit);
        return writing;
    }
    writing.held = back.value;
    if (!(*back.value == value))
        writing.error = Error::Plain(ErrorKind::Device, "read back",
                                     TargetText(target) + " was written " + value.Text(target.hexadecimal) +
                                         ", but the node holds " + back.value->Text(target.hexadecimal));
    return writing;
}

}  // namespace cli
