/*
 * Runs a counted set of items on a few threads that share one atomic counter, each item going to
 * whichever thread draws its number.
 */
#include "cli/plan/Jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace cli {

void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    // Zero jobs counts as one, and 8 jobs for 3 items start 3 threads.
    const size_t threads = std::min<size_t>(std::max(jobs, 1u), count);
    if (threads <= 1) return worker();
    std::vector<std::thread> running;
    running.reserve(threads);
    for (size_t t = 0; t < threads; ++t) running.emplace_back(worker);
    for (std::thread& thread : running) thread.join();
}

}  // namespace cli
