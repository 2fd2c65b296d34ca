// The master's operations against an object dictionary a case lays out entry by entry: records
// shaped as real devices have them, which the simulated devices do not show.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "Halbrik.h"
#include "master/MasterModule.h"
#include "sdo/SdoAbort.h"

namespace {

using halbrik::MasterModule;
using halbrik::PdoDetail;
using halbrik::PdoType;
using halbrik::sdo::AccessResult;
using halbrik::sdo::Outcome;

// A node's dictionary; an entry it does not hold is refused as an SDO server refuses it.
class Dictionary final : public halbrik::sdo::IObjectAccess {
public:
    std::map<std::pair<uint16_t, uint8_t>, uint32_t> entries;

    void SetTimeout(uint8_t, std::chrono::milliseconds) override {}
    AccessResult Read(uint8_t, uint16_t index, uint8_t subIndex, uint32_t& value) override {
        const auto found = entries.find({index, subIndex});
        if (found == entries.end()) return Missing(index);
        value = found->second;
        return {};
    }
    AccessResult Write(uint8_t, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t) override {
        const auto found = entries.find({index, subIndex});
        if (found == entries.end()) return Missing(index);
        found->second = value;
        return {};
    }
    // These operations move values of 1 to 4 bytes only.
    AccessResult Upload(uint8_t, uint16_t, uint8_t, std::vector<uint8_t>&, size_t) override {
        return {Outcome::Aborted, halbrik::sdo::kGeneralError};
    }
    AccessResult Download(uint8_t, uint16_t, uint8_t, std::span<const uint8_t>) override {
        return {Outcome::Aborted, halbrik::sdo::kGeneralError};
    }

private:
    AccessResult Missing(uint16_t index) const {
        const bool objectThere = entries.lower_bound({index, 0}) != entries.upper_bound({index, 0xFF});
        return {Outcome::Aborted, objectThere ? halbrik::sdo::kNoSubIndex : halbrik::sdo::kNoObject};
    }
};

constexpr uint8_t kNode = 5;

class MasterModuleTest : public ::testing::Test {
protected:
    void Start() {
        master.Start(device, 0);
        ASSERT_EQ(master.AddNode(kNode, 1, 15, 200), HALBRIK_OK);
    }

    Dictionary device;
    MasterModule master;
};

// The event timer (sub-index 5) is optional in a communication record; an RxPDO record often ends
// at the transmission type. Such a PDO still has its detail, with the timer not in use.
TEST_F(MasterModuleTest, PdoInfoOfRecordsWithAndWithoutAnEventTimer) {
    device.entries = {{{0x1000, 0}, 0x000F0191},
                      {{0x1400, 0}, 2},          {{0x1400, 1}, 0x205},      {{0x1400, 2}, 0xFF},
                      {{0x1600, 0}, 1},          {{0x1600, 1}, 0x62000108},
                      {{0x1800, 0}, 5},          {{0x1800, 1}, 0x40000185}, {{0x1800, 2}, 0xFE},
                      {{0x1800, 5}, 250},        {{0x1A00, 0}, 2},          {{0x1A00, 1}, 0x60000108},
                      {{0x1A00, 2}, 0x60000208}};
    Start();
    struct Case {
        uint16_t cobId;
        PdoType type;
        uint8_t txType;
        uint16_t eventTimer;
        uint8_t entries;
    };
    for (const Case c : {Case{0x205, PdoType::Rx, 0xFF, 0, 1}, Case{0x185, PdoType::Tx, 0xFE, 250, 2}}) {
        SCOPED_TRACE(c.cobId);
        PdoDetail detail;
        ASSERT_EQ(master.PdoInfo(c.cobId, detail), HALBRIK_OK);
        EXPECT_EQ(detail.type, c.type);
        EXPECT_EQ(detail.transmissionType, c.txType);
        EXPECT_EQ(detail.eventTimer, c.eventTimer);
        EXPECT_EQ(detail.entries, c.entries);
    }
    // A timer the record lacks cannot be set either; the device's refusal says so.
    EXPECT_EQ(master.SetEventTimer(0x205, 100), HALBRIK_DEVICE_REFUSED);
}

}  // namespace
