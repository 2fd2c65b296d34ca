// Slot 0's master on a kernel CAN interface (vcan0 unless KERNEL_CAN_INTERFACE names another) with
// the simulated devices bridged onto it, through the library's C interface.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HalbrikFixture.h"
#include "KernelLinks.h"
#include "VcanDevices.h"
#include "support/TestSystem.h"

class KernelFixture : public HalbrikFixture {
protected:
    KernelFixture() {
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);  // nothing from a user's own configuration
        setenv("HALBRIK_SLOT0", ("socketcan:" + Interface()).c_str(), 1);
    }
    ~KernelFixture() override {
        for (const char* name : {"XDG_CONFIG_HOME", "HALBRIK_SLOT0", "HALBRIK_LOG"}) unsetenv(name);
        std::filesystem::remove_all(folder_);
    }

    static std::string Interface() {
        const char* name = std::getenv("KERNEL_CAN_INTERFACE");
        return name != nullptr && *name != '\0' ? name : "vcan0";
    }
    // Slot 0 at 125 kbit/s with `node` added; the long time-out tells an error that ends a wait
    // from the wait's own end.
    static void StartWithNode(uint8_t node, uint16_t timeoutMs = kLongTimeoutMs) {
        ASSERT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_OK);
        ASSERT_EQ(AddNode(0, node, 1, 1, timeoutMs, 1), HALBRIK_OK);
    }
    static std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    static constexpr uint16_t kLongTimeoutMs = 8000;
    // Well inside the long time-out, even on a loaded single CPU.
    static constexpr std::chrono::milliseconds kAtOnce{kLongTimeoutMs / 2};

    const std::string folder_ = NewTempFolder("kernel").string();

private:
    struct LinkUp {
        explicit LinkUp(const std::string& interface) { EnsureVcan(interface); }
    } link_{Interface()};

protected:
    VcanDevices devices{Interface()};
};
