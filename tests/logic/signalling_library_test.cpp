// The library as the dialog calls it: each of the 14 operations is framed by CallBegins and
// CallEnds, and passes its arguments, outputs and status through unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dialog/base/SignallingLibrary.h"
#include "doubles/ScriptedLibrary.h"

namespace {

using Log = std::vector<std::string>;

// Writes its marks into the same log that the scripted library's hook writes to, so one sequence
// shows whether a call ran between its two marks. It keeps only a reference, so the log has to
// outlive it.
class RecordingSignal : public ICallSignal {
public:
    explicit RecordingSignal(Log& log) : log_(log) {}
    void CallBegins() override { log_.push_back("begins"); }
    void CallEnds() override { log_.push_back("ends"); }

private:
    Log& log_;
};

// Destinations for the pointer arguments in the table below. They sit at namespace scope so that
// lambdas without captures can name them; the recorded texts leave the pointers out, so the
// contents do not matter there.
uint8_t count = 0;
uint16_t ids[10];
uint8_t out1 = 0, out2 = 0, txType = 0;
uint16_t timer = 0;
uint32_t mappings[10];

// One row per operation. The name is used twice, as the key into the library's status table and as
// the suffix of the generated test, so it has to match the operation exactly.
struct OperationCase {
    const char* name;
    // Takes the interface, so the same lambda can run through the wrapper as its callers would use
    // it.
    std::function<uint16_t(IMasterLibrary&)> call;
    const char* recorded;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class Signalling : public ::testing::TestWithParam<OperationCase> {
protected:
    // The body runs after all members below are built, so the hook may use the log although it is
    // declared later.
    Signalling() {
        library.duringCall = [this](const std::string& call) { log.push_back(call); };
    }
    // The order of these four members matters: signal takes the log, and signalling takes library
    // and signal, so each is declared after what it refers to.
    Log log;
    ScriptedLibrary library;
    RecordingSignal signal{log};
    SignallingLibrary signalling{library, signal};
};

TEST_P(Signalling, EveryOperationIsFramedAndPassesItsStatusOn) {
    const OperationCase& c = GetParam();
    // A failing status comes first: the end mark has to follow a failed call as well as a
    // successful one, and 40 has to come back unaltered.
    library.status[c.name] = 40;
    EXPECT_EQ(c.call(signalling), 40);
    library.status[c.name] = 0;
    EXPECT_EQ(c.call(signalling), 0);
    // Comparing the whole log catches a wrong order, a mark left out and a second call alike. Two
    // runs of three entries give six.
    EXPECT_EQ(log, (Log{"begins", c.recorded, "ends", "begins", c.recorded, "ends"}));
}

// Recorded texts print numbers in decimal, so 0x2A1 appears as 673 and 0x201 as 513. The event
// timer is 65536, one more than 16 bits can hold, so a wrapper that narrowed it would record 0 and
// fail.
INSTANTIATE_TEST_SUITE_P(
    Logic, Signalling,
    ::testing::Values(
        OperationCase{"InitMaster", [](IMasterLibrary& l) { return l.InitMaster(3, 0, 7, 1); }, "InitMaster(3,0,7,1)"},
        OperationCase{"ShutdownMaster", [](IMasterLibrary& l) { return l.ShutdownMaster(3); }, "ShutdownMaster(3)"},
        OperationCase{"AddNode", [](IMasterLibrary& l) { return l.AddNode(3, 42, 1, 15, 200, 1); },
                      "AddNode(3,42,1,15,200,1)"},
        OperationCase{"RemoveNode", [](IMasterLibrary& l) { return l.RemoveNode(3, 42, 1); }, "RemoveNode(3,42,1)"},
        OperationCase{"InstallPDO", [](IMasterLibrary& l) { return l.InstallPDO(3, 42, 0x2A1, 1, 5, 1); },
                      "InstallPDO(3,42,673,1,5,1)"},
        OperationCase{"RemovePDO", [](IMasterLibrary& l) { return l.RemovePDO(3, 42, 0x201, 2, 1); },
                      "RemovePDO(3,42,513,2,1)"},
        OperationCase{"DynamicPDO", [](IMasterLibrary& l) { return l.DynamicPDO(3, 42, 0x201, 0, 2, 0x62000108, 1); },
                      "DynamicPDO(3,42,513,0,2,1644167432,1)"},
        OperationCase{"ChangePDOID", [](IMasterLibrary& l) { return l.ChangePDOID(3, 0x201, 0x2B1, 1); },
                      "ChangePDOID(3,513,689,1)"},
        OperationCase{"SetPDOTxType", [](IMasterLibrary& l) { return l.SetPDOTxType(3, 0x181, 254, 1); },
                      "SetPDOTxType(3,385,254,1)"},
        OperationCase{"SetPDOUseEntry", [](IMasterLibrary& l) { return l.SetPDOUseEntry(3, 0x181, 2, 1); },
                      "SetPDOUseEntry(3,385,2,1)"},
        OperationCase{"SetPDOEventTimer", [](IMasterLibrary& l) { return l.SetPDOEventTimer(3, 0x181, 65536, 1); },
                      "SetPDOEventTimer(3,385,65536,1)"},
        OperationCase{"GetRxPDOIDList", [](IMasterLibrary& l) { return l.GetRxPDOIDList(3, 42, &count, ids, 1); },
                      "GetRxPDOIDList(3,42,1)"},
        OperationCase{"GetTxPDOIDList", [](IMasterLibrary& l) { return l.GetTxPDOIDList(3, 42, &count, ids, 1); },
                      "GetTxPDOIDList(3,42,1)"},
        OperationCase{"GetPDOInfo",
                      [](IMasterLibrary& l) {
                          // The recorded text keeps only slot, COB-ID and the last argument; the
                          // six pointers between them are checked through their contents in the
                          // next test.
                          return l.GetPDOInfo(3, 0x181, &out1, &out2, &txType, &timer, &count, mappings, 1);
                      },
                      "GetPDOInfo(3,385,1)"}),
    [](const auto& p) { return std::string(p.param.name); });

// Leaves the library's hook unset, so this log holds only the marks, and checks the data written
// through the pointers instead.
TEST(SignallingOutputs, ListsAndDetailReachTheCaller) {
    Log log;
    ScriptedLibrary library;
    library.rxList = {0x201, 0x301};
    library.txList = {0x181};
    // Scripts type 254, timer 250 and two mapping entries, the values the detail read further down
    // has to deliver.
    library.pdos[0x301] = ScriptedPdo{254, 250, {0x64110110, 0x64110210}, {}};
    RecordingSignal signal{log};
    SignallingLibrary signalling{library, signal};

    uint8_t n = 0;
    uint16_t cobIds[10] = {};
    ASSERT_EQ(signalling.GetRxPDOIDList(0, 1, &n, cobIds, 1), 0);
    EXPECT_EQ(std::vector<uint16_t>(cobIds, cobIds + n), (std::vector<uint16_t>{0x201, 0x301}));
    ASSERT_EQ(signalling.GetTxPDOIDList(0, 1, &n, cobIds, 1), 0);
    // The array still holds 0x301 in its second place from the first read. The range ends at the
    // returned count, here 1, so that leftover is not compared.
    EXPECT_EQ(std::vector<uint16_t>(cobIds, cobIds + n), std::vector<uint16_t>{0x181});

    uint8_t a = 9, b = 9, type = 0, entries = 0;
    uint16_t eventTimer = 0;
    uint32_t entry[10] = {};
    ASSERT_EQ(signalling.GetPDOInfo(0, 0x301, &a, &b, &type, &eventTimer, &entries, entry, 1), 0);
    EXPECT_EQ(type, 254);
    EXPECT_EQ(eventTimer, 250);
    EXPECT_EQ(std::vector<uint32_t>(entry, entry + entries), (std::vector<uint32_t>{0x64110110, 0x64110210}));
    EXPECT_EQ(log, (Log{"begins", "ends", "begins", "ends", "begins", "ends"}));
}

}  // namespace
