#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "score/figure.h"
#include "score/log_spectral_distance.h"

namespace quillwave::score {

// How close a preview comes to its recording: how intelligible it is, and how much of the
// spectrum survives.
struct Score {
    Figure stoi;
    LogSpectralDistance lsd;
};

// Both measures of `preview` against `recording`, both at `sampleRate` and lined up sample for
// sample; computed side by side on the work pool.
Score scoreAgainst(std::span<const std::int16_t> recording, std::span<const std::int16_t> preview, int sampleRate);

// "STOI 0.873" (three decimals), or "STOI n/a" when there is no figure.
std::string stoiText(const Figure& stoi);
// "LSD 7.4 dB" (one decimal), or "LSD n/a".
std::string lsdText(const Figure& lsd);

// Both on one line: "STOI 0.873, LSD 7.4 dB".
std::string figuresText(const Score& score);

// The per-frame distances as CSV: a header, then each frame's start in seconds (six
// decimals), its distance in dB (three) and whether it counts towards the mean (1 or 0).
std::string lsdFramesCsv(const LogSpectralDistance& lsd);

} // namespace quillwave::score
