// The default simulated bus remembers what a node stored from one run of the program to the next,
// in the state folder the environment names (the test's own folder here), as a real machine
// remembers it across a power cycle; "load" forgets it.
#include <filesystem>

#include "CliProgramFixture.h"

namespace {

class StoredOnSim : public CliProgramTest {};

TEST_F(StoredOnSim, ApplyWithStoreIsFoundByTheNextRunAndOnlyInTheTestsFolder) {
    const std::string dcf = WriteFile("timer700.dcf", Replaced(Example(), "ParameterValue=500", "ParameterValue=700"));
    const ProgramRun stored = Run(kSimulated, {"apply", "--store", dcf, "1"});
    ASSERT_EQ(stored.exitStatus, 0) << Shown(stored);
    EXPECT_NE(stored.out.find("0x1800 sub 5 (Event timer): 0 -> 700"), std::string::npos) << stored.out;
    const std::filesystem::path file = folder / "orvandel" / "sim" / "slot0-node1.stored";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_NE(ReadFile(file.string()).find("1800.5=BC02\n"), std::string::npos);  // 700, least significant first

    // A new run finds the node as stored: nothing left to change.
    const ProgramRun again = Run(kSimulated, {"apply", dcf, "1"});
    ASSERT_EQ(again.exitStatus, 0) << Shown(again);
    EXPECT_EQ(again.out.find("-> 700"), std::string::npos) << again.out;
}

}  // namespace
