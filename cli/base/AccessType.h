// A sub-index's AccessType as device files give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace cli {

// rwr and rww are read-write (mapped to a TxPDO or an RxPDO); const is read-only and never changes.
enum class AccessType : uint8_t { ReadOnly, WriteOnly, ReadWrite, ReadWriteRead, ReadWriteWrite, Constant };

// `ro`, `wo`, `rw`, `rwr`, `rww`, `const`, in any case; none for another text.
inline std::optional<AccessType> AccessTypeOf(std::string_view text) {
    constexpr std::pair<std::string_view, AccessType> kNames[] = {
        {"ro", AccessType::ReadOnly},       {"wo", AccessType::WriteOnly},
        {"rw", AccessType::ReadWrite},      {"rwr", AccessType::ReadWriteRead},
        {"rww", AccessType::ReadWriteWrite}, {"const", AccessType::Constant}};
    for (const auto& [name, access] : kNames) {
        if (name.size() != text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = (text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i]) == name[i];
        if (same) return access;
    }
    return std::nullopt;
}

inline std::string_view AccessTypeName(AccessType access) {
    constexpr std::string_view kNames[] = {"ro", "wo", "rw", "rwr", "rww", "const"};
    return kNames[static_cast<uint8_t>(access)];
}

inline bool IsWritable(AccessType access) { return access != AccessType::ReadOnly && access != AccessType::Constant; }
inline bool IsReadable(AccessType access) { return access != AccessType::WriteOnly; }

}  // namespace cli
