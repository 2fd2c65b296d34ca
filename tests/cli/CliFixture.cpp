/*
 * Sets up a test around RunCli: three standard nodes in the fake library, a fake console, and a
 * temporary folder that lives as long as the fixture. Run hands the arguments and both fakes to
 * RunCli, and RunJson goes through Run. Tests then check the library's call log with Sends and
 * Called, which match on the wording FakeCliLibrary gives its entries.
 */
#include "CliFixture.h"

#include <fstream>
#include <random>

#include "cli/commands/Cli.h"

namespace cli::testing {

// For node 5, $NODEID+0x280 is 0x285, the COB-ID StandardNode already gives TxPDO 2, but without
// the not-valid flag.
const char* const kTxDcf = R"([FileInfo]
FileName=tx.dcf

[DeviceInfo]
VendorNumber=0x4F2
ProductNumber=0x401

[1800]
ParameterName=TPDO communication parameter 1
ObjectType=0x9
SubNumber=3

[1800sub1]
ParameterName=COB-ID used by TPDO
ObjectType=0x7
DataType=0x0007
AccessType=rw
DefaultValue=$NODEID+0x180

[1800sub2]
ParameterName=Transmission type
ObjectType=0x7
DataType=0x0005
AccessType=rw
DefaultValue=255
ParameterValue=254

[1800sub5]
ParameterName=Event timer
ObjectType=0x7
DataType=0x0006
AccessType=rw
DefaultValue=0
ParameterValue=100

[1801]
ParameterName=TPDO communication parameter 2
ObjectType=0x9
SubNumber=2

[1801sub1]
ParameterName=COB-ID used by TPDO
ObjectType=0x7
DataType=0x0007
AccessType=rw
ParameterValue=$NODEID+0x280

[1A01]
ParameterName=TPDO mapping parameter 2
ObjectType=0x9
SubNumber=2

[1A01sub0]
ParameterName=Number of mapped objects
ObjectType=0x7
DataType=0x0005
AccessType=rw
ParameterValue=1

[1A01sub1]
ParameterName=Mapped object 1
ObjectType=0x7
DataType=0x0007
AccessType=rw
ParameterValue=0x60000208
)";

FakeNode StandardNode(uint8_t node) {
    FakeNode n;
    // Node 5 gets 0x205 valid and 0x305 flagged not valid: ListPdos leaves the second out, while
    // ReadPdoRecord still finds it.
    n.rx = {Record(0x200u + node, 255, {0x62000108}), Record(kCobIdNotValid | (0x300u + node), 255, {})};
    n.tx = {Record(0x180u + node, 255, {0x60000108}), Record(kCobIdNotValid | (0x280u + node), 255, {})};
    return n;
}

CliFixture::CliFixture() {
    for (uint8_t node : {uint8_t{5}, uint8_t{6}, uint8_t{7}}) library.nodes[node] = StandardNode(node);
    std::random_device random;
    folder = std::filesystem::temp_directory_path() / ("orvandel-cli-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
}

CliFixture::~CliFixture() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string CliFixture::WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

int CliFixture::Run(const std::vector<std::string>& args) { return RunCli(args, library, console, "1.0.0.1"); }

nlohmann::json CliFixture::RunJson(std::vector<std::string> args) {
    args.insert(args.begin(), "--json");
    exitStatus = Run(args);
    return nlohmann::json::parse(console.out, nullptr, false);
}

// The prefix "write" takes in "write-held" too; "object-write" needs its own test because matching
// starts at the first character.
std::vector<std::string> CliFixture::Sends() const {
    std::vector<std::string> sends;
    for (const std::string& call : library.calls)
        if (call.rfind("write", 0) == 0 || call.rfind("nmt", 0) == 0 || call.rfind("object-write", 0) == 0 ||
            call.rfind("download", 0) == 0)
            sends.push_back(call);
    return sends;
}

bool CliFixture::Called(const std::string& prefix) const {
    for (const std::string& call : library.calls)
        if (call.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace cli::testing
