// The three forms of a slot's bus setting, and the malformed ones that must not pass for them.
#include <gtest/gtest.h>

#include <ostream>

#include "config/BusSetting.h"

using halbrik::config::BusSetting;
using halbrik::config::ParseBusSetting;
using Kind = BusSetting::Kind;

namespace {

// The setting's parts are given in the order kind, interface or channel, host, port; {} stands for
// the simulated bus. The unnamed namespace keeps this type apart from one of the same name in
// another test source.
struct Accepted {
    const char* text;
    BusSetting setting;
};
// googletest finds this through the argument's namespace, so it has to stay beside Accepted;
// without it a failure would print the raw bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.text; }

class BusSettingAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(BusSettingAccepted, ParsesToItsParts) {
    const auto parsed = ParseBusSetting(GetParam().text);
    // Has to be an ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, GetParam().setting);
}

// Blanks around the text are dropped. Without a port the setting gets 29536, and the socketcan
// form carries that value too, with no host. An IPv6 host keeps its brackets, which separate its
// colons from the one before the port. The 15-character name and port 65535 are the largest
// accepted; their neighbours, 16 characters and 65536, are in the rejected list.
INSTANTIATE_TEST_SUITE_P(
    Config, BusSettingAccepted,
    ::testing::Values(Accepted{"sim", {}}, Accepted{"  sim\t", {}},
                      Accepted{"socketcan:can0", {Kind::SocketCan, "can0", "", 29536}},
                      Accepted{"socketcan:fifteen_chars_0", {Kind::SocketCan, "fifteen_chars_0", "", 29536}},
                      Accepted{"socketcand://gateway/can0", {Kind::Socketcand, "can0", "gateway", 29536}},
                      Accepted{"socketcand://10.0.0.5:3000/vcan1", {Kind::Socketcand, "vcan1", "10.0.0.5", 3000}},
                      Accepted{"socketcand://gw.lab.example:65535/can2", {Kind::Socketcand, "can2", "gw.lab.example", 65535}},
                      Accepted{"socketcand://[::1]:29537/can0", {Kind::Socketcand, "can0", "[::1]", 29537}},
                      Accepted{"socketcand://[fe80::1]/can0", {Kind::Socketcand, "can0", "[fe80::1]", 29536}},
                      Accepted{"socketcand://gw/Bus_7-a.b", {Kind::Socketcand, "Bus_7-a.b", "gw", 29536}}));

class BusSettingRejected : public ::testing::TestWithParam<const char*> {};

// Only the absence of a result is checked, so a new row needs a single defect; with two, it would
// still pass if one of the checks were lost.
TEST_P(BusSettingRejected, DoesNotParse) { EXPECT_FALSE(ParseBusSetting(GetParam()).has_value()); }

// The last text holds a backslash followed by the letter n, not a line break.
INSTANTIATE_TEST_SUITE_P(
    Config, BusSettingRejected,
    ::testing::Values("", "SIM", "sim0", "sim x", "simulated",
                      // SocketCAN: the name must be one the kernel allows, at most IFNAMSIZ - 1 long.
                      "socketcan", "socketcan:", "socketcan:sixteen_chars_01", "socketcan:can/0", "socketcan:ca n0",
                      "socketcan:can0:", "socketcan:..", "socketcan://can0", "socketcan:can0 junk",
                      // socketcand: a host, a port in range, one channel and nothing after it.
                      "socketcand://", "socketcand://gateway", "socketcand://gateway/", "socketcand:///can0",
                      "socketcand://gateway:/can0", "socketcand://gateway:0/can0", "socketcand://gateway:65536/can0",
                      "socketcand://gateway:12a/can0", "socketcand://gateway:+1/can0", "socketcand://gateway:1:2/can0",
                      "socketcand://gateway/can0/extra", "socketcand://gateway/can0 x", "socketcand://gate way/can0",
                      "socketcand://[::1/can0", "socketcand://gateway/sixteen_chars_01", "socketcand:gateway/can0",
                      "socketcand//gateway/can0",
                      // A channel is letters, digits, _, - and . only: nothing that ends or adds a command.
                      "socketcand://h/x><echo", "socketcand://h/can0>", "socketcand://h/<can0", "socketcand://h/a\"b",
                      "socketcand://h/can@0", "socketcand://h/can0!", "socketcand://h/can0;", "socketcand://h/ca\\n0"));

// The slot number appears only in the simulated name, where no interface exists to tell slots
// apart; the host and port are left out.
TEST(BusSettingLogName, IsTheInterfaceTheChannelOrTheSimulatedSlot) {
    // The results are dereferenced unchecked, so the texts used here must be ones the parser
    // accepts.
    EXPECT_EQ(ParseBusSetting("sim")->LogName(3), "sim3");
    EXPECT_EQ(ParseBusSetting("socketcan:can1")->LogName(3), "can1");
    EXPECT_EQ(ParseBusSetting("socketcand://gateway:9/vcan2")->LogName(3), "vcan2");
}

}  // namespace
