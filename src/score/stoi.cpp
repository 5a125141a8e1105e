#include "score/stoi.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "decode/resampler.h"
#include "platform/messages.h"
#include "score/power_spectrum.h"

namespace quillwave::score {
namespace {

constexpr int kHop = kStoiFrame / 2;
constexpr int kBins = kStoiFft / 2 + 1;
// The reference code adds numpy's double epsilon to every norm it divides by or takes the
// logarithm of; so does this, so that a silent stretch gives what it gives there.
constexpr double kEpsilon = 2.220446049250313e-16;
// Input is fed to the resampler in pieces, so a long recording is never held twice as doubles.
constexpr std::size_t kResamplePiece = 65536;

using Bands = std::array<double, kStoiBands>;

// The reference code's window: MATLAB's hanning(256), without the two zeros at its ends.
const std::array<double, kStoiFrame>& window()
{
    static const std::array<double, kStoiFrame> w = [] {
        std::array<double, kStoiFrame> values{};
        for (int i = 0; i < kStoiFrame; ++i)
            values[static_cast<std::size_t>(i)] =
                0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 1) / (kStoiFrame + 1));
        return values;
    }();
    return w;
}

// FFT bins first .. end - 1 of each band: the bins nearest to its edges, centre × 2^(±1/6),
// the upper one left out, as the reference code assigns them.
struct BandBins {
    std::array<int, kStoiBands> first{};
    std::array<int, kStoiBands> end{};
};

const BandBins& bandBins()
{
    static const BandBins bins = [] {
        const auto nearest = [](double hz) {
            int best = 0;
            for (int k = 1; k < kBins; ++k)
                if (std::abs(k * double(kStoiRate) / kStoiFft - hz) <
                    std::abs(best * double(kStoiRate) / kStoiFft - hz))
                    best = k;
            return best;
        };
        BandBins b;
        for (int j = 0; j < kStoiBands; ++j) {
            const double centre = kStoiLowestHz * std::pow(2.0, j / 3.0);
            b.first[static_cast<std::size_t>(j)] = nearest(centre * std::pow(2.0, -1.0 / 6));
            b.end[static_cast<std::size_t>(j)] = nearest(centre * std::pow(2.0, 1.0 / 6));
        }
        return b;
    }();
    return bins;
}

// Frames start every kHop samples; as in the reference code, the last one ends before the
// signal's last sample.
std::size_t frameCount(std::size_t length) { return length > kStoiFrame ? (length - kStoiFrame - 1) / kHop + 1 : 0; }

// The samples at kStoiRate, full scale ±1; empty with `error` set when libsoxr failed.
std::vector<double> resampled(std::span<const std::int16_t> samples, int sampleRate, std::string& error)
{
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(double(samples.size()) * kStoiRate / sampleRate) + 64);
    decode::Resampler resampler(sampleRate, kStoiRate);
    const decode::Resampler::Sink sink = [&out](std::span<const double> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    };
    std::vector<double> piece;
    for (std::size_t at = 0; at < samples.size() && resampler.error().empty(); at += kResamplePiece) {
        const std::span<const std::int16_t> part = samples.subspan(at, std::min(kResamplePiece, samples.size() - at));
        piece.assign(part.size(), 0.0);
        std::transform(part.begin(), part.end(), piece.begin(), [](std::int16_t s) { return s / 32768.0; });
        resampler.process(piece, sink);
    }
    resampler.finish(sink);
    error = resampler.error();
    if (!error.empty())
        out.clear();
    return out;
}

struct Voiced {
    std::vector<double> clean;
    std::vector<double> processed;
};

// The frames more than kStoiRangeDb below the clean signal's loudest left out of both, and
// what remains put back together by windowed overlap-add, as the reference code does.
Voiced withoutSilence(std::span<const double> x, std::span<const double> y)
{
    const auto& w = window();
    const std::size_t frames = frameCount(x.size());
    std::vector<double> energy(frames);
    tbb::parallel_for(std::size_t{0}, frames, [&](std::size_t f) {
        double sum = 0;
        for (int i = 0; i < kStoiFrame; ++i) {
            const double v = w[static_cast<std::size_t>(i)] * x[f * kHop + static_cast<std::size_t>(i)];
            sum += v * v;
        }
        energy[f] = 20 * std::log10(std::sqrt(sum) + kEpsilon);
    });
    const double loudest = frames > 0 ? *std::max_element(energy.begin(), energy.end()) : 0.0;
    std::vector<std::size_t> kept;
    for (std::size_t f = 0; f < frames; ++f)
        if (loudest - kStoiRangeDb - energy[f] < 0)
            kept.push_back(f);
    Voiced voiced;
    if (kept.empty())
        return voiced;
    const std::size_t length = (kept.size() - 1) * kHop + kStoiFrame;
    voiced.clean.assign(length, 0.0);
    voiced.processed.assign(length, 0.0);
    for (std::size_t j = 0; j < kept.size(); ++j)
        for (std::size_t i = 0; i < kStoiFrame; ++i) {
            voiced.clean[j * kHop + i] += w[i] * x[kept[j] * kHop + i];
            voiced.processed[j * kHop + i] += w[i] * y[kept[j] * kHop + i];
        }
    return voiced;
}

// Each frame's one-third-octave band magnitudes: the square root of the power in its bins.
std::vector<Bands> bandEnvelopes(const std::vector<double>& signal)
{
    const auto& w = window();
    const BandBins& bins = bandBins();
    std::vector<Bands> envelopes(frameCount(signal.size()));
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, envelopes.size(), 512),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          PowerSpectrum spectrum(kStoiFft);
                          std::vector<float> frame(kStoiFft, 0.0f);
                          std::vector<double> power(kBins);
                          for (std::size_t f = range.begin(); f < range.end(); ++f) {
                              for (std::size_t i = 0; i < kStoiFrame; ++i)
                                  frame[i] = static_cast<float>(w[i] * signal[f * kHop + i]);
                              spectrum.compute(frame, power);
                              for (std::size_t j = 0; j < kStoiBands; ++j) {
                                  double sum = 0;
                                  for (int k = bins.first[j]; k < bins.end[j]; ++k)
                                      sum += power[static_cast<std::size_t>(k)];
                                  envelopes[f][j] = std::sqrt(sum);
                              }
                          }
                      });
    return envelopes;
}

// The sum over the bands of one segment's correlation (the kStoiSegment frames before
// `end`): the processed envelope scaled to the clean one's energy and clipped to at most
// kStoiClipDb of distortion, then the correlation coefficient of the two.
double segmentCorrelation(const std::vector<Bands>& clean, const std::vector<Bands>& processed, std::size_t end)
{
    static const double ceiling = 1 + std::pow(10.0, -kStoiClipDb / 20);
    const std::size_t begin = end - kStoiSegment;
    double sum = 0;
    for (std::size_t j = 0; j < kStoiBands; ++j) {
        std::array<double, kStoiSegment> x{};
        std::array<double, kStoiSegment> y{};
        double xx = 0;
        double yy = 0;
        for (std::size_t i = 0; i < kStoiSegment; ++i) {
            x[i] = clean[begin + i][j];
            y[i] = processed[begin + i][j];
            xx += x[i] * x[i];
            yy += y[i] * y[i];
        }
        const double scale = std::sqrt(xx) / (std::sqrt(yy) + kEpsilon);
        double xMean = 0;
        double yMean = 0;
        for (std::size_t i = 0; i < kStoiSegment; ++i) {
            y[i] = std::min(y[i] * scale, x[i] * ceiling);
            xMean += x[i];
            yMean += y[i];
        }
        xMean /= kStoiSegment;
        yMean /= kStoiSegment;
        double xy = 0;
        xx = 0;
        yy = 0;
        for (std::size_t i = 0; i < kStoiSegment; ++i) {
            const double a = x[i] - xMean;
            const double b = y[i] - yMean;
            xy += a * b;
            xx += a * a;
            yy += b * b;
        }
        sum += xy / ((std::sqrt(xx) + kEpsilon) * (std::sqrt(yy) + kEpsilon));
    }
    return sum;
}

Figure stoiAt10k(std::span<const double> clean, std::span<const double> processed)
{
    const std::size_t length = std::min(clean.size(), processed.size());
    const Voiced voiced = withoutSilence(clean.first(length), processed.first(length));
    const std::vector<Bands> x = bandEnvelopes(voiced.clean);
    const std::vector<Bands> y = bandEnvelopes(voiced.processed);
    if (x.size() < kStoiSegment)
        return Figure::none(messages::kTooLittleSound);
    const std::size_t segments = x.size() - kStoiSegment + 1;
    std::vector<double> sums(segments);
    tbb::parallel_for(std::size_t{0}, segments,
                      [&](std::size_t m) { sums[m] = segmentCorrelation(x, y, m + kStoiSegment); });
    double total = 0;
    for (double s : sums) // in order, so that the figure never depends on the threads
        total += s;
    return {total / (double(kStoiBands) * double(segments)), {}};
}

} // namespace

Figure shortTimeObjectiveIntelligibility(std::span<const std::int16_t> clean, std::span<const std::int16_t> processed,
                                         int sampleRate)
{
    const std::size_t length = std::min(clean.size(), processed.size());
    if (std::all_of(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(length),
                    [](std::int16_t s) { return s == 0; }))
        return Figure::none(messages::kSilentRecording);
    std::string cleanError;
    std::string processedError;
    std::vector<double> x;
    std::vector<double> y;
    tbb::parallel_invoke([&] { x = resampled(clean.first(length), sampleRate, cleanError); },
                         [&] { y = resampled(processed.first(length), sampleRate, processedError); });
    if (!cleanError.empty() || !processedError.empty())
        return Figure::none(cleanError.empty() ? processedError : cleanError);
    return stoiAt10k(x, y);
}

} // namespace quillwave::score
