// Work items run by up to `jobs` threads at once, each taken once, in ascending order of start.
#pragma once

#include <cstddef>
#include <functional>

namespace cli {

// Calls work(i) for every i below `count`; with one job in the caller's thread. Returns once every
// item is done.
void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& work);

}  // namespace cli
