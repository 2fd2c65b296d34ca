// CiA 301's data types that a sub-index may have: their codes (the DataType of device files),
// names, sizes, and the short names that engineers type on a command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

enum class DataType : uint16_t {
    Boolean = 0x0001,
    Integer8 = 0x0002,
    Integer16 = 0x0003,
    Integer32 = 0x0004,
    Unsigned8 = 0x0005,
    Unsigned16 = 0x0006,
    Unsigned32 = 0x0007,
    Real32 = 0x0008,
    VisibleString = 0x0009,
    OctetString = 0x000A,
    UnicodeString = 0x000B,
    Domain = 0x000F,
    Integer24 = 0x0010,
    Real64 = 0x0011,
    Integer40 = 0x0012,
    Integer48 = 0x0013,
    Integer56 = 0x0014,
    Integer64 = 0x0015,
    Unsigned24 = 0x0016,
    Unsigned40 = 0x0018,
    Unsigned48 = 0x0019,
    Unsigned56 = 0x001A,
    Unsigned64 = 0x001B,
};

enum class TypeKind : uint8_t { Boolean, Signed, Unsigned, Real, VisibleString, OctetString, UnicodeString, Domain };

struct DataTypeInfo {
    DataType type;
    TypeKind kind;
    uint8_t size;      // bytes; 0 for the strings and DOMAIN, whose size is the value's
    const char* name;  // "UNSIGNED16"
};

// None for a code this program does not know (TIME_OF_DAY, the structures, a maker's own).
std::optional<DataType> DataTypeOf(uint64_t code);
const DataTypeInfo& InfoOf(DataType type);
inline TypeKind KindOf(DataType type) { return InfoOf(type).kind; }
inline uint8_t SizeOf(DataType type) { return InfoOf(type).size; }
inline const char* NameOf(DataType type) { return InfoOf(type).name; }
inline bool IsInteger(DataType type) {
    return KindOf(type) == TypeKind::Signed || KindOf(type) == TypeKind::Unsigned;
}

// A type as a command line names it: `b`, `i8` to `i64`, `u8` to `u64`, `x8` to `x64` (unsigned,
// shown in hexadecimal), `r32`, `r64`, `vs`, `os`, `us`, `d`.
struct ShortType {
    DataType type;
    bool hexadecimal = false;
};
std::optional<ShortType> ShortTypeOf(std::string_view name);
// "b, i8, i16, ..." for messages.
std::string_view ShortTypeNames();

}  // namespace cli
