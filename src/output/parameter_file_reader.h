#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/frame_geometry.h"
#include "analysis/frame_record.h"
#include "analysis/frequency_grid.h"

namespace quillwave {

// A parameter file as read back: its frame records (the terminator is not one of them) and
// the frame rate the terminator carries.
struct ParameterFile {
    std::int32_t framesPerSecond = 60;
    std::vector<FrameRecord> frames;

    std::int32_t frameCount() const { return static_cast<std::int32_t>(frames.size()); }
    std::int32_t level(std::int32_t frame, int voice) const
    {
        return frames[static_cast<std::size_t>(frame)].words[2 * voice];
    }
    // Tenths of a hertz.
    std::int32_t frequencyE1(std::int32_t frame, int voice) const
    {
        return frames[static_cast<std::size_t>(frame)].words[2 * voice + 1];
    }
    double seconds() const { return static_cast<double>(frameCount()) / framesPerSecond; }
    // The largest level of any voice in any frame.
    std::int32_t loudestLevel() const
    {
        std::int32_t loudest = 0;
        for (const FrameRecord& record : frames)
            for (int v = 0; v < kVoiceCount; ++v)
                loudest = std::max(loudest, record.words[2 * v]);
        return loudest;
    }
};

// Why a file is not a parameter file; the window words these its own way.
enum class ParameterFileFault {
    None,
    NotFound,
    CannotOpen, // a directory, a FIFO, no permission
    ReadError,
    TooLarge,      // more bytes than the longest accepted input gives at any rate
    TooLong,       // more frame records than 600 s give at the file's own frame rate
    TooShort,      // fewer than 128 bytes: one frame record and the terminator
    OddSize,       // not a whole number of 64-byte records
    WaveFile,      // a recording given where its parameter file was meant
    BadTerminator, // words 0 to 14 of the last record not zero
    BadFrameRate,  // word 15 of the last record not 15, 20, 30 or 60
    ReservedWord,  // word 12 to 15 of a frame record not zero
    NegativeLevel,
    LevelTooHigh,     // above the largest level a conversion can measure
    FrequencyOutside, // a frequency the search never reports
};

// The bounds of what a conversion writes into a frame record.
//
// Frequencies: a voice's frequency is its slot 0 component's, and every candidate the fine
// search measures is 55 x r^N Hz with N >= 0 and at most 8000 Hz (nothing below the grid's
// base, nothing above its ceiling). Rounded to 1/10000 Hz and then to the nearest 0.1 Hz,
// that is 550 to 80000.
inline constexpr std::int32_t kLowestFrequencyE1 = static_cast<std::int32_t>(kBaseFrequency * 10);
inline constexpr std::int32_t kHighestFrequencyE1 = static_cast<std::int32_t>(kFrequencyCeiling * 10);
//
// Levels: a level is the mean absolute value of the voice's 14 components added up, so it is
// at most the sum of their amplitudes. An amplitude is 2|X| / m, where X is the frame's
// correlation with a unit tone over its m samples; |X| is at most m times the frame's largest
// sample, so an amplitude is at most twice that. Samples of the input are at most 2^23 (a
// 16-bit sample times 256), which bounds a level by 14 x 2 x 2^23. A later voice or pass is
// searched on the input minus tones found before, which can leave that range; but each tone,
// when it was found, took away what it measured and so lowered the energy of the frame it was
// measured on (m sin(2 pi f / rate) is above 5 for every candidate, so the cross terms cannot
// outweigh it), and in practice the residual stays near the input's range: full-scale
// squares, noise, DC and clipping give levels of at most about 2^23, a 28th of this bound.
inline constexpr std::int32_t kHighestLevel = kSlotsPerVoice * 2 * (1 << 23);

// The frame records of 600 s at `framesPerSecond`, with the one frame past the signal.
std::int32_t maxFrameCount(std::int32_t framesPerSecond);

struct ParameterFileRead {
    ParameterFileFault fault = ParameterFileFault::None;
    std::int64_t size = 0;  // bytes of the file
    std::int32_t frame = 0; // where the fault lies, for the record faults
    int word = 0;
    std::int32_t value = 0;
    ParameterFile file; // filled only without a fault

    bool ok() const { return fault == ParameterFileFault::None; }
};

// Checks the whole layout: every record is looked at before the file is accepted.
ParameterFileRead parseParameterFile(std::span<const std::uint8_t> bytes);

// Reads and checks a file; never blocks on a FIFO or a device.
ParameterFileRead readParameterFile(const std::string& path);

// What is wrong, in one phrase without the file name (empty when nothing is): a file that cannot
// be read gets the conversion's message for it (messages::localized gives it in the user's
// language), a file that is no parameter file an English description of the fault.
std::string describeFault(const ParameterFileRead& read);

} // namespace quillwave
