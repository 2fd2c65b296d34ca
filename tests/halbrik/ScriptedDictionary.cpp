/*
 * Answers a master's object accesses from two maps in memory, whichever node is named. Read and
 * Write first count or log the access, then offer it to the rule, and only then look for the
 * entry, so refused accesses leave a trace too. Upload and Download try `values` first and
 * otherwise pass through Read and Write, which keeps one rule, one log and one counter for both
 * kinds. RefuseWrite builds a rule that fails one chosen write.
 */
#include "ScriptedDictionary.h"

#include <cstdio>
#include <memory>
#include <string>

#include "sdo/SdoAbort.h"

using halbrik::sdo::AccessResult;
using halbrik::sdo::Outcome;

AccessResult ScriptedDictionary::Missing(uint16_t index) const {
    // The bounds span each sub-index of the object. With only 1800.1 and 1800.2 held, 1800.5 is a
    // missing sub-index, while 1801.0 is a missing object.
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

AccessResult ScriptedDictionary::Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data,
                                        size_t maxSize) {
    data.clear();
    if (const auto found = values.find({index, subIndex}); found != values.end()) {
        ++reads;
        if (rule)
            if (const auto answer = rule({false, index, subIndex, 0})) return *answer;
        if (found->second.size() > maxSize) return {Outcome::ProtocolError, halbrik::sdo::kLengthTooHigh};
        data = found->second;
        return {};
    }
    uint32_t value = 0;
    // Read does the counting and asks the rule, so neither is repeated here.
    if (AccessResult r = Read(node, index, subIndex, value); !r.Ok()) return r;
    // Low byte first: 0x80000185 becomes 85 01 00 80.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    if (data.size() > maxSize) return {Outcome::ProtocolError, halbrik::sdo::kLengthTooHigh};
    return {};
}

AccessResult ScriptedDictionary::Download(uint8_t node, uint16_t index, uint8_t subIndex,
                                          std::span<const uint8_t> data) {
    if (const auto found = values.find({index, subIndex}); found != values.end()) {
        std::string text;
        char hex[4];
        for (uint8_t byte : data) {
            std::snprintf(hex, sizeof hex, "%02X", unsigned{byte});
            text += hex;
        }
        char head[16];
        std::snprintf(head, sizeof head, "%04X.%u=", unsigned{index}, unsigned{subIndex});
        writes.push_back(head + text);
        if (rule)
            if (const auto answer = rule({true, index, subIndex, 0})) return *answer;
        found->second.assign(data.begin(), data.end());
        return {};
    }
    // Four bytes fill the 32-bit value, with 24 as the largest shift below; shorter data leaves
    // the upper bytes zero, so 85 01 becomes 0x185.
    if (data.size() > 4) return {Outcome::Aborted, halbrik::sdo::kLengthTooHigh};
    uint32_t value = 0;
    for (size_t i = 0; i < data.size(); ++i) value |= uint32_t{data[i]} << (8 * i);
    return Write(node, index, subIndex, value, static_cast<uint8_t>(data.size()));
}

ScriptedDictionary::Rule RefuseWrite(uint16_t index, uint8_t subIndex, uint32_t abortCode, int n) {
    auto seen = std::make_shared<int>(0);
    return [=](const ScriptedDictionary::Access& a) -> std::optional<AccessResult> {
        // The count goes up only for a matching write, as the earlier tests short-circuit. With n
        // = 2 the first match passes, the second is refused and the third passes again.
        if (!a.write || a.index != index || a.subIndex != subIndex || ++*seen != n) return std::nullopt;
        if (abortCode == 0) return AccessResult{Outcome::NoAnswer, 0};
        return AccessResult{Outcome::Aborted, abortCode};
    };
}
