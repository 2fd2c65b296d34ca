// The SDO client on a virtual bus, against the simulated devices' servers and against scripted
// nodes that answer whatever a case needs.
#include <gtest/gtest.h>

#include <functional>

#include "can/VirtualBus.h"
#include "sdo/SdoAbort.h"
#include "sdo/SdoClient.h"
#include "sdo/SdoFrames.h"
#include "sdo/SdoServer.h"
#include "sim/SimulatedBus.h"

namespace {

using halbrik::can::CanFrame;
using halbrik::can::VirtualBus;
using halbrik::sdo::AccessResult;
using halbrik::sdo::Outcome;
using halbrik::sdo::SdoFrame;
using std::chrono::milliseconds;

constexpr auto kTimeout = milliseconds(100);

// A node that answers each request with the frames `script` gives, and records what it got.
class ScriptedNode {
public:
    using Script = std::function<std::vector<CanFrame>(const CanFrame& request)>;
    ScriptedNode(VirtualBus& bus, Script script) : bus_(bus), script_(std::move(script)) {
        endpoint_ = bus_.Attach([this](const CanFrame& frame) {
            received.push_back(frame);
            for (const CanFrame& answer : script_(frame)) bus_.Send(endpoint_, answer);
        });
    }
    ~ScriptedNode() { bus_.Detach(endpoint_); }
    ScriptedNode(const ScriptedNode&) = delete;
    ScriptedNode& operator=(const ScriptedNode&) = delete;

    std::vector<CanFrame> received;

private:
    VirtualBus& bus_;
    Script script_;
    VirtualBus::EndpointId endpoint_ = 0;
};

class SdoClientTest : public ::testing::Test {
protected:
    SdoClientTest() { client.SetTimeout(5, kTimeout); }

    // Lets every frame on the wire arrive.
    void Settle() {
        while (bus.Step(bus.Now() + milliseconds(10))) {
        }
    }

    VirtualBus bus;
    halbrik::can::VirtualBusPort port{bus};
    halbrik::sdo::SdoClient client{port};
};

struct ExpeditedCase {
    uint8_t byte0;
    uint32_t value;
};

TEST_F(SdoClientTest, ExpeditedUploadTakesTheSizeTheServerGives) {
    const ExpeditedCase cases[] = {{0x4F, 0x44}, {0x4B, 0x3344}, {0x47, 0x223344}, {0x43, 0x11223344},
                                   {0x42, 0x11223344}};
    for (const ExpeditedCase& c : cases) {
        ScriptedNode node(bus, [&](const CanFrame& r) {
            if (r.id != 0x605) return std::vector<CanFrame>{};
            return std::vector<CanFrame>{SdoFrame(0x585, c.byte0, 0x1018, 1, 0x11223344)};
        });
        uint32_t value = 0;
        EXPECT_TRUE(client.Read(5, 0x1018, 1, value).Ok()) << int{c.byte0};
        EXPECT_EQ(value, c.value) << int{c.byte0};
    }
}

TEST_F(SdoClientTest, WritesGoExpeditedWithTheObjectsSize) {
    ScriptedNode node(bus, [](const CanFrame& r) {
        return std::vector<CanFrame>{SdoFrame(0x585, 0x60, halbrik::sdo::IndexOf(r), r.data[3], 0)};
    });
    ASSERT_TRUE(client.Write(5, 0x1800, 2, 0xFE, 1).Ok());
    ASSERT_TRUE(client.Write(5, 0x1800, 5, 0x1234, 2).Ok());
    ASSERT_TRUE(client.Write(5, 0x1800, 1, 0x40000185, 4).Ok());
    ASSERT_EQ(node.received.size(), 3u);
    EXPECT_EQ(node.received[0], SdoFrame(0x605, 0x2F, 0x1800, 2, 0xFE));
    EXPECT_EQ(node.received[1], SdoFrame(0x605, 0x2B, 0x1800, 5, 0x1234));
    EXPECT_EQ(node.received[2], SdoFrame(0x605, 0x23, 0x1800, 1, 0x40000185));
}

TEST_F(SdoClientTest, SegmentedUploadReadsADevicesName) {
    halbrik::sim::SimulatedBus simulated;
    halbrik::can::VirtualBusPort simPort(simulated.Bus());
    halbrik::sdo::SdoClient simClient(simPort);
    std::vector<uint8_t> name;
    ASSERT_TRUE(simClient.Upload(3, 0x1008, 0, name).Ok());
    EXPECT_EQ(std::string(name.begin(), name.end()), "12-channel analog input module, 12 TxPDOs");
    // The initiate, then a segment of 7 bytes for each request: 41 bytes are 6 segments.
    EXPECT_EQ(simulated.Bus().Frames(), 2u * (1 + 6));
}

// Keeps what a segmented download brings.
class Recorder final : public halbrik::sdo::IObjectDictionary {
public:
    uint32_t Upload(uint16_t, uint8_t, std::vector<uint8_t>&) override { return halbrik::sdo::kWriteOnly; }
    uint32_t Download(uint16_t, uint8_t, std::span<const uint8_t> data, bool) override {
        stored.assign(data.begin(), data.end());
        return 0;
    }
    std::vector<uint8_t> stored;
};

TEST_F(SdoClientTest, ValuesLongerThanFourBytesGoSegmented) {
    Recorder recorder;
    VirtualBus::EndpointId endpoint = 0;
    halbrik::sdo::SdoServer answering(5, recorder, [&](const CanFrame& f) { bus.Send(endpoint, f); });
    endpoint = bus.Attach([&](const CanFrame& f) { answering.OnFrame(f); });
    const std::vector<uint8_t> value{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(client.Download(5, 0x2000, 0, value).Ok());
    EXPECT_EQ(recorder.stored, value);
    EXPECT_EQ(bus.Frames(), 2u * 3);  // initiate, 7 bytes, 3 bytes
}

TEST_F(SdoClientTest, ResponsesThatDoNotMatchArePassedOver) {
    // A stale answer already waiting, then other nodes' traffic and answers that name another
    // object or another service, and last the real one.
    bus.Send(0, SdoFrame(0x585, 0x4B, 0x1801, 2, 0x0099));
    ScriptedNode node(bus, [](const CanFrame& r) {
        if (r.id != 0x605) return std::vector<CanFrame>{};
        return std::vector<CanFrame>{
            SdoFrame(0x586, 0x4F, 0x1801, 2, 0x11),        // another node's response
            CanFrame{0x185, 2, {1, 2}},                    // a PDO
            CanFrame{0x000, 2, {0x01, 0x00}},              // NMT
            CanFrame{0x705, 1, {0x7F}},                    // a heartbeat
            SdoFrame(0x585, 0x4F, 0x1801, 3, 0x22),        // another sub-index
            SdoFrame(0x585, 0x4F, 0x1802, 2, 0x33),        // another index
            SdoFrame(0x585, 0x60, 0x1801, 4, 0),           // a download response for another object
            SdoFrame(0x585, 0x80, 0x1801, 5, 0x06020000),  // an abort for another object
            SdoFrame(0x585, 0x4F, 0x1801, 2, 0xFE)};
    });
    bus.Step(bus.Now() + milliseconds(1));  // the stale frame arrives before the request
    uint32_t value = 0;
    ASSERT_TRUE(client.Read(5, 0x1801, 2, value).Ok());
    EXPECT_EQ(value, 0xFEu);
}

TEST_F(SdoClientTest, SilenceEndsWithAnAbortAfterTheTimeout) {
    ScriptedNode node(bus, [](const CanFrame&) { return std::vector<CanFrame>{}; });
    const auto start = bus.Now();
    uint32_t value = 0;
    EXPECT_EQ(client.Read(5, 0x1400, 1, value).outcome, Outcome::NoAnswer);
    EXPECT_GE(bus.Now() - start, kTimeout);
    EXPECT_LT(bus.Now() - start, kTimeout + milliseconds(1));
    Settle();
    ASSERT_EQ(node.received.size(), 2u);
    EXPECT_EQ(node.received[1], SdoFrame(0x605, 0x80, 0x1400, 1, 0x05040000));
}

struct BrokenCase {
    const char* name;
    std::vector<CanFrame> answer;  // to the upload request
    std::vector<CanFrame> segment;  // to the first segment request
    uint32_t abortCode;
};

TEST_F(SdoClientTest, BrokenAnswersAreAbortedAsProtocolErrors) {
    CanFrame shortFrame = SdoFrame(0x585, 0x4F, 0x1400, 1, 0);
    shortFrame.len = 7;
    const BrokenCase cases[] = {
        {"short frame", {shortFrame}, {}, 0x05040001},
        {"unknown command", {SdoFrame(0x585, 0xE0, 0x1400, 1, 0)}, {}, 0x05040001},
        {"wrong toggle", {SdoFrame(0x585, 0x41, 0x1400, 1, 4)}, {SdoFrame(0x585, 0x10, 0, 0, 0)}, 0x05030000},
    };
    for (const BrokenCase& c : cases) {
        ScriptedNode node(bus, [&](const CanFrame& r) {
            if (r.id != 0x605) return std::vector<CanFrame>{};
            return (r.data[0] >> 5) == 2 ? c.answer : (r.data[0] >> 5) == 3 ? c.segment : std::vector<CanFrame>{};
        });
        uint32_t value = 0;
        EXPECT_EQ(client.Read(5, 0x1400, 1, value).outcome, Outcome::ProtocolError) << c.name;
        Settle();
        ASSERT_FALSE(node.received.empty());
        EXPECT_EQ(node.received.back(), SdoFrame(0x605, 0x80, 0x1400, 1, c.abortCode)) << c.name;
    }
}

TEST_F(SdoClientTest, TheServersAbortCodeComesBack) {
    ScriptedNode node(bus, [](const CanFrame& r) {
        return std::vector<CanFrame>{SdoFrame(0x585, 0x80, halbrik::sdo::IndexOf(r), r.data[3], 0x08000022)};
    });
    const AccessResult result = client.Write(5, 0x1800, 2, 1, 1);
    EXPECT_EQ(result.outcome, Outcome::Aborted);
    EXPECT_EQ(result.abortCode, 0x08000022u);
    Settle();
    EXPECT_EQ(node.received.size(), 1u);  // an abort ends the transfer; the client adds none
}

}  // namespace
