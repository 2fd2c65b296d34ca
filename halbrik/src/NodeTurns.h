// Which nodes of a slot have a call under way: a call takes its nodes' turn (one node, or a batch's
// many at once) and waits while any of them is taken, so calls for one node run one at a time.
#pragma once

#include <bitset>
#include <condition_variable>
#include <mutex>

namespace halbrik {

using NodeSet = std::bitset<128>;

class NodeTurns {
public:
    void Take(const NodeSet& nodes) {
        std::unique_lock held(mutex_);
        freed_.wait(held, [&] { return (taken_ & nodes).none(); });
        taken_ |= nodes;
    }
    void Give(const NodeSet& nodes) {
        const std::lock_guard held(mutex_);
        taken_ &= ~nodes;
        freed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    NodeSet taken_;
};

// The turn of a call's nodes for as long as it lives.
class NodeTurn {
public:
    NodeTurn(NodeTurns& turns, const NodeSet& nodes) : turns_(turns), nodes_(nodes) { turns_.Take(nodes_); }
    ~NodeTurn() { turns_.Give(nodes_); }
    NodeTurn(const NodeTurn&) = delete;
    NodeTurn& operator=(const NodeTurn&) = delete;

private:
    NodeTurns& turns_;
    NodeSet nodes_;
};

}  // namespace halbrik
