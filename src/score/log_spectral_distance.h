#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "score/figure.h"

namespace quillwave::score {

// The log-spectral distance over one-third-octave bands, in dB.
inline constexpr int kLsdWindow = 4096;     // samples of a periodic Hann window
inline constexpr int kLsdHop = 1024;        // frames start every kLsdHop samples from sample 0
inline constexpr int kLsdFirstBand = -12;   // band k: centre 1000 × 2^(k/3) Hz, nominal 63 Hz ..
inline constexpr int kLsdBands = 22;        // .. 8 kHz (k = 9); edges at the centre × 2^(±1/6)
inline constexpr double kLsdFloorDb = 80;   // band levels floored this far below the loudest
inline constexpr double kLsdCountedDb = 60; // frames within this of the loudest are counted

struct LogSpectralDistance {
    Figure mean; // over the counted frames
    int sampleRate = 0;
    std::vector<double> frames;        // each frame's distance; frame f starts at sample f × kLsdHop
    std::vector<std::uint8_t> counted; // 1 where the frame counts towards the mean

    double frameStartSeconds(std::size_t frame) const { return double(frame) * kLsdHop / sampleRate; }
};

// How far the preview's band levels lie from the recording's, frame by frame: both at
// `sampleRate`, sample i of one at the time of sample i of the other, over the frames that
// lie wholly within the shorter of the two.
LogSpectralDistance logSpectralDistance(std::span<const std::int16_t> recording, std::span<const std::int16_t> preview,
                                        int sampleRate);

} // namespace quillwave::score
