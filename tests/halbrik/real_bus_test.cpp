// Opening a slot's real bus from its setting: what InitMaster will call for a slot not on `sim`.
#include <gtest/gtest.h>

#include <chrono>

#include "Halbrik.h"
#include "bus/RealBus.h"
#include "config/BusSetting.h"
#include "support/SocketcandTestServer.h"

using halbrik::bus::OpenRealBus;
using halbrik::config::ParseBusSetting;

namespace {

uint16_t Status(const std::string& setting, uint8_t bitRateCode) {
    return OpenRealBus(*ParseBusSetting(setting), bitRateCode).status;
}

TEST(RealBus, OpensSocketcandAtAnyValidRate) {
    SocketcandTestServer server;
    const std::string setting = "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/can0";
    auto opened = OpenRealBus(*ParseBusSetting(setting), 7);
    ASSERT_EQ(opened.status, HALBRIK_OK);
    EXPECT_EQ(opened.transport->Send(halbrik::can::CanFrame{0x601, 0, {}},
                                     opened.transport->Now() + std::chrono::seconds(5)),
              halbrik::can::BusResult::Ok);
    EXPECT_EQ(Status(setting, 8), HALBRIK_BAD_BIT_RATE);
}

TEST(RealBus, RefusesWhatItCannotOpen) {
    EXPECT_EQ(Status("socketcan:nosuchcan0", 3), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(Status("socketcan:nosuchcan0", 8), HALBRIK_BAD_BIT_RATE);
    EXPECT_EQ(Status("socketcand://no-such-host.invalid/can0", 3), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(Status("sim", 3), HALBRIK_BAD_BUS_SETTING);  // the simulated bus is no real one
}

}  // namespace
