#include "preview/voice_schedule.h"

#include <algorithm>
#include <cmath>

#include "analysis/frame_geometry.h"

namespace quillwave::preview {
namespace {

FrameGeometry geometryOf(const ParameterFile& file, int sampleRate, bool staggered)
{
    return makeFrameGeometry(sampleRate, file.framesPerSecond, staggered, 0);
}

// A voice sounds where it has a level and a frequency the render can carry.
bool audible(std::int32_t level, std::int32_t frequencyE1, int sampleRate)
{
    return level > 0 && frequencyE1 > 0 && frequencyE1 < 5 * sampleRate; // below half the rate
}

} // namespace

std::int64_t renderLength(const ParameterFile& file, int sampleRate)
{
    return static_cast<std::int64_t>(file.frameCount()) * geometryOf(file, sampleRate, false).frameLength;
}

VoiceSchedule::VoiceSchedule(const ParameterFile& file, int voice, int sampleRate, Waveform waveform, bool staggered,
                             std::int32_t rampSamples)
    : ramp_(rampSamples)
{
    const FrameGeometry geometry = geometryOf(file, sampleRate, staggered);
    frameLength_ = geometry.frameLength;
    offset_ = staggerOffset(geometry, voice);
    const std::int64_t m = frameLength_;
    const std::int64_t total = renderLength(file, sampleRate);
    const std::int32_t frames = file.frameCount();
    // The voice fades out before the end, so the file never stops on a step.
    const std::int64_t tailStart = std::min<std::int64_t>(frames * m + offset_, total - ramp_);
    // A sine of mean absolute value level / 256 has the peak level × π / 512.
    const double scale = waveform == Waveform::Sine ? 3.14159265358979323846 / 512.0 : 1.0 / 256.0;

    segments_.reserve(static_cast<std::size_t>(frames) + 1);
    double amplitude = 0.0;
    std::uint32_t increment = 0;
    std::uint32_t phase = 0;
    for (std::int32_t f = 0; f <= frames; ++f) {
        VoiceSegment s;
        s.start = f == frames ? tailStart : std::max<std::int64_t>(0, f * m + offset_);
        s.end = f == frames ? total : f == frames - 1 ? tailStart : (f + 1) * m + offset_;
        s.amplitudeFrom = amplitude;
        s.incrementFrom = increment;
        s.amplitudeTo = 0.0;
        s.incrementTo = increment; // a voice falling silent keeps its pitch while it fades
        if (f < frames && audible(file.level(f, voice), file.frequencyE1(f, voice), sampleRate)) {
            s.amplitudeTo = file.level(f, voice) * scale;
            s.incrementTo = static_cast<std::uint32_t>(
                std::llround(file.frequencyE1(f, voice) * (4294967296.0 / 10.0) / sampleRate));
            if (amplitude == 0.0)
                s.incrementFrom = s.incrementTo; // out of silence: no glide from an old pitch
        }
        s.incrementStep = (static_cast<std::int64_t>(s.incrementTo) - s.incrementFrom) / ramp_;
        s.phase = phase;
        phase += advance(s, s.end - s.start);
        amplitude = s.amplitudeTo;
        increment = s.incrementTo;
        segments_.push_back(s);
    }
}

std::size_t VoiceSchedule::segmentAt(std::int64_t sample) const
{
    std::int64_t guess = (sample - offset_) / frameLength_;
    std::size_t i = static_cast<std::size_t>(std::clamp<std::int64_t>(guess, 0, std::ssize(segments_) - 1));
    while (i > 0 && segments_[i].start > sample)
        --i;
    while (i + 1 < segments_.size() && segments_[i].end <= sample)
        ++i;
    return i;
}

std::uint32_t VoiceSchedule::incrementAt(const VoiceSegment& s, std::int64_t k) const
{
    if (k >= ramp_ - 1)
        return s.incrementTo;
    return static_cast<std::uint32_t>(s.incrementFrom + static_cast<std::uint64_t>(s.incrementStep * (k + 1)));
}

std::uint32_t VoiceSchedule::advance(const VoiceSegment& s, std::int64_t k) const
{
    // Sums of incrementAt, in closed form and modulo a turn.
    const std::int64_t r = ramp_ - 1;
    const std::int64_t rampPart = std::min(k, r);
    std::uint64_t sum = static_cast<std::uint64_t>(rampPart) * s.incrementFrom +
                        static_cast<std::uint64_t>(s.incrementStep * (rampPart * (rampPart + 1) / 2));
    if (k > r)
        sum += static_cast<std::uint64_t>(k - r) * s.incrementTo;
    return static_cast<std::uint32_t>(sum);
}

double VoiceSchedule::amplitudeAt(const VoiceSegment& s, std::int64_t k) const
{
    if (k >= ramp_ - 1)
        return s.amplitudeTo;
    return s.amplitudeFrom + (s.amplitudeTo - s.amplitudeFrom) * static_cast<double>(k + 1) / ramp_;
}

} // namespace quillwave::preview
