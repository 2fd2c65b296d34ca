// A program test run once on the simulated bus, whose devices start fresh in every process, and
// once over socketcand, whose devices keep what earlier runs gave them and whose frames are seen.
// A suite derives from OnEitherBus and is instantiated with:
//   INSTANTIATE_TEST_SUITE_P(Bus, TheSuite, EitherBus(), BusName);
#pragma once

#include <ostream>
#include <string>

#include "CliProgramFixture.h"
#include "support/GatewayServer.h"

struct Bus {
    const char* name;
    bool socketcand;
};

inline void PrintTo(const Bus& bus, std::ostream* out) { *out << bus.name; }

class OnEitherBus : public CliProgramTest, public ::testing::WithParamInterface<Bus> {
protected:
    // HALBRIK_SLOT0 for this run's bus.
    std::string Setting() const { return Watched() ? server.Setting() : kSimulated; }
    // True over socketcand: the frames sent and the devices' state can be checked.
    bool Watched() const { return GetParam().socketcand; }

    GatewayServer server;
};

inline auto EitherBus() { return ::testing::Values(Bus{"simulated", false}, Bus{"socketcand", true}); }

inline std::string BusName(const ::testing::TestParamInfo<Bus>& bus) { return bus.param.name; }
