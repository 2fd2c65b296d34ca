// What apply compares, what it writes and in what order, and how it reports a node that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace cli::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Works with kTxDcf, which differs from a fresh node in five sub-indices: 1800 sub 2 and 5 on
// TxPDO 1, then 1801 sub 1 and 1A01 sub 0 and 1 on TxPDO 2. The tests count on this number and
// order when they index into the changes.
class ApplyTest : public CliFixture {
protected:
    std::string dcf = WriteFile("tx.dcf", kTxDcf);

};

TEST_F(ApplyTest, ReadsEverySubIndexFirstWritesTheDifferingPdosGivenWhatWasReadThenReadsEachChangeBack) {
    EXPECT_EQ(Run({"apply", dcf, "5"}), 0);
    // Six sub-indices are read but five read back, because 1800 sub 1 already matched. Reads go by
    // index, all communication records before the mapping, while a write takes a PDO's
    // communication and mapping together.
    EXPECT_THAT(library.calls,
                ElementsAre("init 0 3", "timeout 0 200", "object-read 5 1018 1", "object-read 5 1018 2",
                            "upload 5 1800 1", "upload 5 1800 2", "upload 5 1800 5", "upload 5 1801 1",
                            "upload 5 1A01 0", "upload 5 1A01 1", "write-held 5 tx 1", "write-held 5 tx 2",
                            "upload 5 1800 2", "upload 5 1800 5", "upload 5 1801 1", "upload 5 1A01 0",
                            "upload 5 1A01 1", "shutdown 0"));
    // The record procedure got what was read, so that it need not read it again.
    EXPECT_EQ(library.lastHeld.communication.at(1), 0x80000285u);
    // lastHeld keeps only the latest call, so this is TxPDO 2 as it was before the write: no
    // entries in use and an empty first slot.
    EXPECT_EQ(library.lastHeld.entries, 0);
    EXPECT_EQ(library.lastHeld.mapping, std::vector<uint32_t>{0});
    const PdoRecord& tx2 = library.nodes[5].tx[1];
    // 0x285 is 0x280 plus node 5. The old 0x80000285 had bit 31 set as well, which in CANopen
    // marks the PDO as not in use, so this change also switches it on.
    EXPECT_EQ(tx2.communication.at(1), 0x285u);
    EXPECT_EQ(tx2.entries, 1);
    // A mapping entry packs index, sub-index and length in bits: 0x6000, 0x02 and 0x08, so
    // sub-index 2 of 0x6000 with 8 bits.
    EXPECT_EQ(tx2.mapping[0], 0x60000208u);
    EXPECT_THAT(console.out, HasSubstr("node 5: changed"));
    EXPECT_THAT(console.out, HasSubstr("0x1800 sub 5 (Event timer): 0 -> 100  done"));
    EXPECT_THAT(console.out, HasSubstr("0x1801 sub 1 (COB-ID used by TPDO): 0x80000285 -> 0x00000285  done"));
}

TEST_F(ApplyTest, ReportsEachDifferingSubIndexWithItsOldAndNewValue) {
    const Json report = RunJson({"apply", dcf, "5"});
    ASSERT_EQ(exitStatus, 0);
    EXPECT_TRUE(report["ok"]);
    const Json& node = report["nodes"][0];
    EXPECT_EQ(node["node"], 5);
    EXPECT_EQ(node["result"], "changed");
    EXPECT_EQ(node["partial"], false);
    // 0x80000285 does not fit an int and wraps to a negative number. The expected value is an
    // unsigned literal that converts to the same int, so the two still compare equal.
    std::vector<std::tuple<int, int, int, int>> changes;
    for (const Json& c : node["changes"]) {
        EXPECT_EQ(c["done"], true);
        changes.emplace_back(c["index"], c["sub"], c["from"], c["to"]);
    }
    EXPECT_THAT(changes, ElementsAre(std::tuple{0x1800, 2, 255, 254}, std::tuple{0x1800, 5, 0, 100},
                                     std::tuple{0x1801, 1, 0x80000285, 0x285}, std::tuple{0x1A01, 0, 0, 1},
                                     std::tuple{0x1A01, 1, 0, 0x60000208}));
}

TEST_F(ApplyTest, ANodeThatHoldsTheFileGetsNoWriteAndNoNmt) {
    // The first run brings the node to the file's values, and the library keeps them for the
    // second. If it failed, the rest would prove nothing, hence the ASSERT.
    ASSERT_EQ(Run({"apply", dcf, "5"}), 0);
    library.calls.clear();
    console.out.clear();
    EXPECT_EQ(Run({"apply", "--pre-operational", dcf, "5"}), 0);
    // Even with --pre-operational the node's state is left alone, since that command is sent only
    // ahead of a write.
    EXPECT_TRUE(Sends().empty());
    EXPECT_THAT(console.out, HasSubstr("node 5: unchanged"));
}

TEST_F(ApplyTest, ADryRunReadsAndComparesButSendsNoWriteAndNoNmt) {
    // Every option that would send something is given along with --dry-run, which must win over
    // them all. Differences found this way are no failure, so the status stays 0.
    const Json report = RunJson({"apply", dcf, "5-7", "--dry-run", "--pre-operational", "--start", "--store"});
    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(Sends().empty());
    EXPECT_TRUE(report["ok"]);
    for (const Json& node : report["nodes"]) {
        EXPECT_EQ(node["result"], "would-change");
        EXPECT_EQ(node["changes"].size(), 5u);
    }
}

TEST_F(ApplyTest, AnotherProductStopsThatNodeBeforeAnyWriteAndTheNextIsWorked) {
    library.nodes[6].product = 0x999;
    const Json report = RunJson({"apply", dcf, "5-7"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_FALSE(report["ok"]);
    EXPECT_EQ(report["nodes"][1]["result"], "failed");
    EXPECT_EQ(report["nodes"][1]["step"], "identity");
    // The mismatch comes from comparing two values that were read without error, so there is no
    // library status to report.
    EXPECT_TRUE(report["nodes"][1]["status"].is_null());
    EXPECT_THAT(report["nodes"][1]["error"].get<std::string>(), HasSubstr("0x999"));
    EXPECT_FALSE(Called("write-held 6"));
    EXPECT_EQ(report["nodes"][2]["result"], "changed");
}

// Sub-index 4 is reserved: a device may lack it or abort any access, so a file's value there (the
// compatibility entry of many EDS files) is never compared or written.
TEST_F(ApplyTest, TheReservedSubIndexIsNeitherComparedNorWritten) {
    // For node 5 the first value becomes 0x185, and it and the 255 match what the node holds. Only
    // sub-index 4 could then produce a change or a failed read.
    const std::string file = WriteFile("compat.eds", "[1800sub1]\nDefaultValue=$NODEID+0x180\n"
                                                     "[1800sub2]\nDefaultValue=255\n"
                                                     "[1800sub4]\nParameterName=Compatibility entry\nDefaultValue=0\n");
    const Json report = RunJson({"apply", file, "5"});
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(report["nodes"][0]["result"], "unchanged");
    EXPECT_TRUE(report["nodes"][0]["changes"].empty());
    EXPECT_FALSE(Called("write"));
    // The node had no sub-index 4 to begin with, and the run must not have created one.
    EXPECT_EQ(library.nodes[5].tx[0].communication.count(4), 0u);
}

// 0xFE and 0xFF in a mapping's sub-index 0 mark a multiplexed PDO: the communication record is
// applied and the mapping left as the node holds it, which the report says.
TEST_F(ApplyTest, AMultiplexedMappingIsLeftAloneAndCounted) {
    // The COB-ID is the only value here that may be written. The entry in 1A01 sub 1 would differ
    // from the node's too, but it is left out along with the count.
    const std::string file = WriteFile("mpdo.dcf", "[1801sub1]\nParameterValue=$NODEID+0x280\n"
                                                   "[1A01sub0]\nParameterValue=0xFE\n"
                                                   "[1A01sub1]\nParameterValue=0x60000108\n");
    const Json report = RunJson({"apply", file, "5"});
    EXPECT_EQ(exitStatus, 0);
    const Json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "changed");
    ASSERT_EQ(node["changes"].size(), 1u);
    EXPECT_EQ(node["changes"][0]["index"], 0x1801);
    EXPECT_EQ(node["skipped"], Json({{"read-only", 0}, {"store-restore", 0}, {"domain", 0}, {"program-download", 0},
                                     {"multiplexed-mapping", 1}}));
    EXPECT_EQ(library.nodes[5].tx[1].communication.at(1), 0x285u);
    EXPECT_EQ(library.nodes[5].tx[1].entries, 0);

    console = {};
    // Node 6 is used because node 5 already has the new COB-ID. The dry run shows that the text
    // form counts the mapping even when nothing is sent.
    EXPECT_EQ(Run({"apply", "--dry-run", file, "6"}), 0);
    EXPECT_THAT(console.out, HasSubstr("left alone: 1 multiplexed PDO mapping"));
    console = {};
    // An ordinary mapping must not be counted, and the key is still there with 0.
    EXPECT_EQ(RunJson({"apply", dcf, "7"})["nodes"][0]["skipped"]["multiplexed-mapping"], 0);
}

TEST_F(ApplyTest, IgnoreIdentitySkipsTheCheck) {
    library.nodes[5].vendor = 0x1;
    EXPECT_EQ(Run({"apply", "--ignore-identity", dcf, "5"}), 0);
    // The identity is not read at all, rather than read and disregarded, so the option also suits
    // a node that cannot give one.
    EXPECT_FALSE(Called("object-read"));
}

TEST_F(ApplyTest, ARefusalPartWayLeavesTheNodePartialAndTheRunGoesOn) {
    // Status 18 is not one of those after which the fake keeps the record, so TxPDO 2 stays as it
    // was while TxPDO 1 has been taken.
    library.fault = [](const std::string& call) -> uint16_t { return call == "write-held 5 tx 2" ? 18 : 0; };
    const Json report = RunJson({"apply", dcf, "5,6"});
    EXPECT_EQ(exitStatus, 1);
    const Json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "failed");
    EXPECT_EQ(node["step"], "write");
    EXPECT_EQ(node["status"], 18);
    EXPECT_THAT(node["error"].get<std::string>(), HasSubstr("HALBRIK_NOT_MAPPABLE"));
    EXPECT_TRUE(node["partial"]);
    // Converting to bool throws on null, so filling this vector also checks that the outcome of
    // every change is known. The first two belong to TxPDO 1, the last three to TxPDO 2.
    std::vector<bool> done;
    for (const Json& c : node["changes"]) done.push_back(c["done"]);
    EXPECT_THAT(done, ElementsAre(true, true, false, false, false));
    EXPECT_EQ(report["nodes"][1]["result"], "changed");
}

TEST_F(ApplyTest, AWriteThatLeftTheNodeChangedIsReadAgainToTellWhatItHolds) {
    // 27 is one of the two statuses with which the fake fails a write yet stores the record, so
    // the status alone does not tell what the node holds.
    library.fault = [](const std::string& call) -> uint16_t { return call == "write-held 5 tx 1" ? 27 : 0; };
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_EQ(exitStatus, 1);
    const Json& node = report["nodes"][0];
    EXPECT_EQ(node["status"], 27);
    // The in-memory node took the record despite the status, so the read shows both done.
    EXPECT_EQ(node["changes"][0]["done"], true);
    EXPECT_EQ(node["changes"][1]["done"], true);
    // This is the first change of TxPDO 2, which is not written once TxPDO 1 has failed.
    EXPECT_EQ(node["changes"][2]["done"], false);
    EXPECT_TRUE(node["partial"]);
}

// The sub-index is read once for the comparison and again after the failed write. The counter
// rises only for that upload, so the first read succeeds and the second gets no answer.
TEST_F(ApplyTest, AChangeWhoseFateCannotBeReadIsUnknown) {
    int reads = 0;
    library.fault = [&reads](const std::string& call) -> uint16_t {
        if (call == "write-held 5 tx 1") return 27;
        if (call == "upload 5 1800 2" && ++reads == 2) return 7;
        return 0;
    };
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_TRUE(report["nodes"][0]["changes"][0]["done"].is_null());
    // A node that may have been changed has to count as partial, as nobody can say it was left
    // untouched.
    EXPECT_TRUE(report["nodes"][0]["partial"]);
    EXPECT_THAT(report["nodes"][0]["error"].get<std::string>(), HasSubstr("HALBRIK_NO_ANSWER"));
}

TEST_F(ApplyTest, ALostBusLeavesEveryRemainingNodeNotWorked) {
    // One job at a time makes the order certain: node 5 is finished and node 7 not yet begun when
    // node 6 reports 29 on its first read.
    library.fault = [](const std::string& call) -> uint16_t { return call == "upload 6 1800 1" ? 29 : 0; };
    const Json report = RunJson({"apply", dcf, "5-7", "--start", "--jobs", "1"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(report["nodes"][0]["result"], "changed");
    EXPECT_EQ(report["nodes"][1]["result"], "failed");
    EXPECT_EQ(report["nodes"][1]["status"], 29);
    EXPECT_EQ(report["nodes"][2]["result"], "not-worked");
    EXPECT_THAT(report["nodes"][2]["error"].get<std::string>(), HasSubstr("bus was lost"));
    EXPECT_FALSE(Called("upload 7"));
    // Node 5 was changed, but starting comes after all nodes are worked, so with the bus gone it
    // is not started either.
    EXPECT_FALSE(Called("nmt"));
    EXPECT_EQ(library.calls.back(), "shutdown 0");
}

TEST_F(ApplyTest, AnInterruptionLetsTheCallUnderWayFinishAndWritesNothingMore) {
    // The flag goes up just before the write acts, and 0 lets it go through. Node 6 thus holds
    // TxPDO 1 but not TxPDO 2, which makes it partial.
    library.fault = [this](const std::string& call) -> uint16_t {
        if (call == "write-held 6 tx 1") console.interrupted = true;
        return 0;
    };
    const Json report = RunJson({"apply", dcf, "5-7", "--store", "--jobs", "1"});
    // 130 is the shell's convention for a program ended by Ctrl-C: 128 plus signal number 2.
    EXPECT_EQ(exitStatus, 130);
    EXPECT_EQ(report["nodes"][0]["result"], "changed");
    EXPECT_EQ(report["nodes"][1]["result"], "failed");
    EXPECT_TRUE(report["nodes"][1]["partial"]);
    EXPECT_EQ(report["nodes"][2]["result"], "not-worked");
    // Node 5 was stored as soon as it was done, before node 6 was begun. Node 6 gets no store, so
    // its half-applied state is not made permanent by the run.
    EXPECT_THAT(Sends(), ElementsAre("write-held 5 tx 1", "write-held 5 tx 2", "object-write 5 1010 1 65766173",
                                     "write-held 6 tx 1"));
    EXPECT_EQ(library.calls.back(), "shutdown 0");
    // The master is shut down after an interruption as well, not just after a full run.
    EXPECT_FALSE(library.running);
}

TEST_F(ApplyTest, AnOperationalNodeRefusesAndTheErrorSuggestsPreOperational) {
    library.nodes[5].operational = true;
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_EQ(report["nodes"][0]["status"], 26);
    EXPECT_THAT(report["nodes"][0]["error"].get<std::string>(), HasSubstr("--pre-operational"));
    // The very first write was refused, so nothing on the node changed, unlike a refusal at the
    // second PDO.
    EXPECT_FALSE(report["nodes"][0]["partial"]);
}

TEST_F(ApplyTest, PreOperationalGoesBeforeANodesFirstWrite) {
    library.nodes[5].operational = true;
    EXPECT_EQ(Run({"apply", "--pre-operational", dcf, "5"}), 0);
    // The command is sent once per node, not once per PDO. 80 is hexadecimal, the NMT command to
    // enter pre-operational.
    EXPECT_THAT(Sends(), ElementsAre("nmt 5 80", "write-held 5 tx 1", "write-held 5 tx 2"));
}

TEST_F(ApplyTest, StoreGoesToEveryNodeThatHoldsTheFileAndStartComesLastToThemAll) {
    // Leaves node 6 already holding the file, so that the run below meets a node to change, one
    // that matches and, with node 7, one of another product.
    ASSERT_EQ(Run({"apply", dcf, "6"}), 0);
    library.calls.clear();
    library.nodes[7].product = 0x999;
    EXPECT_EQ(Run({"apply", "--store", "--start", "--jobs", "1", dcf, "5-7"}), 1);
    // Node 6 is stored although nothing was written to it, and node 7 gets neither store nor
    // start. Each store follows its own node's work, but the starts wait for the last node. One
    // job keeps this order fixed.
    EXPECT_THAT(Sends(), ElementsAre("write-held 5 tx 1", "write-held 5 tx 2", "object-write 5 1010 1 65766173",
                                     "object-write 6 1010 1 65766173", "nmt 5 1", "nmt 6 1"));
}

TEST_F(ApplyTest, AReadBackThatDiffersFailsTheNode) {
    // By the second PDO's write the first has been taken but not read back, since reading back
    // waits for all writes. Clearing the timer here makes it read 0 where 100 was written.
    library.fault = [this](const std::string& call) -> uint16_t {
        // The node forgets the timer as soon as it took it.
        if (call == "write-held 5 tx 2") library.nodes[5].tx[0].communication[5] = 0;
        return 0;
    };
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(report["nodes"][0]["step"], "read back");
    EXPECT_EQ(report["nodes"][0]["changes"][1]["done"], false);
}

TEST_F(ApplyTest, AMasterThatCannotStartLeavesEveryNodeNotWorked) {
    library.initStatus = 29;
    const Json report = RunJson({"apply", dcf, "5,6"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_FALSE(report["ok"]);
    EXPECT_THAT(report["error"].get<std::string>(), HasSubstr("HALBRIK_BUS_UNAVAILABLE"));
    for (const Json& node : report["nodes"]) EXPECT_EQ(node["result"], "not-worked");
    // No shutdown follows, because a master that never started has nothing to shut down.
    EXPECT_THAT(library.calls, ElementsAre("init 0 3"));
}

TEST_F(ApplyTest, AnAbsentNodeFailsAtItsFirstTransfer) {
    // Node 9 is not in the library and is given first, to show that the report keeps the order
    // asked for and that a silent node does not hold up the next.
    const Json report = RunJson({"apply", dcf, "9,5"});
    EXPECT_EQ(report["nodes"][0]["step"], "identity");
    EXPECT_EQ(report["nodes"][0]["status"], 7);
    EXPECT_EQ(report["nodes"][1]["result"], "changed");
}

TEST_F(ApplyTest, ARecordTheNodeLacksFailsBeforeAnyWrite) {
    // Takes TxPDO 2 away. TxPDO 1 still has differences that could be written, but the failed read
    // of 1801 must come before any write, so it is left alone too.
    library.nodes[5].tx.pop_back();
    const Json report = RunJson({"apply", dcf, "5"});
    EXPECT_EQ(report["nodes"][0]["step"], "read");
    EXPECT_THAT(report["nodes"][0]["error"].get<std::string>(),
                HasSubstr("the node has no 0x1801 sub-index 1 (COB-ID used by TPDO), which the file configures"));
    EXPECT_TRUE(Sends().empty());
}

}  // namespace
}  // namespace cli::testing
