#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quillwave::draw {

// The input's spectrogram, computed once and drawn at any zoom: a column every
// kColumnSeconds, each a row per step of log frequency from kLowestHz to kHighestHz, in
// quantised dB relative to a full-scale sine. About 11 MB for the longest input.
struct Spectrogram {
    static constexpr double kColumnSeconds = 1.0 / 60.0;
    static constexpr int kRows = 320;
    static constexpr double kLowestHz = 50.0;
    static constexpr double kHighestHz = 10000.0;
    // A cell holds (dB - kFloorDb) * 2: half-dB steps, kFloorDb and below as 0.
    static constexpr double kFloorDb = -125.5;

    int columns = 0;
    std::vector<std::uint8_t> cells; // column after column, row 0 the lowest frequency
    std::uint8_t loudest = 0;        // the largest cell

    std::uint8_t cell(int column, int row) const
    {
        return cells[static_cast<std::size_t>(column) * kRows + static_cast<std::size_t>(row)];
    }
    static double decibels(double cell) { return kFloorDb + cell / 2.0; }
    static double cellFor(double decibels) { return (decibels - kFloorDb) * 2.0; }
    // The frequency at the middle of a row (fractional rows in between).
    static double rowHz(double row);
    static double rowAt(double hz);
};

// Hann-windowed FFTs of 4096 samples, centred on each column's middle; the columns are
// computed in parallel.
Spectrogram computeSpectrogram(std::span<const std::int16_t> samples, int sampleRate);

} // namespace quillwave::draw
