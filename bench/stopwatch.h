#pragma once
// The benchmarks' clock: wall time, and the processor time of all threads. On a shared
// machine the second shows what the work costs when the wall clock also counts other
// programs' turns.
#include <chrono>
#include <ctime>

namespace quillwave::bench {

struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(); }
    double cpuSeconds() const { return double(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

} // namespace quillwave::bench
