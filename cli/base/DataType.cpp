#include "cli/base/DataType.h"

#include <iterator>

namespace cli {

namespace {

constexpr DataTypeInfo kTypes[] = {
    {DataType::Boolean, TypeKind::Boolean, 1, "BOOLEAN"},
    {DataType::Integer8, TypeKind::Signed, 1, "INTEGER8"},
    {DataType::Integer16, TypeKind::Signed, 2, "INTEGER16"},
    {DataType::Integer32, TypeKind::Signed, 4, "INTEGER32"},
    {DataType::Unsigned8, TypeKind::Unsigned, 1, "UNSIGNED8"},
    {DataType::Unsigned16, TypeKind::Unsigned, 2, "UNSIGNED16"},
    {DataType::Unsigned32, TypeKind::Unsigned, 4, "UNSIGNED32"},
    {DataType::Real32, TypeKind::Real, 4, "REAL32"},
    {DataType::VisibleString, TypeKind::VisibleString, 0, "VISIBLE_STRING"},
    {DataType::OctetString, TypeKind::OctetString, 0, "OCTET_STRING"},
    {DataType::UnicodeString, TypeKind::UnicodeString, 0, "UNICODE_STRING"},
    {DataType::Domain, TypeKind::Domain, 0, "DOMAIN"},
    {DataType::Integer24, TypeKind::Signed, 3, "INTEGER24"},
    {DataType::Real64, TypeKind::Real, 8, "REAL64"},
    {DataType::Integer40, TypeKind::Signed, 5, "INTEGER40"},
    {DataType::Integer48, TypeKind::Signed, 6, "INTEGER48"},
    {DataType::Integer56, TypeKind::Signed, 7, "INTEGER56"},
    {DataType::Integer64, TypeKind::Signed, 8, "INTEGER64"},
    {DataType::Unsigned24, TypeKind::Unsigned, 3, "UNSIGNED24"},
    {DataType::Unsigned40, TypeKind::Unsigned, 5, "UNSIGNED40"},
    {DataType::Unsigned48, TypeKind::Unsigned, 6, "UNSIGNED48"},
    {DataType::Unsigned56, TypeKind::Unsigned, 7, "UNSIGNED56"},
    {DataType::Unsigned64, TypeKind::Unsigned, 8, "UNSIGNED64"},
};

struct Short {
    const char* name;
    DataType type;
    bool hexadecimal;
};

constexpr Short kShort[] = {
    {"b", DataType::Boolean, false},        {"i8", DataType::Integer8, false},
    {"i16", DataType::Integer16, false},    {"i32", DataType::Integer32, false},
    {"i64", DataType::Integer64, false},    {"u8", DataType::Unsigned8, false},
    {"u16", DataType::Unsigned16, false},   {"u32", DataType::Unsigned32, false},
    {"u64", DataType::Unsigned64, false},   {"x8", DataType::Unsigned8, true},
    {"x16", DataType::Unsigned16, true},    {"x32", DataType::Unsigned32, true},
    {"x64", DataType::Unsigned64, true},    {"r32", DataType::Real32, false},
    {"r64", DataType::Real64, false},       {"vs", DataType::VisibleString, false},
    {"os", DataType::OctetString, false},   {"us", DataType::UnicodeString, false},
    {"d", DataType::Domain, false},
};

}  // namespace

std::optional<DataType> DataTypeOf(uint64_t code) {
    for (const DataTypeInfo& info : kTypes)
        if (static_cast<uint64_t>(info.type) == code) return info.type;
    return std::nullopt;
}

const DataTypeInfo& InfoOf(DataType type) {
    for (const DataTypeInfo& info : kTypes)
        if (info.type == type) return info;
    return kTypes[0];  // not reached: every enumerator is in the table
}

std::optional<ShortType> ShortTypeOf(std::string_view name) {
    for (const Short& s : kShort)
        if (name == s.name) return ShortType{s.type, s.hexadecimal};
    return std::nullopt;
}

std::string_view ShortTypeNames() { return "b, i8, i16, i32, i64, u8, u16, u32, u64, x8, x16, x32, x64, r32, r64, vs, os, us, d"; }

}  // namespace cli
