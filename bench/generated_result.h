#pragma once
// A generated recording and a parameter file that fits it, for the benchmarks of what is made
// of a result (the plot, the result window): a gliding voice with harmonics that comes and goes,
// and six voices on its harmonics, as a conversion would roughly find them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/frame_geometry.h"
#include "analysis/frame_record.h"
#include "output/parameter_file.h"
#include "output/wave_writer.h"
#include "platform/file_io.h"

namespace quillwave::bench {

inline double pitchAt(double t) { return 180 + 60 * std::sin(2 * std::numbers::pi * 0.07 * t); }
inline double loudnessAt(double t) { return std::max(0.0, std::sin(2 * std::numbers::pi * 0.5 * t)); }

// Writes `wavePath` (16-bit mono) and `datPath` (60 frames per second).
inline void writeGeneratedResult(const std::string& wavePath, const std::string& datPath, int seconds, int rate)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * rate);
    double phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        phase += 2 * std::numbers::pi * pitchAt(t) / rate;
        double x = 0;
        for (int h = 1; h <= 6; ++h)
            x += std::sin(h * phase) / h;
        samples[i] = static_cast<std::int16_t>(6000 * x * loudnessAt(t));
    }
    const std::vector<std::uint8_t> bytes = encodeWave(samples, 1, rate);
    (void)writeWholeFile(bytes.data(), bytes.size(), wavePath);

    const std::int32_t frames = frameCountFor(static_cast<std::int32_t>(samples.size()), rate / 60);
    OutputRecords records;
    for (std::int32_t f = 0; f < frames; ++f) {
        const double t = (f + 0.5) / 60.0;
        for (int v = 0; v < kVoiceCount; ++v)
            records.setVoice(f, v, static_cast<std::int32_t>(1e6 * loudnessAt(t) / (v + 1)),
                             static_cast<std::int32_t>(pitchAt(t) * (v + 1) * 10));
    }
    (void)writeParameterFile(records, datPath, frames, 60);
}

} // namespace quillwave::bench
