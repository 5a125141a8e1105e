#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/signal_buffer.h"
#include "job/wave_input.h"
#include "platform/file_io.h"
#include "platform/result.h"
#include "platform/work_pool.h"

namespace quillwave {

// Where a job's input comes from: the file at `path`, or WAVE bytes already in memory (then
// `path` only names them).
struct InputSource {
    std::string path;
    std::optional<std::span<const std::uint8_t>> bytes;
};

// Turns the whole of a file that the plain conversion refuses (its bytes, already read) into
// a WAVE file it takes, or says why it cannot.
using InputDecoder = std::function<Result<std::vector<std::uint8_t>>(std::span<const std::uint8_t> file)>;

enum class InputFault {
    None,
    Unreadable,   // the reader's message: missing, cannot be opened, no memory, read error
    Unacceptable, // the parser's message
    NoMemory,     // no memory for the signal blocks
};

// The input's file block in the pool (the bytes, then kReadSlack zeros), validated.
struct CheckedInput {
    InputFault fault = InputFault::None;
    std::string message; // why not, when not accepted
    WaveRefusal refusal = WaveRefusal::None;
    bool dataCutShort = false; // as ParsedWave says
    const std::uint8_t* block = nullptr;
    WaveFormat format;

    bool accepted() const { return fault == InputFault::None; }
};

// Whether the plain conversion takes the input by its name: bytes in memory, or a path whose
// last three bytes are "wav" in any case (the byte before them need not be a dot).
bool hasWaveName(const InputSource& source);

// A WAVE cut short, or too long, is refused for its length on every road: a decoder would
// convert the part that is there, or the first 600 s.
bool refusedForLength(WaveRefusal refusal, bool dataCutShort);

// With a decoder at hand, whether a checked input is decoded first: the plain conversion
// refuses it for its name or its content (a file it cannot read at all, or one refused for
// its length, is not).
bool goesToDecoder(const InputSource& source, const CheckedInput& input);

// Whether the rest of a file whose header parsed as given is worth reading.
using ReadOn = std::function<bool(const ParsedWave& header)>;

// The job's first input step: the file read (or the bytes copied) into one pool block, laid
// out as readWholeFile lays it out. With `readOn`, a file whose header it turns down is not
// read past its header (the block holds the header alone), and checkBlock refuses it as it
// would the whole file.
Result<FileBlock> readSource(WorkPool& pool, const InputSource& source, const ReadOn& readOn = {});

// The second: the block's "fmt " and "data" chunks validated (a read that failed is
// Unreadable, with the reader's message).
CheckedInput checkBlock(const Result<FileBlock>& read);

// Both, so that a caller can ask whether a file would be accepted: nothing else is allocated.
CheckedInput checkInput(WorkPool& pool, const InputSource& source);

// Both, as a road with a decoder at hand or without one takes them. A file that its header
// refuses for good (no decoder would take it) is refused before its data is read. A WAVE cut
// short is refused for its length (WaveRefusal::DataLength) whatever else the plain road
// refuses it for; with a decoder at hand, with the length's message too.
struct ReadInput {
    FileBlock file; // no block when the read failed
    CheckedInput input;
};
ReadInput readInput(WorkPool& pool, const InputSource& source, bool decoderAtHand);

struct LoadedInput : CheckedInput {
    SignalBuffer signal; // residual filled; pristine allocated, not yet saved
};

// The last: for an accepted input, the two signal blocks (residual first) and the padded
// signal in residual. Every block stays in the pool for the caller to release.
LoadedInput loadSignal(WorkPool& pool, const CheckedInput& input);

// All of the job's input steps.
LoadedInput loadInput(WorkPool& pool, const InputSource& source);

} // namespace quillwave
