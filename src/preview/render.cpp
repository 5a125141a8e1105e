/*
 * Renders the unmuted voices of a parameter file into 16-bit mono samples in two parallel passes
 * over fixed-size chunks. The first pass sums every voice's stretches into a per-task buffer,
 * writes the rounded samples and records each limiter block's peak. Those peaks then build a
 * Limiter. Only if some block passes the ceiling does a second pass render the affected chunks
 * again and overwrite their samples scaled by the per-sample gain. Both passes rely on a stretch
 * being renderable from any starting sample, so chunks can be split among threads freely.
 */
#include "preview/render.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "output/file_names.h"
#include "output/wave_writer.h"
#include "preview/limiter.h"
#include "preview/oscillator.h"

namespace quillwave::preview {
namespace {

// The largest magnitude a sample may reach: one below full scale, so that rounding stays inside.
constexpr double kCeiling = 32766.0;
// Samples rendered together: a multiple of the limiter's block, small enough to stay in cache.
constexpr std::int64_t kChunk = 512 * Limiter::kBlock;

// The schedules of the unmuted voices, all sounding with the same waveform.
struct Voices {
    std::vector<VoiceSchedule> schedules;
    Waveform waveform;

    // The sum of the voices over [from, to) into `mix`.
    void render(std::int64_t from, std::int64_t to, double* mix) const
    {
        std::fill(mix, mix + (to - from), 0.0);
        for (const VoiceSchedule& schedule : schedules) {
            const std::vector<VoiceSegment>& segments = schedule.segments();
            // The loop starts at the stretch holding `from` and stops at the first stretch that
            // begins at or after `to`.
            for (std::size_t i = schedule.segmentAt(from); i < segments.size() && segments[i].start < to; ++i) {
                const VoiceSegment& s = segments[i];
                const std::int64_t begin = std::max(from, s.start);
                const std::int64_t end = std::min(to, s.end);
                // addStretch counts in samples of the stretch. For from = 16384 and a stretch
                // spanning 16000 to 17000, it adds stretch samples 384 to 999 at mix[0].
                addStretch(schedule, s, begin - s.start, end - s.start, waveform, mix + (begin - from));
            }
        }
    }
};

// Clamping before lrint keeps the conversion in range. A first-pass sample over full scale is
// saturated here and is always overwritten later, because its block activates the limiter.
std::int16_t toSample(double x) { return static_cast<std::int16_t>(std::lrint(std::clamp(x, -32768.0, 32767.0))); }

template <typename Body>
void forEachChunk(std::int64_t total, Body body)
{
    // Ceiling division: the last chunk may be shorter, and a total of 0 runs nothing.
    const std::int64_t chunks = (total + kChunk - 1) / kChunk;
    tbb::parallel_for(tbb::blocked_range<std::int64_t>(0, chunks, 1), [&](const tbb::blocked_range<std::int64_t>& r) {
        // One buffer per range, reused for each of its chunks.
        std::vector<double> mix(static_cast<std::size_t>(kChunk));
        for (std::int64_t c = r.begin(); c != r.end(); ++c)
            body(c * kChunk, std::min(total, (c + 1) * kChunk), mix.data());
    });
}

} // namespace

// The 4 ms ramp, truncated. At 44100 Hz it is 176 samples.
std::int32_t rampSamples(int sampleRate) { return sampleRate * 4 / 1000; }

PreviewAudio renderPreview(const ParameterFile& file, const RenderSettings& settings)
{
    const std::int64_t total = renderLength(file, settings.sampleRate);
    Voices voices{{}, settings.waveform};
    for (int v = 0; v < kVoiceCount; ++v)
        if (!settings.muted[static_cast<std::size_t>(v)])
            voices.schedules.emplace_back(file, v, settings.sampleRate, settings.waveform, settings.staggered,
                                          rampSamples(settings.sampleRate));

    PreviewAudio audio;
    audio.sampleRate = settings.sampleRate;
    audio.samples.resize(static_cast<std::size_t>(total));
    // One peak per limiter block, rounded up; they start at 0.
    std::vector<float> peaks(static_cast<std::size_t>((total + Limiter::kBlock - 1) / Limiter::kBlock));

    // Most renders fit as they are: one pass writes them and notes each block's peak.
    forEachChunk(total, [&](std::int64_t from, std::int64_t to, double* mix) {
        voices.render(from, to, mix);
        for (std::int64_t n = from; n < to; ++n) {
            const double x = mix[n - from];
            // kChunk is a multiple of kBlock, so each block lies in one chunk and only one task
            // updates its peak.
            float& peak = peaks[static_cast<std::size_t>(n / Limiter::kBlock)];
            peak = std::max(peak, static_cast<float>(std::abs(x)));
            audio.samples[static_cast<std::size_t>(n)] = toSample(x);
        }
    });

    // Where the sum passes full scale, those stretches are rendered again under the limiter.
    const Limiter limiter(peaks, kCeiling, settings.sampleRate);
    // No block passed the ceiling: the first-pass samples stand, and limitedSamples and
    // smallestGain keep their defaults.
    if (!limiter.active())
        return audio;
    // Chunks run in parallel, so each one adds its own count once.
    std::atomic<std::int64_t> limited = 0;
    forEachChunk(total, [&](std::int64_t from, std::int64_t to, double* mix) {
        // Here every boundary gain is 1, so the gain is 1 throughout and the first-pass samples
        // are already right.
        if (!limiter.activeIn(from, to))
            return;
        voices.render(from, to, mix);
        std::int64_t count = 0;
        for (std::int64_t n = from; n < to; ++n) {
            const double gain = limiter.gainAt(n);
            count += gain < 1.0;
            audio.samples[static_cast<std::size_t>(n)] = toSample(mix[n - from] * gain);
        }
        limited += count;
    });
    audio.limitedSamples = limited;
    audio.smallestGain = limiter.smallestGain();
    return audio;
}

std::vector<std::uint8_t> previewWave(const PreviewAudio& audio)
{
    return encodeWave(audio.samples, 1, audio.sampleRate);
}

std::string previewPath(const std::string& parameterFilePath)
{
    return quillwave::besideParameterFile(parameterFilePath, ".preview.wav");
}

} // namespace quillwave::preview
