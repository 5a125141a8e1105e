/*
 * Fills the oscillator table with one word per phase step: the sine in the high 16 bits and the
 * cosine in the low 16, each rounded to Q15.
 */
#include "analysis/oscillator_table.h"

#include "analysis/exact_constants.h"
#include "analysis/fixed_point.h"
#include "analysis/trig.h"

namespace quillwave {

std::int16_t toQ15(double x)
{
    // Rounds half away from zero, so -0.5 gives -16384 just as 0.5 gives 16384 (16383.5 + 0.5,
    // truncated).
    if (x >= 0)
        return static_cast<std::int16_t>(truncToInt32(x * 32767 + 0.5));
    return static_cast<std::int16_t>(-truncToInt32(-x * 32767 + 0.5));
}

void buildOscillatorTable(OscillatorTable& table)
{
    for (std::uint32_t i = 0; i < kOscillatorSize; ++i) {
        const double angle = phaseAngle(static_cast<double>(i));
        const SinCos sc = sinCos(angle);
        const auto sinBits = static_cast<std::uint16_t>(toQ15(sc.sin));
        const auto cosBits = static_cast<std::uint16_t>(toQ15(sc.cos));
        table[i] = (static_cast<std::uint32_t>(sinBits) << 16) | cosBits;
    }
}

} // namespace quillwave
