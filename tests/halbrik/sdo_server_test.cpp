// A simulated device's SDO server, frame by frame: what it answers to well-formed requests of the
// wrong size and to requests that break the protocol.
#include <gtest/gtest.h>

#include "sdo/SdoFrames.h"
#include "sdo/SdoServer.h"
#include "sim/Devices.h"

namespace {

using halbrik::can::CanFrame;
using halbrik::sdo::SdoFrame;

// Feeds hand-built CAN frames to an SDO server for node 1 and compares what it sends back with the
// expected frames. Requests go in under 0x601 and answers come out under 0x581, CANopen's 0x600
// and 0x580 plus the node number. A new server is built for each call of Answers, so a transfer
// begun in one case cannot reach the next, while the frames within one call share the server's
// state.
class SdoServerTest : public ::testing::Test {
protected:
    SdoServerTest() : device(halbrik::StandardDevices().front()) {}

    // The server's answers to `requests`, one after another.
    std::vector<CanFrame> Answers(const std::vector<CanFrame>& requests) {
        std::vector<CanFrame> answers;
        halbrik::sdo::SdoServer server(1, device, [&](const CanFrame& f) { answers.push_back(f); });
        for (const CanFrame& r : requests) server.OnFrame(r);
        return answers;
    }

    halbrik::Device device;
};

// The command byte tells the size written: 0x2B is 2 bytes, 0x23 is 4, and 0x22 leaves it open, so
// only the first two can clash with the object. In the last case 0x21 opens a segmented transfer
// of 10 bytes, and 0x10 sets the toggle bit, which a first segment must have clear.
TEST_F(SdoServerTest, RequestsBreakingTheProtocolOrTheObjectsSizeAreAborted) {
    CanFrame shortRequest = SdoFrame(0x601, 0x40, 0x1800, 2, 0);
    shortRequest.len = 7;
    const struct {
        const char* name;
        std::vector<CanFrame> requests;
        std::vector<CanFrame> answers;
    } cases[] = {
        {"transmission type written as 2 bytes", {SdoFrame(0x601, 0x2B, 0x1800, 2, 1)},
         {SdoFrame(0x581, 0x80, 0x1800, 2, 0x06070010)}},
        {"event timer written as 4 bytes", {SdoFrame(0x601, 0x23, 0x1800, 5, 1)},
         {SdoFrame(0x581, 0x80, 0x1800, 5, 0x06070010)}},
        {"size left open takes the value", {SdoFrame(0x601, 0x22, 0x1800, 2, 1)},
         {SdoFrame(0x581, 0x60, 0x1800, 2, 0)}},
        {"unknown command", {SdoFrame(0x601, 0xE0, 0x1800, 2, 0)}, {SdoFrame(0x581, 0x80, 0x1800, 2, 0x05040001)}},
        {"segment with no transfer", {SdoFrame(0x601, 0x60, 0, 0, 0)}, {SdoFrame(0x581, 0x80, 0, 0, 0x05040001)}},
        {"frame of another length is passed over", {shortRequest}, {}},
        {"another node's request is passed over", {SdoFrame(0x602, 0x40, 0x1800, 2, 0)}, {}},
        {"segmented download with a wrong toggle",
         {SdoFrame(0x601, 0x21, 0x2000, 0, 10), SdoFrame(0x601, 0x10, 0, 0, 0)},
         {SdoFrame(0x581, 0x60, 0x2000, 0, 0), SdoFrame(0x581, 0x80, 0x2000, 0, 0x05030000)}},
    };
    for (const auto& c : cases) EXPECT_EQ(Answers(c.requests), c.answers) << c.name;
}

TEST_F(SdoServerTest, UploadsAnswerWithTheObjectsSize) {
    const std::vector<CanFrame> answers = Answers({SdoFrame(0x601, 0x40, 0x1800, 2, 0),
                                                   SdoFrame(0x601, 0x40, 0x1800, 5, 0),
                                                   SdoFrame(0x601, 0x40, 0x1800, 1, 0)});
    // Bits 2 and 3 of the command hold 4 minus the size: 0x4F is 1 byte, 0x4B is 2, 0x43 is 4.
    EXPECT_EQ(answers, (std::vector<CanFrame>{SdoFrame(0x581, 0x4F, 0x1800, 2, 255),
                                              SdoFrame(0x581, 0x4B, 0x1800, 5, 0),
                                              SdoFrame(0x581, 0x43, 0x1800, 1, 0x181)}));
}

}  // namespace
