// What apply does with the objects outside the PDO records: which it compares, writes and reads
// back, in what order, what it leaves alone and why, and how a node that lacks or refuses one ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace cli::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Gives one section of the device file with its value under ParameterValue, the key that makes
// apply treat an object as configured. The blank line at the end lets sections be joined with a
// plain +. The object type is that of a single variable unless a caller says otherwise, as the
// Firmware entry does with 0x2 to be taken as a domain.
std::string Var(const std::string& section, const std::string& name, const char* type, const char* access,
                const std::string& value, const char* objectType = "0x7") {
    return "[" + section + "]\nParameterName=" + name + "\nObjectType=" + objectType + "\nDataType=" + type +
           "\nAccessType=" + access + "\nParameterValue=" + value + "\n\n";
}

// A heartbeat and a location to change, an offset the node already holds, a write-only command,
// a guard time with only a default, four values that are never applied, and TxPDO 1's timer.
const std::string kObjectsDcf = "[DeviceInfo]\nVendorNumber=0x4F2\nProductNumber=0x401\n\n" +
                                Var("2103", "Location", "0x0009", "rw", "Hall 3, line 2") +
                                Var("1017", "Producer heartbeat time", "0x0006", "rw", "1000") +
                                Var("2100", "Temperature offset", "0x0003", "rw", "-5") +
                                Var("2200", "Command", "0x0005", "wo", "1") +
                                "[100C]\nParameterName=Guard time\nDataType=0x0006\nAccessType=rw\nDefaultValue=0\n\n" +
                                Var("1018sub4", "Serial number", "0x0007", "ro", "0x00A10001") +
                                Var("1010sub1", "Save all parameters", "0x0007", "rw", "0x65766173") +
                                Var("1F51sub1", "Program control", "0x0005", "rw", "1") +
                                Var("2300", "Firmware", "0x000F", "rw", "0102", "0x2") +
                                Var("1800sub5", "Event timer", "0x0006", "rw", "100");

// Gives each node in the library the same four objects, chosen against kObjectsDcf so that a run
// meets a differing number, an equal one, a differing string and one that cannot be read.
class ApplyObjectsTest : public CliFixture {
protected:
    ApplyObjectsTest() {
        for (auto& [id, node] : library.nodes) {
            node.objects[{0x1017, 0}] = ObjectValue(0, 2);
            // 0xFFFB is -5 in 16-bit two's complement (0x10000 - 5), the value the file gives in
            // decimal, so this object must be read but never written.
            node.objects[{0x2100, 0}] = ObjectValue(0xFFFB, 2);
            node.objects[{0x2103, 0}] = ObjectText("not yet named", 32);
            node.objects[{0x2200, 0}] = ObjectValue(0, 1, FakeAccess::wo);
        }
    }
    // The calls after the identity check.
    std::vector<std::string> Work() const {
        // rfind with position 0 matches only at the start of the text, so "write" also takes
        // "write-held", while the identity's "object-read" and the master's own "init", "timeout"
        // and "shutdown" stay out.
        std::vector<std::string> work;
        for (const std::string& call : library.calls)
            if (call.rfind("upload", 0) == 0 || call.rfind("download", 0) == 0 || call.rfind("write", 0) == 0)
                work.push_back(call);
        return work;
    }
    std::string dcf = WriteFile("objects.dcf", kObjectsDcf);
};

// Fixes the whole order of a run: every read comes before the first write, so a node that fails a
// read is still untouched, and the reading back waits until the last write is through.
TEST_F(ApplyObjectsTest, ReadsAllFirstWritesWhatDiffersByIndexThenThePdosThenReadsEachWriteBackOnce) {
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_EQ(exitStatus, 0) << console.out;
    // 1000 is 0x03E8 and goes out low byte first as E803. 2100 is only uploaded because it already
    // matches, and 2200 is only downloaded because it cannot be read, which leaves three uploads
    // at the end for four writes.
    EXPECT_THAT(Work(), ElementsAre("upload 5 1017 0", "upload 5 2100 0", "upload 5 2103 0", "upload 5 1800 5",
                                    "download 5 1017 0 E803", "download 5 2103 0 48616C6C20332C206C696E652032",
                                    "download 5 2200 0 01", "write-held 5 tx 1", "upload 5 1017 0",
                                    "upload 5 2103 0", "upload 5 1800 5"));
    const Json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "changed");
    // The four are 1017, 2103, 2200 and 1800 sub 5, in the order they are written. A matching
    // value such as 2100 gets no entry.
    ASSERT_EQ(node["changes"].size(), 4u);
    EXPECT_EQ(node["changes"][0], (Json{{"index", 0x1017}, {"sub", 0}, {"name", "Producer heartbeat time"},
                                        {"type", "UNSIGNED16"}, {"from", 0}, {"to", 1000}, {"done", true}}));
    EXPECT_EQ(node["changes"][1]["type"], "VISIBLE_STRING");
    EXPECT_EQ(node["changes"][1]["from"], "not yet named");
    EXPECT_EQ(node["changes"][1]["to"], "Hall 3, line 2");
    // A write-only sub-index is written whatever it holds and cannot be read back.
    EXPECT_EQ(node["changes"][2]["from"], nullptr);
    // Null stands for written but not confirmed, as opposed to false, which marks a change that
    // did not take hold or was never sent.
    EXPECT_EQ(node["changes"][2]["done"], nullptr);
    EXPECT_EQ(node["changes"][3]["index"], 0x1800);
    // One each from 1018 sub 4, 1010 sub 1, 2300 and 1F51 sub 1. The whole object is compared, so
    // a kind that did not occur must still be reported, with 0.
    EXPECT_EQ(node["skipped"], (Json{{"read-only", 1}, {"store-restore", 1}, {"domain", 1}, {"program-download", 1},
                                     {"multiplexed-mapping", 0}}));
    // 100C has a DefaultValue but no ParameterValue, so the file does not configure it.
    EXPECT_FALSE(Called("download 5 100C"));
    const std::string location = "Hall 3, line 2";
    const ObjectAddress locationAt{0x2103, 0};
    // The new text has 14 bytes and the old one 13, so equality also shows that the string's
    // length was replaced, with no terminator or padding added.
    EXPECT_EQ(library.nodes[5].objects[locationAt].bytes, std::vector<uint8_t>(location.begin(), location.end()));
}

TEST_F(ApplyObjectsTest, TheTextNamesEachObjectAndSaysWhatWasLeftAlone) {
    EXPECT_EQ(Run({"apply", dcf, "5"}), 0);
    EXPECT_THAT(console.out, HasSubstr("  0x2103 sub 0 (Location): \"not yet named\" -> \"Hall 3, line 2\"  done\n"));
    EXPECT_THAT(console.out, HasSubstr("  0x2200 sub 0 (Command): (write-only) -> 1  written (write-only: not read back)\n"));
    EXPECT_THAT(console.out, HasSubstr("  left alone: 1 read-only sub-index; 1 store or restore sub-index"));
}

// The node lacks the object, or the sub-index, or refuses to be read: nothing at all is written.
TEST_F(ApplyObjectsTest, ANodeThatCannotGiveOneConfiguredValueGetsNothingWritten) {
    // In CANopen these codes mean, in turn, that the object does not exist, that the sub-index
    // does not exist, and that a write-only object was read. All three must end the same way,
    // before any write, which is also why one node can serve all the rounds.
    for (const uint32_t abortCode : {0x06020000u, 0x06090011u, 0x06010001u}) {
        library.nodes[5].objects[{0x2103, 0}].readAbort = abortCode;
        library.calls.clear();
        // The console appends to what it holds, so without this the second round's report would
        // follow the first one's in the same text.
        console = {};
        const Json report = RunJson({"apply", dcf, "5"});
        EXPECT_EQ(exitStatus, 1);
        const Json& node = report["nodes"][0];
        EXPECT_EQ(node["step"], "read");
        EXPECT_EQ(node["abort_code"], abortCode);
        EXPECT_THAT(node["error"].get<std::string>(), HasSubstr("0x2103 sub-index 0 (Location)"));
        EXPECT_THAT(node["error"].get<std::string>(), HasSubstr("nothing was written"));
        EXPECT_TRUE(Sends().empty()) << abortCode;
        EXPECT_FALSE(node["partial"]);
    }
}

// Objects are written by index, so 1017 is through when 2103 is refused, and neither 2200 nor the
// PDO record is tried after that. The abort is planted on node 5 alone, and node 6 must still be
// changed.
TEST_F(ApplyObjectsTest, ARefusedWriteFailsTheNodeThereWithWhatCameBeforeDoneAndTheRestNot) {
    library.nodes[5].objects[{0x2103, 0}].writeAbort = 0x06090030;
    const Json report = RunJson({"apply", dcf, "5,6"});
    EXPECT_EQ(exitStatus, 1);
    const Json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "failed");
    EXPECT_EQ(node["step"], "write");
    EXPECT_THAT(node["error"].get<std::string>(), HasSubstr("0x2103 sub-index 0 (Location) could not be written"));
    // Kept as Json rather than bool because a write-only entry may be null. Here 2200 has to be
    // false, since its write was never sent.
    std::vector<Json> done;
    for (const Json& c : node["changes"]) done.push_back(c["done"]);
    EXPECT_THAT(done, ElementsAre(true, false, false, false));
    EXPECT_TRUE(node["partial"]);
    EXPECT_FALSE(Called("write-held 5"));
    EXPECT_EQ(report["nodes"][1]["result"], "changed");
}

// The write-only object counts as a difference too: its value cannot be compared, so a real run
// would write it.
TEST_F(ApplyObjectsTest, ADryRunListsEveryDifferenceOfEveryObjectAndSendsNothing) {
    const Json report = RunJson({"apply", "--dry-run", dcf, "5"});
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(report["nodes"][0]["result"], "would-change");
    EXPECT_EQ(report["nodes"][0]["changes"].size(), 4u);
    EXPECT_TRUE(Sends().empty());
}

TEST_F(ApplyObjectsTest, AValueReadBackOtherThanWrittenFailsTheNode) {
    // The fault runs before the call acts, and objects are written before PDO records. At this
    // point 2103 has its new text but has not been read back, so cutting it to "Hall 3, " is seen
    // only by the final read. Returning 0 lets the PDO write itself succeed.
    library.fault = [this](const std::string& call) -> uint16_t {
        // The node keeps only what fits its 8 bytes.
        if (call == "write-held 5 tx 1") library.nodes[5].objects[{0x2103, 0}].bytes.resize(8);
        return 0;
    };
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(report["nodes"][0]["step"], "read back");
    // Each change is judged by its own read: the shortened location fails while the heartbeat
    // before it stays done.
    EXPECT_EQ(report["nodes"][0]["changes"][1]["done"], false);
    EXPECT_EQ(report["nodes"][0]["changes"][0]["done"], true);
}

// A DefaultValue counts for the PDO records but not for other objects. The heartbeat's 1000
// differs from the node's 0 and is still not even read, while the event timer is read and, being
// equal, not written.
TEST_F(ApplyObjectsTest, AnEdsChangesNothingOutsideThePdoRecords) {
    const std::string eds = WriteFile("plain.eds", "[1017]\nParameterName=Producer heartbeat time\nDataType=0x0006\n"
                                                   "AccessType=rw\nDefaultValue=1000\n\n"
                                                   "[1800sub5]\nDataType=0x0006\nAccessType=rw\nDefaultValue=0\n");
    EXPECT_EQ(Run({"apply", eds, "5"}), 0);
    EXPECT_THAT(Work(), ElementsAre("upload 5 1800 5"));
}

// The file is turned down with status 2 before the master is started, so not even an init call is
// made.
TEST_F(ApplyObjectsTest, AFileThatConfiguresOnlyWhatIsNeverAppliedHasNothingToApply) {
    const std::string file = WriteFile("serial.dcf", Var("1018sub4", "Serial number", "0x0007", "ro", "1"));
    EXPECT_EQ(Run({"apply", file, "5"}), 2);
    EXPECT_THAT(console.err, HasSubstr("nothing to apply"));
    EXPECT_TRUE(library.calls.empty());
}

}  // namespace
}  // namespace cli::testing
