#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillwave {

inline constexpr std::size_t kScanLimit = 1024;
inline constexpr std::size_t kReadSlack = 4096;
// Every field the checks read lies in the first kScanLimit + 24 bytes of the file: a chunk
// header found before the scan limit, and the "fmt " fields up to offset 22 of their chunk.
inline constexpr std::size_t kHeaderBytes = kScanLimit + 24;

// The accepted "fmt " and "data" values of an input.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channelCount = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::int32_t blockSize = 0;
    std::size_t dataStart = 0; // offset of the first sample byte in the file block
    std::int32_t dataBytes = 0;
    std::int32_t sampleFrames = 0;
};

// Walks RIFF chunk headers from `position` (an offset in the block) until one carries
// `identifier`. Chunk sizes are taken as declared, without a pad byte. Only headers that
// start before `limit` are examined; found leaves `position` at that header.
bool findChunk(const std::uint8_t* block, std::size_t& position, std::size_t limit, const char identifier[4]);

// Which check refused a file: the message says it to the user, this to the program (a caller
// that can convert other formats offers to when the sample format is what stood in the way).
enum class WaveRefusal {
    None,
    NotWave,      // too short, or no "WAVE", "fmt " or "data" within the scanned start
    SampleFormat, // format code, channel count or bits per sample not allowed
    DataLength,   // the data chunk declares more than the file holds
    SampleRate,
    Depth, // 8-bit samples
    TooLong,
};

// The verdict on a file: accepted with its format, or refused, for a reason and with the
// message the user is shown.
struct ParsedWave {
    std::string message; // the refusal's message
    WaveFormat format;
    WaveRefusal refusal = WaveRefusal::None;
    // The data chunk declares more bytes than the file holds: known once both chunks are
    // found, whichever check then refuses the file.
    bool dataCutShort = false;

    bool accepted() const { return refusal == WaveRefusal::None; }
};

// Validates the file block (the file followed by kReadSlack zero bytes; only its first
// kHeaderBytes are read). The checks run in a fixed order and the first failing one decides
// the message.
ParsedWave parseWave(const std::uint8_t* block, std::int64_t fileLength);

// Writes the used part (sampleFrames + 32768 samples) of `residual` from the file block.
void fillSignal(const std::uint8_t* block, const WaveFormat& format, std::int32_t* residual);

} // namespace quillwave
