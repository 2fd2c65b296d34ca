// dump --eds on the in-memory library: what is asked for, what the DCF says of each value, and
// that the DCF applied to the same node changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CliFixture.h"

namespace cli::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the dump command against a fake node 5 whose objects were chosen to differ from the EDS
// text below, then checks the uploads the library recorded, the warnings and the DCF written. The
// fixture writes the EDS to disk while its members are initialised, and its constructor then fills
// the node. The first test also feeds the finished DCF back through apply, which holds only while
// the node still has the values that were dumped.
const char* const kEds = R"([DeviceInfo]
VendorNumber=0x4F2
ProductNumber=0x999

[1014]
ParameterName=COB-ID EMCY
DataType=0x0007
AccessType=rw
DefaultValue=$NODEID+0x80

[1018sub2]
ParameterName=Product code
DataType=0x0007
AccessType=ro
DefaultValue=0x00000000

[2000]
ParameterName=Offset
DataType=0x0003
AccessType=rw
DefaultValue=0
ParameterValue=7

[2001]
ParameterName=Missing record
ObjectType=0x9
SubNumber=3

[2001sub0]
DataType=0x0005
AccessType=ro
[2001sub1]
DataType=0x0007
AccessType=rw
[2001sub2]
DataType=0x0007
AccessType=rw

[2002]
ParameterName=Command
DataType=0x0005
AccessType=wo

[2003]
ParameterName=Gains
ObjectType=0x8
DataType=0x0006
AccessType=rw
DefaultValue=1
CompactSubObj=2

[2004]
ParameterName=Secret
DataType=0x0009
AccessType=rw
)";

class DumpObjectsTest : public CliFixture {
protected:
    DumpObjectsTest() {
        FakeNode& node = library.nodes[5];
        node.objects[{0x1014, 0}] = ObjectValue(0x85, 4);
        // Two bytes 0xFFFE are -2 under the EDS's DataType=0x0003. The EDS offers 0 and 7 for this
        // object, so the DCF shows whose value was taken.
        node.objects[{0x2000, 0}] = ObjectValue(0xFFFE, 2);
        node.objects[{0x2002, 0}] = ObjectValue(0, 1, FakeAccess::wo);
        node.objects[{0x2003, 0}] = ObjectValue(2, 1, FakeAccess::constant);
        node.objects[{0x2003, 1}] = ObjectValue(10, 2);
        node.objects[{0x2003, 2}] = ObjectValue(20, 2);
        node.objects[{0x2004, 0}] = ObjectText("hidden", 16);
        // The node still holds the text but refuses to give it, so the word must not turn up in
        // the DCF.
        node.objects[{0x2004, 0}].readAbort = 0x06010001;
    }
    std::string eds = WriteFile("device.eds", kEds);
};

TEST_F(DumpObjectsTest, ReadsEachListedValueOnceAndAnObjectTheNodeLacksOnceOnly) {
    const std::string out = (folder / "node5.dcf").string();
    ASSERT_EQ(Run({"dump", "5", "--eds", eds, "-o", out}), 0) << console.err;
    std::vector<std::string> uploads;
    for (const std::string& call : library.calls)
        if (call.rfind("upload", 0) == 0) uploads.push_back(call);
    // The list is exact, in order. 2001 is asked once, at sub-index 0, and that answer settles its
    // other two; 2002 is write-only and not asked; CompactSubObj=2 makes 2003 three reads,
    // sub-indices 0 to 2.
    EXPECT_THAT(uploads, ElementsAre("upload 5 1014 0", "upload 5 1018 2", "upload 5 2000 0", "upload 5 2001 0",
                                     "upload 5 2003 0", "upload 5 2003 1", "upload 5 2003 2", "upload 5 2004 0"));
    EXPECT_THAT(console.err, HasSubstr("0x2001 (3 sub-indices) not read, left without a ParameterValue"));
    EXPECT_THAT(console.err, HasSubstr("0x2004 sub-index 0 (Secret) not read"));
    EXPECT_THAT(console.err, HasSubstr("warning: node 5's product number is 0x401, the EDS's 0x999"));

    const std::string dcf = [&] {
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The node holds 0x85, which is 0x80 + 5, so the value is written in the default's $NODEID
    // form.
    EXPECT_THAT(dcf, HasSubstr("[1014]\nParameterName=COB-ID EMCY\nDataType=0x0007\nAccessType=rw\n"
                               "DefaultValue=$NODEID+0x80\nParameterValue=$NODEID+0x80\n"));
    EXPECT_THAT(dcf, HasSubstr("DefaultValue=0\nParameterValue=-2\n"));  // the node's, not the EDS's 7
    EXPECT_THAT(dcf, HasSubstr("[1018sub2]\nParameterName=Product code\nDataType=0x0007\nAccessType=ro\n"
                               "DefaultValue=0x00000000\nParameterValue=0x00000401\n"));
    // The EDS has no section for this sub-index: it is spelt out from the compact 2003 entry and
    // given the node's 10.
    EXPECT_THAT(dcf, HasSubstr("[2003sub1]\nParameterName=Gains\nObjectType=0x7\nDataType=0x0006\nAccessType=rw\n"
                               "ParameterValue=10\n"));
    EXPECT_THAT(dcf, Not(HasSubstr("hidden")));
    EXPECT_THAT(dcf, HasSubstr("[DeviceComissioning]\nNodeID=5\nBaudrate=125\n"));

    // Clearing the calls leaves only those of apply for Sends() to find. The identity check is
    // skipped because the EDS names another product than the node reports.
    library.calls.clear();
    console = {};
    EXPECT_EQ(Run({"apply", "--ignore-identity", out, "5"}), 0) << console.out << console.err;
    EXPECT_THAT(console.out, HasSubstr("node 5: unchanged"));
    EXPECT_TRUE(Sends().empty());
}

TEST_F(DumpObjectsTest, ANodeThatGivesNothingFailsAndOneThatStopsAnsweringEndsTheDump) {
    const std::string none = WriteFile("none.eds", "[2001sub1]\nDataType=0x0007\nAccessType=rw\n");
    EXPECT_EQ(Run({"dump", "5", "--eds", none}), 1);
    EXPECT_THAT(console.err, HasSubstr("gave none of the values"));
    EXPECT_EQ(console.out, "");

    console = {};
    // Silence ends the dump with status 1 and no DCF, even though earlier objects were read; a
    // refusal, as from 2004 above, only leaves that value out.
    library.nodes[5].objects[{0x2003, 1}].silent = true;
    EXPECT_EQ(Run({"dump", "5", "--eds", eds}), 1);
    EXPECT_THAT(console.err, HasSubstr("0x2003 sub-index 1 (Gains) could not be read: HALBRIK_NO_ANSWER"));
    EXPECT_EQ(console.out, "");
}

}  // namespace
}  // namespace cli::testing
