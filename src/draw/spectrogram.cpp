#include "draw/spectrogram.h"

#include <kiss_fftr.h>
#include <tbb/blocked_range.h>
#include <tbb/combinable.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>

namespace quillwave::draw {
namespace {

// 93 ms at 44100 Hz: resolves the harmonics of a low voice, still follows a syllable.
constexpr int kFftSize = 4096;
constexpr int kBins = kFftSize / 2 + 1;

struct FftDeleter {
    void operator()(kiss_fftr_state* state) const { kiss_fftr_free(state); }
};

// How a row gathers its cells from the bins: the strongest bin in its band where the band
// holds whole bins, else interpolated between the two bins around its middle frequency.
struct RowBand {
    int first = 0;
    int last = 0; // inclusive; first > last means interpolate
    int below = 0;
    float weight = 0.0f; // of the bin above `below`
};

std::vector<RowBand> rowBands(int sampleRate)
{
    std::vector<RowBand> bands(Spectrogram::kRows);
    const double binHz = double(sampleRate) / kFftSize;
    for (int r = 0; r < Spectrogram::kRows; ++r) {
        const double low = Spectrogram::rowHz(r - 0.5) / binHz;
        const double high = Spectrogram::rowHz(r + 0.5) / binHz;
        RowBand& band = bands[static_cast<std::size_t>(r)];
        band.first = static_cast<int>(std::ceil(low));
        band.last = std::min(kBins - 1, static_cast<int>(std::floor(high)));
        if (band.last - band.first < 1) {
            const double middle = std::min(Spectrogram::rowHz(r) / binHz, double(kBins - 1));
            band.below = std::min(kBins - 2, static_cast<int>(middle));
            band.weight = static_cast<float>(middle - band.below);
            band.first = 1;
            band.last = 0;
        }
    }
    return bands;
}

// Power to cell without a logarithm per cell: an estimate from the float's exponent and
// mantissa, then a step or two along the table of each cell's lowest power.
class Quantiser {
public:
    Quantiser()
    {
        lowest_[0] = 0.0f;
        for (int c = 1; c < 256; ++c)
            lowest_[static_cast<std::size_t>(c)] =
                static_cast<float>(kFullScale * std::pow(10.0, Spectrogram::decibels(c - 0.5) / 10.0));
    }

    std::uint8_t operator()(float power) const
    {
        // log2(power), good to within 0.09: the exponent, plus the mantissa's fraction.
        const auto bits = std::bit_cast<std::uint32_t>(power);
        const double log2 = double(int(bits >> 23) - 127) + double(bits & 0x7fffff) / double(1 << 23);
        int c = static_cast<int>(std::clamp(std::lround(kCellsPerOctave * log2 + offset_), 0L, 255L));
        while (c < 255 && power >= lowest_[static_cast<std::size_t>(c + 1)])
            ++c;
        while (c > 0 && power < lowest_[static_cast<std::size_t>(c)])
            --c;
        return static_cast<std::uint8_t>(c);
    }

private:
    // A full-scale sine under the Hann window peaks at N / 4 in magnitude.
    static constexpr double kFullScale = (kFftSize / 4.0) * (kFftSize / 4.0);
    // Half-dB cells: 2 * 10 * log10(2) of them to a doubling of power.
    static constexpr double kCellsPerOctave = 20.0 * 0.30102999566398120;
    const double offset_ = Spectrogram::cellFor(-10.0 * std::log10(kFullScale));
    std::array<float, 256> lowest_{};
};

} // namespace

double Spectrogram::rowHz(double row) { return kLowestHz * std::pow(kHighestHz / kLowestHz, (row + 0.5) / kRows); }

double Spectrogram::rowAt(double hz)
{
    return std::log(hz / kLowestHz) / std::log(kHighestHz / kLowestHz) * kRows - 0.5;
}

Spectrogram computeSpectrogram(std::span<const std::int16_t> samples, int sampleRate)
{
    Spectrogram result;
    if (sampleRate <= 0)
        return result;
    const double seconds = double(samples.size()) / sampleRate;
    result.columns = std::max(1, static_cast<int>(std::ceil(seconds / Spectrogram::kColumnSeconds)));
    result.cells.assign(static_cast<std::size_t>(result.columns) * Spectrogram::kRows, 0);

    std::vector<float> window(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        window[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFftSize));
    const std::vector<RowBand> bands = rowBands(sampleRate);
    const auto count = static_cast<std::int64_t>(samples.size());
    const Quantiser quantise;

    tbb::combinable<std::uint8_t> loudest([] { return std::uint8_t{0}; });
    tbb::parallel_for(tbb::blocked_range<int>(0, result.columns, 64), [&](const tbb::blocked_range<int>& range) {
        std::unique_ptr<kiss_fftr_state, FftDeleter> fft(kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr));
        std::vector<float> frame(kFftSize);
        std::vector<kiss_fft_cpx> spectrum(kBins);
        std::vector<float> power(kBins);
        std::uint8_t& peak = loudest.local();
        for (int c = range.begin(); c < range.end(); ++c) {
            const double middle = (c + 0.5) * Spectrogram::kColumnSeconds * sampleRate;
            const std::int64_t start = std::llround(middle) - kFftSize / 2;
            for (int i = 0; i < kFftSize; ++i) {
                const std::int64_t at = start + i;
                const float sample = at >= 0 && at < count ? samples[static_cast<std::size_t>(at)] / 32768.0f : 0.0f;
                frame[static_cast<std::size_t>(i)] = sample * window[static_cast<std::size_t>(i)];
            }
            kiss_fftr(fft.get(), frame.data(), spectrum.data());
            for (int b = 0; b < kBins; ++b) {
                const kiss_fft_cpx z = spectrum[static_cast<std::size_t>(b)];
                power[static_cast<std::size_t>(b)] = z.r * z.r + z.i * z.i;
            }
            std::uint8_t* column = result.cells.data() + static_cast<std::size_t>(c) * Spectrogram::kRows;
            for (int r = 0; r < Spectrogram::kRows; ++r) {
                const RowBand& band = bands[static_cast<std::size_t>(r)];
                float value = 0.0f;
                if (band.first <= band.last) {
                    value = *std::max_element(power.begin() + band.first, power.begin() + band.last + 1);
                } else {
                    const float a = power[static_cast<std::size_t>(band.below)];
                    const float b = power[static_cast<std::size_t>(band.below + 1)];
                    value = a + (b - a) * band.weight;
                }
                column[r] = quantise(value);
                peak = std::max(peak, column[r]);
            }
        }
    });
    result.loudest = loudest.combine([](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
    return result;
}

} // namespace quillwave::draw
