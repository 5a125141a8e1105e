#pragma once
#include <cstdint>
#include <span>

#include "score/figure.h"

namespace quillwave::score {

// Short-time objective intelligibility (Taal, Hendriks, Heusdens and Jensen, IEEE TASLP 19(7),
// 2011), with the parameters of their reference code.
inline constexpr int kStoiRate = 10000;      // both signals resampled to it
inline constexpr int kStoiFrame = 256;       // Hann frames, 50 % overlap
inline constexpr int kStoiFft = 512;         // each frame zero-padded to it
inline constexpr int kStoiBands = 15;        // one-third octaves
inline constexpr double kStoiLowestHz = 150; // the first band's centre
inline constexpr double kStoiRangeDb = 40;   // frames further below the loudest are silence
inline constexpr int kStoiSegment = 30;      // frames of one correlation (384 ms)
inline constexpr double kStoiClipDb = -15;   // the lowest signal-to-distortion kept

// The intelligibility of `processed` against `clean`, both at `sampleRate` and lined up sample
// for sample (the longer one is cut to the shorter): 0 to 1. Both are resampled to kStoiRate
// with libsoxr first.
Figure shortTimeObjectiveIntelligibility(std::span<const std::int16_t> clean, std::span<const std::int16_t> processed,
                                         int sampleRate);

} // namespace quillwave::score
