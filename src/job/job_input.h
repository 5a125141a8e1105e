#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "analysis/signal_buffer.h"
#include "job/wave_input.h"
#include "platform/work_pool.h"

namespace quillwave {

// Where a job's input comes from: the file at `path`, or WAVE bytes already in memory (then
// `path` only names them).
struct InputSource {
    std::string path;
    std::optional<std::span<const std::uint8_t>> bytes;
};

enum class InputFault {
    None,
    Unreadable,   // the reader's message: missing, cannot be opened, no memory, read error
    Unacceptable, // the parser's message
    NoMemory,     // no memory for the signal blocks
};

// The input's file block in the pool (the bytes, then kReadSlack zeros), validated.
struct CheckedInput {
    InputFault fault = InputFault::None;
    std::string message; // empty when accepted
    WaveRefusal refusal = WaveRefusal::None;
    const std::uint8_t* block = nullptr;
    WaveFormat format;

    bool accepted() const { return fault == InputFault::None; }
};

// The job's first input steps: read the file (or copy the bytes) into the pool and validate
// them. Nothing else is allocated, so a caller can ask whether a file would be accepted.
CheckedInput checkInput(WorkPool& pool, const InputSource& source);

struct LoadedInput : CheckedInput {
    SignalBuffer signal; // residual filled; pristine allocated, not yet saved
};

// All of the job's input steps: checkInput, then the two signal blocks (residual first) and
// the padded signal in residual. Every block stays in the pool for the caller to release.
LoadedInput loadInput(WorkPool& pool, const InputSource& source);

} // namespace quillwave
