// A CAN bus in memory: every frame sent reaches every other endpoint on it, in order, after the
// time it would take on the wire. Time is virtual and moves only when someone waits, so a
// 3-second time-out passes at once and no thread is needed; paced, the clock follows real time
// instead, as a real bus's does.
//
// Frames wait for the wire from the time they are ready (at once, or later for a device that
// takes time to answer); when the wire falls free the lowest identifier among those ready goes
// first, as CAN's arbitration has it. So one endpoint's late answer never holds up another's.
//
// Several threads may use one bus: every call takes its lock. Receivers run inside Step, under
// that lock, and may send from there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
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
    // Called as the frame is sent; `frameNumber` counts the frames sent.
    using Tap = std::function<void(uint64_t frameNumber, const CanFrame& sent, std::vector<Delivery>& deliveries)>;

    EndpointId Attach(Receiver receiver);
    void Detach(EndpointId endpoint);

    // Puts the frame on the wire once the wire is free; the others receive it when it has passed.
    void Send(EndpointId from, const CanFrame& frame);
    // The same for a frame that is ready only at `readyAt`, such as an answer that takes time.
    void SendAt(EndpointId from, const CanFrame& frame, BusTime readyAt);
    // Delivers the next frame due by `deadline` and returns true, or moves the clock to the
    // deadline and returns false. Paced, it waits in real time for the frame or the deadline, and
    // returns true early when another thread moved the wire on meanwhile.
    bool Step(BusTime deadline);
    // Steps until `taken` returns true (it runs under the bus's lock) or the deadline passes.
    bool StepUntil(const std::function<bool()>& taken, BusTime deadline);

    BusTime Now();
    uint64_t Frames();
    // The frames of this endpoint's that wait for the wire.
    size_t Queued(EndpointId from);
    void SetBitRate(uint32_t bitsPerSecond);
    void SetTap(Tap tap);
    // Paced, the clock follows the steady clock from here on, so frames and waits take real time.
    void SetPaced(bool paced);
    bool Paced();

    // A classic frame with an 11-bit ID and `bytes` data bytes at its longest: with the
    // interframe space and bit stuffing at its worst.
    static uint32_t WorstCaseBits(uint8_t bytes);

private:
    struct Ready {
        BusTime at;
        uint64_t order;
        EndpointId from;
        CanFrame frame;
        bool tapped = false;  // then `deliveries` is what the tap made of it
        std::vector<Delivery> deliveries;
    };
    struct Pending {
        BusTime at;
        uint64_t order;
        EndpointId from;  // 0 for every endpoint
        CanFrame frame;
        bool operator>(const Pending& other) const {
            return at != other.at ? at > other.at : order > other.order;
        }
    };
    using Lock = std::unique_lock<std::recursive_mutex>;

    BusTime WireTime(uint8_t bytes) const;
    BusTime NowLocked() const;
    // When the wire next starts a frame, or a very late time when nothing waits for it.
    BusTime NextStart() const;
    void StartFrame(BusTime start);
    bool StepLocked(Lock& lock, BusTime deadline);

    // Recursive: a receiver answers from inside Step.
    std::recursive_mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::pair<EndpointId, Receiver>> endpoints_;
    std::vector<Ready> ready_;  // waiting for the wire
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending_;
    Tap tap_;
    BusTime now_{0};
    BusTime wireFreeAt_{0};
    uint64_t frames_ = 0;
    uint64_t moves_ = 0;  // frames started or delivered
    uint64_t order_ = 0;
    EndpointId nextEndpoint_ = 1;
    uint32_t bitsPerSecond_ = 1'000'000;
    bool paced_ = false;
    BusTime pacedFrom_{0};                          // the bus's time when pacing began
    std::chrono::steady_clock::time_point steadyFrom_;  // and the steady clock's
};

// The master's end of a virtual bus: frames from the others queue up until it takes them. Its
// own frames wait for the wire in a transmit queue of kTransmitQueue frames, as a CAN interface's
// do: a send waits for room, up to its deadline, so that what the master sends next is sent
// about when it joins the queue, and a request's time-out runs from then. Send and Receive may be
// called from two threads at once.
class VirtualBusPort final : public ICanTransport {
public:
    explicit VirtualBusPort(VirtualBus& bus);
    ~VirtualBusPort() override;
    VirtualBusPort(const VirtualBusPort&) = delete;
    VirtualBusPort& operator=(const VirtualBusPort&) = delete;

    // A Linux CAN interface's transmit queue length.
    static constexpr size_t kTransmitQueue = 10;

    BusTime Now() override { return bus_.Now(); }
    BusResult Send(const CanFrame& frame, BusTime deadline) override;
    BusResult Receive(CanFrame& frame, BusTime deadline) override;
    size_t Waiting() override;
    bool ClockMovesOnlyByWaiting() override { return !bus_.Paced(); }

private:
    VirtualBus& bus_;
    VirtualBus::EndpointId endpoint_;
    std::queue<CanFrame> inbox_;  // under the bus's lock
};

}  // namespace halbrik::can
