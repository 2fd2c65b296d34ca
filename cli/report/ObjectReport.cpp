/*
 * Formats one sub-index for the read and write commands. A value with a known type is shown by
 * that type; otherwise the bytes are shown in hexadecimal in the order they came, with a
 * little-endian number beside them when there are 1 to 8. The text of a read and the JSON document
 * make the same choice between the two.
 */
#include "cli/report/ObjectReport.h"
#include "cli/report/JsonText.h"

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"

namespace cli {

namespace {

std::string Head(const ObjectTarget& target) {
    std::string text = Hex(target.address.index) + " sub " + std::to_string(target.address.sub);
    if (!target.name.empty()) text += " (" + target.name + ")";
    return text;
}

std::string Shown(const TypedValue& value, bool hexadecimal) {
    const TypeKind kind = KindOf(value.Type());
    // The quotes keep an empty string visible; the hexadecimal flag has no effect on strings.
    if (kind == TypeKind::VisibleString || kind == TypeKind::UnicodeString) return std::string(1, '"').append(value.Text()).append(1, '"');
    return value.Text(hexadecimal);
}

std::optional<uint64_t> AsUnsigned(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > 8) return std::nullopt;
    uint64_t number = 0;
    // Goes from the last byte to the first, since the first is the least significant: F4 01 gives
    // 0x01, then 0x01 << 8 | 0xF4 = 500. Testing before the decrement lets the unsigned counter
    // stop at 0.
    for (size_t i = bytes.size(); i-- > 0;) number = number << 8 | bytes[i];
    return number;
}

nlohmann::ordered_json ToJson(const JsonScalar& scalar) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, scalar);
}

}  // namespace

std::string ReadText(const ObjectTarget& target, const ObjectReading& reading) {
    if (reading.value)
        return Head(target) + " " + NameOf(reading.value->Type()) + ": " + Shown(*reading.value, target.hexadecimal) +
               "\n";
    std::string text = Head(target) + ": " + ByteCount(reading.bytes.size());
    if (!reading.bytes.empty()) text.append(1, ' ').append(HexBytes(reading.bytes, " "));
    if (const std::optional<uint64_t> number = AsUnsigned(reading.bytes))
        text += ", as an unsigned number " + std::to_string(*number);
    return text + "\n";
}

std::string WrittenText(const ObjectTarget& target, const TypedValue& value, const ObjectWriting& writing) {
    // readBack decides first; the command flag matters only for a value that was not read back.
    const char* how = writing.readBack  ? ", written and read back\n"
                      : writing.command ? ", written (a command: not read back)\n"
                                        : ", written (write-only: not read back)\n";
    return Head(target) + " " + NameOf(value.Type()) + ": " + Shown(value, target.hexadecimal) + how;
}

std::string ObjectJson(const ObjectTarget& target, const std::vector<uint8_t>& bytes,
                       const std::optional<TypedValue>& value, bool withName) {
    nlohmann::ordered_json document;
    document["node"] = target.node;
    document["index"] = target.address.index;
    document["sub"] = target.address.sub;
    // Without a file the key is absent; with a file that gives no name it is null, so a consumer
    // can tell the two apart.
    if (withName) document["name"] = target.name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(target.name);
    if (value) {
        document["type"] = NameOf(value->Type());
        document["value"] = ToJson(value->Json());
        document["size"] = value->Size();
    } else {
        document["type"] = nullptr;
        document["value"] = HexBytes(bytes);
        document["size"] = bytes.size();
        if (const std::optional<uint64_t> number = AsUnsigned(bytes)) document["unsigned"] = *number;
    }
    return JsonText(document);
}

}  // namespace cli
