// What the simulated devices store outlives the library's run, as a real device's does: "save"
// keeps it in the node's file, the next run's bus takes it back, "load" forgets it. A file that
// is not readable or not the device's own is passed over with a warning, the device at its
// defaults. The fixture's state folder stands for the user's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HalbrikFixture.h"
#include "HalbrikRecords.h"
#include "sim/StoredImage.h"

namespace {

constexpr uint8_t kFlag = 1;
constexpr uint32_t kSave = 0x65766173;
constexpr uint32_t kLoad = 0x64616F6C;

class StoredConfiguration : public HalbrikFixture {
protected:
    StoredConfiguration() { Start(); }
    static void Start() { ASSERT_EQ(InitMaster(0, 0, 0, kFlag), HALBRIK_OK); }
    // A new run of the library: a new process would find the same files.
    static void NewRun() {
        halbrik::ResetSimulation();
        Start();
    }

    static uint16_t Write(uint8_t node, uint16_t index, uint8_t sub, uint32_t value, uint8_t size) {
        uint32_t abortCode = 0;
        return HalbrikWriteObject(0, node, index, sub, value, size, &abortCode, kFlag);
    }
    static uint32_t Read(uint8_t node, uint16_t index, uint8_t sub) {
        uint32_t value = 0xDEADBEEF, abortCode = 0;
        EXPECT_EQ(HalbrikReadObject(0, node, index, sub, &value, &abortCode, kFlag), HALBRIK_OK);
        return value;
    }
    static uint16_t WriteText(uint8_t node, uint16_t index, const std::string& text) {
        uint32_t abortCode = 0;
        return HalbrikDownload(0, node, index, 0, reinterpret_cast<const uint8_t*>(text.data()),
                               static_cast<uint32_t>(text.size()), &abortCode, kFlag);
    }
    static std::string ReadText(uint8_t node, uint16_t index) {
        char buffer[64];
        uint32_t size = 0, abortCode = 0;
        EXPECT_EQ(HalbrikUpload(0, node, index, 0, reinterpret_cast<uint8_t*>(buffer), sizeof buffer, &size,
                                &abortCode, kFlag),
                  HALBRIK_OK);
        return std::string(buffer, size);
    }
    static void Reset(uint8_t node) {
        ASSERT_EQ(HalbrikNmt(0, node, HALBRIK_NMT_RESET_NODE, kFlag), HALBRIK_OK);
        Read(node, 0x1000, 0);  // lets the reset pass the wire first
    }
    // Node 1 configured: heartbeat, a PDO's event timer, the location name.
    static void Configure() {
        ASSERT_EQ(Write(1, 0x1017, 0, 1000, 2), HALBRIK_OK);
        ASSERT_EQ(Write(1, 0x1800, 5, 250, 2), HALBRIK_OK);
        ASSERT_EQ(WriteText(1, 0x2103, "cabinet 4, left rail"), HALBRIK_OK);
    }
    static void ExpectConfigured(bool configured) {
        EXPECT_EQ(Read(1, 0x1017, 0), configured ? 1000u : 0u);
        EXPECT_EQ(Read(1, 0x1800, 5), configured ? 250u : 0u);
        EXPECT_EQ(ReadText(1, 0x2103), configured ? "cabinet 4, left rail" : "not yet named");
    }
    void WriteStoredFile(const std::string& text) const {
        std::filesystem::create_directories(StoredFile(1).parent_path());
        std::ofstream(StoredFile(1), std::ios::binary) << text;
    }
};

TEST_F(StoredConfiguration, WhatANodeSavedIsThereInTheNextRunAndWhatItDidNotIsNot) {
    Configure();
    NewRun();
    ExpectConfigured(false);  // never saved
    EXPECT_FALSE(std::filesystem::exists(StoredFile(1)));

    Configure();
    ASSERT_EQ(Write(1, 0x1010, 1, kSave, 4), HALBRIK_OK);
    ASSERT_TRUE(std::filesystem::is_regular_file(StoredFile(1)));
    ASSERT_EQ(Write(1, 0x1017, 0, 7, 2), HALBRIK_OK);  // after the save: lost with the power
    NewRun();
    ExpectConfigured(true);
    // Other nodes and other slots kept nothing.
    EXPECT_EQ(Read(2, 0x1017, 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(StoredFile(2)));
    EXPECT_FALSE(std::filesystem::exists(StoredFile(1, 1)));
}

TEST_F(StoredConfiguration, LoadRestoresTheDefaultsAtTheNextResetAndForgetsTheFile) {
    Configure();
    ASSERT_EQ(Write(1, 0x1010, 1, kSave, 4), HALBRIK_OK);
    EXPECT_EQ(Read(1, 0x1011, 0), 1u);
    EXPECT_EQ(Write(1, 0x1011, 1, kSave, 4), HALBRIK_DEVICE_REFUSED);  // not the signature
    ASSERT_EQ(Write(1, 0x1011, 1, kLoad, 4), HALBRIK_OK);
    EXPECT_FALSE(std::filesystem::exists(StoredFile(1)));
    ExpectConfigured(true);  // until the reset
    Reset(1);
    ExpectConfigured(false);
    NewRun();
    ExpectConfigured(false);
}

TEST_F(StoredConfiguration, AFileThatIsNotTheDevicesOwnIsPassedOverWithAWarning) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not a line of the form", "1017.0=E803\nheartbeat 1000\n"},
        {"an odd number of hex digits", "1017.0=E80\n"},
        {"a sub-index named twice", "1017.0=E803\n1017.0=0100\n"},
        {"a sub-index above 255", "1017.256=E803\n"},
        {"a value of the wrong size", "1017.0=E80300\n"},
        {"an object the device lacks", "2FFF.0=01\n"},
        {"a read-only object", "2105.0=01000000\n"},
        {"a 29-bit EMCY COB-ID", "1014.0=81000020\n"},
        {"a PDO the device lacks", "1808.1=88010000\n"},
        {"a restricted COB-ID", "1800.1=01070000\n"},
        {"an object no PDO can map", "1A00.0=01\n1A00.1=08012F00\n"},
        {"more entries than are written", "1A00.0=03\n1A00.3=00000000\n"},
        {"a string too long", "2103.0=" + std::string(66, '4') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good line first: a bad file is taken not at all.
        WriteStoredFile("# a comment\r\n1800.5=FA00\r\n" + c.text);
        testing::internal::CaptureStderr();
        NewRun();
        EXPECT_EQ(Read(1, 0x1800, 5), 0u);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find(StoredFile(1).filename().string()), std::string::npos) << warning;
        EXPECT_NE(warning.find("defaults"), std::string::npos) << warning;
    }

    // The same good line alone is taken.
    WriteStoredFile("# a comment\r\n1800.5=FA00\r\n");
    testing::internal::CaptureStderr();
    NewRun();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Read(1, 0x1800, 5), 250u);
}

TEST_F(StoredConfiguration, AFileThatCannotBeReadIsPassedOverAndSavingDoesNotReplaceAFolder) {
    // A folder where the file would be, then a file over 64 KiB.
    std::filesystem::create_directories(StoredFile(1));
    testing::internal::CaptureStderr();
    NewRun();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    EXPECT_EQ(Read(1, 0x1017, 0), 0u);
    testing::internal::CaptureStderr();
    ASSERT_EQ(Write(1, 0x1010, 1, kSave, 4), HALBRIK_OK);  // kept in the device, not in the file
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not keep"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(StoredFile(1)));

    std::filesystem::remove(StoredFile(1));
    std::string big;
    while (big.size() <= 64 * 1024) big += "# padding to make the file too long to be read back\n";
    WriteStoredFile(big + "1017.0=E803\n");
    testing::internal::CaptureStderr();
    NewRun();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("64 KiB"), std::string::npos);
    EXPECT_EQ(Read(1, 0x1017, 0), 0u);
}

#ifndef _WIN32
TEST_F(StoredConfiguration, ALinkInTheFilesPlaceIsPassedOverAsSavingAndLoadLeaveIt) {
    // Saving cannot replace a link, nor "load" remove it: were it read, what it leads to would
    // come back in every run whatever the device was told.
    const std::filesystem::path elsewhere = StoredFile(1).parent_path() / "elsewhere.txt";
    std::filesystem::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere, std::ios::binary) << "1800.5=FA00\n";
    std::filesystem::create_symlink(elsewhere, StoredFile(1));
    testing::internal::CaptureStderr();
    NewRun();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    EXPECT_EQ(Read(1, 0x1800, 5), 0u);
    testing::internal::CaptureStderr();
    ASSERT_EQ(Write(1, 0x1011, 1, kLoad, 4), HALBRIK_OK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not remove"), std::string::npos);
    NewRun();
    EXPECT_EQ(Read(1, 0x1800, 5), 0u);
    EXPECT_TRUE(std::filesystem::is_symlink(StoredFile(1)));
}
#endif

TEST(StoredImage, FormatsWhatItParses) {
    const halbrik::StoredEntries entries = {
        {{0x1017, 0}, {0xE8, 0x03}}, {{0x2103, 0}, {}}, {{0x1A00, 64}, {1, 2, 3, 4}}};
    const std::string text = halbrik::FormatStored(entries);
    EXPECT_NE(text.find("1017.0=E803\n"), std::string::npos);
    EXPECT_NE(text.find("2103.0=\n"), std::string::npos);
    EXPECT_NE(text.find("1A00.64=01020304\n"), std::string::npos);
    EXPECT_EQ(halbrik::ParseStored(text), entries);
    EXPECT_EQ(halbrik::ParseStored("1017.0=e803"), (halbrik::StoredEntries{{{0x1017, 0}, {0xE8, 0x03}}}));
    for (const char* bad : {"1017=E803", "101.0=00", "1017.0E803", "1017.=00", "1017.1234=00", "G017.0=00",
                            "1017.0=0G", "1017.-1=00", " 1017.0=00"})
        EXPECT_FALSE(halbrik::ParseStored(bad)) << bad;
    EXPECT_FALSE(halbrik::ParseStored("2103.0=" + std::string(2 * 65, '0')));
}

}  // namespace
