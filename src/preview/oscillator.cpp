#include "preview/oscillator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillwave::preview {
namespace {

// 4096 steps a turn with linear interpolation: the error stays below 2e-6 of the amplitude,
// far under a 16-bit step.
constexpr int kTableBits = 12;
constexpr int kFractionBits = 32 - kTableBits;
constexpr double kFractionScale = 1.0 / (1u << kFractionBits);
constexpr double kTurnScale = 1.0 / 4294967296.0;

struct SineTable {
    std::array<double, (1 << kTableBits) + 1> values{};
    SineTable()
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = std::sin(6.283185307179586476925 * static_cast<double>(i) / (1 << kTableBits));
    }
};

const SineTable& sineTable()
{
    static const SineTable table;
    return table;
}

double sine(const double* table, std::uint32_t phase)
{
    const std::uint32_t i = phase >> kFractionBits;
    const double fraction = (phase & ((1u << kFractionBits) - 1)) * kFractionScale;
    return table[i] + (table[i + 1] - table[i]) * fraction;
}

// The two-sample polynomial correction of a unit step at t = 0 (t in turns, dt the step).
double stepCorrection(double t, double dt)
{
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// The corrections take 4/3 dt of a turn's mean absolute value (dt the step in turns, while
// the two edges' corrections do not overlap); dividing it back keeps the mean at the level.
double squareGain(double dt) { return 1.0 / (1.0 - 4.0 / 3.0 * std::min(dt, 0.25)); }

double square(std::uint32_t phase, std::uint32_t increment, double gain)
{
    const double t = phase * kTurnScale;
    const double dt = increment * kTurnScale;
    const double half = static_cast<std::uint32_t>(phase + 0x80000000u) * kTurnScale;
    return ((t < 0.5 ? 1.0 : -1.0) + stepCorrection(t, dt) - stepCorrection(half, dt)) * gain;
}

template <Waveform W>
void add(const VoiceSchedule& schedule, const VoiceSegment& s, std::int64_t k0, std::int64_t k1, double* out)
{
    const double* table = sineTable().values.data();
    std::uint32_t phase = s.phase + schedule.advance(s, k0);
    std::int64_t k = k0;
    // The ramp: amplitude and increment move sample by sample.
    for (; k < k1 && k < schedule.rampSamples(); ++k) {
        const std::uint32_t increment = schedule.incrementAt(s, k);
        const double amplitude = schedule.amplitudeAt(s, k);
        const double value =
            W == Waveform::Sine ? sine(table, phase) : square(phase, increment, squareGain(increment * kTurnScale));
        *out++ += amplitude * value;
        phase += increment;
    }
    const double amplitude = s.amplitudeTo;
    const std::uint32_t increment = s.incrementTo;
    if (amplitude == 0.0)
        return;
    const double gain = squareGain(increment * kTurnScale);
    for (; k < k1; ++k) {
        *out++ += amplitude * (W == Waveform::Sine ? sine(table, phase) : square(phase, increment, gain));
        phase += increment;
    }
}

} // namespace

void addStretch(const VoiceSchedule& schedule, const VoiceSegment& segment, std::int64_t k0, std::int64_t k1,
                Waveform waveform, double* out)
{
    if (segment.silent() || k0 >= k1)
        return;
    if (waveform == Waveform::Sine)
        add<Waveform::Sine>(schedule, segment, k0, k1, out);
    else
        add<Waveform::Square>(schedule, segment, k0, k1, out);
}

} // namespace quillwave::preview
