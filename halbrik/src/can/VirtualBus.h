// A CAN bus in memory: every frame sent reaches every other endpoint on it, in order, after the
// time it would take on the wire. Time is virtual and moves only when someone waits, so a
// 3-second time-out passes at once and no thread is needed.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "ICanTransport.h"

namespace halbrik::can {

class VirtualBus {
public:
    using EndpointId = uint32_t;
    using Receiver = std::function<void(const CanFrame&)>;

    // What becomes of one frame on its way: normally itself, on time. Tests use a tap to drop,
    // change, delay, repeat or add frames.
    struct Delivery {
        CanFrame frame;
        BusTime delay{0};
        bool toSender = false;  // a frame made up as another node's answer reaches the sender too
    };
    using Tap = std::function<void(uint64_t frameNumber, const CanFrame& sent, std::vector<Delivery>& deliveries)>;

    EndpointId Attach(Receiver receiver);
    void Detach(EndpointId endpoint);

    // Puts the frame on the wire once the wire is free; the others receive it when it has passed.
    void Send(EndpointId from, const CanFrame& frame);
    // Delivers the next frame due by `deadline` and returns true, or moves the clock to the
    // deadline and returns false.
    bool Step(BusTime deadline);

    BusTime Now() const { return now_; }
    uint64_t Frames() const { return frames_; }
    void SetBitRate(uint32_t bitsPerSecond) { bitsPerSecond_ = bitsPerSecond; }
    void SetTap(Tap tap) { tap_ = std::move(tap); }

    // A classic frame with an 11-bit ID and `bytes` data bytes at its longest: with the
    // interframe space and bit stuffing at its worst.
    static uint32_t WorstCaseBits(uint8_t bytes);

private:
    struct Pending {
        BusTime at;
        uint64_t order;
        EndpointId from;  // 0 for every endpoint
        CanFrame frame;
        bool operator>(const Pending& other) const {
            return at != other.at ? at > other.at : order > other.order;
        }
    };

    BusTime WireTime(uint8_t bytes) const;

    std::vector<std::pair<EndpointId, Receiver>> endpoints_;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending_;
    std::vector<Delivery> deliveries_;
    Tap tap_;
    BusTime now_{0};
    BusTime wireFreeAt_{0};
    uint64_t frames_ = 0;
    uint64_t order_ = 0;
    EndpointId nextEndpoint_ = 1;
    uint32_t bitsPerSecond_ = 1'000'000;
};

// The master's end of a virtual bus: frames from the others queue up until it takes them.
class VirtualBusPort final : public ICanTransport {
public:
    explicit VirtualBusPort(VirtualBus& bus);
    ~VirtualBusPort() override;
    VirtualBusPort(const VirtualBusPort&) = delete;
    VirtualBusPort& operator=(const VirtualBusPort&) = delete;

    BusTime Now() override { return bus_.Now(); }
    BusResult Send(const CanFrame& frame, BusTime deadline) override;
    BusResult Receive(CanFrame& frame, BusTime deadline) override;
    size_t Waiting() override;

private:
    VirtualBus& bus_;
    VirtualBus::EndpointId endpoint_;
    std::queue<CanFrame> inbox_;
};

}  // namespace halbrik::can
