// The SDO client's whole-value transfers frame by frame against a simulated server: expedited up
// to 4 bytes, segmented beyond, every segment's toggle and size, the size indicated, and what
// ends a transfer part-way (an abort, silence, a wrong toggle, a command out of turn, a size that
// does not fit), each with the abort code the client sends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "can/VirtualBus.h"
#include "sdo/SdoClient.h"
#include "sdo/SdoFrames.h"
#include "sdo/SdoServer.h"

namespace {

using halbrik::can::CanFrame;
using halbrik::can::VirtualBus;
using halbrik::sdo::AccessResult;
using halbrik::sdo::Outcome;
using halbrik::sdo::SdoFrame;
using std::chrono::milliseconds;

constexpr auto kTimeout = milliseconds(100);
constexpr uint16_t kIndex = 0x2103;

// One object, whatever is downloaded to it is uploaded again.
class Holder final : public halbrik::sdo::IObjectDictionary {
public:
    uint32_t Upload(uint16_t, uint8_t, std::vector<uint8_t>& data) override {
        data = value;
        return 0;
    }
    uint32_t Download(uint16_t, uint8_t, std::span<const uint8_t> data, bool) override {
        value.assign(data.begin(), data.end());
        return 0;
    }
    std::vector<uint8_t> value;
};

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> value(size);
    for (size_t i = 0; i < size; ++i) value[i] = static_cast<uint8_t>(i * 7 + size);
    return value;
}

class SdoTransferTest : public ::testing::Test {
protected:
    // What a case does to the server's n-th answer (from 1): nothing, or the frames sent instead.
    using Fault = std::function<std::optional<std::vector<CanFrame>>(int n, const CanFrame& answer)>;

    SdoTransferTest() {
        client.SetTimeout(5, kTimeout);
        endpoint = bus.Attach([this](const CanFrame& f) { server.OnFrame(f); });
        bus.SetTap([this](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
            if (sent.id == 0x585 && fault) {
                if (auto instead = fault(++answered, sent)) {
                    for (const CanFrame& f : *instead) {
                        out.push_back({f, {}, false});
                        wire.push_back(f);
                    }
                    return;
                }
            }
            wire.push_back(sent);
            out.push_back({sent, {}, false});
        });
    }
    ~SdoTransferTest() override { bus.Detach(endpoint); }

    void Settle() {
        while (bus.Step(bus.Now() + milliseconds(10))) {
        }
    }
    std::vector<CanFrame> Requests() const {
        std::vector<CanFrame> requests;
        for (const CanFrame& f : wire)
            if (f.id == 0x605) requests.push_back(f);
        return requests;
    }
    std::vector<CanFrame> Answers() const {
        std::vector<CanFrame> answers;
        for (const CanFrame& f : wire)
            if (f.id == 0x585) answers.push_back(f);
        return answers;
    }
    AccessResult Upload(std::vector<uint8_t>& data, size_t capacity = halbrik::sdo::SdoClient::kMaxUpload) {
        const AccessResult r = client.Upload(5, kIndex, 0, data, capacity);
        Settle();
        return r;
    }
    AccessResult Download(const std::vector<uint8_t>& data) {
        const AccessResult r = client.Download(5, kIndex, 0, data);
        Settle();
        return r;
    }
    // The client's last frame: the abort it ended the transfer with.
    CanFrame Abort(uint32_t code) const { return SdoFrame(0x605, 0x80, kIndex, 0, code); }

    VirtualBus bus;
    halbrik::can::VirtualBusPort port{bus};
    halbrik::sdo::SdoClient client{port};
    Holder holder;
    VirtualBus::EndpointId endpoint = 0;
    halbrik::sdo::SdoServer server{5, holder, [this](const CanFrame& f) { bus.Send(endpoint, f); }};
    Fault fault;
    int answered = 0;
    std::vector<CanFrame> wire;  // both ways, as delivered
};

// The segments of `size` bytes as CiA 301 lays them out: toggle alternating from 0, 7 bytes each,
// the last one with the bytes it does not use and the last-segment bit.
void ExpectSegments(const std::vector<CanFrame>& segments, const std::vector<uint8_t>& value, uint8_t command) {
    const size_t count = value.empty() ? 1 : (value.size() + 6) / 7;
    ASSERT_EQ(segments.size(), count);
    for (size_t i = 0; i < count; ++i) {
        const size_t bytes = std::min<size_t>(7, value.size() - i * 7);
        const bool last = i + 1 == count;
        const uint8_t byte0 = static_cast<uint8_t>(command | (i % 2 == 1 ? 0x10 : 0) | (7 - bytes) << 1 | (last ? 1 : 0));
        EXPECT_EQ(segments[i].data[0], byte0) << "segment " << i;
        for (size_t b = 0; b < bytes; ++b) EXPECT_EQ(segments[i].data[1 + b], value[i * 7 + b]) << "segment " << i;
    }
}

TEST_F(SdoTransferTest, EverySizeGoesAndComesBackFrameByFrame) {
    for (const size_t size : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 14u, 15u, 100u, 889u, 4096u, 6000u}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> value = Pattern(size);
        const bool expedited = size >= 1 && size <= 4;

        wire.clear();
        ASSERT_TRUE(Download(value).Ok());
        EXPECT_EQ(holder.value, value);
        std::vector<CanFrame> requests = Requests();
        std::vector<CanFrame> acks = Answers();
        ASSERT_EQ(requests.size(), acks.size());
        if (expedited) {
            // Expedited, with the size indicated in n.
            CanFrame expected = SdoFrame(0x605, static_cast<uint8_t>(0x23 | (4 - size) << 2), kIndex, 0, 0);
            std::copy(value.begin(), value.end(), expected.data.begin() + 4);
            EXPECT_EQ(requests, std::vector<CanFrame>{expected});
        } else {
            // Segmented, with the size indicated in the initiate's data.
            EXPECT_EQ(requests.front(), SdoFrame(0x605, 0x21, kIndex, 0, static_cast<uint32_t>(size)));
            EXPECT_EQ(acks.front(), SdoFrame(0x585, 0x60, kIndex, 0, 0));
            ExpectSegments({requests.begin() + 1, requests.end()}, value, 0x00);
            for (size_t i = 1; i < acks.size(); ++i)
                EXPECT_EQ(acks[i].data[0], (i % 2 == 0 ? 0x30 : 0x20)) << "acknowledgement " << i;
        }

        wire.clear();
        std::vector<uint8_t> back;
        ASSERT_TRUE(Upload(back).Ok());
        EXPECT_EQ(back, value);
        requests = Requests();
        acks = Answers();
        ASSERT_EQ(requests.size(), acks.size());
        EXPECT_EQ(requests.front(), SdoFrame(0x605, 0x40, kIndex, 0, 0));
        if (expedited) {
            EXPECT_EQ(acks.size(), 1u);
            EXPECT_EQ(acks.front().data[0], 0x43 | (4 - size) << 2);
        } else {
            EXPECT_EQ(acks.front(), SdoFrame(0x585, 0x41, kIndex, 0, static_cast<uint32_t>(size)));
            for (size_t i = 1; i < requests.size(); ++i)
                EXPECT_EQ(requests[i], SdoFrame(0x605, i % 2 == 1 ? 0x60 : 0x70, 0, 0, 0)) << "request " << i;
            ExpectSegments({acks.begin() + 1, acks.end()}, value, 0x00);
        }
    }
}

// The server's answer rewritten: the size it indicates, whether it indicates one, the toggle or
// command of a segment.
CanFrame WithSize(CanFrame f, uint32_t size) {
    f.data[4] = static_cast<uint8_t>(size);
    f.data[5] = static_cast<uint8_t>(size >> 8);
    f.data[6] = static_cast<uint8_t>(size >> 16);
    f.data[7] = static_cast<uint8_t>(size >> 24);
    return f;
}

struct BrokenUpload {
    const char* name;
    size_t held;      // bytes the server holds
    size_t capacity;  // the caller's room
    int answer;       // which answer is rewritten
    std::function<CanFrame(const CanFrame&)> rewrite;
    uint32_t abortCode;
    size_t requests;  // the client's requests before its abort
};

TEST_F(SdoTransferTest, AnUploadThatDoesNotFitIsAbortedWithTheCodeThatSaysHow) {
    const BrokenUpload cases[] = {
        {"indicates more than the caller's room", 20, 10, 1, [](CanFrame f) { return f; }, 0x06070012, 1},
        {"expedited, more than the caller's room", 4, 2, 1, [](CanFrame f) { return f; }, 0x06070012, 1},
        {"no size indicated, sends more than the room", 20, 10, 1, [](CanFrame f) { f.data[0] = 0x40; return f; },
         0x06070012, 3},
        {"sends more than it indicated", 20, 100, 1, [](CanFrame f) { return WithSize(f, 10); }, 0x06070012, 3},
        {"ends short of what it indicated", 14, 100, 1, [](CanFrame f) { return WithSize(f, 20); }, 0x06070013, 3},
        {"a wrong toggle part-way", 30, 100, 3, [](CanFrame f) { f.data[0] ^= 0x10; return f; }, 0x05030000, 3},
        {"an initiate answer part-way", 30, 100, 3,
         [](const CanFrame&) { return SdoFrame(0x585, 0x41, kIndex, 0, 30); }, 0x05040001, 3},
        {"an unknown command part-way", 30, 100, 2, [](CanFrame f) { f.data[0] = 0xE0; return f; }, 0x05040001, 2},
        {"a segment that brings nothing and is not the last", 30, 100, 2, [](CanFrame f) { f.data[0] = 0x0E; return f; },
         0x05040001, 2},
    };
    for (const BrokenUpload& c : cases) {
        SCOPED_TRACE(c.name);
        holder.value = Pattern(c.held);
        wire.clear();
        answered = 0;
        fault = [&](int n, const CanFrame& answer) -> std::optional<std::vector<CanFrame>> {
            if (n != c.answer) return std::nullopt;
            return std::vector<CanFrame>{c.rewrite(answer)};
        };
        const auto start = bus.Now();
        std::vector<uint8_t> data;
        const AccessResult r = Upload(data, c.capacity);
        EXPECT_EQ(r.outcome, Outcome::ProtocolError);
        EXPECT_EQ(r.abortCode, c.abortCode);
        EXPECT_LT(bus.Now() - start, kTimeout);
        const std::vector<CanFrame> requests = Requests();
        ASSERT_EQ(requests.size(), c.requests + 1);
        EXPECT_EQ(requests.back(), Abort(c.abortCode));
    }
}

TEST_F(SdoTransferTest, ADownloadAnsweredOutOfTurnIsAbortedAtOnce) {
    const struct {
        const char* name;
        std::function<CanFrame(const CanFrame&)> rewrite;
        uint32_t abortCode;
    } cases[] = {
        {"a wrong toggle", [](CanFrame f) { f.data[0] ^= 0x10; return f; }, 0x05030000},
        {"an upload segment instead", [](CanFrame f) { f.data[0] = 0x00; return f; }, 0x05040001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wire.clear();
        answered = 0;
        fault = [&](int n, const CanFrame& answer) -> std::optional<std::vector<CanFrame>> {
            if (n != 3) return std::nullopt;
            return std::vector<CanFrame>{c.rewrite(answer)};
        };
        const AccessResult r = Download(Pattern(40));
        EXPECT_EQ(r.outcome, Outcome::ProtocolError);
        EXPECT_EQ(r.abortCode, c.abortCode);
        const std::vector<CanFrame> requests = Requests();
        ASSERT_EQ(requests.size(), 4u);  // initiate, two segments, the abort
        EXPECT_EQ(requests.back(), Abort(c.abortCode));
    }
}

// The device's own abort part-way ends the transfer with its code; the client adds no abort.
TEST_F(SdoTransferTest, TheDevicesAbortPartWayEndsTheTransferWithItsCode) {
    holder.value = Pattern(40);
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        wire.clear();
        answered = 0;
        fault = [](int n, const CanFrame&) -> std::optional<std::vector<CanFrame>> {
            if (n != 3) return std::nullopt;
            return std::vector<CanFrame>{SdoFrame(0x585, 0x80, kIndex, 0, 0x08000020)};
        };
        std::vector<uint8_t> data;
        const AccessResult r = upload ? Upload(data) : Download(Pattern(40));
        EXPECT_EQ(r.outcome, Outcome::Aborted);
        EXPECT_EQ(r.abortCode, 0x08000020u);
        EXPECT_EQ(Requests().size(), 3u);
        EXPECT_EQ(Requests().back().data[0] >> 5, upload ? 3 : 0);  // a segment, no abort after it
    }
}

// A device that falls silent part-way: the client waits one time-out for the answer due, no more,
// and ends the transfer with the time-out's abort.
TEST_F(SdoTransferTest, ADeviceSilentPartWayCostsOneTimeOutAndAnAbort) {
    holder.value = Pattern(40);
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        wire.clear();
        answered = 0;
        halbrik::can::BusTime lastAnswer{};
        fault = [&](int n, const CanFrame& answer) -> std::optional<std::vector<CanFrame>> {
            if (n < 3) {
                lastAnswer = bus.Now();
                return std::vector<CanFrame>{answer};
            }
            return std::vector<CanFrame>{};
        };
        std::vector<uint8_t> data;
        const AccessResult r = upload ? client.Upload(5, kIndex, 0, data) : client.Download(5, kIndex, 0, Pattern(40));
        const auto ended = bus.Now();
        Settle();
        EXPECT_EQ(r.outcome, Outcome::NoAnswer);
        EXPECT_GE(ended - lastAnswer, kTimeout);
        EXPECT_LT(ended - lastAnswer, kTimeout + milliseconds(5));
        ASSERT_EQ(Requests().size(), 4u);
        EXPECT_EQ(Requests().back(), Abort(0x05040000));
    }
}

}  // namespace
