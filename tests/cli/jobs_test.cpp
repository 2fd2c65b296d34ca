// Several nodes worked at once (--jobs): the report in the order given whatever order the nodes
// finish in, an interruption that lets each job's call under way finish and begins nothing more, a
// lost bus that stops every job, and the progress of nodes done and under way. Run under
// ThreadSanitizer too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace cli::testing {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// A latch a fault waits on, bounded so that a run that works the nodes in turn fails rather than hangs.
class Latch {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class ApplyJobs : public CliFixture {
protected:
    std::string dcf = WriteFile("tx.dcf", kTxDcf);

    // The calls for `node` after the identity check, in the order made.
    std::vector<std::string> CallsFor(uint8_t node) const {
        std::vector<std::string> found;
        const std::string id = " " + std::to_string(node) + " ";
        for (const std::string& call : library.calls)
            if (call.find(id) != std::string::npos && call.rfind("object-read", 0) != 0) found.push_back(call);
        return found;
    }
};

TEST_F(ApplyJobs, TheReportKeepsTheOrderGivenWhenALaterNodeFinishesFirst) {
    Latch sevenWritten;
    std::atomic<bool> waited{false};
    library.fault = [&](const std::string& call) -> uint16_t {
        // Node 5 waits at its first read until node 7 has written its last record.
        if (call == "upload 5 1800 1") waited = sevenWritten.Wait();
        if (call == "write-held 7 tx 2") sevenWritten.Open();
        return 0;
    };
    const Json report = RunJson({"apply", dcf, "5,6,7", "--jobs", "3"});
    EXPECT_TRUE(waited) << "node 5 was not worked beside node 7";
    EXPECT_EQ(exitStatus, 0) << console.out << console.err;
    ASSERT_EQ(report["nodes"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report["nodes"][i]["node"], 5 + i);
        EXPECT_EQ(report["nodes"][i]["result"], "changed");
    }
    for (uint8_t node : {uint8_t{5}, uint8_t{6}, uint8_t{7}}) EXPECT_EQ(library.nodes[node].tx[0].communication.at(5), 100u);
}

TEST_F(ApplyJobs, AnInterruptionLetsEachCallUnderWayFinishAndBeginsNothingMore) {
    Latch sixBegun;
    Latch interrupted;
    std::atomic<int> sixAfter{0};
    std::atomic<bool> fiveAfter{false};
    library.fault = [&](const std::string& call) -> uint16_t {
        if (console.interrupted) {
            if (call.find(" 6 ") != std::string::npos) ++sixAfter;
            if (call.find(" 5 ") != std::string::npos) fiveAfter = true;
        }
        // Node 6 is under way, holding its first read until node 5 is interrupted in its first write.
        if (call == "object-read 6 1018 1") sixBegun.Open();
        if (call == "upload 6 1800 1") interrupted.Wait();
        if (call == "write-held 5 tx 1") {
            sixBegun.Wait();
            console.interrupted = true;
            interrupted.Open();
        }
        return 0;
    };
    const Json report = RunJson({"apply", dcf, "5-7", "--jobs", "2", "--store"});
    EXPECT_EQ(exitStatus, 130);
    EXPECT_EQ(report["interrupted"], true);
    EXPECT_EQ(report["nodes"][0]["result"], "failed");
    EXPECT_EQ(report["nodes"][0]["step"], "write");
    EXPECT_EQ(report["nodes"][1]["result"], "failed");
    EXPECT_THAT(report["nodes"][1]["error"].get<std::string>(), HasSubstr("interrupted before the step"));
    EXPECT_EQ(report["nodes"][2]["result"], "not-worked");
    EXPECT_EQ(report["nodes"][2]["error"], "not worked: interrupted");
    // Node 5's write under way finished; node 6's read under way is its only call since.
    EXPECT_FALSE(fiveAfter);
    EXPECT_LE(sixAfter, 1) << "more than the call under way";
    EXPECT_TRUE(CallsFor(7).empty());
    EXPECT_FALSE(Called("object-write"));
    EXPECT_EQ(library.calls.back(), "shutdown 0");
}

TEST_F(ApplyJobs, ALostBusStopsEveryJobAndLeavesTheNodesNotBegunNotWorked) {
    std::atomic<bool> lost{false};
    Latch sixBegun;
    Latch fiveLost;
    // Node 6 is under way when node 5 finds the bus lost.
    library.fault = [&](const std::string& call) -> uint16_t {
        if (call == "object-read 6 1018 1") {
            sixBegun.Open();
            fiveLost.Wait();
        }
        if (call == "upload 5 1800 1") {
            sixBegun.Wait();
            lost = true;
            fiveLost.Open();
        }
        // Once lost, the bus fails every call, as a real one does.
        return lost ? status::kBusUnavailable : 0;
    };
    const Json report = RunJson({"apply", dcf, "5-7", "--jobs", "2", "--start"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(report["nodes"][0]["result"], "failed");
    EXPECT_EQ(report["nodes"][0]["status"], 29);
    EXPECT_EQ(report["nodes"][1]["result"], "failed");
    EXPECT_EQ(report["nodes"][1]["status"], 29);
    EXPECT_EQ(report["nodes"][2]["result"], "not-worked");
    EXPECT_THAT(report["nodes"][2]["error"].get<std::string>(), HasSubstr("bus was lost"));
    EXPECT_TRUE(CallsFor(7).empty());
    EXPECT_FALSE(Called("nmt"));
}

TEST_F(ApplyJobs, ProgressCountsTheNodesDoneAndNamesTheStepsUnderWayThenClears) {
    for (uint8_t node = 8; node <= 20; ++node) library.nodes[node] = StandardNode(node);
    ASSERT_EQ(Run({"apply", dcf, "5-20", "--jobs", "8"}), 0) << console.err;
    ASSERT_FALSE(console.progress.empty());
    EXPECT_EQ(console.progress.back(), "");
    bool sawUnderWay = false;
    bool sawAllDone = false;
    for (const std::string& line : console.progress) {
        sawUnderWay = sawUnderWay || line.find(" of 16 nodes done; under way: ") != std::string::npos;
        sawAllDone = sawAllDone || line.rfind("16 of 16 nodes done", 0) == 0;
        // At most six nodes are named, whatever the jobs.
        EXPECT_LE(std::count(line.begin(), line.end(), '('), 6) << line;
    }
    EXPECT_TRUE(sawUnderWay);
    EXPECT_TRUE(sawAllDone);
}

TEST_F(ApplyJobs, OneJobWorksTheNodesInTurn) {
    ASSERT_EQ(Run({"apply", dcf, "7,5", "--jobs", "1"}), 0);
    std::vector<std::string> order;
    for (const std::string& call : library.calls)
        if (call.rfind("write-held", 0) == 0) order.push_back(call);
    EXPECT_THAT(order, ::testing::ElementsAre("write-held 7 tx 1", "write-held 7 tx 2", "write-held 5 tx 1",
                                              "write-held 5 tx 2"));
}

}  // namespace
}  // namespace cli::testing
