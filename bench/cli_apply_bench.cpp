// What apply costs on the bus, beside the fewest transfers its work needs: a one-PDO change
// (TxPDO 1's event timer) and a whole-node file of 32 sub-indices of every kind (integers of
// several sizes, a REAL32, a text longer than 4 bytes, an OCTET_STRING, PDO records with a
// mapping change), applied by orvandel-cli on the simulated bus and over the tests' socketcand
// server. Two files of each kind are applied in turn, so that every run has something to change.
//
// The fewest transfers for a node, from what the run's report says differed:
//   2 for the identity check where the file names a vendor and a product;
//   1 read of each sub-index the file applies;
//   1 write and 1 read-back of each sub-index that differed;
//   the CiA 301 procedure's own writes for a PDO whose change is more than its transmission type
//   and event timer: its COB-ID made not valid and valid again (2), and, for a mapping change,
//   the mapping's sub-index 0 set to 0 first (1, none when it held 0, and 1 more when the count
//   itself is unchanged).
// A transfer is one SDO request initiated (an upload or a download, expedited or segmented); the
// frames are counted beside it. Each time is the median of five runs; figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "support/GatewayServer.h"
#include "support/TestSystem.h"
#include "support/TwinDevices.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Frame {
    uint32_t id = 0;
    uint8_t first = 0;  // the first data byte
};

// An SDO request that begins a transfer: client command specifier 1 (download) or 2 (upload).
bool BeginsTransfer(const Frame& frame) {
    const unsigned command = frame.first >> 5;
    return frame.id > 0x600 && frame.id <= 0x67F && (command == 1 || command == 2);
}

// A traffic log line: "(1799018644.708238) sim0 601#4017100000000000".
std::vector<Frame> FramesInLog(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t hash = line.find('#');
        const size_t space = line.rfind(' ', hash);
        if (hash == std::string::npos || space == std::string::npos) continue;
        Frame frame;
        frame.id = static_cast<uint32_t>(std::stoul(line.substr(space + 1, hash - space - 1), nullptr, 16));
        if (line.size() >= hash + 3) frame.first = static_cast<uint8_t>(std::stoul(line.substr(hash + 1, 2), nullptr, 16));
        frames.push_back(frame);
    }
    return frames;
}

// One apply's file: its text, the sub-indices it applies, and whether it names vendor and product.
struct ApplyFile {
    std::string text;
    unsigned subIndices = 0;
    bool identity = false;
};

std::string Var(const std::string& section, const char* type, const std::string& value) {
    return "[" + section + "]\nDataType=" + type + "\nAccessType=rw\nParameterValue=" + value + "\n\n";
}

ApplyFile OnePdo(int variant) { return {Var("1800sub5", "0x0006", variant == 0 ? "500" : "600"), 1, false}; }

// 9 objects beside the PDO records and 23 PDO sub-indices; the two variants differ in every
// object, in two PDOs' transmission types and event timers, and in TxPDO 4's mapping order.
ApplyFile WholeNode(int variant) {
    const bool a = variant == 0;
    std::string text = "[DeviceInfo]\nVendorNumber=0x4F2\nProductNumber=0x401\n\n";
    text += Var("1005", "0x0007", a ? "0x80" : "0x81");
    text += Var("100C", "0x0006", a ? "100" : "200");
    text += Var("100D", "0x0005", a ? "3" : "4");
    text += Var("1017", "0x0006", a ? "1000" : "2000");
    text += Var("2100", "0x0003", a ? "-12" : "-13");
    text += Var("2101", "0x001B", a ? "5000000000" : "6000000000");
    text += Var("2102", "0x0008", a ? "2.25" : "2.5");
    text += Var("2103", "0x0009", a ? "Hall 3, line 2, cabinet 7" : "Hall 4, line 1, cabinet 2");
    text += Var("2104", "0x000A", a ? "02005E0053A1" : "02005E0053A2");
    text += Var("1400sub1", "0x0007", "$NODEID+0x200") + Var("1400sub2", "0x0005", a ? "254" : "255");
    text += Var("1600sub0", "0x0005", "2") + Var("1600sub1", "0x0007", "0x62000108") +
            Var("1600sub2", "0x0007", "0x62000208");
    text += Var("1403sub1", "0x0007", "$NODEID+0x500") + Var("1403sub2", "0x0005", "255");
    text += Var("1603sub0", "0x0005", "2") + Var("1603sub1", "0x0007", "0x62000108") +
            Var("1603sub2", "0x0007", "0x62000208");
    text += Var("1800sub1", "0x0007", "$NODEID+0x180") + Var("1800sub2", "0x0005", a ? "254" : "255") +
            Var("1800sub3", "0x0006", "0") + Var("1800sub5", "0x0006", a ? "500" : "600");
    text += Var("1A00sub0", "0x0005", "2") + Var("1A00sub1", "0x0007", "0x60000108") +
            Var("1A00sub2", "0x0007", "0x60000208");
    text += Var("1803sub1", "0x0007", "$NODEID+0x480") + Var("1803sub2", "0x0005", "254") +
            Var("1803sub5", "0x0006", "1000");
    text += Var("1A03sub0", "0x0005", "2") + Var("1A03sub1", "0x0007", a ? "0x64010110" : "0x64010210") +
            Var("1A03sub2", "0x0007", a ? "0x64010210" : "0x64010110");
    return {text, 32, true};
}

bool InPdoRecords(unsigned index) { return index >= 0x1400 && index <= 0x1BFF; }
bool IsMapping(unsigned index) { return (index >= 0x1600 && index <= 0x17FF) || index >= 0x1A00; }

// The fewest transfers for one node, from its report.
unsigned Fewest(const nlohmann::json& node, const ApplyFile& file) {
    unsigned fewest = file.subIndices + (file.identity ? 2 : 0);
    struct Pdo {
        bool beyondTimerAndType = false;
        bool mapping = false;
        bool count = false;      // sub-index 0 differed
        bool countWasZero = false;  // and the device held 0: no 0 to write first
    };
    std::map<unsigned, Pdo> pdos;  // by communication index
    for (const auto& change : node["changes"]) {
        fewest += change["done"].is_null() ? 1 : 2;  // a write-only one is not read back
        const unsigned index = change["index"];
        const unsigned sub = change["sub"];
        if (!InPdoRecords(index)) continue;
        Pdo& pdo = pdos[IsMapping(index) ? index - 0x200 : index];
        pdo.mapping = pdo.mapping || IsMapping(index);
        if (IsMapping(index) && sub == 0) {
            pdo.count = true;
            pdo.countWasZero = change["from"] == 0;
        }
        pdo.beyondTimerAndType = pdo.beyondTimerAndType || IsMapping(index) || (sub != 2 && sub != 5);
    }
    for (const auto& [index, pdo] : pdos) {
        if (pdo.beyondTimerAndType) fewest += 2;
        if (pdo.mapping) fewest += pdo.count ? (pdo.countWasZero ? 0 : 1) : 2;
    }
    return fewest;
}

struct Figures {
    double msPerNode = 0;
    double transfersPerNode = 0;
    double fewestPerNode = 0;
    double framesPerNode = 0;
};

class ProgramBench {
public:
    ProgramBench() : folder_(NewTempFolder("cli_apply_bench")) {}
    ~ProgramBench() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The program on `bus` applying the variants in turn; `sent` gives the frames sent so far,
    // or, when empty, the traffic log is read.
    Figures Run(const std::string& bus, const std::string& nodes, size_t nodeCount, ApplyFile (*make)(int),
                const std::function<std::vector<Frame>()>& sent) {
        std::vector<double> times;
        double transfers = 0;
        double frames = 0;
        double fewest = 0;
        for (int run = 0; run < kRuns; ++run) {
            const ApplyFile file = make(run % 2);
            const std::string path = (folder_ / ("apply" + std::to_string(run % 2) + ".dcf")).string();
            std::ofstream(path) << file.text;
            ProgramCall call;
            call.program = CLI_PROGRAM;
            call.args = {"--quiet", "--json", "apply", path, nodes};
            for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME", "APPDATA", "PROGRAMDATA", "LOCALAPPDATA"})
                call.environment[name] = folder_.string();
            call.environment["HALBRIK_SLOT0"] = bus;
            const std::string log = (folder_ / "traffic.log").string();
            std::filesystem::remove(log);
            call.environment["HALBRIK_LOG"] = sent ? std::nullopt : std::optional<std::string>(log);
            call.deadline = std::chrono::seconds(120);
            const size_t before = sent ? sent().size() : 0;
            const auto start = Clock::now();
            const ProgramRun result = RunProgram(call);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (result.exitStatus != 0)
                std::fprintf(stderr, "run failed (%d): %s%s\n", result.exitStatus, result.out.c_str(),
                             result.err.c_str());
            std::vector<Frame> all = sent ? sent() : FramesInLog(log);
            const std::vector<Frame> these(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
            transfers = static_cast<double>(std::count_if(these.begin(), these.end(), BeginsTransfer));
            // Over socketcand the frames counted are those sent; the log holds both ways.
            frames = static_cast<double>(these.size());
            fewest = 0;
            const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
            if (!report.is_discarded())
                for (const auto& node : report["nodes"]) fewest += Fewest(node, file);
        }
        const double n = static_cast<double>(nodeCount);
        return {Median(times) / n, transfers / n, fewest / n, frames / n};
    }

private:
    std::filesystem::path folder_;
};

void Row(const char* bus, const char* file, const char* nodes, const char* frameWord, const Figures& f) {
    std::printf("%-11s %-10s %5s %10.1f %10.1f %10.1f %s %9.2f\n", bus, file, nodes, f.transfersPerNode,
                f.fewestPerNode, f.framesPerNode, frameWord, f.msPerNode);
}

std::function<std::vector<Frame>()> SentBy(GatewayServer& server) {
    return [&server] {
        std::vector<Frame> frames;
        for (const auto& frame : server.Sent()) frames.push_back({frame.id, frame.len > 0 ? frame.data[0] : uint8_t{0}});
        return frames;
    };
}

}  // namespace

int main() {
    const std::filesystem::path home = NewTempFolder("cli_apply_bench_home");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME", "APPDATA", "PROGRAMDATA", "LOCALAPPDATA"})
        SetVariable(name, home.string());
    SetVariable("HALBRIK_SLOT0", "sim");
    UnsetVariable("HALBRIK_LOG");

    std::printf("orvandel-cli apply: transfers per node beside the fewest the work needs (see the source for how\n");
    std::printf("those are counted), frames per node, and ms per node.\n");
    std::printf("one-pdo: 0x1800 sub-index 5 alone; whole: 32 sub-indices of every kind, vendor and product named.\n\n");
    std::printf("%-11s %-10s %5s %10s %10s %10s %9s\n", "bus", "file", "nodes", "transfers", "fewest", "frames",
                "ms/node");

    ProgramBench program;
    Row("simulated", "one-pdo", "1", "both ways", program.Run("sim", "1", 1, OnePdo, {}));
    Row("simulated", "whole", "1", "both ways", program.Run("sim", "1", 1, WholeNode, {}));
    {
        GatewayServer one(IoModuleTwins(1));
        Row("socketcand", "one-pdo", "1", "sent     ", program.Run(one.Setting(), "1", 1, OnePdo, SentBy(one)));
        Row("socketcand", "whole", "1", "sent     ", program.Run(one.Setting(), "1", 1, WholeNode, SentBy(one)));
    }
    {
        GatewayServer twenty(IoModuleTwins(20));
        Row("socketcand", "one-pdo", "1-20", "sent     ",
            program.Run(twenty.Setting(), "1-20", 20, OnePdo, SentBy(twenty)));
        Row("socketcand", "whole", "1-20", "sent     ",
            program.Run(twenty.Setting(), "1-20", 20, WholeNode, SentBy(twenty)));
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
