// Which nodes of a slot have a call under way: a call takes its nodes' turn (one node, or a batch's
// many at once) and waits while any of them is taken, so calls for one node run one at a time.
// Turns go in the order asked among calls that share a node: a batch waiting for many nodes is
// not overtaken by later calls for one of them, which could otherwise keep it waiting for ever.
#pragma once

#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

namespace halbrik {

using NodeSet = std::bitset<128>;

class NodeTurns {
public:
    void Take(const NodeSet& nodes) {
        std::unique_lock held(mutex_);
        const auto me = waiting_.insert(waiting_.end(), nodes);
        freed_.wait(held, [&] { return (taken_ & nodes).none() && !AskedBefore(me); });
        waiting_.erase(me);
        taken_ |= nodes;
    }
    void Give(const NodeSet& nodes) {
        const std::lock_guard held(mutex_);
        taken_ &= ~nodes;
        freed_.notify_all();
    }
    // How many calls wait for their turn.
    size_t Waiting() {
        const std::lock_guard held(mutex_);
        return waiting_.size();
    }

private:
    // Whether a call that asked earlier waits for one of the same nodes.
    bool AskedBefore(std::list<NodeSet>::const_iterator me) const {
        for (auto it = waiting_.begin(); it != me; ++it)
            if ((*it & *me).any()) return true;
        return false;
    }

    std::mutex mutex_;
    std::condition_variable freed_;
    NodeSet taken_;
    std::list<NodeSet> waiting_;  // in the order asked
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
