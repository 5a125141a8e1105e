#pragma once
#include <complex>
#include <span>
#include <vector>

struct kiss_fftr_state;

namespace quillwave::score {

// The power spectrum of real frames of one even size, through KissFFT. It keeps KissFFT's
// scratch, so each thread needs one of its own.
class PowerSpectrum {
public:
    explicit PowerSpectrum(int size);
    ~PowerSpectrum();
    PowerSpectrum(const PowerSpectrum&) = delete;
    PowerSpectrum& operator=(const PowerSpectrum&) = delete;

    int size() const { return size_; }
    int bins() const { return size_ / 2 + 1; }
    // |X(k)|² for k = 0 .. size / 2 of `frame` (size samples, windowed and padded already).
    void compute(std::span<const float> frame, std::span<double> power);

private:
    int size_;
    kiss_fftr_state* fft_;
    std::vector<std::complex<float>> spectrum_; // laid out as KissFFT's complex values
};

} // namespace quillwave::score
