// Where a slot's setting is read from, in order, on a temporary user folder and system file of
// the test's own.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "Halbrik.h"
#include "config/SlotSettings.h"
#include "support/TestSystem.h"

namespace fs = std::filesystem;
using halbrik::config::BusSetting;
using halbrik::config::FindSlotSettings;

namespace {

// The user's folder, and where the user's slots.conf is in it.
#if defined(_WIN32)
constexpr const char* kUserFolderVariable = "APPDATA";
constexpr const char* kUserFile = "home/halbrik/slots.conf";
#else
constexpr const char* kUserFolderVariable = "HOME";
constexpr const char* kUserFile = "home/.config/halbrik/slots.conf";
#endif

// Runs the settings look-up against made-up variables and a temporary folder, so the machine's own
// settings play no part. A test changes variables_ or writes files, then asks Bus or Find, which
// look everything up again on each call.
class SlotSettingsTest : public ::testing::Test {
protected:
    SlotSettingsTest() {
        root_ = NewTempFolder("halbrik-config");
        variables_[kUserFolderVariable] = (root_ / "home").string();
        // Reads variables_ at the time of the call, so a test may change it after construction. An
        // unset variable gives nullopt and one set to nothing gives "", a difference the
        // EmptyVariable case rests on.
        environment_.variable = [this](const std::string& name) -> std::optional<std::string> {
            const auto found = variables_.find(name);
            if (found == variables_.end()) return std::nullopt;
            return found->second;
        };
        // Only the path is set here; the file does not exist until a test writes it.
        environment_.systemFile = (root_ / "etc/halbrik/slots.conf").string();
    }
    ~SlotSettingsTest() override { fs::remove_all(root_); }

    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        // Binary mode keeps "\n" and "\r\n" as given on every platform. The temporary stream
        // closes at the end of the statement, so the text is on disk before any look-up.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    halbrik::config::SlotSettings Find(uint8_t slot) { return FindSlotSettings(slot, environment_); }
    // Puts the outcome into one string to compare, such as "socketcand gateway:29536 can1". A
    // failed look-up gives "status N" and its bus is not looked at.
    std::string Bus(uint8_t slot) {
        const auto found = Find(slot);
        if (found.status != HALBRIK_OK) return "status " + std::to_string(found.status);
        switch (found.bus.kind) {
        case BusSetting::Kind::Sim: return "sim";
        case BusSetting::Kind::SocketCan: return "socketcan " + found.bus.interface;
        case BusSetting::Kind::Socketcand:
            return "socketcand " + found.bus.host + ":" + std::to_string(found.bus.port) + " " + found.bus.interface;
        }
        return "?";
    }

    fs::path root_;
    std::map<std::string, std::string> variables_;
    halbrik::config::ConfigEnvironment environment_;
};

TEST_F(SlotSettingsTest, WithNothingSetEverySlotIsSimulatedWithoutALog) {
    for (uint8_t slot = 0; slot < 8; ++slot) EXPECT_EQ(Bus(slot), "sim");
    EXPECT_EQ(Find(0).logPath, "");
}

// Slot 1 is in both places and the variable wins; slot 2 has no variable and still gets the file's
// value. The URL names no port, so 29536 is filled in.
TEST_F(SlotSettingsTest, TheEnvironmentComesBeforeTheFiles) {
    Write(kUserFile, "slot1 = socketcan:can9\nslot2 = socketcan:can2\n");
    variables_["HALBRIK_SLOT1"] = "socketcand://gateway/can1";
    EXPECT_EQ(Bus(1), "socketcand gateway:29536 can1");
    EXPECT_EQ(Bus(2), "socketcan can2");
}

TEST_F(SlotSettingsTest, OnlyTheFirstFileThatExistsIsRead) {
    Write(kUserFile, "slot0 = socketcan:home0\nslot1 = socketcan:home1\n");
    Write("etc/halbrik/slots.conf", "slot0 = socketcan:etc0\nslot2 = socketcan:etc2\n");
    EXPECT_EQ(Bus(0), "socketcan home0");
    EXPECT_EQ(Bus(2), "sim");  // the system's file is not read beside the user's

    // The variable still points at the removed folder. It is the missing file that sends the
    // look-up on to the system's.
    fs::remove_all(root_ / "home");
    EXPECT_EQ(Bus(0), "socketcan etc0");
    EXPECT_EQ(Bus(2), "socketcan etc2");
}

#if defined(_WIN32)
// In turn: empty, relative, rooted but without a drive, and relative to the current folder of
// drive C.
TEST_F(SlotSettingsTest, AUserFolderThatIsNoAbsolutePathIsNotRead) {
    Write("etc/halbrik/slots.conf", "slot0 = socketcan:etc0\n");
    for (const char* folder : {"", "home", "\\", "C:home"}) {
        variables_["APPDATA"] = folder;
        EXPECT_EQ(Bus(0), "socketcan etc0") << folder;
    }
}

TEST(ProcessSettings, TheSystemFileIsUnderProgramData) {
    const auto* before = std::getenv("PROGRAMDATA");
    // Copied because the text getenv points to may change or go away once the variable is set
    // anew.
    const std::string saved = before != nullptr ? before : "";
    SetVariable("PROGRAMDATA", "D:\\Shared");
    EXPECT_EQ(halbrik::config::ConfigEnvironment::Process().systemFile, "D:\\Shared\\halbrik\\slots.conf");
    UnsetVariable("PROGRAMDATA");
    EXPECT_EQ(halbrik::config::ConfigEnvironment::Process().systemFile, "");
    // A variable that was not set before stays unset.
    if (before != nullptr) SetVariable("PROGRAMDATA", saved);
}
#else
// XDG_CONFIG_HOME is itself the configuration folder, so no ".config" is added below it. Slot 1
// ends as "sim" because the file in the home folder is no longer read at all.
TEST_F(SlotSettingsTest, XdgConfigHomeComesBeforeHome) {
    Write("xdg/halbrik/slots.conf", "slot0 = socketcan:xdg0\n");
    Write(kUserFile, "slot0 = socketcan:home0\nslot1 = socketcan:home1\n");
    EXPECT_EQ(Bus(0), "socketcan home0");  // XDG_CONFIG_HOME unset: ~/.config
    variables_["XDG_CONFIG_HOME"] = (root_ / "xdg").string();
    EXPECT_EQ(Bus(0), "socketcan xdg0");
    EXPECT_EQ(Bus(1), "sim");
}
#endif

TEST_F(SlotSettingsTest, CommentsBlankLinesAndSpacesAreSkipped) {
    Write("etc/halbrik/slots.conf",
          "# the lab's buses\n\n   \n\tslot3=socketcan:can3   # the test rig\r\n"
          "  slot4 =   socketcand://10.1.2.3:4000/can0\nlog = /var/log/halbrik.log # all slots\n");
    EXPECT_EQ(Bus(3), "socketcan can3");
    EXPECT_EQ(Bus(4), "socketcand 10.1.2.3:4000 can0");
    EXPECT_EQ(Find(3).logPath, "/var/log/halbrik.log");
}

TEST_F(SlotSettingsTest, HalbrikLogComesBeforeTheFilesLog) {
    Write(kUserFile, "log = /from/file.log\n");
    EXPECT_EQ(Find(0).logPath, "/from/file.log");
    variables_["HALBRIK_LOG"] = "/from/environment.log";
    EXPECT_EQ(Find(0).logPath, "/from/environment.log");
}

// A bad value fails only its own slot. A line that cannot be read as a setting is different: in
// the cases below, "slots0" and "slot8" fail slot 0 too.
TEST_F(SlotSettingsTest, AnotherSlotsBadValueDoesNotConcernThisSlot) {
    Write(kUserFile, "slot1 = nonsense\n");
    EXPECT_EQ(Bus(0), "sim");
    EXPECT_EQ(Bus(1), "status " + std::to_string(HALBRIK_BAD_BUS_SETTING));
}

struct BadCase {
    const char* name;
    const char* variable;  // HALBRIK_SLOT0, or null
    const char* file;      // the user's slots.conf, or null
};
// GoogleTest calls this to print a parameter, which would otherwise appear as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class SlotSettingsBad : public SlotSettingsTest, public ::testing::WithParamInterface<BadCase> {};

// Null leaves the source out, while "" sets the variable to nothing, which is an error and not the
// same as unset.
TEST_P(SlotSettingsBad, IsABadBusSetting) {
    if (GetParam().variable != nullptr) variables_["HALBRIK_SLOT0"] = GetParam().variable;
    if (GetParam().file != nullptr) Write(kUserFile, GetParam().file);
    EXPECT_EQ(Find(0).status, HALBRIK_BAD_BUS_SETTING);
}

// A bad variable is not passed over for a good file: "can0" fails though the file says "slot0 =
// sim".
INSTANTIATE_TEST_SUITE_P(
    Config, SlotSettingsBad,
    ::testing::Values(BadCase{"EmptyVariable", "", nullptr}, BadCase{"MalformedVariable", "socketcan:", nullptr},
                      BadCase{"VariableBeforeAGoodFile", "can0", "slot0 = sim\n"},
                      BadCase{"MalformedValue", nullptr, "slot0 = socketcand://gateway\n"},
                      BadCase{"LineWithoutEquals", nullptr, "slot0 socketcan:can0\n"},
                      BadCase{"UnknownKey", nullptr, "slots0 = sim\n"},
                      BadCase{"SlotOutOfRange", nullptr, "slot8 = sim\n"},
                      BadCase{"EmptyValue", nullptr, "slot0 =\n"}));

// Something other than a regular file of at most 64 KiB in place of slots.conf: refused at once
// with 28, never read as an empty file, never waited on, never read without end. Each case runs
// in a child, which a hang would end.
struct OddFile {
    const char* name;
    // Called with the folder above `path` in place and nothing at `path` itself.
    std::function<void(const fs::path& path)> make;
};
void PrintTo(const OddFile& c, std::ostream* os) { *os << c.name; }

class SlotSettingsOddFile : public SlotSettingsTest, public ::testing::WithParamInterface<OddFile> {};

TEST_P(SlotSettingsOddFile, IsABadBusSettingAtOnce) {
    const fs::path path = root_ / kUserFile;
    fs::create_directories(path.parent_path());
    GetParam().make(path);
#if defined(_WIN32)
    EXPECT_EQ(Find(0).status, HALBRIK_BAD_BUS_SETTING);
#else
    // In this style the child starts the test program afresh and runs this test from its
    // beginning, building its own fixture and odd file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(5);
            std::exit(Find(0).status);
        },
        ::testing::ExitedWithCode(HALBRIK_BAD_BUS_SETTING), "");
#endif
}

// Opening a FIFO to read blocks while it has no writer, and /dev/zero has no end. PastTheLimit is
// one long comment of 64 KiB plus a line end, so its size alone is what gets it refused.
const OddFile kOddFiles[] = {
#if !defined(_WIN32)  // FIFOs and devices under a file's name are POSIX's
    OddFile{"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    OddFile{"EndlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
#endif
    OddFile{"Folder", [](const fs::path& p) { fs::create_directory(p); }},
    OddFile{"PastTheLimit", [](const fs::path& p) { std::ofstream(p) << std::string(64 * 1024, '#') << "\n"; }},
};

INSTANTIATE_TEST_SUITE_P(Config, SlotSettingsOddFile, ::testing::ValuesIn(kOddFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SlotSettingsTest, AFileUpToTheLimitAndALinkToOneAreRead) {
    // 64 KiB exactly, most of it one long comment.
    const std::string line = "slot0 = socketcan:can7\n";
    // The 2 taken off are the "#" and the last line end: 23 + 1 + 65511 + 1 = 65536 bytes.
    Write("etc/halbrik/real.conf", line + "#" + std::string(64 * 1024 - line.size() - 2, 'x') + "\n");
    ASSERT_EQ(fs::file_size(root_ / "etc/halbrik/real.conf"), 64u * 1024);
#if defined(_WIN32)  // a link needs a privilege there
    fs::rename(root_ / "etc/halbrik/real.conf", root_ / "etc/halbrik/slots.conf");
#else
    // What the link leads to decides: this one reaches a regular file and is read, while the one
    // to /dev/zero above is refused.
    fs::create_symlink(root_ / "etc/halbrik/real.conf", root_ / "etc/halbrik/slots.conf");
#endif
    EXPECT_EQ(Bus(0), "socketcan can7");
}

}  // namespace
