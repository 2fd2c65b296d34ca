// Several transfers on one transport at once, each with other nodes: every frame received goes to
// the transfer that holds its node's answers (0x580 + node), whichever thread read it. One thread
// at a time reads the transport; the others wait for their mailbox, for the reading to be free
// or for their deadline, whichever comes first. Frames of nodes no transfer holds are passed over.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "can/ICanTransport.h"

namespace halbrik::sdo {

class ReceiveDispatcher {
public:
    // One transfer's (or one batch's) hold on the answers of its nodes, released when it ends.
    class Mailbox {
    public:
        explicit Mailbox(ReceiveDispatcher& dispatcher) : dispatcher_(dispatcher) {}
        ~Mailbox() { dispatcher_.Close(*this); }
        Mailbox(const Mailbox&) = delete;
        Mailbox& operator=(const Mailbox&) = delete;

    private:
        friend class ReceiveDispatcher;
        ReceiveDispatcher& dispatcher_;
        std::vector<uint8_t> nodes_;
        std::deque<can::CanFrame> frames_;
        std::array<uint8_t, 128> queued_{};  // of frames_, by node: one node's flood cannot crowd out another's
        can::BusTime waitUntil_{0};
        bool waiting_ = false;
        bool noAck_ = false;  // the bus reported a request no node acknowledged
    };

    explicit ReceiveDispatcher(can::ICanTransport& bus) : bus_(bus) {}

    can::BusTime Now() { return bus_.Now(); }
    // One frame out at a time, each waiting for another's at most until its own deadline; it may
    // go while another thread reads.
    can::BusResult Send(const can::CanFrame& frame, can::BusTime deadline);

    // Takes the node's answers for the mailbox; waits while another mailbox holds them, until the
    // deadline (false). An open mailbox whose thread is not waiting keeps a virtual clock still.
    bool Open(Mailbox& box, uint8_t node, can::BusTime deadline);
    // Reads the frames already waiting in the transport, up to the count it reports, unless
    // another thread is reading it (then there are none waiting for long), each to its mailbox.
    can::BusResult ReadWaiting(can::BusTime deadline);
    // Drops what the mailbox holds: answers from before a request cannot be its answer.
    void Discard(Mailbox& box);
    // The next answer of one of the mailbox's nodes by the deadline: TimedOut when none came,
    // also at once when the bus reports that no node acknowledged; Down once the bus is gone.
    // Every frame read counts against the deadline of the thread that reads it.
    can::BusResult Next(Mailbox& box, can::CanFrame& frame, can::BusTime deadline);
    // An answer already in the mailbox, without reading the transport or waiting.
    bool Queued(Mailbox& box, can::CanFrame& frame);

    // The most answers a mailbox keeps for each of its nodes: a node that floods its channel
    // cannot use up memory, nor the room of the other nodes of a batch.
    static constexpr size_t kMostQueued = 64;

private:
    void Close(Mailbox& box);
    // Reads the transport once on the caller's thread, which holds the reading.
    void ReadOnce(std::unique_lock<std::mutex>& lock, const Mailbox& reader, can::BusTime deadline);
    // How long the reader may wait: to the earliest deadline of the transfers waiting, and on a
    // virtual clock no later than now while another transfer is between its frames or has
    // answers it has not yet taken: virtual time must not run ahead of a thread at work.
    can::BusTime ReadUntil(const Mailbox& reader, can::BusTime deadline);
    void Route(const can::CanFrame& frame);
    static can::CanFrame Take(Mailbox& box);

    can::ICanTransport& bus_;
    // Sending has a lock of its own: a send waiting its turn neither holds up the routing of
    // answers nor is woken by it.
    std::mutex sendMutex_;
    std::condition_variable sendFree_;
    bool sending_ = false;  // under sendMutex_
    std::mutex mutex_;  // everything below
    std::condition_variable changed_;
    std::array<Mailbox*, 128> holders_{};  // by node ID
    std::vector<Mailbox*> open_;
    bool reading_ = false;
    bool down_ = false;
};

}  // namespace halbrik::sdo
