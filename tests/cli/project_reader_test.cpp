// The project file reader: the nodes it takes from a network's section and the faults it refuses
// at their line, on inline texts; then on files in a folder of their own, where it finds and reads
// each present node's DCF, also for a project written on Windows; and the example machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>

#include "cli/dcf/ResolvedPdo.h"
#include "cli/files/Utf8Path.h"
#include "cli/project/Project.h"

namespace {

using namespace cli::project;

// Every line gets its end, the last one too, so the nth string is line n of the text, which is how
// the cases below arrive at the line numbers they expect. The lines are std::string and not char
// pointers, so one with a NUL inside comes through whole.
std::string Text(std::initializer_list<std::string> lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// "net 1 'Press' Nodes=2: 1+ 'Main I/O' io.dcf@5; 4- '' @0 | 1 warning"
std::string Described(const Project& project) {
    // nodesKey is the number the Nodes key gives, printed in decimal (0x03 shows as 3). It is not
    // the length of the list, so a text whose key and list disagree shows both.
    std::string text = "net " + std::to_string(project.net) + " '" + project.netName +
                       "' Nodes=" + std::to_string(project.nodesKey) + ":";
    // The loop variable has to stay a reference: the first node is told by its address, which a
    // copy would not share. With no nodes the body never runs, so front() is not called on an
    // empty vector.
    for (const ProjectNode& node : project.nodes)
        text += (&node == &project.nodes.front() ? " " : "; ") + std::to_string(node.id) + (node.present ? "+" : "-") +
                " '" + node.name + "' " + node.dcf + "@" + std::to_string(node.dcfLine);
    // Only the number of warnings is shown. The tests that care about the wording compare
    // project.warnings themselves.
    if (!project.warnings.empty()) text += " | " + std::to_string(project.warnings.size()) + " warning";
    return text;
}

// A new ProjectFault needs a case here, or its tests will show "?". The switch has no default, so
// compilers that check enum switches can point out the one left out.
std::string FaultName(ProjectFault fault) {
    switch (fault) {
        case ProjectFault::File: return "File";
        case ProjectFault::Form: return "Form";
        case ProjectFault::Net: return "Net";
        case ProjectFault::NoNodes: return "NoNodes";
        case ProjectFault::NodeNumber: return "NodeNumber";
        case ProjectFault::NodeTwice: return "NodeTwice";
        case ProjectFault::NoDcfName: return "NoDcfName";
        case ProjectFault::Dcf: return "Dcf";
    }
    return "?";
}

// The project as Described, or "Fault: PATH:LINE: message".
std::string Outcome(const ProjectRead& read) {
    // get_if gives null when the read succeeded, so the std::get below runs only once an error is
    // ruled out. The fault's kind stands before its text so that a case checks both: two faults
    // with like messages still differ.
    if (const ProjectError* error = std::get_if<ProjectError>(&read)) return FaultName(error->fault) + ": " + error->Text();
    return Described(std::get<Project>(read));
}

// One text and what reading it for network `net` gives, in the form Outcome writes: either the
// described project or the fault.
struct ProjectCase {
    const char* name;
    std::string text;
    int net;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a parameter with it. The
// suite is instantiated without a name generator, so its tests are numbered, and this is what puts
// the case's name beside the number.
void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------------------------------------
// A network's section, and the faults in it.

class ProjectText : public ::testing::TestWithParam<ProjectCase> {};

// ParseProject works on the text alone: "m.cpj" serves as the path in messages, and present nodes
// are accepted although no file such as io.dcf exists. Finding and reading DCFs is left to the
// ProjectFiles tests, which go through ReadProject.
TEST_P(ProjectText, GivesTheNodesOrItsFault) {
    EXPECT_EQ(Outcome(ParseProject(GetParam().text, "m.cpj", GetParam().net)), GetParam().expected);
}

// The number after @ is the line of the node's DCFName key: in the first case Node1DCFName is the
// ninth string, hence io.dcf@9. Nodes=3 agrees with that list because the absent node 4 counts
// too. A repeated key is reported at its second line and names the first. The length 23 in
// ControlCharacterInADcfName is needed because a plain literal would end at its NUL, after 18
// characters, and leave an ordinary a.dcf.
INSTANTIATE_TEST_SUITE_P(
    Reader, ProjectText,
    ::testing::Values(
        ProjectCase{"PresentAndAbsentNodesByAscendingId",
                    Text({"[Topology]", "NetName=Press line", "Nodes=3",                  //
                          "Node12Present=0x01", "Node12Name=Valves", "Node12DCFName=valves.dcf",  //
                          "Node1Present=1", "Node1Name=Main I/O", "Node1DCFName=io.dcf",  //
                          "Node4Present=0x00", "Node4Name="}),
                    1, "net 1 'Press line' Nodes=3: 1+ 'Main I/O' io.dcf@9; 4- '' @0; 12+ 'Valves' valves.dcf@6"},
        ProjectCase{"KeysInAnyCaseCommentsAndLeadingZeros",
                    Text({"; written by hand", "[TOPOLOGY]", "nodes=0x1", "NODE007PRESENT=1 ; the pump",
                          "node7dcfname=pump.dcf", "Node7Refd=P1", "Unknown=kept out"}),
                    1, "net 1 '' Nodes=1: 7+ '' pump.dcf@5"},
        ProjectCase{"NetPickedByNumber",
                    Text({"[Topology]", "Nodes=0", "[Topology2]", "NetName=Second", "Nodes=1", "Node3Present=1",
                          "Node3DCFName=a.dcf"}),
                    2, "net 2 'Second' Nodes=1: 3+ '' a.dcf@7"},
        ProjectCase{"NodesThatDisagreeWithTheListIsAWarning",
                    Text({"[Topology]", "Nodes=5", "Node1Present=1", "Node1DCFName=a.dcf"}), 1,
                    "net 1 '' Nodes=5: 1+ '' a.dcf@4 | 1 warning"},
        ProjectCase{"CrLfLineEnds", Text({"[Topology]", "Nodes=1", "Node2Present=1", "Node2DCFName=b.dcf"}, "\r\n"),
                    1, "net 1 '' Nodes=1: 2+ '' b.dcf@4"},

        ProjectCase{"NoNodes", Text({"[Topology]", "NetName=x", "Node1Present=0"}), 1,
                    "NoNodes: m.cpj:1: [Topology] has no Nodes"},
        ProjectCase{"NodesOfNoForm", Text({"[Topology]", "Nodes=two"}), 1,
                    "Form: m.cpj:2: Nodes=two is not a count of nodes, 0 to 127"},
        ProjectCase{"NodesPast127", Text({"[Topology]", "Nodes=128"}), 1,
                    "Form: m.cpj:2: Nodes=128 is not a count of nodes, 0 to 127"},
        ProjectCase{"NodeZero", Text({"[Topology]", "Nodes=1", "Node0Present=0"}), 1,
                    "NodeNumber: m.cpj:3: Node0Present: the node number is to be 1 to 127, in decimal"},
        ProjectCase{"Node128", Text({"[Topology]", "Nodes=1", "Node128DCFName=a.dcf"}), 1,
                    "NodeNumber: m.cpj:3: Node128DCFName: the node number is to be 1 to 127, in decimal"},
        ProjectCase{"NodeInHexadecimal", Text({"[Topology]", "Nodes=1", "Node0x0APresent=1"}), 1,
                    "NodeNumber: m.cpj:3: Node0x0APresent: the node number is to be 1 to 127, in decimal"},
        ProjectCase{"NodeGivenTwice",
                    Text({"[Topology]", "Nodes=1", "Node5Present=1", "Node5DCFName=a.dcf", "Node05Present=0"}), 1,
                    "NodeTwice: m.cpj:5: [Topology] gives Node05Present again (first at line 3)"},
        ProjectCase{"PresentWithoutDcfName", Text({"[Topology]", "Nodes=1", "Node5Present=1", "Node5Name=Drive"}),
                    1, "NoDcfName: m.cpj:3: Node5Present=1 but no Node5DCFName"},
        ProjectCase{"PresentWithAnEmptyDcfName",
                    Text({"[Topology]", "Nodes=1", "Node5Present=0x01", "Node5DCFName="}), 1,
                    "NoDcfName: m.cpj:3: Node5Present=0x01 but no Node5DCFName"},
        ProjectCase{"DcfNameWithoutPresent", Text({"[Topology]", "Nodes=1", "Node5DCFName=a.dcf"}), 1,
                    "NoDcfName: m.cpj:3: Node5DCFName without Node5Present"},
        ProjectCase{"PresentNeitherZeroNorOne",
                    Text({"[Topology]", "Nodes=1", "Node5Present=yes", "Node5DCFName=a.dcf"}), 1,
                    "Form: m.cpj:3: Node5Present=yes is neither 0 nor 1"},
        ProjectCase{"ControlCharacterInADcfName",
                    Text({"[Topology]", "Nodes=1", "Node5Present=1", std::string("Node5DCFName=a.dcf\0.txt", 23)}), 1,
                    "Form: m.cpj:4: Node5DCFName holds a control character"},
        ProjectCase{"EscapeInANodeName",
                    Text({"[Topology]", "Nodes=1", "Node5Present=0", "Node5Name=\x1b]0;owned\x07"}), 1,
                    "Form: m.cpj:4: Node5Name holds a control character"},
        ProjectCase{"EscapeInAKey", Text({"[Topology]", "Nodes=1", "Node5\x1b[2JPresent=0"}), 1,
                    "Form: m.cpj:3: a key with a control character"},
        ProjectCase{"KeyGivenTwice", Text({"[Topology]", "Nodes=1", "nodes=1"}), 1,
                    "Form: m.cpj:3: [Topology] gives nodes again (first at line 2)"},
        ProjectCase{"NetDescribedTwice", Text({"[Topology]", "Nodes=0", "[topology1]", "Nodes=0"}), 1,
                    "Form: m.cpj:3: [topology1] describes network 1 again (first at line 1)"},
        ProjectCase{"LineOfNoForm", Text({"[Topology]", "Nodes=1", "Node1Present"}), 1,
                    "Form: m.cpj:3: expected [section], key=value or a ; comment"},
        ProjectCase{"NetTheFileLacks", Text({"[Topology]", "Nodes=0", "[Topology3]", "Nodes=0"}), 2,
                    "Net: m.cpj: no [Topology2]: the file describes networks 1, 3"},
        ProjectCase{"NoNetAtAll", Text({"[FileInfo]", "Description=not a project"}), 1,
                    "Net: m.cpj: no [Topology]: the file describes no network ([Topology])"}));

// ---------------------------------------------------------------------------------------------
// Project files in a folder of their own, with their DCFs.

class ProjectFiles : public ::testing::Test {
protected:
    // Runs before each test. The folder carries the test's name, so tests of this fixture do not
    // see each other's files.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / (std::string("orvandel_project_") + test->name());
        // Clears what an interrupted run may have left, since a stray DCF could make a lookup
        // succeed that is meant to fail. It is no error when the folder does not exist.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    // GoogleTest calls this after a failed ASSERT as well, so a test may stop anywhere without
    // cleaning up.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // `name` relative to the folder, with `/` between folders.
    std::string Write(const std::string& name, const std::string& text) {
        // Parent folders are made as needed, and a file of the same name is replaced. The result
        // is the file's full path in the form of Path, ready for ReadProject and for comparing
        // with messages.
        const std::filesystem::path file = folder_ / cli::PathFromUtf8(name);
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps "\n" and "\r\n" as the test wrote them on Windows too. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before a
        // reader opens it.
        std::ofstream(file, std::ios::binary) << text;
        return Path(name);
    }
    // The generic form puts `/` between folders on every platform, as the expected messages do.
    // The bytes are copied one by one because a std::u8string does not convert to std::string.
    std::string Path(const std::string& name) const {
        const std::u8string path = (folder_ / cli::PathFromUtf8(name)).generic_u8string();
        return std::string(path.begin(), path.end());
    }
    // The product number is the mark by which Devices tells which file was read, so each file in a
    // test gets a different one.
    static std::string Dcf(int product) {
        return Text({"[DeviceInfo]", "VendorNumber=0x4F2", "ProductNumber=" + std::to_string(product), "[1800sub2]",
                     "DataType=0x0005", "ParameterValue=254"});
    }
    // For projects that are expected to read. A failure is recorded with ADD_FAILURE because
    // ASSERT macros return without a value and cannot be used here; the test then goes on with an
    // empty Project. Reads that should fail go through Outcome instead.
    Project Read(const std::string& project, int net = 1) {
        ProjectRead read = ReadProject(project, net);
        if (const ProjectError* error = std::get_if<ProjectError>(&read)) ADD_FAILURE() << error->Text();
        return std::holds_alternative<Project>(read) ? std::get<Project>(read) : Project{};
    }
    // Each present node's DCF, "ID: where it was read from (product)".
    static std::string Devices(const Project& project) {
        std::string text;
        for (const ProjectNode& node : project.nodes) {
            // Absent nodes have no device, even when the project names a DCF for them. They are
            // left out here, so a node that wrongly gained or lost its device changes the string.
            if (!node.device) continue;
            text += (text.empty() ? "" : "; ") + std::to_string(node.id) + ": " + node.device->path + " (" +
                    std::to_string(node.device->productNumber.value_or(0)) + ")";
        }
        return text;
    }

    std::filesystem::path folder_;
};

// Two projects share the folder m. The first names its DCFs relative to the project file, the
// second relative to DCFBaseName.
TEST_F(ProjectFiles, ReadsEachPresentNodesDcfBesideTheProjectOrUnderItsBase) {
    Write("m/io.dcf", Dcf(1025));
    Write("m/dcf/in.dcf", Dcf(1026));
    // Names are file names, never expanded: "~" and "$HOME" are folders like any other.
    Write("m/~/a.dcf", Dcf(1027));
    Write("m/dcf/$HOME/b.dcf", Dcf(1028));
    // Nodes=4 counts the three present nodes and the absent node 9, so no warning is due. gone.dcf
    // is never written: the read succeeds because an absent node's DCF is not looked for.
    const Project plain = Read(Write("m/nodelist.cpj", Text({"[Topology]", "Nodes=4", "Node1Present=1",
                                                             "Node1DCFName=io.dcf", "Node2Present=1",
                                                             "Node2DCFName=dcf\\in.dcf", "Node3Present=1",
                                                             "Node3DCFName=~/a.dcf", "Node9Present=0",
                                                             "Node9DCFName=gone.dcf"})));
    EXPECT_EQ(Devices(plain), "1: " + Path("m/io.dcf") + " (1025); 2: " + Path("m/dcf/in.dcf") + " (1026); 3: " +
                                  Path("m/~/a.dcf") + " (1027)");
    // The list is in order of node ID, so index 1 is node 2. The backslash is taken as a folder
    // separator for opening the file only; the stored name keeps it.
    EXPECT_EQ(plain.nodes.at(1).dcf, "dcf\\in.dcf");  // as the project gives it
    EXPECT_TRUE(plain.warnings.empty());
    EXPECT_EQ(plain.PresentIds(), (std::vector<uint8_t>{1, 2, 3}));
    // Find gives a pointer, so it is checked with ASSERT before the next line dereferences it. An
    // absent node is found as well, whereas PresentIds leaves it out.
    ASSERT_NE(plain.Find(9), nullptr);
    EXPECT_FALSE(plain.Find(9)->present);

    // There is no m/in.dcf, so node 2 can be read only if the base is put before the name: "dcf\"
    // and "in.dcf" give m/dcf/in.dcf.
    const Project based = Read(Write("m/based.cpj", Text({"[Topology]", "Nodes=2", "DCFBaseName=dcf\\",
                                                          "Node2Present=1", "Node2DCFName=in.dcf", "Node4Present=1",
                                                          "Node4DCFName=$HOME/b.dcf"})));
    EXPECT_EQ(Devices(based), "2: " + Path("m/dcf/in.dcf") + " (1026); 4: " + Path("m/dcf/$HOME/b.dcf") + " (1028)");
}

// Covers together a byte order mark before the first section, CR LF line ends, backslashes in a
// relative name, and absolute paths from another machine.
TEST_F(ProjectFiles, ReadsAProjectWrittenOnWindows) {
    Write("site/io.dcf", Dcf(1025));
    Write("site/sub/in.dcf", Dcf(1026));
    // Stands in for node 3's DCF: when the absolute path cannot be opened, its last part,
    // drive.dcf, is looked for beside the project.
    Write("site/drive.dcf", Dcf(1027));
    const std::string project = Write(
        "site/nodelist.cpj",
        "\xEF\xBB\xBF" + Text({"[Topology]", "NetName=Line 2", "Nodes=0x03", "Node1Present=0x01",
                               "Node1Name=Main I/O", "Node1DCFName=io.dcf", "Node2Present=0x01",
                               "Node2DCFName=sub\\in.dcf", "Node3Present=0x01",
                               "Node3DCFName=C:\\Orvandel absent\\Project\\drive.dcf"},
                              "\r\n"));
    const Project read = Read(project);
    EXPECT_EQ(Devices(read), "1: " + Path("site/io.dcf") + " (1025); 2: " + Path("site/sub/in.dcf") + " (1026); 3: " +
                                 Path("site/drive.dcf") + " (1027)");
    EXPECT_EQ(read.nodes.at(0).name, "Main I/O");
    // The name stays as the project gives it, although the file was read from elsewhere;
    // device->path holds the place it was read from.
    EXPECT_EQ(read.nodes.at(2).dcf, "C:\\Orvandel absent\\Project\\drive.dcf");
    // ASSERT, not EXPECT, since the next check indexes the vector. Nodes 1 and 2 give no warning:
    // a backslash in a relative name is nothing to report.
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0], project + ":10: Node3DCFName=C:\\Orvandel absent\\Project\\drive.dcf is a Windows "
                                          "path that cannot be opened here: read " + Path("site/drive.dcf"));

    // A base folder on another machine's drive: the DCFs are looked up beside the project.
    const Project based = Read(Write("site/based.cpj", Text({"[Topology]", "Nodes=1", "Node1Present=1",
                                                             "Node1DCFName=io.dcf",
                                                             "DCFBaseName=\\\\server\\share\\dcf"},
                                                            "\r\n")));
    EXPECT_EQ(Devices(based), "1: " + Path("site/io.dcf") + " (1025)");
    ASSERT_EQ(based.warnings.size(), 1u);
    EXPECT_NE(based.warnings[0].find(":5: DCFBaseName=\\\\server\\share\\dcf is a Windows path"), std::string::npos)
        << based.warnings[0];
}

// Windows finds a file whatever the letter case of its name; elsewhere the reader looks for the one
// file that differs in case only, and takes none when there are two.
TEST_F(ProjectFiles, ReadsADcfNamedInAnotherLetterCase) {
    Write("io-module.dcf", Dcf(1025));
    const std::string project =
        Write("p.cpj", Text({"[Topology]", "Nodes=1", "Node1Present=1", "Node1DCFName=IO-Module.DCF"}));
    const Project read = Read(project);
#ifdef _WIN32
    // The file system itself matches the name, so the path keeps the project's spelling and there
    // is nothing to warn of.
    EXPECT_EQ(Devices(read), "1: " + Path("IO-Module.DCF") + " (1025)");
    EXPECT_TRUE(read.warnings.empty());
#else
    // The path is that of the file found, not the spelling in the project, and the warning gives
    // both.
    EXPECT_EQ(Devices(read), "1: " + Path("io-module.dcf") + " (1025)");
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0], project + ":4: Node1DCFName=IO-Module.DCF: no " + Path("IO-Module.DCF") + ", read " +
                                    Path("io-module.dcf") + ", whose name differs in letter case only");
    // Now io-module.dcf and Io-Module.dcf both match IO-Module.DCF but for case, and neither
    // matches exactly. The reader does not choose: the name is reported as missing. On Windows
    // this write would replace the first file, so the step is compiled only elsewhere.
    Write("Io-Module.dcf", Dcf(1026));
    EXPECT_EQ(Outcome(ReadProject(project)),
              "Dcf: " + project + ":4: Node1DCFName=IO-Module.DCF: " + Path("IO-Module.DCF") + ": no such file");
#endif
}

TEST_F(ProjectFiles, RefusesWhatCannotBeRead) {
    Write("io.dcf", Dcf(1025));
    Write("bad.dcf", Text({"[DeviceInfo]", "VendorNumber=0x4F2", "[1A00sub0]", "DefaultValue=1"}));
    // Write makes the parent folders, so this gives a folder called folder.dcf; the file x is only
    // the means.
    Write("folder.dcf/x", "");
    const auto project = [&](const std::string& dcf) {
        return Write("p.cpj", Text({"[Topology]", "Nodes=2", "Node1Present=1", "Node1DCFName=io.dcf",
                                    "Node2Present=1", "Node2DCFName=" + dcf}));
    };
    const std::string p = Path("p.cpj");
    EXPECT_EQ(Outcome(ReadProject(project("absent.dcf"))),
              "Dcf: " + p + ":6: Node2DCFName=absent.dcf: " + Path("absent.dcf") + ": no such file");
    // A fault inside a DCF carries two places: the line of the project that names the file, then
    // the line in the DCF itself.
    EXPECT_EQ(Outcome(ReadProject(project("bad.dcf"))),
              "Dcf: " + p + ":6: Node2DCFName=bad.dcf: " + Path("bad.dcf") +
                  ":4: 0x1A00 sub-index 0: 1 entries mapped, but sub-index 1 has no value");
    EXPECT_EQ(Outcome(ReadProject(project("folder.dcf"))),
              "Dcf: " + p + ":6: Node2DCFName=folder.dcf: " + Path("folder.dcf") + ": not a regular file");

    // Faults of the project file as a whole have no line, so the path is followed directly by the
    // message.
    EXPECT_EQ(Outcome(ReadProject(Path("none.cpj"))), "File: " + Path("none.cpj") + ": no such file");
    EXPECT_EQ(Outcome(ReadProject(Path("folder.dcf"))), "File: " + Path("folder.dcf") + ": not a regular file");
    // The two lines take 19 bytes and the filler exactly 1 MiB, so the file is 19 bytes over the
    // limit. The semicolons form one long comment, which leaves the size as the only thing to
    // refuse.
    const std::string big = Write("big.cpj", "[Topology]\nNodes=0\n" + std::string(1024 * 1024, ';'));
    EXPECT_EQ(Outcome(ReadProject(big)), "File: " + big + ": larger than 1 MiB");
    EXPECT_EQ(Outcome(ReadProject(project("io.dcf"), 2)), "Net: " + p + ": no [Topology2]: the file describes network 1");
}

// ---------------------------------------------------------------------------------------------
// The example machine: the simulated bus's three devices, each kind with its DCF.

TEST(ExampleMachine, NamesEachSimulatedDeviceWithItsIdentity) {
    // ORVANDEL_EXAMPLES has to be defined by the build as the path of the examples folder. `read`
    // must outlive `project`, which refers into it.
    ProjectRead read = ReadProject(std::string(ORVANDEL_EXAMPLES) + "/machine/nodelist.cpj");
    ASSERT_TRUE(std::holds_alternative<Project>(read)) << std::get<ProjectError>(read).Text();
    const Project& project = std::get<Project>(read);
    EXPECT_TRUE(project.warnings.empty());
    // ASSERT, because the loop below uses the IDs to index revisions, which has three entries;
    // another ID would read outside it.
    ASSERT_EQ(project.PresentIds(), (std::vector<uint8_t>{1, 2, 3}));
    // Product 0x400 + node ID and each device's revision, as the simulated devices answer at 0x1018.
    const uint32_t revisions[] = {0x00010003, 0x00010001, 0x00020000};
    for (const ProjectNode& node : project.nodes) {
        if (!node.present) continue;
        SCOPED_TRACE(node.id);
        EXPECT_FALSE(node.name.empty());
        ASSERT_TRUE(node.device);
        EXPECT_EQ(node.device->vendorNumber, 0x4F2u);
        // Node 2, for example, must give 0x402. The product number is optional, and an empty one
        // compares unequal, so a DCF without the key fails here too.
        EXPECT_EQ(node.device->productNumber, 0x400u + node.id);
        // IDs start at 1 and the array at 0: node 3 takes index 2, 0x00020000.
        EXPECT_EQ(node.device->revisionNumber, revisions[node.id - 1]);
        EXPECT_FALSE(node.device->pdos.empty());
        // Reading a DCF does not show that its PDOs can be worked out for this node ID, so they
        // are resolved as well. The std::get in the message is evaluated only on failure, when the
        // result holds the FileError.
        const auto resolved = cli::dcf::Resolve(*node.device, node.id);
        EXPECT_TRUE(std::holds_alternative<std::vector<cli::dcf::ResolvedPdo>>(resolved))
            << std::get<cli::dcf::FileError>(resolved).text;
    }
}

}  // namespace
