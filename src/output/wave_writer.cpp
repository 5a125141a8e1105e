/*
 * Builds a complete PCM WAVE file in memory: a 44-byte header, then interleaved 16-bit samples.
 * Header writes little-endian fields at a moving pointer. encodeWave sizes the vector before
 * writing, so each write lands inside it.
 */
#include "output/wave_writer.h"

#include <bit>
#include <cstring>

namespace quillwave {
namespace {

// Writes little-endian fields into a buffer of known size.
struct Header {
    // The next byte to write; each call advances it by the bytes it wrote.
    std::uint8_t* at;
    void u16(std::uint32_t v)
    {
        *at++ = static_cast<std::uint8_t>(v);
        *at++ = static_cast<std::uint8_t>(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void tag(const char name[4])
    {
        std::memcpy(at, name, 4);
        at += 4;
    }
};

constexpr std::size_t kHeaderBytes = 44;

} // namespace

std::vector<std::uint8_t> encodeWave(std::span<const std::int16_t> interleaved, int channels, int sampleRate)
{
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // Bytes per sample frame, two per channel: stereo gives 4.
    const auto blockAlign = static_cast<std::uint32_t>(channels) * 2;
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::vector<std::uint8_t> out(kHeaderBytes + dataBytes);
    Header h{out.data()};
    h.tag("RIFF");
    // The RIFF size counts everything after its first 8 bytes. 2000 samples give 4000 data bytes
    // and 4036 here.
    h.u32(36 + dataBytes);
    h.tag("WAVE");
    h.tag("fmt ");
    h.u32(16);
    h.u16(1); // PCM
    h.u16(static_cast<std::uint32_t>(channels));
    h.u32(rate);
    // Bytes per second: 48000 × 4 = 192000 for 16-bit stereo.
    h.u32(rate * blockAlign);
    h.u16(blockAlign);
    h.u16(16);
    h.tag("data");
    h.u32(dataBytes);
    // Little-endian samples are already in the file's byte order.
    static_assert(std::endian::native == std::endian::little);
    // Skips the copy when there are no samples, leaving only the header.
    if (dataBytes > 0)
        std::memcpy(h.at, interleaved.data(), dataBytes);
    return out;
}

} // namespace quillwave
