#include "fuzz/engines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/component_store.h"
#include "analysis/fast/fast_engine.h"
#include "analysis/frame_geometry.h"
#include "analysis/frame_record.h"
#include "analysis/reference_engine.h"
#include "analysis/signal_buffer.h"
#include "job/wave_input.h"
#include "output/wave_writer.h"

namespace quillwave::fuzz {
namespace {

// Reads the input a byte at a time; past its end every byte is 0, so any input is a recording.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0u; }
    unsigned word() { return byte() | (byte() << 8); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Options {
    int sampleRate = 44100;
    int channels = 1;
    bool staggered = false;
    int passCount = 1;
    int framesPerSecond = 60;
    int threads = 2;
};

// From 20 Hz to beyond the highest accepted Nyquist frequency, on a log scale: below the
// grid, on it, above the 8000 Hz ceiling.
double frequencyOf(unsigned word) { return 20.0 * std::exp2(10.1 * word / 65535.0); }
// Full scale down to 2^-16 of it, in steps of 1/16 of an octave: loud, quiet and almost nothing.
double amplitudeOf(unsigned byte) { return 32767.0 * std::exp2(-static_cast<double>(byte) / 16.0); }

// The signal in 16-bit units, per channel, before rounding and clipping to 16 bits.
using Channels = std::array<std::vector<double>, 2>;

// One piece of the recording: a kind, the channels it touches and the stretch it covers,
// then its parameters.
void addSegment(ByteReader& in, Channels& channels, int channelCount, int sampleRate)
{
    const unsigned head = in.byte();
    const std::size_t n = channels[0].size();
    const std::size_t first = n * in.byte() / 256;
    const std::size_t last = std::max(first, std::min(n, first + (n * (in.byte() + 1) + 255) / 256));
    const unsigned which = channelCount == 1 ? 1 : std::max(1u, (head >> 3) & 3);
    for (int c = 0; c < channelCount; ++c) {
        if ((which & (1u << c)) == 0)
            continue;
        std::vector<double>& x = channels[static_cast<std::size_t>(c)];
        switch (head & 7) {
        case 0: { // a steady tone
            const double f = frequencyOf(in.word());
            const double a = amplitudeOf(in.byte());
            const double phase = 2 * M_PI * in.byte() / 256.0;
            for (std::size_t i = first; i < last; ++i)
                x[i] += a * std::sin(2 * M_PI * f * static_cast<double>(i) / sampleRate + phase);
            break;
        }
        case 1: { // a chirp from one frequency to another over the stretch
            const double f0 = frequencyOf(in.word());
            const double f1 = frequencyOf(in.word());
            const double a = amplitudeOf(in.byte());
            const double span = std::max<double>(1.0, static_cast<double>(last - first));
            double phase = 0;
            for (std::size_t i = first; i < last; ++i) {
                x[i] += a * std::sin(phase);
                phase += 2 * M_PI * (f0 + (f1 - f0) * static_cast<double>(i - first) / span) / sampleRate;
            }
            break;
        }
        case 2: { // white noise
            std::uint32_t state = in.byte() * 2654435761u + 1;
            const double a = amplitudeOf(in.byte());
            for (std::size_t i = first; i < last; ++i) {
                state = state * 1664525u + 1013904223u;
                x[i] += a * (static_cast<std::int32_t>(state) / 2147483648.0);
            }
            break;
        }
        case 3: { // impulses of alternating sign
            const std::size_t period = in.byte() + 1;
            const double a = amplitudeOf(in.byte());
            for (std::size_t i = first; i < last; i += period)
                x[i] += ((i - first) / period) % 2 == 0 ? a : -a;
            break;
        }
        case 4: { // a DC offset
            const double level = static_cast<std::int16_t>(in.word());
            for (std::size_t i = first; i < last; ++i)
                x[i] += level;
            break;
        }
        case 5: { // overdriven: what is there so far, amplified into clipping
            const double gain = 1 + in.byte() / 4.0;
            for (std::size_t i = first; i < last; ++i)
                x[i] = std::clamp(x[i] * gain, -32768.0, 32767.0);
            break;
        }
        case 6: { // a full-scale square wave
            const std::size_t half = in.word() % 2048 + 1;
            for (std::size_t i = first; i < last; ++i)
                x[i] = ((i - first) / half) % 2 == 0 ? 32767.0 : -32768.0;
            break;
        }
        default: // silence
            for (std::size_t i = first; i < last; ++i)
                x[i] = 0;
            break;
        }
    }
}

// The recording as a WAVE file's bytes, and the options to convert it with.
std::vector<std::uint8_t> makeRecording(ByteReader& in, Options& options)
{
    const unsigned flags = in.byte();
    options.sampleRate = (flags & 1) != 0 ? 48000 : 44100;
    options.channels = (flags & 2) != 0 ? 2 : 1;
    options.staggered = (flags & 4) != 0;
    options.passCount = (flags & 8) != 0 ? 4 : 1;
    options.framesPerSecond = std::array{60, 30, 20, 15}[(flags >> 4) & 3];
    options.threads = (flags & 64) != 0 ? 1 : 2;

    // Up to two frames of 1/60 s (one with four passes): the reference engine takes about
    // 0.1 s per frame and pass, and the fuzzer wants many runs. With longer frames that is
    // part of one frame, the rest of it silence.
    const std::size_t most = options.passCount == 4 ? 735 : 1470;
    const std::size_t n = most * in.byte() / 255;
    Channels channels{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    for (int segment = 0; segment < 8 && !in.empty(); ++segment)
        addSegment(in, channels, options.channels, options.sampleRate);

    std::vector<std::int16_t> interleaved;
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < options.channels; ++c)
            interleaved.push_back(static_cast<std::int16_t>(
                std::clamp(std::lround(channels[static_cast<std::size_t>(c)][i]), -32768L, 32767L)));
    return encodeWave(interleaved, options.channels, options.sampleRate);
}

// What one engine left: the store's cells of the job's frames and the records.
struct Output {
    std::vector<Component> components;
    std::vector<FrameRecord> records;
};

// The process-wide arrays a job uses, kept from run to run as the programs keep them.
struct JobArrays {
    ComponentStore store;
    OutputRecords records;
};

Output convert(AnalysisEngine& engine, const FrameGeometry& geometry, int passCount,
               const std::vector<std::int32_t>& signal, std::int32_t sampleFrames, JobArrays& arrays)
{
    std::vector<std::int32_t> residual = signal;
    std::vector<std::int32_t> pristine = signal;
    SignalBuffer buffer{residual.data(), pristine.data(), sampleFrames};
    // The job's frames start empty; the rest of the arrays is never read.
    for (std::int32_t g = 0; g < geometry.frameCount; ++g) {
        for (int v = 0; v < kVoiceCount; ++v)
            for (int s = 0; s < kSlotsPerVoice; ++s)
                arrays.store.storeComponent(g, v, s, Component{});
        arrays.records[g] = FrameRecord{};
    }
    NoProgress progress;
    engine.prepareJob(geometry);
    Output out;
    if (!engine.runAnalysisPasses(geometry, passCount, buffer, arrays.store, progress) ||
        !engine.runLevelPass(geometry, arrays.store, arrays.records, progress))
        return out;
    for (std::int32_t g = 0; g < geometry.frameCount; ++g) {
        for (int v = 0; v < kVoiceCount; ++v)
            for (int s = 0; s < kSlotsPerVoice; ++s)
                out.components.push_back(arrays.store.componentAt(g, v, s));
        out.records.push_back(arrays.records[g]);
    }
    return out;
}

// The first difference, in words a reader can follow; 0 when there is none.
int compare(const Output& expected, const Output& actual, const char* what)
{
    if (expected.components.size() != actual.components.size() || expected.records.size() != actual.records.size()) {
        std::fprintf(stderr, "engines: %s left %zu components, the reference %zu\n", what, actual.components.size(),
                     expected.components.size());
        return 1;
    }
    const std::size_t perFrame = kVoiceCount * kSlotsPerVoice;
    for (std::size_t i = 0; i < expected.components.size(); ++i) {
        const Component& e = expected.components[i];
        const Component& a = actual.components[i];
        if (!(e == a)) {
            std::fprintf(stderr,
                         "engines: %s differs at frame %zu voice %zu slot %zu: %d/%d/%d, the reference %d/%d/%d "
                         "(amplitude/frequencyE4/phase16)\n",
                         what, i / perFrame, i % perFrame / kSlotsPerVoice, i % kSlotsPerVoice, a.amplitude,
                         a.frequencyE4, a.phase16, e.amplitude, e.frequencyE4, e.phase16);
            return 1;
        }
    }
    for (std::size_t g = 0; g < expected.records.size(); ++g) {
        for (int w = 0; w < 16; ++w) {
            if (expected.records[g].words[w] != actual.records[g].words[w]) {
                std::fprintf(stderr, "engines: %s differs in record %zu word %d: %d, the reference %d\n", what, g, w,
                             actual.records[g].words[w], expected.records[g].words[w]);
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int runEngines(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    Options options;
    const std::vector<std::uint8_t> wave = makeRecording(in, options);

    // Through the input path, as a user's file goes: the parser, then the padded signal.
    std::vector<std::uint8_t> block = wave;
    block.resize(wave.size() + kReadSlack, 0);
    const ParsedWave parsed = parseWave(block.data(), static_cast<std::int64_t>(wave.size()));
    if (!parsed.message.empty()) {
        std::fprintf(stderr, "engines: the recording was refused: %s\n", parsed.message.c_str());
        return 1;
    }
    std::vector<std::int32_t> signal(signalBlockBytes(parsed.format.sampleFrames) / sizeof(std::int32_t), 0);
    fillSignal(block.data(), parsed.format, signal.data());
    const FrameGeometry geometry =
        makeFrameGeometry(static_cast<std::int32_t>(parsed.format.sampleRate), options.framesPerSecond,
                          options.staggered, parsed.format.sampleFrames);

    static const auto arrays = std::make_unique<JobArrays>();
    static ReferenceEngine reference;
    const Output expected =
        convert(reference, geometry, options.passCount, signal, parsed.format.sampleFrames, *arrays);
    if (expected.records.empty()) {
        std::fprintf(stderr, "engines: the reference engine did not finish\n");
        return 1;
    }
    // One engine per width and thread count, kept like the programs keep theirs.
    static std::vector<std::unique_ptr<FastEngine>> engines;
    for (const SimdWidth width : availableSimdWidths()) {
        FastEngine* fast = nullptr;
        for (const auto& e : engines)
            if (e->width() == width && e->threadCount() == options.threads)
                fast = e.get();
        if (fast == nullptr)
            fast = engines.emplace_back(std::make_unique<FastEngine>(options.threads, width)).get();
        char what[64];
        std::snprintf(what, sizeof what, "the fast engine (%s, %d threads)", simdWidthName(width), options.threads);
        if (compare(expected, convert(*fast, geometry, options.passCount, signal, parsed.format.sampleFrames, *arrays),
                    what) != 0) {
            std::fprintf(stderr, "engines: %d Hz, %d channels, %d frames of %d samples, %d passes, %d fps%s\n",
                         geometry.sampleRate, options.channels, geometry.frameCount, geometry.frameLength,
                         options.passCount, options.framesPerSecond, options.staggered ? ", staggered" : "");
            return 1;
        }
    }
    return 0;
}

} // namespace quillwave::fuzz
