// Every fault of the plan against the operations it matters for, struck at each of the
// operation's frames in turn. Each run must give the documented status, return within its
// time-outs on the virtual clock, and leave the devices either as they were, as a fault-free run
// leaves them, or with HALBRIK_DEVICE_LEFT_CHANGED.
#include <functional>
#include <set>

#include "FaultPlan.h"
#include "HalbrikFixture.h"

namespace {

using std::chrono::milliseconds;

constexpr auto kTimeout = milliseconds(200);



struct Operation {
    const char* name;
    uint8_t node;  // added first; 0 when the operation adds it
    std::function<uint16_t()> call;
    int responses;        // frames the node sends in a fault-free run
    bool singleWrite;     // one write whose old value the master does not know
    int uploads;          // of those, the answers to reads
};

const Operation kOperations[] = {
    {"AddNode", 0, [] { return AddNode(0, 2, 1, 15, 200, 1); }, 5, false, 3},
    {"Info", 1, [] { return InfoStatus(0x301); }, 8, false, 8},
    {"TxType", 1, [] { return SetPDOTxType(0, 0x181, 1, 1); }, 1, true, 0},
    {"EventTimer", 1, [] { return SetPDOEventTimer(0, 0x181, 100, 1); }, 1, true, 0},
    {"InstallPdo", 1, [] { return InstallPDO(0, 1, 0x2A1, 0, 5, 1); }, 2, false, 1},
    {"RemoveWholePdo", 1, [] { return RemovePDO(0, 1, 0x201, 0, 1); }, 1, false, 0},
    {"RemoveEntry", 1, [] { return RemovePDO(0, 1, 0x201, 1, 1); }, 9, false, 3},
    {"DynamicPdo", 1, [] { return DynamicPDO(0, 1, 0x301, 0, 4, 0x64110510, 1); }, 7, false, 2},
    {"ChangePdoId", 1, [] { return ChangePDOID(0, 0x201, 0x2B1, 1); }, 2, false, 0},
    {"SetUseEntry", 1, [] { return SetPDOUseEntry(0, 0x301, 3, 1); }, 5, false, 1},
};

const Fault kFaults[] = {Fault::DropRequest, Fault::DropResponse, Fault::Delay,       Fault::Abort,
                         Fault::FlipToggle,  Fault::WrongIndex,   Fault::Interleave,  Fault::Shorten,
                         Fault::Duplicate,   Fault::Silence,      Fault::Flood,       Fault::BlockAnswer,
                         Fault::EmptySegments, Fault::TooManySegments};

// The statuses the documentation promises for a fault.
std::set<uint16_t> Documented(Fault fault, const Operation& op, int k) {
    const uint16_t unconfirmed = op.singleWrite ? HALBRIK_DEVICE_LEFT_CHANGED : HALBRIK_NO_ANSWER;
    switch (fault) {
        case Fault::DropRequest:
        case Fault::DropResponse:
        case Fault::Delay:
        case Fault::WrongIndex: return {unconfirmed};
        case Fault::Shorten:
        case Fault::BlockAnswer:
            return {op.singleWrite ? uint16_t{HALBRIK_DEVICE_LEFT_CHANGED} : uint16_t{HALBRIK_PROTOCOL_ERROR}};
        case Fault::EmptySegments:  // every operation reads before it writes
        case Fault::TooManySegments: return {HALBRIK_PROTOCOL_ERROR};
        case Fault::Abort:
            // AddNode learns PDOs up to the first record the device refuses.
            if (std::string(op.name) == "AddNode" && k > 1) return {HALBRIK_OK};
            return {HALBRIK_DEVICE_REFUSED};
        case Fault::Silence: return {HALBRIK_NO_ANSWER, HALBRIK_DEVICE_LEFT_CHANGED};
        case Fault::FlipToggle:  // expedited transfers carry no toggle
        case Fault::Interleave:
        case Fault::Duplicate:
        case Fault::Flood: return {HALBRIK_OK};
    }
    return {};
}

class FaultTable : public HalbrikFixture {
protected:
    static void Setup(const Operation& op) {
        halbrik::ResetSimulation();
        ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
        if (op.node != 0) {
            ASSERT_EQ(AddNode(0, op.node, 1, 15, 200, 1), HALBRIK_OK);
        }
    }
};

TEST_F(FaultTable, EveryFaultAtEveryFrameKeepsThePromise) {
    for (const Operation& op : kOperations) {
        Setup(op);
        ASSERT_EQ(op.call(), HALBRIK_OK) << op.name;
        const std::string done = BusConfiguration();
        for (const Fault fault : kFaults) {
            for (int k = 1; k <= (OnUploads(fault) ? op.uploads : op.responses); ++k) {
                SCOPED_TRACE(std::string(op.name) + " " + FaultName(fault) + " at " + std::to_string(k));
                Setup(op);
                const std::string before = BusConfiguration();
                const auto start = SimulatedBus().Now();
                uint16_t status = 0;
                {
                    FaultPlan plan(SimulatedBus(), 1 + (op.node == 0), fault, k, kTimeout);
                    status = op.call();
                    EXPECT_TRUE(plan.Struck());
                }
                EXPECT_TRUE(Documented(fault, op, k).count(status)) << "status " << status;
                // Each transfer and each write-back waits one time-out at most; the frames
                // themselves take 13.5 ms each at 10 kbit/s.
                const auto limit = (2 * op.responses + 2) * kTimeout + (4 * op.responses + 12) * milliseconds(14);
                EXPECT_LE(SimulatedBus().Now() - start, limit);
                if (status == HALBRIK_OK) {
                    EXPECT_EQ(BusConfiguration(), done);
                } else if (status != HALBRIK_DEVICE_LEFT_CHANGED) {
                    EXPECT_EQ(BusConfiguration(), before);
                }
            }
        }
    }
}

TEST_F(FaultTable, NodeSilentPartWayLeavesTheDeviceChangedAndSaysSo) {
    StartWithNode(1);
    {
        // The first write is answered, the second is not, nor is the write-back.
        FaultPlan plan(SimulatedBus(), 1, Fault::Silence, 2, kTimeout);
        EXPECT_EQ(ChangePDOID(0, 0x201, 0x2B1, 1), HALBRIK_DEVICE_LEFT_CHANGED);
    }
    EXPECT_NE(BusConfiguration().find(" rx 80000201/"), std::string::npos);
}

TEST_F(FaultTable, LostResponseIsWrittenBackAndTheDeviceIsAsBefore) {
    StartWithNode(1);
    const std::string before = BusConfiguration();
    {
        FaultPlan plan(SimulatedBus(), 1, Fault::DropResponse, 5, kTimeout);  // sub-index 0 = 1 is applied, unconfirmed
        EXPECT_EQ(RemovePDO(0, 1, 0x201, 1, 1), HALBRIK_NO_ANSWER);
    }
    EXPECT_EQ(BusConfiguration(), before);
    EXPECT_EQ(Detail(0x201), "type 255 timer 0 entries 62000108 62000208");
}

}  // namespace
