/*
 * Reads a parameter file back and checks it against what a conversion writes. readParameterFile
 * opens the path and reads the whole file, or only 12 bytes of an oversized one. It hands the
 * bytes to parseParameterFile, which runs checkLayout: size, terminator, frame rate, frame count,
 * then every record through checkRecord. On any layout fault it reports a file with a WAVE header
 * as WaveFile instead. A fault comes back in a ParameterFileRead with its frame, word and value,
 * and describeFault turns that into one phrase.
 */
#include "output/parameter_file_reader.h"

#include <cstring>

#include "analysis/frame_geometry.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave {
namespace {

constexpr std::int64_t kRecordBytes = sizeof(FrameRecord);
// The longest accepted input gives kMaxFrames frame records; nothing longer is ever written.
constexpr std::int64_t kMaxFileBytes = kRecordBytes * (kMaxFrames + 1);

bool isFrameRate(std::int32_t fps) { return fps == 15 || fps == 20 || fps == 30 || fps == 60; }

bool looksLikeWave(std::span<const std::uint8_t> bytes)
{
    // Twelve bytes are enough to see "RIFF" at 0 and "WAVE" at 8, which is why an oversized file
    // is read only that far.
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

// File-level faults leave frame, word and value at 0. A fresh ParameterFileRead keeps its file
// empty.
ParameterFileRead fault(ParameterFileFault kind, std::int64_t size, std::int32_t frame = 0, int word = 0,
                        std::int32_t value = 0)
{
    ParameterFileRead r;
    r.fault = kind;
    r.size = size;
    r.frame = frame;
    r.word = word;
    r.value = value;
    return r;
}

ParameterFileRead checkRecord(const FrameRecord& record, std::int32_t frame, std::int64_t size)
{
    using F = ParameterFileFault;
    // Words past the voice pairs are reserved and must be zero. For this fault, word holds the
    // word index.
    for (int w = 2 * kVoiceCount; w < 16; ++w)
        if (record.words[w] != 0)
            return fault(F::ReservedWord, size, frame, w, record.words[w]);
    // Voice v is a pair: its level at word 2v, its frequency in tenths of a hertz at 2v + 1. For
    // voice faults, word holds the voice index.
    for (int v = 0; v < kVoiceCount; ++v) {
        const std::int32_t level = record.words[2 * v];
        const std::int32_t frequency = record.words[2 * v + 1];
        // Negative is checked before too high, then frequency. The first failing voice of the
        // first failing frame is reported.
        if (level < 0)
            return fault(F::NegativeLevel, size, frame, v, level);
        if (level > kHighestLevel)
            return fault(F::LevelTooHigh, size, frame, v, level);
        if (frequency < kLowestFrequencyE1 || frequency > kHighestFrequencyE1)
            return fault(F::FrequencyOutside, size, frame, v, frequency);
    }
    return {};
}

ParameterFileRead checkLayout(std::span<const std::uint8_t> bytes)
{
    using F = ParameterFileFault;
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size > kMaxFileBytes)
        return fault(F::TooLarge, size);
    // One frame record plus the terminator is the least a conversion writes: 128 bytes.
    if (size < 2 * kRecordBytes)
        return fault(F::TooShort, size);
    if (size % kRecordBytes != 0)
        return fault(F::OddSize, size);

    // The last record is the terminator: 640 bytes are 10 records, 9 of them frames.
    const auto frameCount = static_cast<std::int32_t>(size / kRecordBytes - 1);
    ParameterFileRead r;
    r.size = size;
    r.file.frames.resize(static_cast<std::size_t>(frameCount));
    std::memcpy(r.file.frames.data(), bytes.data(), static_cast<std::size_t>(frameCount) * kRecordBytes);
    FrameRecord terminator;
    std::memcpy(&terminator, bytes.data() + frameCount * kRecordBytes, kRecordBytes);

    // Every word before the rate word must be zero, which matches what terminate writes.
    for (int w = 0; w < kTerminatorRateWord; ++w)
        if (terminator.words[w] != 0)
            return fault(F::BadTerminator, size, frameCount, w, terminator.words[w]);
    if (!isFrameRate(terminator.words[kTerminatorRateWord]))
        return fault(F::BadFrameRate, size, frameCount, kTerminatorRateWord, terminator.words[kTerminatorRateWord]);
    r.file.framesPerSecond = terminator.words[kTerminatorRateWord];
    // The limit depends on the file's own rate, so a frame count accepted at 60 per second can be
    // refused at 15.
    if (frameCount > maxFrameCount(r.file.framesPerSecond))
        return fault(F::TooLong, size, frameCount, kTerminatorRateWord, r.file.framesPerSecond);

    for (std::int32_t f = 0; f < frameCount; ++f)
        if (ParameterFileRead bad = checkRecord(r.file.frames[static_cast<std::size_t>(f)], f, size); !bad.ok())
            return bad;
    return r;
}

} // namespace

// One more than kMaxSeconds times the rate, for the frame past the signal.
std::int32_t maxFrameCount(std::int32_t framesPerSecond) { return kMaxSeconds * framesPerSecond + 1; }

ParameterFileRead parseParameterFile(std::span<const std::uint8_t> bytes)
{
    // The WAVE check runs only after a layout fault, and it keeps the size already measured.
    ParameterFileRead r = checkLayout(bytes);
    // A recording in place of its parameter file is the likeliest mistake: say so plainly.
    if (!r.ok() && looksLikeWave(bytes))
        return fault(ParameterFileFault::WaveFile, r.size);
    return r;
}

ParameterFileRead readParameterFile(const std::string& path)
{
    using platform::OpenStatus;
    platform::InputFile file(path);
    switch (file.status()) {
    case OpenStatus::NotFound: return fault(ParameterFileFault::NotFound, 0);
    case OpenStatus::CannotOpen: return fault(ParameterFileFault::CannotOpen, 0);
    case OpenStatus::TooLarge: return fault(ParameterFileFault::TooLarge, file.length());
    case OpenStatus::Opened: break;
    }
    // Only the first bytes of an oversized file are needed to tell a recording from junk.
    const std::int64_t length = file.length();
    // A length above kMaxFileBytes is refused whatever its content, so only its header bytes are
    // read.
    const std::size_t wanted = static_cast<std::size_t>(length > kMaxFileBytes ? 12 : length);
    std::vector<std::uint8_t> bytes(wanted);
    // A short read is a ReadError, whatever the bytes read so far contain.
    if (file.readUpTo(bytes.data(), wanted) != wanted)
        return fault(ParameterFileFault::ReadError, length);
    if (length > kMaxFileBytes)
        return fault(looksLikeWave(bytes) ? ParameterFileFault::WaveFile : ParameterFileFault::TooLarge, length);
    return parseParameterFile(bytes);
}

std::string describeFault(const ParameterFileRead& r)
{
    using F = ParameterFileFault;
    // Built up front, even for cases that use none of them.
    const std::string size = std::to_string(r.size);
    const std::string frame = std::to_string(r.frame);
    const std::string value = std::to_string(r.value);
    switch (r.fault) {
    case F::None: return {};
    // The file itself could not be read: in the conversion's own words.
    case F::NotFound: return messages::kNotFound;
    case F::CannotOpen: return messages::kCannotOpen;
    case F::ReadError: return messages::kReadError;
    case F::TooLarge:
        return "not a parameter file: " + size + " bytes is more than the longest recording gives (" +
               std::to_string(kMaxFileBytes) + ")";
    case F::TooShort:
        return "not a parameter file: " + size + " bytes, fewer than one frame record and the terminator (128)";
    case F::OddSize: return "not a parameter file: " + size + " bytes is not a whole number of 64-byte records";
    case F::WaveFile: return "a WAVE recording, not a parameter file (convert it first)";
    case F::BadTerminator: return "bad terminator record: word " + std::to_string(r.word) + " is " + value + ", not 0";
    case F::BadFrameRate: return "bad terminator record: frame rate " + value + ", not 15, 20, 30 or 60";
    case F::ReservedWord:
        return "frame " + frame + ": reserved word " + std::to_string(r.word) + " is " + value + ", not 0";
    case F::TooLong:
        // For TooLong, frame holds the frame count and value holds the rate, as checkLayout filled
        // them.
        return "not a parameter file: " + std::to_string(r.frame) + " frames at " + value +
               " per second is more than the longest recording gives (" + std::to_string(maxFrameCount(r.value)) + ")";
    case F::NegativeLevel:
        return "frame " + frame + ": voice " + std::to_string(r.word) + " has a negative level (" + value + ")";
    case F::LevelTooHigh:
        return "frame " + frame + ": voice " + std::to_string(r.word) + " has a level of " + value +
               ", above the largest a conversion gives (" + std::to_string(kHighestLevel) + ")";
    case F::FrequencyOutside:
        return "frame " + frame + ": voice " + std::to_string(r.word) + " has a frequency of " + value +
               " tenths of a hertz, outside what a conversion finds (550 to 80000: 55 to 8000 Hz)";
    }
    // Reached only for a value outside the enum's cases.
    return "not a parameter file";
}

} // namespace quillwave
