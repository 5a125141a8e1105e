/*
 * Measures how far a preview's spectrum lies from the recording's. Both signals are cut into
 * Hann-windowed frames of kLsdWindow samples, one every kLsdHop. Each frame's power spectrum is
 * summed into kLsdBands third-octave bands, and the per-frame result is the root mean square of
 * the bands' decibel differences. Bands are floored at kLsdFloorDb below the recording's loudest
 * band. Only frames within kLsdCountedDb of the recording's loudest frame enter the mean. Too
 * little input or a silent recording yields a Figure with no value and the reason.
 */
#include "score/log_spectral_distance.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/messages.h"
#include "score/power_spectrum.h"

namespace quillwave::score {
namespace {

// The bins of a real FFT of kLsdWindow samples, from 0 to Nyquist inclusive.
constexpr int kBins = kLsdWindow / 2 + 1;

using Bands = std::array<double, kLsdBands>;

// FFT bins first .. end - 1 of each band: those whose centre frequency lies within its
// edges, the lower edge included.
struct BandBins {
    std::array<int, kLsdBands> first{};
    std::array<int, kLsdBands> end{};
};

BandBins bandBins(int sampleRate)
{
    BandBins bins;
    for (int j = 0; j < kLsdBands; ++j) {
        // Third-octave centres around 1 kHz, with edges a sixth of an octave either side. Index 0
        // gives 1000 Hz with edges of about 891 and 1122 Hz.
        const double centre = 1000.0 * std::pow(2.0, (kLsdFirstBand + j) / 3.0);
        const double low = centre * std::pow(2.0, -1.0 / 6);
        const double high = centre * std::pow(2.0, 1.0 / 6);
        const auto hz = [sampleRate](int k) { return double(k) * sampleRate / kLsdWindow; };
        int k = 0;
        // A band that lies above Nyquist ends with first = end = kBins. It is empty and has power
        // 0.
        while (k < kBins && hz(k) < low)
            ++k;
        bins.first[static_cast<std::size_t>(j)] = k;
        while (k < kBins && hz(k) < high)
            ++k;
        bins.end[static_cast<std::size_t>(j)] = k;
    }
    return bins;
}

// Periodic form: the cosine's period is the full window length, not one less.
const std::array<float, kLsdWindow>& periodicHann()
{
    static const std::array<float, kLsdWindow> w = [] {
        std::array<float, kLsdWindow> values{};
        for (int i = 0; i < kLsdWindow; ++i)
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kLsdWindow));
        return values;
    }();
    return w;
}

// The power in each band of every frame of both signals.
void bandPowers(std::span<const std::int16_t> x, std::span<const std::int16_t> y, const BandBins& bins,
                std::vector<Bands>& px, std::vector<Bands>& py)
{
    const auto& w = periodicHann();
    // Each task owns its own FFT object and buffers. Frame f's results go only to px[f] and py[f],
    // so tasks never share an output.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, px.size(), 32), [&](const tbb::blocked_range<std::size_t>& r) {
        PowerSpectrum spectrum(kLsdWindow);
        std::vector<float> frame(kLsdWindow);
        std::vector<double> power(kBins);
        const auto bands = [&](std::span<const std::int16_t> signal, std::size_t f, Bands& out) {
            // The frame count keeps f × kLsdHop + kLsdWindow within the shorter signal.
            const std::int16_t* from = signal.data() + f * kLsdHop;
            for (std::size_t i = 0; i < kLsdWindow; ++i)
                frame[i] = w[i] * (from[i] / 32768.0f);
            spectrum.compute(frame, power);
            for (std::size_t j = 0; j < kLsdBands; ++j) {
                double sum = 0;
                for (int k = bins.first[j]; k < bins.end[j]; ++k)
                    sum += power[static_cast<std::size_t>(k)];
                out[j] = sum;
            }
        };
        for (std::size_t f = r.begin(); f < r.end(); ++f) {
            bands(x, f, px[f]);
            bands(y, f, py[f]);
        }
    });
}

double decibels(double power) { return 10 * std::log10(power); }

} // namespace

LogSpectralDistance logSpectralDistance(std::span<const std::int16_t> recording, std::span<const std::int16_t> preview,
                                        int sampleRate)
{
    LogSpectralDistance result;
    result.sampleRate = sampleRate;
    const std::size_t length = std::min(recording.size(), preview.size());
    // A length of exactly kLsdWindow gives one frame. Every further kLsdHop samples add one more.
    const std::size_t frames = length >= kLsdWindow ? (length - kLsdWindow) / kLsdHop + 1 : 0;
    if (frames == 0) {
        result.mean = Figure::none(messages::kTooFewSamples);
        return result;
    }
    std::vector<Bands> px(frames);
    std::vector<Bands> py(frames);
    bandPowers(recording, preview, bandBins(sampleRate), px, py);

    // Both reference levels come from the recording alone, so the preview cannot move the floor or
    // the threshold.
    double loudestBand = 0;
    double loudestFrame = 0;
    std::vector<double> framePower(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        framePower[f] = 0;
        for (double p : px[f]) {
            loudestBand = std::max(loudestBand, p);
            framePower[f] += p;
        }
        loudestFrame = std::max(loudestFrame, framePower[f]);
    }
    // An all-zero recording would put every band at minus infinity decibels.
    if (loudestBand == 0) {
        result.mean = Figure::none(messages::kSilentRecording);
        return result;
    }
    // A band that is silent, or nearly, in either signal is taken at the floor: below it the
    // difference would measure only how deep the silence goes.
    const double floor = decibels(loudestBand) - kLsdFloorDb;
    const double countedFrom = decibels(loudestFrame) - kLsdCountedDb;
    result.frames.resize(frames);
    result.counted.resize(frames);
    double sum = 0;
    std::size_t counted = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        double squares = 0;
        for (std::size_t j = 0; j < kLsdBands; ++j) {
            // Zero power gives minus infinity decibels, which the floor lifts. A band silent in
            // both signals therefore adds 0.
            const double d = std::max(decibels(px[f][j]), floor) - std::max(decibels(py[f][j]), floor);
            squares += d * d;
        }
        // The frame's root-mean-square band difference, in decibels.
        result.frames[f] = std::sqrt(squares / kLsdBands);
        // Every frame keeps its distance, but only loud enough frames count toward the mean.
        result.counted[f] = decibels(framePower[f]) >= countedFrom;
        if (result.counted[f]) {
            sum += result.frames[f];
            ++counted;
        }
    }
    result.mean = {sum / double(counted), {}};
    return result;
}

} // namespace quillwave::score
