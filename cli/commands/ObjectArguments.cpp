/*
 * Turns the text arguments of read and write into a typed target and value, or into a message when
 * one does not fit. TargetOf comes first: it parses the address and takes the type from --type or
 * else from the EDS. ValueOf relies on that type, so it needs a target made with `needType` true.
 */
#include "cli/commands/ObjectArguments.h"

#include <optional>

#include "cli/base/Hex.h"
#include "cli/dcf/DeviceFile.h"

namespace cli {

namespace {

// The prefix does not count towards `maxDigits`. The callers allow 4 and 2 digits, so their casts
// to 16 and 8 bits lose nothing; more than 8 would overflow the number.
std::optional<uint32_t> ReadHex(std::string_view text, size_t maxDigits) {
    // A lone "0x" keeps its prefix and then fails on the x, which is no digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    uint32_t number = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        // Each digit moves the earlier ones up four bits: 1A gives 1, then 16 + 10 = 26.
        number = number << 4 | digit;
    }
    return number;
}

std::string AddressText(ObjectAddress address) {
    return Hex(address.index) + " sub-index " + std::to_string(address.sub);
}

}  // namespace

std::variant<ObjectAddress, std::string> ParseObjectAddress(std::string_view text) {
    const std::string quoted = std::string(1, '"').append(text).append(1, '"');
    const size_t colon = text.find(':');
    // Without a colon, npos makes this the whole text, and the sub-index stays 0. In 1018:2 the
    // index is 1018. An empty part, as in "1018:", is refused, and so is a second colon.
    const std::optional<uint32_t> index = ReadHex(text.substr(0, colon), 4);
    if (!index)
        return "INDEX " + quoted + " is not an index of 1 to 4 hexadecimal digits (1017, 0x1017, 1018:2)";
    ObjectAddress address{static_cast<uint16_t>(*index), 0};
    if (colon != std::string_view::npos) {
        const std::optional<uint32_t> sub = ReadHex(text.substr(colon + 1), 2);
        if (!sub) return "SUB in " + quoted + " is not a sub-index of 1 or 2 hexadecimal digits (00 to FF)";
        address.sub = static_cast<uint8_t>(*sub);
    }
    return address;
}

std::variant<ObjectTarget, std::string> TargetOf(const ObjectOptions& options, bool needType) {
    ObjectTarget target;
    target.node = options.node;
    auto address = ParseObjectAddress(options.address);
    if (const std::string* message = std::get_if<std::string>(&address)) return *message;
    target.address = std::get<ObjectAddress>(address);

    // --type wins over --eds: the file is not opened, so the target gets no name or access from
    // it.
    if (!options.type.empty()) {
        const std::optional<ShortType> type = ShortTypeOf(options.type);
        if (!type)
            return "--type " + options.type + ": not a type; the types are " + std::string(ShortTypeNames());
        target.type = type->type;
        target.hexadecimal = type->hexadecimal;
        return target;
    }
    if (options.eds.empty()) {
        if (needType) return "write needs the value's type: --type T or --eds FILE";
        return target;
    }
    auto read = dcf::ReadDeviceFile(options.eds);
    if (const dcf::FileError* error = std::get_if<dcf::FileError>(&read)) return error->text;
    const dcf::DeviceFile& file = std::get<dcf::DeviceFile>(read);
    const auto found = file.subIndices.find(target.address);
    // For read a missing entry is no error; the target goes back without a type.
    if (found == file.subIndices.end()) {
        if (needType) return options.eds + " has no " + AddressText(target.address) + ", so no type for it; give --type";
        return target;
    }
    const dcf::FileSubIndex& entry = found->second;
    target.name = entry.name;
    target.access = entry.access;
    target.type = entry.dataType;
    // An entry without a usable type still gives read its name and access. Write stops here,
    // citing the DataType line if there is one, else the entry's own.
    if (!target.type && needType) {
        const std::string given = entry.dataTypeKey ? "DataType=" + entry.dataTypeKey->text : "no DataType";
        return options.eds + ":" + std::to_string(entry.dataTypeKey ? entry.dataTypeKey->line : entry.line) + ": " +
               AddressText(target.address) + " has " + given + ", which is not a type this program knows; give --type";
    }
    return target;
}

std::variant<TypedValue, std::string> ValueOf(const ObjectOptions& options, const ObjectTarget& target) {
    // `target.type` must be set. Parsing the text and fitting it to the node can each fail with a
    // message.
    auto given = GivenValue::Parse(*target.type, options.value);
    if (const std::string* message = std::get_if<std::string>(&given)) return "VALUE " + *message;
    auto value = std::get<GivenValue>(given).For(target.node);
    if (const std::string* message = std::get_if<std::string>(&value)) return "VALUE " + *message;
    return std::get<TypedValue>(std::move(value));
}

}  // namespace cli
