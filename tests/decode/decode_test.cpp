/*
 * Tests decodeToWave, which turns the bytes of audio files that libsndfile reads into a mono
 * 16-bit WAVE at 44100 or 48000 Hz. It also tests decodedRate, the list of readable extensions,
 * and the refusal of files that are too long, unreadable or damaged. Inputs are written with
 * libsndfile itself. parsed then runs the decoded bytes through the job's parseWave, and toneHz
 * and peakOfMiddleHalf measure the tone's pitch and level away from the edges. Each format is thus
 * judged by its rate, length, pitch and loudness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sndfile.h>
#include <sys/stat.h>

#include "decode/decoded_input.h"
#include "decode/readable_formats.h"
#include "job/wave_input.h"
#include "support/test_support.h"

namespace quillwave::decode {
namespace {

using test::TempDir;

constexpr double kToneHz = 440.0;

// Writes interleaved samples with libsndfile itself; doubles are full scale at ±1, ints at
// ±2^31 (libsndfile keeps the top bits of an int for the file's depth).
template <typename Sample>
std::string writeSound(const std::filesystem::path& path, int format, int rate, int channels,
                       const std::vector<Sample>& interleaved, bool broadcast = false)
{
    // Returns an empty string on success and a reason otherwise. sf_format_check lets a caller
    // skip a format this libsndfile build cannot write instead of failing.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info))
        return "libsndfile cannot write this format here";
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return sf_strerror(nullptr);
    // The optional bext chunk turns the WAVE into a broadcast WAVE, so a file carrying that extra
    // chunk is covered too.
    if (broadcast) {
        SF_BROADCAST_INFO bext{};
        std::strcpy(bext.description, "decode test");
        std::strcpy(bext.origination_date, "2026-01-01");
        sf_command(file, SFC_SET_BROADCAST_INFO, &bext, sizeof bext);
    }
    // The vector is interleaved, so the frame count is its length over the channel count. The
    // sample type picks sf_writef_double or sf_writef_int with that type's scaling.
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    sf_count_t written = 0;
    if constexpr (std::is_same_v<Sample, double>)
        written = sf_writef_double(file, interleaved.data(), frames);
    else
        written = sf_writef_int(file, interleaved.data(), frames);
    sf_close(file);
    return written == frames ? "" : "short write";
}

// `seconds` of a sine at kToneHz; channel c carries gains[c] times `amplitude`.
std::vector<double> tone(int rate, double seconds, double amplitude, const std::vector<double>& gains)
{
    // lround gives the frame count nearest to seconds times rate; for example, 0.25 s at 32000 Hz
    // is 8000 frames. Each frame pushes one value per gain, which interleaves the channels.
    const int frames = static_cast<int>(std::lround(seconds * rate));
    std::vector<double> out;
    for (int i = 0; i < frames; ++i)
        for (double gain : gains)
            out.push_back(gain * amplitude * std::sin(2 * M_PI * kToneHz * i / rate));
    return out;
}

struct Decoded {
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

// The file's bytes decoded, as the conversion hands them to the decoder.
Result<std::vector<std::uint8_t>> decodeFile(const std::filesystem::path& path)
{
    return decodeToWave(test::readFile(path));
}

// The decoded bytes as the job's own WAVE reader sees them: they must pass its checks.
Decoded parsed(const Result<std::vector<std::uint8_t>>& audio)
{
    EXPECT_TRUE(audio.ok()) << audio.message();
    if (!audio)
        return {};
    // The copy is padded with kReadSlack zero bytes while parseWave is told only the decoded size.
    // The result must parse with no message as one channel of 16 bits, and its samples are then
    // copied from dataStart, two bytes each.
    std::vector<std::uint8_t> block = *audio;
    block.resize(block.size() + kReadSlack, 0);
    const ParsedWave wave = parseWave(block.data(), static_cast<std::int64_t>(audio->size()));
    EXPECT_EQ(wave.message, "");
    EXPECT_EQ(wave.format.channelCount, 1);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    Decoded out{wave.format.sampleRate, std::vector<std::int16_t>(static_cast<std::size_t>(wave.format.sampleFrames))};
    std::memcpy(out.samples.data(), block.data() + wave.format.dataStart, out.samples.size() * 2);
    return out;
}

// The tone's frequency from its rising zero crossings in the middle half (away from codec
// and filter edges).
double toneHz(const Decoded& d)
{
    const std::size_t begin = d.samples.size() / 4;
    const std::size_t end = d.samples.size() * 3 / 4;
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const double a = d.samples[i - 1];
        const double b = d.samples[i];
        if (a < 0 && b >= 0) {
            // Linear interpolation places the crossing between samples i-1 and i. For example, a =
            // -30 and b = 10 put it three quarters of the way along, at i - 0.25. The first
            // crossing is kept in first, and each later one overwrites last.
            const double at = static_cast<double>(i - 1) + a / (a - b);
            (first < 0 ? first : last) = at;
            ++crossings;
        }
    }
    // crossings - 1 whole cycles lie between first and last. For example, at 44100 Hz, ten
    // crossings spanning 902 samples give 9 × 44100 / 902 ≈ 440 Hz. Fewer than two crossings give
    // 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * d.rate / (last - first);
}

int peakOfMiddleHalf(const Decoded& d)
{
    int peak = 0;
    for (std::size_t i = d.samples.size() / 4; i < d.samples.size() * 3 / 4; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(d.samples[i])));
    return peak;
}

TEST(Decode, TargetRateIs44100ForMultiplesOf11025Else48000)
{
    // Rates below and above both targets appear. 12345, a multiple of neither base rate, goes to
    // 48000.
    for (const auto& [rate, target] : {std::pair{8000, 48000},
                                       {11025, 44100},
                                       {22050, 44100},
                                       {32000, 48000},
                                       {44100, 44100},
                                       {48000, 48000},
                                       {88200, 44100},
                                       {96000, 48000},
                                       {176400, 44100},
                                       {192000, 48000},
                                       {12345, 48000}})
        EXPECT_EQ(decodedRate(rate), target) << rate;
}

// Each format is written at its own rate and channel count with every channel equal, so mixing to
// mono keeps the tone's level.
TEST(Decode, EachFormatGivesTheTargetRateLengthAndTone)
{
    struct Case {
        const char* name;
        int format;
        int rate;
        int channels;
        int target;
        int lengthSlack; // samples: the resampler rounds; lossy codecs pad to their blocks
        bool broadcast = false;
    };
    const Case cases[] = {
        {"FLAC, 22050 Hz, stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, 44100, 2},
        {"FLAC 24-bit, 176400 Hz", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 176400, 1, 44100, 2},
        {"Ogg Vorbis, 32000 Hz, stereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 32000, 2, 48000, 2},
        {"Ogg Opus, 48000 Hz", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, 48000, 2},
        {"MP3, 44100 Hz, stereo", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 44100, 2},
        {"WAVE 24-bit, 96000 Hz", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 1, 48000, 2},
        {"WAVE 32-bit float, 44100 Hz, stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 44100, 0},
        {"WAVE mu-law, 8000 Hz", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 48000, 2},
        {"WAVE 8-bit, 11025 Hz", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 44100, 2},
        {"WAVE_FORMAT_EXTENSIBLE, 6 channels, 48000 Hz", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6, 48000, 0},
        {"WAVE_FORMAT_EXTENSIBLE 32-bit, 88200 Hz", SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, 88200, 2, 44100, 2},
        {"BWF (bext chunk), 16-bit, 32000 Hz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 32000, 1, 48000, 2, true},
        {"AIFF, 16-bit, 22050 Hz", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 1, 44100, 2},
    };
    constexpr double kSeconds = 0.25;
    constexpr double kAmplitude = 0.5;
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "input";
        const std::string written =
            writeSound(path, c.format, c.rate, c.channels,
                       tone(c.rate, kSeconds, kAmplitude, std::vector<double>(c.channels, 1.0)), c.broadcast);
        // A format this libsndfile cannot write is reported as skipped and the loop moves on, so
        // the test still passes without it.
        if (!written.empty()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << written << "\n";
            continue;
        }
        const Decoded d = parsed(decodeFile(path));
        EXPECT_EQ(d.rate, static_cast<std::uint32_t>(c.target));
        // The length is checked at the target rate within lengthSlack; for example, 0.25 s at
        // 44100 Hz is 11025 samples. Pitch must fall within 0.2 % (about 0.9 Hz), and the peak
        // within 5 % of 0.5 × 32768 = 16384.
        EXPECT_NEAR(static_cast<double>(d.samples.size()), kSeconds * c.target, c.lengthSlack);
        EXPECT_NEAR(toneHz(d), kToneHz, kToneHz * 0.002);
        EXPECT_NEAR(peakOfMiddleHalf(d), kAmplitude * 32768, kAmplitude * 32768 * 0.05);
    }
}

TEST(Decode, MixesToTheMeanOfTheChannels)
{
    TempDir dir;
    const auto path = dir / "input";
    // Opposite channels cancel exactly, at the target rate and through the resampler alike.
    for (const int rate : {44100, 22050}) {
        // At 44100 Hz the channels are only mixed, while at 22050 Hz they also pass through the
        // resampler; in both cases opposite channels must cancel to exact zeros.
        ASSERT_EQ(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 2, tone(rate, 0.1, 0.5, {1.0, -1.0})), "");
        const Decoded d = parsed(decodeFile(path));
        EXPECT_EQ(d.samples, std::vector<std::int16_t>(d.samples.size(), 0)) << rate;
        EXPECT_NEAR(static_cast<double>(d.samples.size()), 0.1 * decodedRate(rate), 2) << rate;
    }
    // A tone in one channel of six comes out at a sixth of its level.
    ASSERT_EQ(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 6, tone(96000, 0.25, 0.6, {1, 0, 0, 0, 0, 0})),
              "");
    const Decoded six = parsed(decodeFile(path));
    // The tone at 0.6 in one channel of six averages to 0.1, a peak of about 3277, checked to
    // within 1 %.
    EXPECT_NEAR(peakOfMiddleHalf(six), 0.1 * 32768, 0.1 * 32768 * 0.01);
    EXPECT_NEAR(toneHz(six), kToneHz, kToneHz * 0.002);
}

TEST(Decode, QuantisesByRoundingAndClippingWithoutDither)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // libsndfile's int samples are 32 bits wide, so a 16-bit value sits 16 bits up and a 24-bit
    // value 8 bits up.
    const auto bits16 = [](int v) { return v * 65536; };
    const auto bits24 = [](int v) { return v * 256; };
    TempDir dir;
    const auto path = dir / "input";
    struct IntCase {
        const char* name;
        int format;
        int channels;
        std::vector<int> input; // libsndfile's 32-bit ints, interleaved
        std::vector<std::int16_t> expected;
    };
    // 383 / 256 ≈ 1.496 rounds to 1, while 384 / 256 = 1.5 rounds to 2 and -1.5 to -2. 8388607 /
    // 256 rounds up to 32768 and clips to 32767. In the two-channel case, the mean of 1 and 2 is
    // 1.5, which gives 2.
    const IntCase intCases[] = {
        {"16-bit samples come back unchanged",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         1,
         {bits16(-32768), bits16(-1), 0, bits16(1), bits16(32767)},
         {-32768, -1, 0, 1, 32767}},
        {"24-bit rounds half away from zero and clips at the top",
         SF_FORMAT_WAV | SF_FORMAT_PCM_24,
         1,
         {bits24(383), bits24(384), bits24(-383), bits24(-384), bits24(8388607), bits24(-8388608)},
         {1, 2, -1, -2, 32767, -32768}},
        {"the mean of two channels rounds the same way",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         2,
         {bits16(1), bits16(2), bits16(-1), bits16(-2), bits16(32767), bits16(32767), bits16(-32768), bits16(-32768)},
         {2, -2, 32767, -32768}},
    };
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(writeSound(path, c.format, 44100, c.channels, c.input), "");
        EXPECT_EQ(parsed(decodeFile(path)).samples, c.expected);
    }
    // Float files may hold anything: out of range clips, NaN is silence.
    ASSERT_EQ(
        writeSound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1,
                   std::vector<double>{0.5, -0.5, 1.5, -2.0, nan, inf, -inf, 1.0 / 65536, -1.0 / 65536, 3.0 / 65536}),
        "");
    // 0.5 gives 16384, 1/65536 is half a step and gives 1, and 3/65536 is 1.5 steps and gives 2.
    // NaN gives 0, and out-of-range values and infinities clip to the ends.
    EXPECT_EQ(parsed(decodeFile(path)).samples,
              (std::vector<std::int16_t>{16384, -16384, 32767, -32768, 0, 32767, -32768, 1, -1, 2}));
    // Through the resampler too, where a NaN would otherwise spread over the filter's length.
    std::vector<double> signal = tone(22050, 0.1, 0.5, {1.0});
    // The same signal is written once with a zero and once with a NaN at sample 1000. Resampled
    // from 22050 Hz, both must decode to identical bytes.
    signal[1000] = 0.0;
    ASSERT_EQ(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, signal), "");
    const std::vector<std::uint8_t> withZero = *decodeFile(path);
    signal[1000] = nan;
    ASSERT_EQ(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, signal), "");
    EXPECT_EQ(*decodeFile(path), withZero);
}

TEST(Decode, TheSameFileAlwaysGivesTheSameBytes)
{
    TempDir dir;
    const auto path = dir / "input.ogg";
    // Lossy decoding and resampling must be deterministic: two decodes of the same Ogg Vorbis file
    // are compared byte for byte.
    ASSERT_EQ(writeSound(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 32000, 2, tone(32000, 0.25, 0.5, {1.0, 0.3})), "");
    const Result<std::vector<std::uint8_t>> first = decodeFile(path);
    ASSERT_TRUE(first.ok()) << first.message();
    EXPECT_EQ(*decodeFile(path), *first);
}

TEST(Decode, NamesTheExtensionsItReads)
{
    const std::vector<std::string>& known = readableExtensions();
    // The list must be sorted. Matching ignores case and looks only at the last extension, so
    // x.preview.wav counts, while a bare ".wav", a trailing dot and a name inside a ".wav" folder
    // do not.
    EXPECT_TRUE(std::is_sorted(known.begin(), known.end()));
    const std::pair<const char*, bool> cases[] = {
        {"take.wav", true},  {"take.WAV", true},   {"take.wave", true},     {"take.flac", true}, {"take.ogg", true},
        {"take.opus", true}, {"take.mp3", true},   {"take.aiff", true},     {"take.aif", true},  {"take.raw", false},
        {"take.dat", false}, {"take.csv", false},  {"take.png", false},     {"take", false},     {"take.", false},
        {".wav", false},     {"dir.wav/x", false}, {"x.preview.wav", true},
    };
    for (const auto& [name, readable] : cases)
        EXPECT_EQ(hasReadableExtension(name), readable) << name;
}

TEST(Decode, RefusesWhatItCannotReadWithTheReason)
{
    TempDir dir;
    std::vector<std::uint8_t> noise(4096);
    // Fills the buffer with deterministic pseudo-random bytes, so the file has no recognisable
    // header.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    test::writeFile(dir / "noise.wav", noise);
    test::writeFile(dir / "empty.flac", {});
    // An honest header that already says more than the decoder reads: refused before decoding.
    ASSERT_EQ(writeSound(dir / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1, std::vector<int>(1201, 0)), "");

    // The long file's header states 1201 frames at 1 Hz, or 1201 seconds, one over the decoder's
    // limit. An empty file is refused with the same message as noise.
    const std::pair<std::string, std::string> cases[] = {
        {"noise.wav", "libsndfile cannot read it: Format not recognised."},
        {"empty.flac", "libsndfile cannot read it: Format not recognised."},
        {"long.wav", "the audio is longer than 1200 seconds, too long to decode (a conversion accepts at most 600 "
                     "seconds)"},
    };
    for (const auto& [name, message] : cases) {
        EXPECT_EQ(decodeFile(dir / name).message(), message) << name;
    }
}

// Whole or not at all: a file that declares its length and gives less, or whose stream the
// decoder read past damage in, is refused; a length the decoder only estimated is no
// declaration, so a whole file without one is decoded to its end.
TEST(Decode, DamagedOrCutOffFilesAreRefusedWhole)
{
    TempDir dir;
    const std::vector<double> signal = tone(44100, 4.0, 0.5, {1.0});
    // Writes four seconds of the tone in the given format to one scratch file and returns its
    // bytes. constantRate asks libsndfile for a constant bitrate.
    const auto written = [&](int format, bool constantRate = false) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = format;
        SNDFILE* file = sf_open((dir / "input").c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (constantRate) {
            int mode = SF_BITRATE_MODE_CONSTANT;
            sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        }
        sf_writef_double(file, signal.data(), static_cast<sf_count_t>(signal.size()));
        sf_close(file);
        return test::readFile(dir / "input");
    };
    // half keeps only the first half of the bytes; flipped inverts one bit of the middle byte.
    const auto half = [](std::vector<std::uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    const auto flipped = [](std::vector<std::uint8_t> bytes) {
        bytes[bytes.size() / 2] ^= 0x10;
        return bytes;
    };
    // A constant-rate MP3 without the Info frame that states its length, as older encoders
    // write it: libmpg123 estimates its length from its size, a little past its end.
    std::vector<std::uint8_t> untagged = written(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true);
    // The tag is searched for in the first 64 bytes only. Zeroing its four bytes leaves that frame
    // in place without the tag.
    const auto info = std::search(untagged.begin(), untagged.begin() + 64, "Info", "Info" + 4);
    ASSERT_NE(info, untagged.begin() + 64) << "libsndfile wrote no Info frame";
    std::fill(info, info + 4, 0);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string refusal; // the start of the message; empty: decoded
    };
    const Case cases[] = {
        {"FLAC cut in half", half(written(SF_FORMAT_FLAC | SF_FORMAT_PCM_16)), "damaged or cut off: only "},
        {"FLAC with a flipped bit", flipped(written(SF_FORMAT_FLAC | SF_FORMAT_PCM_16)), "damaged or cut off: only "},
        {"Ogg Vorbis with a flipped bit", flipped(written(SF_FORMAT_OGG | SF_FORMAT_VORBIS)),
         "damaged or cut off: the decoder skipped over damage"},
        {"Ogg Vorbis cut in half", half(written(SF_FORMAT_OGG | SF_FORMAT_VORBIS)), "damaged or cut off"},
        {"MP3 cut in half", half(written(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)), "damaged or cut off: only "},
        {"MP3 without its Info frame, whole", untagged, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<std::uint8_t>> decoded = decodeToWave(c.bytes);
        if (c.refusal.empty()) {
            // Without the frame that states them, the encoder's delay and padding and that
            // frame itself (silent now) are decoded too: a few frames of 1152 samples.
            EXPECT_NEAR(static_cast<double>(parsed(decoded).samples.size()), 4 * 44100, 4 * 1152);
            continue;
        }
        // A refused file must give no bytes at all, and its message must begin with the expected
        // refusal. For the Vorbis file cut in half, only the general prefix is required.
        ASSERT_FALSE(decoded.ok());
        EXPECT_TRUE(decoded.message().starts_with(c.refusal)) << decoded.message();
    }
}

} // namespace
} // namespace quillwave::decode
