/*
 * Decides whether a file block is a WAVE input the conversion accepts, and turns the samples of an
 * accepted one into the padded signal the analysis reads. parseWave scans the clamped start of the
 * block for "WAVE", then walks chunks with findChunk to "fmt " and, from just past that chunk, to
 * "data", then runs its checks in a fixed order. fillSignal trusts a format that parseWave
 * accepted: 16-bit, one or two channels, sampleFrames already bounded. It also writes kPadSamples
 * zeros before and after the samples.
 */
#include "job/wave_input.h"

#include <cstring>

#include "analysis/frame_geometry.h"
#include "platform/messages.h"

namespace quillwave {
namespace {

// Little-endian: the byte at p is the low byte.
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The cast through int16 makes the top bit a sign: bytes FF FF give -1, not 65535.
std::int32_t readS16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

ParsedWave refuse(const char* message, WaveRefusal refusal) { return {message, {}, refusal}; }

} // namespace

bool findChunk(const std::uint8_t* block, std::size_t& position, std::size_t limit, const char identifier[4])
{
    // Positions are 64-bit: a declared size near 2^32 ends the walk instead of wrapping.
    while (position < limit) {
        if (std::memcmp(block + position, identifier, 4) == 0)
            return true;
        // The next header sits 8 bytes past this one plus its declared size. A chunk at 12
        // declaring 16 bytes leads to 36. A header that would start at or past the limit ends the
        // walk as not found.
        const std::uint64_t next = static_cast<std::uint64_t>(position) + readU32(block + position + 4) + 8;
        if (next >= limit)
            return false;
        position = static_cast<std::size_t>(next);
    }
    return false;
}

ParsedWave parseWave(const std::uint8_t* block, std::int64_t fileLength)
{
    using namespace messages;
    // Clamps the file length to between 0 and kScanLimit: a 500-byte file scans 500 bytes, a 1 MB
    // file 1024.
    const std::size_t scanLength = fileLength < static_cast<std::int64_t>(kScanLimit)
                                       ? static_cast<std::size_t>(fileLength < 0 ? 0 : fileLength)
                                       : kScanLimit;
    if (scanLength < 16)
        return refuse(kCannotHandle, WaveRefusal::NotWave);
    const std::size_t limit = scanLength;

    // The search goes byte by byte from offset 4 and does not compare the first four bytes with
    // "RIFF".
    std::size_t wave = 4;
    while (wave < scanLength && std::memcmp(block + wave, "WAVE", 4) != 0)
        ++wave;
    if (wave >= scanLength)
        return refuse(kCannotHandle, WaveRefusal::NotWave);

    std::size_t fmt = wave + 4;
    if (!findChunk(block, fmt, limit, "fmt "))
        return refuse(kCannotHandle, WaveRefusal::NotWave);

    // The first byte after the fmt chunk's body, where the search for "data" starts. If the chunk
    // runs to or past the limit, the file is refused.
    const std::uint64_t afterFmt = static_cast<std::uint64_t>(fmt) + 8 + readU32(block + fmt + 4);
    if (afterFmt >= limit)
        return refuse(kCannotHandle, WaveRefusal::NotWave);
    std::size_t data = static_cast<std::size_t>(afterFmt);
    if (!findChunk(block, data, limit, "data"))
        return refuse(kCannotHandle, WaveRefusal::NotWave);

    WaveFormat f;
    f.formatTag = readU16(block + fmt + 8);
    f.channelCount = readU16(block + fmt + 10);
    f.sampleRate = readU32(block + fmt + 12);
    f.bitsPerSample = readU16(block + fmt + 22);
    const std::uint32_t declared = readU32(block + data + 4);
    f.dataStart = data + 8;
    // Bytes the file actually holds after the data header. With a declared 1000, dataStart 44 and
    // a 544-byte file, present is 500, so the data is cut short.
    const std::int64_t present = fileLength - static_cast<std::int64_t>(f.dataStart);
    const bool cutShort = static_cast<std::int64_t>(declared) > present;
    // Refusals from here on carry dataCutShort, because both chunks have now been found. Earlier
    // refusals leave it false.
    const auto refuseFound = [cutShort](const char* message, WaveRefusal refusal) {
        ParsedWave parsed = refuse(message, refusal);
        parsed.dataCutShort = cutShort;
        return parsed;
    };
    // Only format code 1 passes. 8-bit passes this check so that it can be refused later with its
    // own message.
    if (f.formatTag != 1 || (f.channelCount != 1 && f.channelCount != 2) ||
        (f.bitsPerSample != 8 && f.bitsPerSample != 16))
        return refuseFound(kCannotHandle, WaveRefusal::SampleFormat);
    // The sample-format check comes first, so a cut-short file in an unknown format is refused as
    // SampleFormat, with dataCutShort set.
    if (cutShort)
        return refuseFound(kBadDataLength, WaveRefusal::DataLength);
    f.dataBytes = static_cast<std::int32_t>(declared);

    if (f.sampleRate != 44100 && f.sampleRate != 48000)
        return refuse(kBadRate, WaveRefusal::SampleRate);
    if (f.bitsPerSample != 16)
        return refuse(kNot16Bit, WaveRefusal::Depth);

    // Bytes per sample frame: stereo 16-bit gives 4. A trailing partial frame is dropped, so 1001
    // stereo bytes give 250 frames.
    f.blockSize = f.channelCount * f.bitsPerSample / 8;
    f.sampleFrames = f.dataBytes / f.blockSize;
    // Multiplied in 64 bits so that rate times kMaxSeconds cannot overflow.
    if (static_cast<std::int64_t>(f.sampleFrames) > static_cast<std::int64_t>(f.sampleRate) * kMaxSeconds)
        return refuse(kTooLong, WaveRefusal::TooLong);
    return {"", f, WaveRefusal::None};
}

void fillSignal(const std::uint8_t* block, const WaveFormat& format, std::int32_t* residual)
{
    const std::int32_t n = format.sampleFrames;
    // residual must hold sampleFrames plus two kPadSamples of int32; the leading pad is zeroed
    // here.
    std::memset(residual, 0, kPadSamples * sizeof(std::int32_t));
    const std::uint8_t* data = block + format.dataStart;
    std::int32_t* out = residual + kPadSamples;
    if (format.channelCount == 1) {
        for (std::int32_t i = 0; i < n; ++i)
            out[i] = readS16(data + 2 * static_cast<std::size_t>(i)) * 256;
    } else {
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint8_t* frame = data + 4 * static_cast<std::size_t>(i);
            // The sum times 128 equals the mean times 256: samples 1000 and 3000 give 512000,
            // which is 2000 × 256.
            out[i] = (readS16(frame) + readS16(frame + 2)) * 128;
        }
    }
    // Zeroes the trailing pad right after the last sample.
    std::memset(out + n, 0, kPadSamples * sizeof(std::int32_t));
}

} // namespace quillwave
