// Calls for different nodes of one slot from several threads at once, on the simulated bus: each
// node's answers reach its own call, a node that goes silent holds up no other, calls for one node
// wait for each other, and Shutdown waits for the calls under way. And the batch read of many
// nodes, whose time is checked on the virtual clock.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HalbrikFixture.h"
#include "HalbrikRecords.h"
#include "NodeTurns.h"

namespace {

using std::chrono::milliseconds;

constexpr uint8_t kFlag = 1;
constexpr uint8_t kRate125 = 3;
constexpr int kRounds = 40;

uint32_t Serial(uint8_t node) { return 0x00A10000u + node; }

// A node's serial number (0x1018 sub 4), or its status when the read failed.
struct Read {
    uint16_t status = 0;
    uint32_t value = 0;
};
Read SerialOf(uint8_t node) {
    Read r;
    uint32_t abortCode = 0;
    r.status = HalbrikReadObject(0, node, 0x1018, 4, &r.value, &abortCode, kFlag);
    return r;
}

class ConcurrentCalls : public HalbrikFixture {
protected:
    ConcurrentCalls() { EXPECT_EQ(InitMaster(0, 0, kRate125, kFlag), HALBRIK_OK); }
};

TEST_F(ConcurrentCalls, EachNodesAnswersReachItsOwnCallWhileAnotherGoesSilent) {
    std::vector<std::vector<Read>> reads(4);
    std::vector<std::string> names(4);
    std::vector<std::thread> threads;
    // Nodes 1 and 3 answer throughout, with a segmented value between the small ones.
    for (uint8_t node : {uint8_t{1}, uint8_t{3}}) {
        threads.emplace_back([&, node] {
            for (int i = 0; i < kRounds; ++i) {
                reads[node].push_back(SerialOf(node));
                char name[64] = {};
                uint32_t size = 0;
                uint32_t abortCode = 0;
                if (HalbrikUpload(0, node, 0x1008, 0, reinterpret_cast<uint8_t*>(name), sizeof name - 1, &size,
                                  &abortCode, kFlag) == HALBRIK_OK)
                    names[node] = name;
            }
        });
    }
    // Node 2 answers, then is stopped and answers no SDO request, each read waiting out its time-out.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (i == kRounds / 2) {
                EXPECT_EQ(HalbrikNmt(0, 2, HALBRIK_NMT_STOP, kFlag), HALBRIK_OK);
            }
            reads[2].push_back(SerialOf(2));
        }
    });
    for (std::thread& t : threads) t.join();

    for (uint8_t node : {uint8_t{1}, uint8_t{3}}) {
        ASSERT_EQ(reads[node].size(), size_t{kRounds});
        for (const Read& r : reads[node]) {
            EXPECT_EQ(r.status, HALBRIK_OK) << int{node};
            EXPECT_EQ(r.value, Serial(node)) << int{node};
        }
        EXPECT_FALSE(names[node].empty()) << int{node};
    }
    EXPECT_NE(names[1], names[3]);
    for (int i = 0; i < kRounds; ++i) {
        const Read& r = reads[2][static_cast<size_t>(i)];
        if (i < kRounds / 2) {
            EXPECT_EQ(r.status, HALBRIK_OK) << i;
            EXPECT_EQ(r.value, Serial(2)) << i;
        } else {
            EXPECT_EQ(r.status, HALBRIK_NO_ANSWER) << i;
        }
    }
}

TEST_F(ConcurrentCalls, CallsForOneNodeTakeTurns) {
    // A record write is many transfers; reads of the same record from another thread must see it
    // before or after, never half done.
    HalbrikPdoRecord record{};
    uint32_t abortCode = 0;
    ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_MAPPING, 0, &record, &abortCode, kFlag), HALBRIK_OK);
    const HalbrikPdoRecord original = record;
    HalbrikPdoRecord changed = original;
    changed.has = HALBRIK_HAS_MAPPING;
    changed.entries = 1;
    changed.mapping[0] = 0x64010110;
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < kRounds / 4; ++i) {
            uint32_t code = 0;
            EXPECT_EQ(HalbrikWritePdoRecord(0, 1, 1, 1, i % 2 == 0 ? &changed : &original, &code, kFlag), HALBRIK_OK);
        }
        writing = false;
    });
    int seen = 0;
    while (writing || seen == 0) {
        HalbrikPdoRecord now{};
        uint32_t code = 0;
        ASSERT_EQ(HalbrikReadPdoRecord(0, 1, 1, 1, HALBRIK_HAS_MAPPING, 0, &now, &code, kFlag), HALBRIK_OK);
        const bool isOriginal = now.entries == original.entries && now.mapping[0] == original.mapping[0];
        const bool isChanged = now.entries == 1 && now.mapping[0] == changed.mapping[0];
        EXPECT_TRUE(isOriginal || isChanged) << "entries " << int{now.entries};
        ++seen;
    }
    writer.join();
}

TEST_F(ConcurrentCalls, ABatchWaitingForItsNodesIsNotOvertakenByLaterCalls) {
    // Node 1 is taken; a batch of nodes 1 and 2 waits for it; a later call for node 2 alone must
    // wait behind the batch, or a stream of such calls could keep the batch waiting for ever.
    halbrik::NodeTurns turns;
    const auto set = [](std::initializer_list<int> nodes) {
        halbrik::NodeSet s;
        for (int n : nodes) s.set(static_cast<size_t>(n));
        return s;
    };
    std::mutex orderLock;
    std::vector<char> order;
    const auto call = [&](halbrik::NodeSet nodes, char name) {
        return std::thread([&, nodes, name] {
            const halbrik::NodeTurn turn(turns, nodes);
            const std::lock_guard lock(orderLock);
            order.push_back(name);
        });
    };
    turns.Take(set({1}));
    std::thread batch = call(set({1, 2}), 'B');
    while (turns.Waiting() < 1) std::this_thread::yield();
    std::atomic<bool> laterDone{false};
    std::thread later([&] {
        call(set({2}), 'L').join();
        laterDone = true;
    });
    while (turns.Waiting() < 2 && !laterDone) std::this_thread::yield();
    turns.Give(set({1}));
    batch.join();
    later.join();
    EXPECT_EQ(std::string(order.begin(), order.end()), "BL");
}

TEST_F(ConcurrentCalls, ShutdownWaitsForTheCallsUnderWay) {
    std::atomic<bool> go{true};
    std::vector<std::thread> threads;
    std::atomic<int> unexpected{0};
    std::atomic<int> lastUnexpected{0};
    for (uint8_t node : {uint8_t{1}, uint8_t{2}, uint8_t{9}}) {
        threads.emplace_back([&, node] {
            while (go) {
                const uint16_t status = SerialOf(node).status;
                if (status == HALBRIK_NOT_RUNNING) return;
                if (status != HALBRIK_OK && !(node == 9 && status == HALBRIK_NO_ANSWER)) {
                    ++unexpected;
                    lastUnexpected = status;
                }
            }
        });
    }
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
    go = false;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(unexpected, 0) << "status " << lastUnexpected;
    EXPECT_EQ(SerialOf(1).status, HALBRIK_NOT_RUNNING);
}

// The batch read of a whole bus: 0x1000 and the identity of nodes 1 to 127, three of them there.
std::vector<HalbrikObjectRead> ScanReads() {
    std::vector<HalbrikObjectRead> reads;
    for (uint8_t node = 1; node <= 127; ++node) {
        reads.push_back({node, 0, 0x1000, 0, 0, 0, 0});
        for (uint8_t sub = 1; sub <= 4; ++sub) reads.push_back({node, sub, 0x1018, 0, 0, 0, 0});
    }
    return reads;
}

TEST_F(ConcurrentCalls, AScanOfEveryNodeTakesAboutOneTimeOut) {
    constexpr uint16_t kTimeoutMs = 200;
    for (const int answerDelayMs : {0, 5}) {
        SCOPED_TRACE(answerDelayMs);
        halbrik::SlotAt(0)->Simulated().SetAnswerDelay(milliseconds(answerDelayMs));
        ASSERT_EQ(HalbrikSetSdoTimeout(0, kTimeoutMs, kFlag), HALBRIK_OK);
        std::vector<HalbrikObjectRead> reads = ScanReads();
        const auto start = SimulatedBus().Now();
        const uint64_t frames = SimulatedBus().Frames();
        ASSERT_EQ(HalbrikReadObjects(0, reads.data(), static_cast<uint16_t>(reads.size()), kFlag), HALBRIK_OK);
        const auto took = SimulatedBus().Now() - start;

        for (const HalbrikObjectRead& r : reads) {
            if (r.node <= 3) {
                EXPECT_EQ(r.status, HALBRIK_OK) << int{r.node} << " " << int{r.subIndex};
                if (r.index == 0x1018 && r.subIndex == 4) {
                    EXPECT_EQ(r.value, Serial(r.node));
                }
                if (r.index == 0x1018 && r.subIndex == 2) {
                    EXPECT_EQ(r.value, 0x400u + r.node);
                }
            } else {
                EXPECT_EQ(r.status, HALBRIK_NO_ANSWER) << int{r.node};
                EXPECT_EQ(r.abortCode, 0u);
            }
        }
        // One request to each absent node and no abort; five reads of each present one, answered.
        EXPECT_EQ(SimulatedBus().Frames() - frames, 127u + 3u * (4 + 5));
        // The requests' bus time (127 frames at 125 kbit/s, 137 ms) and one time-out.
        EXPECT_GE(took, milliseconds(kTimeoutMs));
        EXPECT_LT(took, milliseconds(2 * kTimeoutMs));
    }
}

TEST_F(ConcurrentCalls, BatchReadsAreCheckedBeforeAnythingIsSent) {
    HalbrikObjectRead bad[] = {{1, 0, 0x1000, 0, 0, 0, 0}, {128, 0, 0x1000, 0, 0, 0, 0}};
    HalbrikObjectRead zero[] = {{0, 0, 0x1000, 0, 0, 0, 0}};
    std::vector<HalbrikObjectRead> tooMany(HALBRIK_MAX_OBJECT_READS + 1, HalbrikObjectRead{1, 0, 0x1000, 0, 0, 0, 0});
    const uint64_t frames = SimulatedBus().Frames();
    EXPECT_EQ(HalbrikReadObjects(8, bad, 1, kFlag), HALBRIK_BAD_SLOT);
    EXPECT_EQ(HalbrikReadObjects(0, bad, 1, 0), HALBRIK_BAD_ARGUMENT);
    EXPECT_EQ(HalbrikReadObjects(0, nullptr, 1, kFlag), HALBRIK_NULL_POINTER);
    EXPECT_EQ(HalbrikReadObjects(0, bad, 2, kFlag), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(HalbrikReadObjects(0, zero, 1, kFlag), HALBRIK_BAD_NODE_ID);
    EXPECT_EQ(HalbrikReadObjects(0, tooMany.data(), static_cast<uint16_t>(tooMany.size()), kFlag),
              HALBRIK_BAD_ARGUMENT);
    EXPECT_EQ(HalbrikReadObjects(0, nullptr, 0, kFlag), HALBRIK_OK);
    EXPECT_EQ(SimulatedBus().Frames(), frames);
    ASSERT_EQ(ShutdownMaster(0), HALBRIK_OK);
    EXPECT_EQ(HalbrikReadObjects(0, bad, 1, kFlag), HALBRIK_NOT_RUNNING);
    EXPECT_EQ(bad[0].status, HALBRIK_NOT_RUNNING);
}

TEST_F(ConcurrentCalls, ABatchRunsBesideCallsForOtherNodes) {
    // Node 2 is read in turn by another thread while a batch reads nodes 1 and 3 to 127.
    std::atomic<bool> go{true};
    std::atomic<int> failed{0};
    std::thread other([&] {
        while (go) {
            const Read r = SerialOf(2);
            if (r.status != HALBRIK_OK || r.value != Serial(2)) ++failed;
        }
    });
    std::vector<HalbrikObjectRead> reads;
    for (HalbrikObjectRead r : ScanReads())
        if (r.node != 2) reads.push_back(r);
    EXPECT_EQ(HalbrikReadObjects(0, reads.data(), static_cast<uint16_t>(reads.size()), kFlag), HALBRIK_OK);
    go = false;
    other.join();
    EXPECT_EQ(failed, 0);
    for (const HalbrikObjectRead& r : reads)
        EXPECT_EQ(r.status, r.node <= 3 ? HALBRIK_OK : HALBRIK_NO_ANSWER) << int{r.node};
}

TEST_F(ConcurrentCalls, OnARealClockEachNodeWaitsOnlyForItsOwnAnswers) {
    // The bus paced to real time, as ORVANDEL_SIM_ANSWER_DELAY_MS has it, each answer 2 ms late;
    // node 9 is absent, and waits out each of its time-outs in real time too.
    halbrik::SlotAt(0)->Simulated().SetAnswerDelay(milliseconds(2));
    SimulatedBus().SetPaced(true);
    ASSERT_EQ(HalbrikSetSdoTimeout(0, 50, kFlag), HALBRIK_OK);
    std::vector<std::vector<Read>> reads(10);
    std::vector<std::thread> threads;
    for (uint8_t node : {uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{9}}) {
        threads.emplace_back([&, node] {
            for (int i = 0; i < (node == 9 ? 2 : 8); ++i) reads[node].push_back(SerialOf(node));
        });
    }
    std::vector<HalbrikObjectRead> scan = ScanReads();
    EXPECT_EQ(HalbrikReadObjects(0, scan.data() + 5 * 9, 5 * 20, kFlag), HALBRIK_OK);  // nodes 10 to 29
    for (std::thread& t : threads) t.join();
    for (uint8_t node : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        for (const Read& r : reads[node]) {
            EXPECT_EQ(r.status, HALBRIK_OK) << int{node};
            EXPECT_EQ(r.value, Serial(node)) << int{node};
        }
    }
    for (const Read& r : reads[9]) EXPECT_EQ(r.status, HALBRIK_NO_ANSWER);
    for (size_t i = 5 * 9; i < 5 * 29; ++i) EXPECT_EQ(scan[i].status, HALBRIK_NO_ANSWER) << int{scan[i].node};
}

}  // namespace
