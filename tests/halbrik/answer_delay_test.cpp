// The simulated devices' answer delay, from the environment: a table of values, and InitMaster
// refusing one that does not parse.
#include <gtest/gtest.h>

#include "HalbrikFixture.h"
#include "config/AnswerDelay.h"
#include "support/TestSystem.h"

namespace {

using std::chrono::milliseconds;

// Not set and set to nothing differ: the first is fine and gives no delay, the second is refused.
// The limit itself is accepted, so 10000 passes and 10001 does not, and a minus sign, a unit or a
// leading space is refused instead of being skipped.
TEST(AnswerDelay, ReadsWholeMillisecondsUpToTenSeconds) {
    const struct {
        const char* text;  // null: not set
        uint16_t status;
        std::optional<milliseconds> delay;
    } cases[] = {
        {nullptr, HALBRIK_OK, std::nullopt},
        {"0", HALBRIK_OK, milliseconds(0)},
        {"2", HALBRIK_OK, milliseconds(2)},
        {"10000", HALBRIK_OK, milliseconds(10000)},
        {"10001", HALBRIK_BAD_BUS_SETTING, std::nullopt},
        {"99999999999", HALBRIK_BAD_BUS_SETTING, std::nullopt},
        {"", HALBRIK_BAD_BUS_SETTING, std::nullopt},
        {"-1", HALBRIK_BAD_BUS_SETTING, std::nullopt},
        {"2ms", HALBRIK_BAD_BUS_SETTING, std::nullopt},
        {" 2", HALBRIK_BAD_BUS_SETTING, std::nullopt},
    };
    for (const auto& c : cases) {
        halbrik::config::ConfigEnvironment environment;
        // The lookup knows one name and reports all others as unset, so the machine's own
        // environment plays no part.
        environment.variable = [&](const std::string& name) -> std::optional<std::string> {
            if (name != "ORVANDEL_SIM_ANSWER_DELAY_MS" || c.text == nullptr) return std::nullopt;
            return std::string(c.text);
        };
        const halbrik::config::AnswerDelay found = halbrik::config::FindAnswerDelay(environment);
        EXPECT_EQ(found.status, c.status) << (c.text ? c.text : "unset");
        EXPECT_EQ(found.delay, c.delay) << (c.text ? c.text : "unset");
    }
}

class AnswerDelayOnTheSimulatedBus : public HalbrikFixture {
protected:
    // Runs even when a failed ASSERT leaves the test early, so the variable cannot reach later
    // tests in the same process.
    ~AnswerDelayOnTheSimulatedBus() override { UnsetVariable("ORVANDEL_SIM_ANSWER_DELAY_MS"); }
};

TEST_F(AnswerDelayOnTheSimulatedBus, ABadValueKeepsTheMasterStoppedAndAGoodOnePacesTheBus) {
    SetVariable("ORVANDEL_SIM_ANSWER_DELAY_MS", "fast");
    EXPECT_EQ(InitMaster(0, 0, 7, 1), HALBRIK_BAD_BUS_SETTING);
    // This status shows that the refused start left no running master behind.
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_NOT_RUNNING);
    SetVariable("ORVANDEL_SIM_ANSWER_DELAY_MS", "1");
    ASSERT_EQ(InitMaster(0, 0, 7, 1), HALBRIK_OK);
    EXPECT_TRUE(SimulatedBus().Paced());
    ASSERT_EQ(AddNode(0, 2, 1, 0, 200, 1), HALBRIK_OK);
    // The listed COB-ID is 0x180 + 2, so the node still answers with the bus paced.
    EXPECT_EQ(TxList(2), (std::vector<std::string>{"182"}));
    ASSERT_EQ(ShutdownMaster(0), HALBRIK_OK);
    // Without the variable, the next run is on the virtual clock again.
    UnsetVariable("ORVANDEL_SIM_ANSWER_DELAY_MS");
    ASSERT_EQ(InitMaster(0, 0, 7, 1), HALBRIK_OK);
    EXPECT_FALSE(SimulatedBus().Paced());
}

}  // namespace
