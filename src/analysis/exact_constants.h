#pragma once
#include <cstdint>

namespace quillwave {

// The constants that fix the output's bits. Every engine takes them from here, so that an
// angle or a division is written one way only.

// A full turn and half a turn are these 14-digit literals, not the nearest doubles to 2 pi
// and pi: every angle of the analysis is built from them, and so are the output's bits.
inline constexpr double kTurn = 6.2831853071796;
inline constexpr double kHalfTurn = 3.1415926535898;

// A stored phase counts 1/65536 of a turn, a stored frequency 1/10000 Hz.
inline constexpr double kPhaseUnitsPerTurn = 65536;
inline constexpr double kFrequencyE4PerHz = 10000.0;

// The angle of a phase given in 1/65536 turns: the units times the turn, then divided (a
// product with the turn's 65536th rounds differently).
inline double phaseAngle(double units) { return units * kTurn / kPhaseUnitsPerTurn; }

// A stored frequency in Hz: the quotient is formed first, as a double.
inline double hertzOf(std::int32_t frequencyE4) { return frequencyE4 / kFrequencyE4PerHz; }

// The level pass synthesises on a grid of 44100 x 3 samples a second and averages over
// 735 x 30 samples, each as two divisions in this order: one division by the product
// rounds differently.
inline constexpr double kLevelGridRate = 44100;
inline constexpr double kLevelGridFactor = 3;
inline constexpr double kLevelMeanBlock = 735;
inline constexpr double kLevelMeanBlocks = 30;

} // namespace quillwave
