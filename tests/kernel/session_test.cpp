// A whole session through the library's C interface on a kernel CAN interface, against the
// simulated devices on a socket of their own; the traffic log beside candump; two masters in two
// processes at once.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "KernelFixture.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

// The two-process test names this class in the filter it gives its child, so a rename must be made
// there too.
class KernelSession : public KernelFixture {};

// Each of the fourteen operations once or more, and what the devices then hold.
TEST_F(KernelSession, EveryOperationReachesTheDevices) {
    ASSERT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 1, 1, 1, 200, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 3, 1, 1, 200, 1), HALBRIK_OK);
    EXPECT_EQ(RxList(1), (Strings{"201", "301", "401", "501"}));
    EXPECT_EQ(TxList(3), (Strings{"183", "283", "383", "483", "1C3", "2C3", "3C3", "4C3", "1E3", "2E3"}));
    EXPECT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110210 64110310 64110410");

    EXPECT_EQ(InstallPDO(0, 1, 0x2A1, 0, 5, 1), HALBRIK_OK);
    // Takes out the second entry, 64110210; the entries behind it move up, as the detail of 0x301
    // shows below.
    EXPECT_EQ(RemovePDO(0, 1, 0x301, 2, 1), HALBRIK_OK);
    EXPECT_EQ(DynamicPDO(0, 1, 0x201, 0, 3, 0x64110510, 1), HALBRIK_OK);
    // The PDO keeps its third place in the list under the new identifier, and the following calls
    // must use 0x4B1.
    EXPECT_EQ(ChangePDOID(0, 0x401, 0x4B1, 1), HALBRIK_OK);
    // Only the first two mapped entries stay in use, 64110510 and 64110610.
    EXPECT_EQ(SetPDOUseEntry(0, 0x4B1, 2, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOTxType(0, 0x181, 1, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOEventTimer(0, 0x181, 500, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOTxType(0, 0x183, 254, 1), HALBRIK_OK);

    EXPECT_EQ(RxList(1), (Strings{"201", "301", "4B1", "501", "2A1"}));
    EXPECT_EQ(Detail(0x201), "type 255 timer 0 entries 62000108 62000208 64110510");
    EXPECT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110310 64110410");
    EXPECT_EQ(Detail(0x4B1), "type 255 timer 0 entries 64110510 64110610");
    EXPECT_EQ(Detail(0x181), "type 1 timer 500 entries 60000108 60000208");
    EXPECT_EQ(Detail(0x183), "type 254 timer 0 entries 64010110");
    // Entry 0 removes the whole PDO, where 2 above removed a single entry.
    EXPECT_EQ(RemovePDO(0, 1, 0x2A1, 0, 1), HALBRIK_OK);
    EXPECT_EQ(RxList(1), (Strings{"201", "301", "4B1", "501"}));

    // The devices on the other socket hold it, as a real node would.
    const auto node1 = devices.Profile(1);
    EXPECT_EQ(node1.txPdos[0].transmissionType, 1);
    EXPECT_EQ(node1.txPdos[0].eventTimer, 500);
    EXPECT_EQ(node1.rxPdos[2].cobId, 0x4B1u);
    EXPECT_EQ(node1.rxPdos[2].entriesInUse, 2);
    EXPECT_EQ(devices.Profile(3).txPdos[0].transmissionType, 254);

    EXPECT_EQ(RemoveNode(0, 1, 1), HALBRIK_OK);
    EXPECT_EQ(RemoveNode(0, 3, 1), HALBRIK_OK);
    EXPECT_EQ(AddNode(0, 9, 1, 1, 50, 1), HALBRIK_NO_ANSWER);
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
}

// "ID#DATA" of each frame line, the time and interface left out.
Strings FramesIn(const std::string& path, const std::string& interface) {
    Strings frames;
    std::ifstream in(path);
    const std::string marker = ") " + interface + " ";
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(marker);
        // A line such as "(1.5) vcan0 609#80" yields "609#80". The space that ends the marker
        // keeps vcan0 from matching vcan01, and lines that do not open with a parenthesis are
        // passed over.
        if (!line.empty() && line[0] == '(' && at != std::string::npos) frames.push_back(line.substr(at + marker.size()));
    }
    return frames;
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output, char** environment = environ) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins standard output in the same file. The file actions run in the order
    // they were added, so the open has to come first.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path. It returns its
    // error number directly, and a child that did start must be reaped by the caller.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The child's exit status, or -1 when it had to be killed at the deadline.
int Reap(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means the child is still running, so it is polled every 10 ms until the
    // deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be waited for, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    // A child ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(KernelSession, TrafficLogIsWhatCandumpRecords) {
    const std::string log = folder_ + "/traffic.log", dump = folder_ + "/candump.log", asc = folder_ + "/traffic.asc";
    setenv("HALBRIK_LOG", log.c_str(), 1);
    // Counted before candump starts, so that a rise can only be seen once another socket has
    // registered on the interface.
    const int receivers = CanReceiversOn(Interface());
    const pid_t candump = Spawn({CANDUMP, "-L", Interface()}, dump);
    ASSERT_GT(candump, 0);
    // Until candump's socket is bound, frames would pass it by.
    const auto start = std::chrono::steady_clock::now();
    while (CanReceiversOn(Interface()) == receivers && Since(start) < 10s) std::this_thread::sleep_for(10ms);
    EXPECT_GT(CanReceiversOn(Interface()), receivers);

    ASSERT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 2, 1, 1, 200, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOTxType(0, 0x182, 1, 1), HALBRIK_OK);
    EXPECT_EQ(Detail(0x182), "type 1 timer 0 entries 60000108");
    EXPECT_EQ(AddNode(0, 9, 1, 1, 50, 1), HALBRIK_NO_ANSWER);  // a request and its abort
    ASSERT_EQ(ShutdownMaster(0), HALBRIK_OK);

    kill(candump, SIGINT);
    // Candump must have ended before its file is read, or the last frames might not be in it yet.
    EXPECT_EQ(Reap(candump, 10s), 0);
    const Strings logged = FramesIn(log, Interface());
    // 24 frames, the last two being the request to node 9 and its abort.
    EXPECT_EQ(logged.size(), 10u + 2 + 10 + 2);
    EXPECT_EQ(logged, FramesIn(dump, Interface()));
    if (!logged.empty()) {
        // 609 is 0x600 plus node 9, the identifier of requests to that node, and 80 is the SDO
        // abort command.
        EXPECT_EQ(logged.back().substr(0, 6), "609#80");
    }

    const pid_t reader = Spawn({LOG2ASC, "-I", log, "-O", asc, Interface()}, folder_ + "/log2asc.out");
    ASSERT_GT(reader, 0);
    EXPECT_EQ(Reap(reader, 10s), 0);
    std::ifstream in(asc);
    size_t frames = 0;
    // Adds 1 for each line that shows a received frame, so log2asc's header lines do not count.
    for (std::string line; std::getline(in, line);) frames += line.find(" Rx ") != std::string::npos;
    EXPECT_EQ(frames, logged.size());
}

// The parent's master runs from before the child's starts until after it ends; each sees only
// its own interface's devices.
TEST_F(KernelSession, TwoProcessesEachWithAMasterOnItsOwnInterface) {
    // The child gets vcan1, so only a run on vcan0 can take the parent's part without both masters
    // sharing an interface.
    if (Interface() != "vcan0") GTEST_SKIP() << "the other process's side";
    EnsureVcan("vcan1");
    StartWithNode(1);

    std::vector<std::string> environment;
    // An inherited setting is dropped so that the one appended below is the only one; rfind from
    // position 0 matches just the start of the string.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string(*variable).rfind("KERNEL_CAN_INTERFACE=", 0) != 0) environment.emplace_back(*variable);
    environment.emplace_back("KERNEL_CAN_INTERFACE=vcan1");
    std::vector<char*> envp;
    // Pointers are taken only when the vector is complete, since its growth could move the strings
    // they point into.
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string output = folder_ + "/other.out";
    // The child is this same test binary, limited to the one session test.
    const pid_t other = Spawn({"/proc/self/exe", "--gtest_filter=KernelSession.EveryOperationReachesTheDevices"},
                              output, envp.data());
    ASSERT_GT(other, 0);

    // Work of this master's own while the other runs.
    int rounds = 0;
    const auto running = [other] {
        // WNOWAIT leaves an ended child waitable, so Reap can still collect its status. While the
        // child runs, waitid succeeds and si_pid stays 0.
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    for (; rounds < 200 && running(); ++rounds) {
        // Each round writes a different type, 0 to 199 at most, so the traffic here keeps changing
        // beside the child's.
        ASSERT_EQ(SetPDOTxType(0, 0x181, static_cast<uint8_t>(rounds % 240), 1), HALBRIK_OK);
        ASSERT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110210 64110310 64110410");
    }
    const int status = Reap(other, 60s);
    std::ifstream in(output);
    // When the child failed, its own output becomes the message.
    EXPECT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(in), {});
    // At least one round must have begun while the child was alive, or the two masters never
    // overlapped.
    EXPECT_GT(rounds, 0);
    // The other session's changes went to the devices on vcan1 only.
    EXPECT_EQ(Detail(0x401), "type 255 timer 0 entries 64110510 64110610 64110710 64110810");
    // The child renames this same PDO of its own node 1 to 0x4B1; here it must still be 0x401.
    EXPECT_EQ(devices.Profile(1).rxPdos[2].cobId, 0x401u);
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
}

}  // namespace
