/*
 * Wraps a KissFFT real-input plan: the constructor allocates it along with its output scratch, the
 * destructor frees it, and compute turns one frame into squared magnitudes.
 */
#include "score/power_spectrum.h"

#include <kiss_fftr.h>

namespace quillwave::score {

PowerSpectrum::PowerSpectrum(int size)
    : size_(size), fft_(kiss_fftr_alloc(size, 0, nullptr, nullptr)), spectrum_(static_cast<std::size_t>(size / 2 + 1))
{}

PowerSpectrum::~PowerSpectrum() { kiss_fftr_free(fft_); }

void PowerSpectrum::compute(std::span<const float> frame, std::span<double> power)
{
    kiss_fftr(fft_, frame.data(), reinterpret_cast<kiss_fft_cpx*>(spectrum_.data()));
    // `power` must hold at least bins() values, and only those are written.
    for (int k = 0; k < bins(); ++k)
        power[static_cast<std::size_t>(k)] = std::norm(std::complex<double>(spectrum_[static_cast<std::size_t>(k)]));
}

} // namespace quillwave::score
