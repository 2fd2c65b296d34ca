#include "ScriptedDictionary.h"

#include <cstdio>
#include <memory>

#include "sdo/SdoAbort.h"

using halbrik::sdo::AccessResult;
using halbrik::sdo::Outcome;

AccessResult ScriptedDictionary::Missing(uint16_t index) const {
    const bool objectThere = entries.lower_bound({index, 0}) != entries.upper_bound({index, 0xFF});
    return {Outcome::Aborted, objectThere ? halbrik::sdo::kNoSubIndex : halbrik::sdo::kNoObject};
}

AccessResult ScriptedDictionary::Read(uint8_t, uint16_t index, uint8_t subIndex, uint32_t& value) {
    ++reads;
    if (rule)
        if (const auto answer = rule({false, index, subIndex, 0})) return *answer;
    const auto found = entries.find({index, subIndex});
    if (found == entries.end()) return Missing(index);
    value = found->second;
    return {};
}

AccessResult ScriptedDictionary::Write(uint8_t, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X.%u=%X", unsigned{index}, unsigned{subIndex}, unsigned{value});
    writes.emplace_back(text);
    if (rule)
        if (const auto answer = rule({true, index, subIndex, value})) return *answer;
    const auto found = entries.find({index, subIndex});
    if (found == entries.end()) return Missing(index);
    found->second = value;
    return {};
}

ScriptedDictionary::Rule RefuseWrite(uint16_t index, uint8_t subIndex, uint32_t abortCode, int n) {
    auto seen = std::make_shared<int>(0);
    return [=](const ScriptedDictionary::Access& a) -> std::optional<AccessResult> {
        if (!a.write || a.index != index || a.subIndex != subIndex || ++*seen != n) return std::nullopt;
        if (abortCode == 0) return AccessResult{Outcome::NoAnswer, 0};
        return AccessResult{Outcome::Aborted, abortCode};
    };
}
