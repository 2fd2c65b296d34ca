// A slot's calls: many at once (each for its own node), or one alone. One that must run alone
// waits for those under way and goes before any that come after it, so a steady stream of node
// calls cannot hold ShutdownMaster back for ever.
#pragma once

#include <condition_variable>
#include <mutex>

namespace halbrik {

class CallLock {
public:
    void lock() {
        std::unique_lock held(mutex_);
        ++waitingAlone_;
        changed_.wait(held, [&] { return !alone_ && beside_ == 0; });
        --waitingAlone_;
        alone_ = true;
    }
    void unlock() {
        const std::lock_guard held(mutex_);
        alone_ = false;
        changed_.notify_all();
    }
    void lock_shared() {
        std::unique_lock held(mutex_);
        changed_.wait(held, [&] { return !alone_ && waitingAlone_ == 0; });
        ++beside_;
    }
    void unlock_shared() {
        const std::lock_guard held(mutex_);
        if (--beside_ == 0) changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool alone_ = false;
    int beside_ = 0;        // calls under way beside one another
    int waitingAlone_ = 0;  // calls waiting to run alone
};

}  // namespace halbrik
