#include "cli/plan/ObjectAccess.h"

#include <variant>

#include "cli/base/Hex.h"
#include "cli/base/MasterSession.h"

namespace cli {

namespace {

constexpr uint32_t kWriteOnly = 0x06010001;

}  // namespace

std::string TargetText(const ObjectTarget& target) {
    return "node " + std::to_string(target.node) + " " + Hex(target.address.index) + " sub " +
           std::to_string(target.address.sub);
}

ObjectReading ReadObjectValue(ICliLibrary& library, uint8_t slot, const ObjectTarget& target) {
    ObjectReading reading;
    reading.status = library.Upload(slot, target.node, target.address, reading.bytes, kMaxValueSize, reading.abortCode);
    if (reading.status != status::kOk) {
        reading.bytes.clear();
        reading.error = TargetText(target) + " could not be read: " + Describe(reading.status, reading.abortCode);
        return reading;
    }
    if (!target.type) return reading;
    auto decoded = TypedValue::Decode(*target.type, reading.bytes);
    if (const std::string* message = std::get_if<std::string>(&decoded)) {
        reading.misfit = "the device sent " + *message;
        reading.error = TargetText(target) + ": " + reading.misfit;
        return reading;
    }
    reading.value = std::get<TypedValue>(std::move(decoded));
    return reading;
}

ObjectWriting WriteObjectValue(ICliLibrary& library, uint8_t slot, const ObjectTarget& target, const TypedValue& value) {
    ObjectWriting writing;
    writing.status = library.Download(slot, target.node, target.address, value.Bytes(), writing.abortCode);
    if (writing.status != status::kOk) {
        writing.error = TargetText(target) + " was not written: " + Describe(writing.status, writing.abortCode);
        return writing;
    }
    if (target.access == AccessType::WriteOnly) return writing;

    ObjectTarget typed = target;
    typed.type = value.Type();
    const ObjectReading back = ReadObjectValue(library, slot, typed);
    if (back.status != status::kOk && back.abortCode == kWriteOnly) return writing;  // the device says so
    writing.readBack = true;
    if (back.status != status::kOk) {
        writing.status = back.status;
        writing.abortCode = back.abortCode;
        writing.error = TargetText(target) + " was written, but could not be read back: " +
                        Describe(back.status, back.abortCode);
        return writing;
    }
    if (!back.value) {
        writing.error = TargetText(target) + " was written, but " + back.misfit;
        return writing;
    }
    writing.held = back.value;
    if (!(*back.value == value))
        writing.error = TargetText(target) + " was written " + value.Text(target.hexadecimal) +
                        ", but the node holds " + back.value->Text(target.hexadecimal);
    return writing;
}

}  // namespace cli
