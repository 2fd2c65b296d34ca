// dump's DCF applied again: to the same node of fresh devices, and to a twin at another node ID,
// ends with the same dump; its COB-IDs follow the node ID.
#include "CliProgramFixture.h"
#include "support/GatewayServer.h"
#include "support/TwinDevices.h"

namespace {

class DumpRoundTrip : public CliProgramTest {};

TEST_F(DumpRoundTrip, TheDumpOfAnAppliedNodeAppliedToFreshDevicesAndToATwinGivesTheSameDump) {
    GatewayServer first(IoModuleTwins(2));
    ASSERT_EQ(Run(first.Setting(), {"apply", ExamplePath(), "1"}).exitStatus, 0);
    const std::string path = (folder / "node1.dcf").string();
    const ProgramRun dumped = Run(first.Setting(), {"dump", "1", "-o", path});
    ASSERT_EQ(dumped.exitStatus, 0) << Shown(dumped);
    EXPECT_EQ(dumped.out, "");
    const std::string dump = ReadFile(path);
    const ProgramRun printed = Run(first.Setting(), {"dump", "1"});
    EXPECT_EQ(printed.exitStatus, 0);
    EXPECT_EQ(printed.out, dump) << "-o writes what standard output gets";

    // Valid COB-IDs as the node ID plus the base; not valid ones as they are.
    const std::pair<const char*, const char*> cobIds[] = {{"1400sub1", "$NODEID+0x200"}, {"1403sub1", "$NODEID+0x500"},
                                                          {"1800sub1", "$NODEID+0x180"}, {"1803sub1", "$NODEID+0x480"},
                                                          {"1404sub1", "0x80000000"},    {"1804sub1", "0x80000000"}};
    for (const auto& [section, value] : cobIds) EXPECT_EQ(ValueIn(dump, section), value) << section;
    EXPECT_EQ(ValueIn(dump, "1800sub5"), "500");
    EXPECT_EQ(ValueIn(dump, "1A03sub1"), "0x64010110");

    // Fresh devices: the dump gives them all the example gave.
    {
        GatewayServer fresh;
        const ProgramRun applied = Run(fresh.Setting(), {"apply", path, "1"});
        EXPECT_EQ(applied.exitStatus, 0) << Shown(applied);
        EXPECT_NE(applied.out.find("node 1: changed, read back\n"), std::string::npos) << applied.out;
        const ProgramRun again = Run(fresh.Setting(), {"dump", "1"});
        EXPECT_EQ(again.exitStatus, 0);
        EXPECT_EQ(again.out, dump);
    }

    // The twin at node 2: the same records at its own COB-IDs; only the lines that name the node differ.
    const ProgramRun twin = Run(first.Setting(), {"apply", path, "2"});
    EXPECT_EQ(twin.exitStatus, 0) << Shown(twin);
    EXPECT_EQ(first.Device(2).txPdos[3].cobId, 0x482u);
    const ProgramRun twinDump = Run(first.Setting(), {"dump", "2"});
    std::string expected = Replaced(dump, "FileName=node1.dcf", "FileName=node2.dcf");
    expected = Replaced(expected, "read from node 1\n", "read from node 2\n");
    expected = Replaced(expected, "NodeID=1\n", "NodeID=2\n");
    EXPECT_EQ(twinDump.out, expected);
}

// Fresh devices dump alike on the simulated bus and over socketcand.
TEST_F(DumpRoundTrip, TheSimulatedBusAndAFreshGatewayDumpTheSame) {
    GatewayServer fresh;
    for (const char* node : {"1", "2", "3"}) {
        const ProgramRun simulated = Run(kSimulated, {"dump", node});
        const ProgramRun gateway = Run(fresh.Setting(), {"dump", node});
        EXPECT_EQ(simulated.exitStatus, 0) << Shown(simulated);
        EXPECT_EQ(simulated.out, gateway.out) << "node " << node;
    }
}

}  // namespace
