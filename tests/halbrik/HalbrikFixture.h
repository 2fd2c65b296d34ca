// The simulated library through its C interface, put back to its start before every test, with
// a state folder of the test's own: what the devices store stays in it and goes with it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Halbrik.h"
#include "Simulation.h"

class HalbrikFixture : public ::testing::Test {
protected:
    HalbrikFixture();
    ~HalbrikFixture() override;

    // Where slot `slot`'s simulated node keeps what it stored.
    std::filesystem::path StoredFile(uint8_t node, uint8_t slot = 0) const;

    const std::filesystem::path stateFolder;

    // Slot 0 running at 10 kbit/s with `node` added.
    static void StartWithNode(uint8_t node) {
        ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
        ASSERT_EQ(AddNode(0, node, 1, 15, 200, 1), HALBRIK_OK);
    }
};

// The listed COB-IDs, or "status N" when the list cannot be read.
std::vector<std::string> RxList(uint8_t node, uint8_t slot = 0);
std::vector<std::string> TxList(uint8_t node, uint8_t slot = 0);

// GetPDOInfo's status, its outputs left unread.
uint16_t InfoStatus(uint32_t cobId, uint8_t slot = 0);

// The slot's simulated bus, where tests count frames, watch the clock and plant faults.
halbrik::can::VirtualBus& SimulatedBus(uint8_t slot = 0);

// "type 255 timer 0 entries 62000108 62000208", or "status N".
std::string Detail(uint32_t cobId, uint8_t slot = 0);

// Every PDO parameter of every device on a slot's bus, for checking that nothing changed.
std::string BusConfiguration(uint8_t slot = 0);
