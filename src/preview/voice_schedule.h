#pragma once
#include <cstdint>
#include <vector>

#include "output/parameter_file_reader.h"

namespace quillwave::preview {

enum class Waveform { Sine, Square };

// One stretch of a voice's oscillator: a frame as it sounds, from `start` (included) to `end`
// (excluded) in samples of the render. Over its first ramp samples the amplitude and the
// phase increment move from the previous stretch's values to this one's, then hold.
struct VoiceSegment {
    std::int64_t start = 0;
    std::int64_t end = 0;
    double amplitudeFrom = 0.0;
    double amplitudeTo = 0.0;
    std::uint32_t incrementFrom = 0; // phase increment per sample, in 2^-32 turns
    std::uint32_t incrementTo = 0;
    std::int64_t incrementStep = 0; // added per ramp sample: (to - from) / ramp, truncated
    std::uint32_t phase = 0;        // at `start`, in 2^-32 turns

    bool silent() const { return amplitudeFrom == 0.0 && amplitudeTo == 0.0; }
};

// Where a voice's frames lie in the render and how its oscillator moves through them. The
// phase at the start of every stretch is summed exactly (modulo a turn), so any stretch can
// be rendered on its own and the result does not depend on how the work is split.
class VoiceSchedule {
public:
    // The frames of `voice` at `sampleRate`; with `staggered` they start earlier by the
    // voice's stagger offset. The last stretch fades the voice out before the render ends.
    VoiceSchedule(const ParameterFile& file, int voice, int sampleRate, Waveform waveform, bool staggered,
                  std::int32_t rampSamples);

    const std::vector<VoiceSegment>& segments() const { return segments_; }
    std::int32_t rampSamples() const { return ramp_; }

    // The index of the first stretch that ends after `sample`.
    std::size_t segmentAt(std::int64_t sample) const;

    // The phase increment at sample `k` of a stretch, and the phase advance over its first
    // `k` samples.
    std::uint32_t incrementAt(const VoiceSegment& s, std::int64_t k) const;
    std::uint32_t advance(const VoiceSegment& s, std::int64_t k) const;
    double amplitudeAt(const VoiceSegment& s, std::int64_t k) const;

private:
    std::vector<VoiceSegment> segments_;
    std::int32_t ramp_;
    std::int32_t frameLength_;
    std::int32_t offset_;
};

// Samples in a render of `file` at `sampleRate`: every frame's whole length.
std::int64_t renderLength(const ParameterFile& file, int sampleRate);

} // namespace quillwave::preview
