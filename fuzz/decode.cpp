/*
 * Runs one fuzz input through decodeToWave and checks what comes back. A refusal must carry a
 * non-empty message on a single line. An accepted result is parsed again as the conversion would
 * parse it. It must then be 16-bit mono PCM at 44100 or 48000 Hz, with its data running to the
 * very end and within the decode limit. The one refusal the parser may give is TooLong, and only
 * for a length that lies between the conversion's limit and the decode limit.
 */
#include "fuzz/decode.h"

#include <cstdio>
#include <string>

#include "fuzz/check.h"
#include "decode/decoded_input.h"
#include "job/wave_input.h"

namespace quillwave::fuzz {
namespace {

// Binds the path name that every failure report in this file starts with.
#define DECODE_CHECK(condition) FUZZ_CHECK("decode", condition)

} // namespace

int runDecode(const std::uint8_t* data, std::size_t size)
{
    const Result<std::vector<std::uint8_t>> decoded = decode::decodeToWave({data, size});
    if (!decoded.ok()) {
        DECODE_CHECK(!decoded.message().empty());
        DECODE_CHECK(decoded.message().find('\n') == std::string::npos);
        return 0;
    }
    const std::vector<std::uint8_t>& wave = *decoded;
    // 44 bytes is the smallest WAVE header, with nothing after it.
    DECODE_CHECK(wave.size() >= 44);
    std::vector<std::uint8_t> block = wave;
    // The parser is given the true size but reads from a block padded with kReadSlack zero bytes,
    // as the job gives it.
    block.resize(block.size() + kReadSlack, 0);
    const ParsedWave parsed = parseWave(block.data(), static_cast<std::int64_t>(wave.size()));
    const WaveFormat& f = parsed.format;
    // Too long for a conversion is the job's to say (up to twice 600 s are decoded, so that it
    // can); every other check passes.
    if (parsed.refusal == WaveRefusal::TooLong) {
        // Bytes are two per sample, so the data must exceed the conversion limit even at the lower
        // rate.
        DECODE_CHECK(wave.size() > 44 + 2 * static_cast<std::size_t>(kMaxSeconds) * 44100);
        DECODE_CHECK(wave.size() <= 44 + 2 * static_cast<std::size_t>(decode::kMaxDecodedSeconds) * 48000);
        return 0;
    }
    DECODE_CHECK(parsed.message.empty());
    DECODE_CHECK(f.formatTag == 1 && f.channelCount == 1 && f.bitsPerSample == 16);
    DECODE_CHECK(f.sampleRate == 44100 || f.sampleRate == 48000);
    // The data chunk must end exactly at the end of the file.
    DECODE_CHECK(f.dataStart + static_cast<std::size_t>(f.dataBytes) == wave.size());
    DECODE_CHECK(static_cast<std::int64_t>(f.dataBytes) / 2 <=
                 static_cast<std::int64_t>(decode::kMaxDecodedSeconds) * f.sampleRate);
    return 0;
}

} // namespace quillwave::fuzz
