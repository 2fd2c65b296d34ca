// read and write of the I/O module's objects, as a user runs them: each type written and read
// back, strings longer than a frame, refusals and a node that falls silent part-way through a
// segmented transfer; on the simulated bus and over socketcand, whose devices keep what a run
// gave them.
#include "CliProgramFixture.h"
#include "OnEitherBus.h"
#include "support/GatewayServer.h"
#include "support/SdoRequests.h"

namespace {

using namespace sdo_requests;

class ObjectsOnEitherBus : public OnEitherBus {};

struct Written {
    const char* address;
    const char* type;
    const char* value;
    const char* shown;  // what write prints of it, and read after it
};

// One object of each type the module has, a long string among them.
const Written kWritten[] = {
    {"1017", "u16", "250", "0x1017 sub 0 UNSIGNED16: 250"},
    {"100D", "u8", "3", "0x100D sub 0 UNSIGNED8: 3"},
    {"1014", "x32", "$NODEID+0x100", "0x1014 sub 0 UNSIGNED32: 0x00000101"},
    {"2100", "i16", "-120", "0x2100 sub 0 INTEGER16: -120"},
    {"2101", "u64", "18000000000000000000", "0x2101 sub 0 UNSIGNED64: 18000000000000000000"},
    {"2102", "r32", "-0.75", "0x2102 sub 0 REAL32: -0.75"},
    {"2103", "vs", "Packing hall 2, line 4 (west)", "0x2103 sub 0 VISIBLE_STRING: \"Packing hall 2, line 4 (west)\""},
    {"2104", "os", "0A 0B 0C 0D 0E 0F", "0x2104 sub 0 OCTET_STRING: 0A 0B 0C 0D 0E 0F"},
};

TEST_P(ObjectsOnEitherBus, WritesEachTypeAndReadsItBack) {
    for (const Written& c : kWritten) {
        SCOPED_TRACE(c.address);
        const ProgramRun write = Run(Setting(), {"write", "1", c.address, c.value, "--type", c.type});
        ASSERT_EQ(write.exitStatus, 0) << Shown(write);
        EXPECT_EQ(write.out, std::string(c.shown) + ", written and read back\n");
        EXPECT_EQ(write.err, "");
        if (!Watched()) continue;  // a fresh simulation in each process
        const ProgramRun read = Run(Setting(), {"read", "1", c.address, "--type", c.type});
        ASSERT_EQ(read.exitStatus, 0) << Shown(read);
        EXPECT_EQ(read.out, std::string(c.shown) + "\n");
    }
}

TEST_P(ObjectsOnEitherBus, ReadsALongNameSegmentedAndAsBytesWithoutAType) {
    const ProgramRun typed = Run(Setting(), {"--json", "read", "1", "1008", "--type", "vs"});
    ASSERT_EQ(typed.exitStatus, 0) << Shown(typed);
    const nlohmann::json document = Json(typed);
    EXPECT_EQ(document["type"], "VISIBLE_STRING");
    const std::string name = document["value"];
    EXPECT_GT(name.size(), 4u);
    EXPECT_EQ(document["size"], name.size());
    if (Watched()) {
        // One upload of the name, in segments of 7 bytes each.
        const std::vector<CanFrame> sent = server.Sent();
        size_t segments = 0;
        for (const CanFrame& frame : sent) segments += ToNode(frame, 1) && (frame.data[0] & 0xEF) == 0x60;
        EXPECT_EQ(Count(sent, IsUpload), 1u);
        EXPECT_EQ(segments, (name.size() + 6) / 7);
    }

    const ProgramRun bytes = Run(Setting(), {"read", "1", "2100"});
    ASSERT_EQ(bytes.exitStatus, 0) << Shown(bytes);
    EXPECT_EQ(bytes.out.rfind("0x2100 sub 0: 2 bytes ", 0), 0u) << bytes.out;
    EXPECT_NE(bytes.out.find(", as an unsigned number "), std::string::npos) << bytes.out;
}

TEST_P(ObjectsOnEitherBus, ARefusalEndsWith1WithTheAbortCodeInWords) {
    const ProgramRun readOnly = Run(Setting(), {"write", "1", "2105", "5", "--type", "u32"});
    EXPECT_EQ(readOnly.exitStatus, 1) << Shown(readOnly);
    EXPECT_EQ(readOnly.out, "");
    EXPECT_NE(readOnly.err.find("node 1 0x2105 sub 0 was not written"), std::string::npos) << readOnly.err;
    EXPECT_NE(readOnly.err.find("0x06010002 (attempt to write a read-only object)"), std::string::npos)
        << readOnly.err;

    const ProgramRun missing = Run(Setting(), {"--json", "read", "1", "3000:2"});
    EXPECT_EQ(missing.exitStatus, 1) << Shown(missing);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("0x06020000 (object does not exist in the object dictionary)"), std::string::npos)
        << missing.err;

    // Longer than the object holds.
    const ProgramRun tooLong = Run(Setting(), {"write", "1", "2103", std::string(40, 'x'), "--type", "vs"});
    EXPECT_EQ(tooLong.exitStatus, 1) << Shown(tooLong);
    EXPECT_NE(tooLong.err.find("0x06070012"), std::string::npos) << tooLong.err;
}

TEST_P(ObjectsOnEitherBus, WriteTakesTheTypeAndNameFromAnEds) {
    const std::string eds = WriteFile("module.eds", "[2103]\nParameterName=Location name\nObjectType=0x7\n"
                                                    "DataType=0x0009\nAccessType=rw\nDefaultValue=not yet named\n");
    const ProgramRun run = Run(Setting(), {"--json", "write", "1", "2103", "Dock 7", "--eds", eds});
    ASSERT_EQ(run.exitStatus, 0) << Shown(run);
    EXPECT_EQ(Json(run), (nlohmann::json{{"node", 1},
                                         {"index", 0x2103},
                                         {"sub", 0},
                                         {"name", "Location name"},
                                         {"type", "VISIBLE_STRING"},
                                         {"value", "Dock 7"},
                                         {"size", 6}}));
}

INSTANTIATE_TEST_SUITE_P(Buses, ObjectsOnEitherBus, EitherBus(), BusName);

class ObjectsPartWay : public CliProgramTest {
protected:
    GatewayServer server;
};

// The device answers two segments of the name, then nothing.
TEST_F(ObjectsPartWay, ANodeSilentPartWayThroughASegmentedUploadFailsTheRead) {
    int segments = 0;
    server.SetFault([&segments](const CanFrame& sent, std::vector<CanFrame>&) {
        const bool segment = ToNode(sent, 1) && (sent.data[0] & 0xEF) == 0x60;
        return segment && ++segments > 2;
    });
    const ProgramRun run = Run(server.Setting(), {"--timeout", "300", "read", "1", "1008", "--type", "vs"});
    EXPECT_EQ(run.exitStatus, 1) << Shown(run);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("node 1 0x1008 sub 0 could not be read: HALBRIK_NO_ANSWER (7)"), std::string::npos)
        << run.err;
}

// The device takes the first segment of a long string, then aborts.
TEST_F(ObjectsPartWay, ARefusalPartWayThroughASegmentedDownloadFailsTheWrite) {
    int segments = 0;
    server.SetFault([&segments](const CanFrame& sent, std::vector<CanFrame>& replies) {
        const bool segment = ToNode(sent, 1) && (sent.data[0] >> 5) == 0;
        if (!segment || ++segments < 2) return false;
        // An abort names the transfer's object, which a segment does not carry.
        CanFrame named = sent;
        named.data[1] = 0x03;
        named.data[2] = 0x21;
        named.data[3] = 0x00;
        replies.push_back(Abort(named, 0x08000020));
        return true;
    });
    const ProgramRun run =
        Run(server.Setting(), {"write", "1", "2103", "A name of twenty-six bytes", "--type", "vs"});
    EXPECT_EQ(run.exitStatus, 1) << Shown(run);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("node 1 0x2103 sub 0 was not written"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("0x08000020 (data cannot be transferred or stored to the application)"), std::string::npos)
        << run.err;
}

}  // namespace
