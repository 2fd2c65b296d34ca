/*
 * Reads one PDO sub-index from its keys in the size CiA 301 gives it, and words the sub-indices
 * and numbers in messages. A written value is preferred to the count that compact storage implies.
 * What concerns one sub-index alone is checked here; the sum of bits and the missing entries need
 * the whole record and are left to CheckedMapping.
 */
#include "cli/dcf/PdoSubValue.h"


#include <variant>

#include "cli/base/Hex.h"
#include "cli/dcf/LineError.h"
#include "cli/dcf/ValueForms.h"

namespace cli::dcf {

std::string SubIndexText(uint16_t index, uint16_t sub) { return Hex(index, {4}) + " sub-index " + std::to_string(sub); }

std::string HexText(int64_t number) { return Hex(static_cast<uint64_t>(number), {8}); }

std::optional<SubValue> ReadSubValue(uint16_t index, uint16_t sub, PdoRecordKind kind, const SubIndexSource& source) {
    if (!source.value && !source.implied) return std::nullopt;
    const int line = source.value ? source.value->line : source.impliedLine;
    const std::string where = SubIndexText(index, sub);
    // Tested before the size is looked up, since the table gives a size of 4 bytes even past the
    // record's end. A sub-index without a value has already returned and is not blamed.
    if (sub > LastSubIndexOf(kind))
        throw LineError{line, where + ": a PDO " +
                                  (kind == PdoRecordKind::Mapping ? "mapping record ends at sub-index 64"
                                                                  : "communication record ends at sub-index 6")};
    // Reserved: whatever the file gives it is never written.
    if (kind == PdoRecordKind::Communication && sub == kReservedCommunicationSub) return std::nullopt;
    SubValue result;
    result.line = line;
    // The implied count is sub-index 0's, an UNSIGNED8, hence 1 byte and no node ID.
    if (!source.value) {
        result.value = Value{static_cast<int64_t>(*source.implied), false};
        result.size = 1;
        return result;
    }

    // CiA 301 gives the sub-index its type: a DataType must be an integer type, but does not widen it.
    const IntegerType type{StandardSizeOf(kind, sub), false};
    // The DataType is checked and then not used: UNSIGNED32 on communication sub-index 2 passes,
    // yet its value must still fit 1 byte.
    if (source.dataType && !source.dataType->value.empty()) {
        const std::optional<uint64_t> number = ReadNumber(source.dataType->value);
        if (!number || !IntegerTypeOf(*number))
            throw LineError{source.dataType->line,
                            where + ": " + source.dataType->Quoted() + " is not an integer type of 1, 2 or 4 bytes"};
    }
    result.size = type.size;
    const std::variant<Value, std::string> read = ReadValue(source.value->value, type);
    if (const std::string* message = std::get_if<std::string>(&read))
        throw LineError{line, where + ": " + source.value->spelled + " " + *message};
    result.value = std::get<Value>(read);
    if (kind == PdoRecordKind::Mapping && result.value->plusNodeId)
        throw LineError{line, where + ": a mapping value cannot depend on $NODEID"};
    return result;
}

}  // namespace cli::dcf
