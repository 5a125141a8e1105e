#pragma once
#include <cstdio>

// A broken invariant of a fuzzed path: say which path and which condition, and let the caller
// stop (the fuzzer aborts, the replay fails). For functions that return 0 when all holds.
#define FUZZ_CHECK(path, condition)                                                         \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s: %s (%s:%d)\n", path, #condition, __FILE__, __LINE__); \
            return 1;                                                                       \
        }                                                                                   \
    } while (0)
