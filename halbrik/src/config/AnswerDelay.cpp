/*
 * Turns the delay's text into milliseconds by hand, so that a sign, blank or unit is refused, not
 * skipped.
 */
#include "config/AnswerDelay.h"

#include "Halbrik.h"

namespace halbrik::config {
namespace {

constexpr unsigned kMostDelayMs = 10'000;

}  // namespace

AnswerDelay FindAnswerDelay(const ConfigEnvironment& environment) {
    const std::optional<std::string> text = environment.variable("ORVANDEL_SIM_ANSWER_DELAY_MS");
    if (!text) return {};
    // Five characters suffice for 10000 and keep the sum below far from overflow; 00250 passes as
    // 250.
    if (text->empty() || text->size() > 5) return {HALBRIK_BAD_BUS_SETTING, {}};
    unsigned ms = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') return {HALBRIK_BAD_BUS_SETTING, {}};
        ms = ms * 10 + static_cast<unsigned>(c - '0');
    }
    if (ms > kMostDelayMs) return {HALBRIK_BAD_BUS_SETTING, {}};
    return {HALBRIK_OK, std::chrono::milliseconds(ms)};
}

}  // namespace halbrik::config
