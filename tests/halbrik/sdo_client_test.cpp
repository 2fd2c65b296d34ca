// The SDO client on a virtual bus, against the simulated devices' servers and against scripted
// nodes that answer whatever a case needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <optional>

#include "can/VirtualBus.h"
#include "sdo/SdoAbort.h"
#include "sdo/SdoClient.h"
#include "sdo/SdoFrames.h"
#include "sdo/SdoServer.h"
#include "sim/Devices.h"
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

// Answers an upload initiate of 0x1400/1 with `initiate`, then every segment request with what
// `segment` makes of its toggle; gives up after 1000 segments, so that a client that never stops
// asking ends too.
ScriptedNode::Script SegmentedUpload(CanFrame initiate, std::function<CanFrame(uint8_t toggle)> segment) {
    return [=, count = 0](const CanFrame& r) mutable -> std::vector<CanFrame> {
        if (r.id != 0x605) return {};
        if ((r.data[0] >> 5) == 2) return {initiate};
        if ((r.data[0] >> 5) == 3 && ++count <= 1000) return {segment(r.data[0] & 0x10)};
        return {};
    };
}

CanFrame Segment(uint8_t byte0) { return CanFrame{0x585, 8, {byte0, 1, 2, 3, 4, 5, 6, 7}}; }

struct SegmentCase {
    const char* name;
    CanFrame initiate;
    uint8_t segmentByte0;  // the toggle is added
    uint32_t abortCode;
    size_t segmentRequests;
};

// A read is of an object of 1 to 4 bytes: the client stops a device's upload as soon as it
// claims more or brings more, or brings nothing and says there is more.
TEST_F(SdoClientTest, AnUploadLongerThanTheObjectOrWithoutDataIsAbortedAtOnce) {
    const SegmentCase cases[] = {
        {"empty segments", SdoFrame(0x585, 0x40, 0x1400, 1, 0), 0x0E, 0x05040001, 1},
        {"empty segments of a claimed size", SdoFrame(0x585, 0x41, 0x1400, 1, 4), 0x0E, 0x05040001, 1},
        {"claims 1 byte, sends 7 a segment", SdoFrame(0x585, 0x41, 0x1400, 1, 1), 0x00, 0x06070012, 1},
        {"claims nothing, sends 7 a segment", SdoFrame(0x585, 0x40, 0x1400, 1, 0), 0x00, 0x06070012, 1},
        {"claims 2, sends 3 of 1 each", SdoFrame(0x585, 0x41, 0x1400, 1, 2), 0x0C, 0x06070012, 3},
        {"claims more than the object", SdoFrame(0x585, 0x41, 0x1400, 1, 8), 0x00, 0x06070012, 0},
        {"claims more than any upload", SdoFrame(0x585, 0x41, 0x1400, 1, 0x7FFFFFFF), 0x00, 0x05040005, 0},
        {"brings less than it claimed", SdoFrame(0x585, 0x41, 0x1400, 1, 3), 0x0D, 0x06070013, 1},
    };
    for (const SegmentCase& c : cases) {
        ScriptedNode node(bus, SegmentedUpload(c.initiate, [&](uint8_t toggle) {
                              return Segment(static_cast<uint8_t>(c.segmentByte0 | toggle));
                          }));
        const auto start = bus.Now();
        uint32_t value = 0;
        EXPECT_EQ(client.Read(5, 0x1400, 1, value).outcome, Outcome::ProtocolError) << c.name;
        EXPECT_LT(bus.Now() - start, kTimeout) << c.name;
        Settle();
        ASSERT_FALSE(node.received.empty()) << c.name;
        EXPECT_EQ(node.received.back(), SdoFrame(0x605, 0x80, 0x1400, 1, c.abortCode)) << c.name;
        const auto segmentRequests = std::count_if(node.received.begin(), node.received.end(),
                                                   [](const CanFrame& f) { return (f.data[0] >> 5) == 3; });
        EXPECT_EQ(static_cast<size_t>(segmentRequests), c.segmentRequests) << c.name;
    }
}

TEST_F(SdoClientTest, ASlowDeviceCannotStretchATransferPastItsBound) {
    // Each answer comes just inside the time-out, one byte a segment: a 4-byte object allows one
    // segment, so the whole transfer has two time-outs.
    ScriptedNode node(bus, SegmentedUpload(SdoFrame(0x585, 0x40, 0x1400, 1, 0),
                                           [](uint8_t toggle) { return Segment(static_cast<uint8_t>(0x0C | toggle)); }));
    bus.SetTap([](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
        out.push_back({sent, sent.id == 0x585 ? kTimeout - milliseconds(1) : milliseconds(0), false});
    });
    const auto start = bus.Now();
    uint32_t value = 0;
    EXPECT_EQ(client.Read(5, 0x1400, 1, value).outcome, Outcome::NoAnswer);
    EXPECT_LE(bus.Now() - start, 2 * kTimeout);
    bus.SetTap({});
    Settle();
    EXPECT_EQ(node.received.back(), SdoFrame(0x605, 0x80, 0x1400, 1, 0x05040000));
}

struct OutOfTurnCase {
    const char* name;
    bool read;       // an upload, or else a download
    CanFrame answer;  // to the initiate
};

// An answer with the transfer's object that fits neither the transfer nor its phase is a protocol
// error at once, with the abort that says so; the same with another object is passed over.
TEST_F(SdoClientTest, AnAnswerOutOfTurnIsAProtocolErrorAtOnce) {
    const OutOfTurnCase cases[] = {
        {"block-upload answer to an upload", true, SdoFrame(0x585, 0xC4, 0x1400, 1, 4)},
        {"block-download answer to a download", false, SdoFrame(0x585, 0xA4, 0x1400, 1, 0x7F)},
        {"download answer to an upload", true, SdoFrame(0x585, 0x60, 0x1400, 1, 0)},
        {"upload answer to a download", false, SdoFrame(0x585, 0x4F, 0x1400, 1, 0x12)},
        {"segment answer to an upload initiate", true, SdoFrame(0x585, 0x00, 0x1400, 1, 0)},
        {"download-segment answer to a download initiate", false, SdoFrame(0x585, 0x20, 0x1400, 1, 0)},
    };
    for (const OutOfTurnCase& c : cases) {
        for (const bool sameObject : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sameObject ? "" : ", another object"));
            CanFrame answer = c.answer;
            if (!sameObject) answer.data[3] = 2;
            ScriptedNode node(bus, [&](const CanFrame& r) {
                return r.id == 0x605 && (r.data[0] >> 5) != 4 ? std::vector<CanFrame>{answer} : std::vector<CanFrame>{};
            });
            const auto start = bus.Now();
            uint32_t value = 0;
            const AccessResult result = c.read ? client.Read(5, 0x1400, 1, value) : client.Write(5, 0x1400, 1, 7, 1);
            Settle();
            if (sameObject) {
                EXPECT_EQ(result.outcome, Outcome::ProtocolError);
                EXPECT_LT(bus.Now() - start, kTimeout);
                EXPECT_EQ(node.received.back(), SdoFrame(0x605, 0x80, 0x1400, 1, 0x05040001));
            } else {
                EXPECT_EQ(result.outcome, Outcome::NoAnswer);
            }
        }
    }
}

TEST_F(SdoClientTest, AnAnswerOutOfTurnDuringSegmentsIsAProtocolError) {
    // Segments carry no object; a frame naming the object with another service is out of turn.
    ScriptedNode node(bus, SegmentedUpload(SdoFrame(0x585, 0x41, 0x1400, 1, 4),
                                           [](uint8_t) { return SdoFrame(0x585, 0x60, 0x1400, 1, 0); }));
    uint32_t value = 0;
    EXPECT_EQ(client.Read(5, 0x1400, 1, value).outcome, Outcome::ProtocolError);
    Settle();
    EXPECT_EQ(node.received.back(), SdoFrame(0x605, 0x80, 0x1400, 1, 0x05040001));
}

TEST_F(SdoClientTest, ANodesAbortDuringSegmentsEndsTheTransferWhateverObjectItNames) {
    // Segments carry no object, and the node has no other transfer under way: its abort, which
    // some servers send with no object in it, is this transfer's refusal, not silence.
    const CanFrame abort = SdoFrame(0x585, 0x80, 0, 0, halbrik::sdo::kLengthTooHigh);
    ScriptedNode uploading(bus,
                           SegmentedUpload(SdoFrame(0x585, 0x41, 0x1008, 0, 20), [&](uint8_t) { return abort; }));
    const auto start = bus.Now();
    std::vector<uint8_t> data;
    const AccessResult up = client.Upload(5, 0x1008, 0, data);
    EXPECT_EQ(up.outcome, Outcome::Aborted);
    EXPECT_EQ(up.abortCode, halbrik::sdo::kLengthTooHigh);
    EXPECT_LT(bus.Now() - start, kTimeout);
    Settle();
    EXPECT_EQ(uploading.received.back().data[0] >> 5, 3) << "no abort of the client's after the node's";
}

TEST_F(SdoClientTest, ANodesAbortOfADownloadSegmentEndsTheTransfer) {
    const CanFrame abort = SdoFrame(0x585, 0x80, 0, 0, halbrik::sdo::kLengthTooHigh);
    ScriptedNode downloading(bus, [&](const CanFrame& r) -> std::vector<CanFrame> {
        if (r.id != 0x605) return {};
        if ((r.data[0] >> 5) == 1) return {SdoFrame(0x585, 0x60, 0x2103, 0, 0)};
        return {abort};
    });
    const std::vector<uint8_t> text(20, 'a');
    const auto start = bus.Now();
    const AccessResult down = client.Download(5, 0x2103, 0, text);
    EXPECT_EQ(down.outcome, Outcome::Aborted);
    EXPECT_EQ(down.abortCode, halbrik::sdo::kLengthTooHigh);
    EXPECT_LT(bus.Now() - start, kTimeout);
}

// A bus that never falls silent, as a real one loaded with other nodes' traffic: a frame is
// always waiting (first the `stale` ones, then the `foreign` ones over and over), and reading one
// takes time on the transport's clock. The node answers a request, if at all, after
// `answerAfter` more frames. Gives up after a million frames, so that a client that never stops
// reading ends too.
class FloodedBus final : public halbrik::can::ICanTransport {
public:
    halbrik::can::BusTime Now() override { return now_; }
    halbrik::can::BusResult Send(const CanFrame& frame, halbrik::can::BusTime) override {
        sent.push_back(frame);
        readsBeforeSend.push_back(reads);
        if (answer && frame.id == 0x605 && (frame.data[0] >> 5) != 4) untilAnswer_ = answerAfter;
        return halbrik::can::BusResult::Ok;
    }
    halbrik::can::BusResult Receive(CanFrame& frame, halbrik::can::BusTime) override {
        if (++reads > 1'000'000) return halbrik::can::BusResult::Down;
        now_ += perFrame;
        if (untilAnswer_ == 0) {
            untilAnswer_ = -1;
            frame = *answer;
        } else {
            if (untilAnswer_ > 0) --untilAnswer_;
            if (!stale.empty()) {
                frame = stale.front();
                stale.erase(stale.begin());
            } else {
                frame = foreign[static_cast<size_t>(reads) % foreign.size()];
            }
        }
        return halbrik::can::BusResult::Ok;
    }
    size_t Waiting() override { return waiting; }

    std::vector<CanFrame> stale;
    std::vector<CanFrame> foreign;
    std::optional<CanFrame> answer;
    int answerAfter = 0;
    size_t waiting = 0;
    halbrik::can::BusTime perFrame = std::chrono::microseconds(50);
    std::vector<CanFrame> sent;
    std::vector<int> readsBeforeSend;
    int reads = 0;

private:
    halbrik::can::BusTime now_{std::chrono::seconds(1)};
    int untilAnswer_ = -1;
};

TEST(SdoClientFlood, ForeignFramesCannotHoldATransferPastItsTimeout) {
    // Other nodes' PDOs and heartbeats, another node's SDO answers, the node's answers for
    // another object.
    const std::vector<std::vector<CanFrame>> floods = {
        {CanFrame{0x185, 2, {1, 2}}, CanFrame{0x705, 1, {0x05}}},
        {SdoFrame(0x586, 0x4F, 0x1400, 1, 1)},
        {SdoFrame(0x585, 0x4F, 0x1401, 1, 1), SdoFrame(0x585, 0x80, 0x1800, 1, 0x08000000)},
    };
    for (const auto& flood : floods) {
        FloodedBus bus;
        bus.foreign = flood;
        bus.waiting = 3;
        halbrik::sdo::SdoClient client(bus);
        client.SetTimeout(5, kTimeout);
        const auto start = bus.Now();
        uint32_t value = 0;
        EXPECT_EQ(client.Read(5, 0x1400, 1, value).outcome, Outcome::NoAnswer);
        EXPECT_GE(bus.Now() - start, kTimeout);
        // The drain's frames, the time-out, and the frame read when it ran out.
        EXPECT_LE(bus.Now() - start, kTimeout + static_cast<int>(bus.waiting + 1) * bus.perFrame);
        ASSERT_EQ(bus.sent.size(), 2u);
        EXPECT_EQ(bus.sent.back(), SdoFrame(0x605, 0x80, 0x1400, 1, 0x05040000));
    }
}

TEST(SdoClientFlood, TheDrainTakesOnlyWhatWasWaitingAndTheAnswerStillCounts) {
    FloodedBus bus;
    // A late answer to an earlier read of the object waits behind others' frames.
    bus.stale.assign(39, CanFrame{0x185, 2, {1, 2}});
    bus.stale.push_back(SdoFrame(0x585, 0x4F, 0x1400, 1, 0x99));
    bus.foreign = {CanFrame{0x185, 2, {1, 2}}, CanFrame{0x705, 1, {0x05}}};
    bus.waiting = 40;
    bus.answer = SdoFrame(0x585, 0x4F, 0x1400, 1, 0x42);
    bus.answerAfter = 500;
    halbrik::sdo::SdoClient client(bus);
    client.SetTimeout(5, kTimeout);
    uint32_t value = 0;
    ASSERT_TRUE(client.Read(5, 0x1400, 1, value).Ok());
    EXPECT_EQ(value, 0x42u);
    ASSERT_EQ(bus.sent.size(), 1u);
    EXPECT_EQ(bus.readsBeforeSend.front(), 40);
}

}  // namespace

namespace {

using ManyRead = halbrik::sdo::SdoClient::ManyRead;

ManyRead ReadOf(uint8_t node, uint16_t index, uint8_t sub) { return {node, index, sub, {}, 0}; }

// Answers node 5's and node 6's reads as each case needs; node 7 stays silent.
std::vector<CanFrame> BatchAnswer(const CanFrame& r) {
    using halbrik::sdo::IndexOf;
    const uint8_t byte0 = r.data[0];
    if (r.id == 0x605 && byte0 == 0x40 && IndexOf(r) == 0x1000)
        return {SdoFrame(0x585, 0x43, 0x1000, 0, 0x00020191)};
    if (r.id == 0x605 && byte0 == 0x40 && IndexOf(r) == 0x1018)  // a 4-byte value, segmented
        return {SdoFrame(0x585, 0x41, 0x1018, r.data[3], 4)};
    if (r.id == 0x605 && byte0 == 0x60) return {CanFrame{0x585, 8, {0x07 | (4 - 4) << 1, 0xA1, 0, 0, 0, 0, 0, 0}}};
    if (r.id == 0x605 && byte0 == 0x40 && IndexOf(r) == 0x1008)
        return {SdoFrame(0x585, 0x80, 0x1008, 0, halbrik::sdo::kNoObject)};
    if (r.id == 0x606 && byte0 == 0x40 && IndexOf(r) == 0x1000)
        return {SdoFrame(0x586, 0x43, 0x1000, 0, 0x191)};
    if (r.id == 0x606 && byte0 == 0x40) return {SdoFrame(0x586, 0xA0, IndexOf(r), r.data[3], 0)};  // block upload
    return {};
}

}  // namespace

TEST_F(SdoClientTest, ReadManyAsksEveryNodeAtOnceAndStopsAtTheFirstSilenceOrBreak) {
    ScriptedNode node(bus, BatchAnswer);
    std::vector<ManyRead> reads{ReadOf(5, 0x1000, 0), ReadOf(6, 0x1000, 0), ReadOf(7, 0x1000, 0),
                                ReadOf(5, 0x1008, 0), ReadOf(6, 0x1018, 1), ReadOf(7, 0x1018, 1),
                                ReadOf(5, 0x1018, 4), ReadOf(6, 0x1018, 2)};
    const auto start = bus.Now();
    client.ReadMany(reads, kTimeout);
    EXPECT_LT(bus.Now() - start, 2 * kTimeout);
    const struct {
        Outcome outcome;
        uint32_t code;
        uint32_t value;
    } expected[] = {
        {Outcome::Ok, 0, 0x00020191},                               // node 5, expedited
        {Outcome::Ok, 0, 0x191},                                    // node 6
        {Outcome::NoAnswer, 0, 0},                                  // node 7 is silent
        {Outcome::Aborted, halbrik::sdo::kNoObject, 0},             // a refusal ends only its read
        {Outcome::ProtocolError, halbrik::sdo::kBadCommand, 0},     // node 6 answers out of turn
        {Outcome::NotSent, 0, 0},                                   // node 7 is not asked again
        {Outcome::Ok, 0, 0xA1},                                     // segmented, 4 bytes
        {Outcome::NotSent, 0, 0},                                   // after node 6's break
    };
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].result.outcome, expected[i].outcome) << i;
        EXPECT_EQ(reads[i].result.abortCode, expected[i].code) << i;
        EXPECT_EQ(reads[i].value, expected[i].value) << i;
    }
    Settle();
    // Node 7 got its one request and no abort; node 6 its two and the abort of the broken one.
    const auto to = [&](uint32_t id) {
        return std::count_if(node.received.begin(), node.received.end(), [&](const CanFrame& f) { return f.id == id; });
    };
    EXPECT_EQ(to(0x607), 1);
    EXPECT_EQ(to(0x606), 3);
    EXPECT_EQ(std::count(node.received.begin(), node.received.end(),
                         SdoFrame(0x606, 0x80, 0x1018, 1, halbrik::sdo::kBadCommand)),
              1);
}

TEST_F(SdoClientTest, ReadManyAbortsANodeThatFallsSilentAfterAnswering) {
    int asked = 0;
    ScriptedNode node(bus, [&](const CanFrame& r) {
        if (r.id != 0x605 || ++asked > 1) return std::vector<CanFrame>{};
        return std::vector<CanFrame>{SdoFrame(0x585, 0x4F, 0x1000, 0, 1)};
    });
    std::vector<ManyRead> reads{ReadOf(5, 0x1000, 0), ReadOf(5, 0x1018, 1), ReadOf(5, 0x1018, 2)};
    client.ReadMany(reads, kTimeout);
    EXPECT_TRUE(reads[0].result.Ok());
    EXPECT_EQ(reads[1].result.outcome, Outcome::NoAnswer);
    EXPECT_EQ(reads[2].result.outcome, Outcome::NotSent);
    Settle();
    EXPECT_EQ(node.received.back(), SdoFrame(0x605, 0x80, 0x1018, 1, halbrik::sdo::kTimedOut));
}

TEST_F(SdoClientTest, ADevicesAnswerDelayHoldsUpNoOtherDevice) {
    // Three devices that each take 60 ms to answer, read at once within a 100 ms time-out: one
    // after another they could not all answer in time.
    halbrik::sim::SimulatedBus simulated;
    simulated.SetAnswerDelay(milliseconds(60));
    halbrik::can::VirtualBusPort simPort(simulated.Bus());
    halbrik::sdo::SdoClient simClient(simPort);
    std::vector<ManyRead> reads{ReadOf(1, 0x1018, 4), ReadOf(2, 0x1018, 4), ReadOf(3, 0x1018, 4)};
    const auto start = simulated.Bus().Now();
    simClient.ReadMany(reads, kTimeout);
    for (const ManyRead& r : reads) {
        EXPECT_TRUE(r.result.Ok()) << int{r.node};
        EXPECT_EQ(r.value, 0x00A10000u + r.node);
    }
    EXPECT_GE(simulated.Bus().Now() - start, milliseconds(60));
    EXPECT_LT(simulated.Bus().Now() - start, milliseconds(70));
}

TEST_F(SdoClientTest, ANodeThatFloodsItsChannelCrowdsOutNoOtherNodesAnswer) {
    // Node 6's answer comes in one burst behind 300 frames on node 5's channel, none of them an
    // answer: node 5's are passed over once a node's share of the batch is full, not node 6's.
    ScriptedNode node(bus, [](const CanFrame& r) {
        if (r.id == 0x606) return std::vector<CanFrame>{SdoFrame(0x586, 0x4F, 0x1000, 0, 0x91)};
        return std::vector<CanFrame>{};
    });
    bus.SetTap([](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
        if (sent.id == 0x586)
            for (int i = 0; i < 300; ++i) out.push_back({SdoFrame(0x585, 0x80, 0x2000, 0, halbrik::sdo::kNoObject)});
        out.push_back({sent});
    });
    std::vector<ManyRead> reads{ReadOf(5, 0x1000, 0), ReadOf(6, 0x1000, 0)};
    client.ReadMany(reads, kTimeout);
    EXPECT_EQ(reads[0].result.outcome, Outcome::NoAnswer);
    EXPECT_TRUE(reads[1].result.Ok());
    EXPECT_EQ(reads[1].value, 0x91u);
    bus.SetTap({});
}

namespace {

// A bus whose send queue is full: room comes `roomAfter` after each send asks for it, and never
// when that is not set, as when no node acknowledges; a send waits for room until its deadline.
class FullQueueBus final : public halbrik::can::ICanTransport {
public:
    halbrik::can::BusTime Now() override { return now_; }
    halbrik::can::BusResult Send(const CanFrame&, halbrik::can::BusTime deadline) override {
        if (roomAfter && now_ + *roomAfter <= deadline) {
            now_ += *roomAfter;
            return halbrik::can::BusResult::Ok;
        }
        now_ = std::max(now_, deadline);
        return halbrik::can::BusResult::TimedOut;
    }
    halbrik::can::BusResult Receive(CanFrame&, halbrik::can::BusTime deadline) override {
        now_ = std::max(now_, deadline);
        return halbrik::can::BusResult::TimedOut;
    }
    size_t Waiting() override { return 0; }
    bool ClockMovesOnlyByWaiting() override { return true; }

    std::optional<halbrik::can::BusTime> roomAfter;

private:
    halbrik::can::BusTime now_{std::chrono::seconds(1)};
};

}  // namespace

TEST(SdoClientFullQueue, ABatchOnABusThatTakesNoFrameEndsInOneTimeOut) {
    // Each node's first request waiting a time-out of its own for room would make a scan of the
    // bus last a time-out for every node.
    FullQueueBus bus;
    halbrik::sdo::SdoClient client(bus);
    std::vector<ManyRead> reads;
    for (uint8_t node = 1; node <= 20; ++node) reads.push_back(ReadOf(node, 0x1000, 0));
    const auto start = bus.Now();
    client.ReadMany(reads, kTimeout);
    EXPECT_LE(bus.Now() - start, kTimeout);
    for (const ManyRead& r : reads) EXPECT_EQ(r.result.outcome, Outcome::NotSent) << int{r.node};

    // A slow bus that takes one frame at a time gets every request, however long they all take.
    FullQueueBus slow;
    slow.roomAfter = milliseconds(30);
    halbrik::sdo::SdoClient slowClient(slow);
    slowClient.ReadMany(reads, kTimeout);
    for (const ManyRead& r : reads) EXPECT_EQ(r.result.outcome, Outcome::NoAnswer) << int{r.node};
}

namespace {

// A bus whose first send to node 5 waits for room until the test lets it go; once it waits, the
// clock runs on by 50 ms each time it is read, as time passes for the other calls meanwhile.
class HeldSendBus final : public halbrik::can::ICanTransport {
public:
    halbrik::can::BusTime Now() override {
        const std::lock_guard lock(mutex_);
        if (holding_) now_ += milliseconds(50);
        return now_;
    }
    halbrik::can::BusResult Send(const CanFrame& frame, halbrik::can::BusTime) override {
        std::unique_lock lock(mutex_);
        if (frame.id != 0x605 || held_) return halbrik::can::BusResult::Ok;
        held_ = holding_ = true;
        changed_.wait(lock, [&] { return !holding_; });
        return halbrik::can::BusResult::Ok;
    }
    halbrik::can::BusResult Receive(CanFrame&, halbrik::can::BusTime deadline) override {
        const std::lock_guard lock(mutex_);
        now_ = std::max(now_, deadline);
        return halbrik::can::BusResult::TimedOut;
    }
    size_t Waiting() override { return 0; }

    bool Holding() {
        const std::lock_guard lock(mutex_);
        return holding_;
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    halbrik::can::BusTime now_{std::chrono::seconds(1)};
    bool held_ = false;
    bool holding_ = false;
};

}  // namespace

TEST_F(SdoClientTest, ASendWaitingForAnotherCallsSendEndsAtItsOwnDeadline) {
    HeldSendBus held;
    halbrik::sdo::SdoClient heldClient(held);
    heldClient.SetTimeout(5, kTimeout);
    heldClient.SetTimeout(6, kTimeout);
    std::thread holder([&] { heldClient.Write(5, 0x1017, 0, 1, 2); });
    while (!held.Holding()) std::this_thread::yield();
    std::atomic<bool> done{false};
    AccessResult other;
    std::thread waiting([&] {
        other = heldClient.Write(6, 0x1017, 0, 1, 2);
        done = true;
    });
    // Bounded only so that the fault ends the test rather than hanging it.
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(milliseconds(10));
    const bool endedWhileHeld = done;
    held.Release();
    holder.join();
    waiting.join();
    EXPECT_TRUE(endedWhileHeld);
    EXPECT_EQ(other.outcome, Outcome::NotSent);
}

TEST(VirtualBusWire, FramesReadyTogetherGoLowestIdentifierFirst) {
    VirtualBus bus;
    std::vector<uint32_t> seen;
    bus.Attach([&](const CanFrame& f) { seen.push_back(f.id); });
    std::vector<VirtualBus::EndpointId> senders;
    for (int i = 0; i < 5; ++i) senders.push_back(bus.Attach([](const CanFrame&) {}));
    bus.Send(senders[0], CanFrame{0x605, 0, {}});
    bus.Send(senders[1], CanFrame{0x603, 0, {}});
    bus.SendAt(senders[2], CanFrame{0x581, 0, {}}, bus.Now() + milliseconds(5));  // ready later
    bus.Send(senders[3], CanFrame{0x602, 0, {}});
    ASSERT_TRUE(bus.Step(bus.Now() + milliseconds(1)));
    // Sent as the first arrives, when the wire has already taken the next: it goes after that one,
    // and before the others still waiting.
    bus.Send(senders[4], CanFrame{0x601, 0, {}});
    while (bus.Step(bus.Now() + milliseconds(10))) {
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x602, 0x603, 0x601, 0x605, 0x581}));
}

TEST(VirtualBusWire, OneSendersFramesGoInTheOrderItSentThem) {
    VirtualBus bus;
    std::vector<uint32_t> seen;
    bus.Attach([&](const CanFrame& f) { seen.push_back(f.id); });
    const VirtualBus::EndpointId master = bus.Attach([](const CanFrame&) {});
    const VirtualBus::EndpointId device = bus.Attach([](const CanFrame&) {});
    bus.Send(master, CanFrame{0x605, 0, {}});
    bus.Send(master, CanFrame{0x603, 0, {}});
    bus.Send(device, CanFrame{0x585, 0, {}});
    while (bus.Step(bus.Now() + milliseconds(10))) {
    }
    // The device's frame wins over the master's first; the master's second waits for its first.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x585, 0x605, 0x603}));
}

TEST_F(SdoClientTest, ABatchOnASlowBusReachesTheHighestNodeToo) {
    // At 10 kbit/s a frame takes about 13 ms: nodes 1 and 2 answering at once could keep node 3's
    // request off the wire for longer than a time-out, were the master's requests taken by
    // identifier rather than in the order it sent them.
    halbrik::sim::SimulatedBus simulated;
    simulated.Bus().SetBitRate(10'000);
    halbrik::can::VirtualBusPort simPort(simulated.Bus());
    halbrik::sdo::SdoClient simClient(simPort);
    std::vector<ManyRead> reads;
    for (uint8_t node = 1; node <= 3; ++node) {
        reads.push_back(ReadOf(node, 0x1000, 0));
        for (uint8_t sub = 1; sub <= 4; ++sub) reads.push_back(ReadOf(node, 0x1018, sub));
    }
    simClient.ReadMany(reads, milliseconds(200));
    for (const ManyRead& r : reads) EXPECT_TRUE(r.result.Ok()) << int{r.node} << " " << std::hex << r.index;
}

TEST_F(SdoClientTest, AScanOfEveryIdOnASlowBusFindsTheLastNode) {
    // At 50 kbit/s the 127 requests of a scan take some 340 ms of wire, more than the time-out: a
    // request's time-out runs from about when it leaves the master's transmit queue, not from
    // when the scan began.
    std::vector<halbrik::DeviceProfile> profiles = halbrik::StandardDevices();
    profiles.resize(1);
    profiles[0].nodeId = 127;
    halbrik::sim::SimulatedBus simulated(profiles);
    simulated.Bus().SetBitRate(50'000);
    halbrik::can::VirtualBusPort simPort(simulated.Bus());
    halbrik::sdo::SdoClient simClient(simPort);
    std::vector<ManyRead> reads;
    for (uint8_t node = 1; node <= 127; ++node) reads.push_back(ReadOf(node, 0x1000, 0));
    const auto start = simulated.Bus().Now();
    simClient.ReadMany(reads, milliseconds(200));
    EXPECT_TRUE(reads[126].result.Ok());
    for (size_t i = 0; i < 126; ++i) EXPECT_EQ(reads[i].result.outcome, halbrik::sdo::Outcome::NoAnswer) << i + 1;
    // The wire time of the requests and one time-out.
    EXPECT_LT(simulated.Bus().Now() - start, milliseconds(340 + 200 + 20));
}
