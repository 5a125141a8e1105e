/*
 * Wraps one single-channel libsoxr converter of doubles: the constructor creates it, process feeds
 * input, and finish flushes the tail. Each hands output to the sink in pieces of at most
 * kPieceSamples. Any libsoxr failure is kept in error_ through fail, and once the converter could
 * not be created, every later call returns false at once.
 */
#include "decode/resampler.h"

#include <soxr.h>

namespace quillwave::decode {
namespace {

// Size of piece_, and so the most samples any one sink call receives.
constexpr std::size_t kPieceSamples = 16384;

} // namespace

Resampler::Resampler(double inputRate, double outputRate) : piece_(kPieceSamples)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    // One thread: a single channel has nothing to share, and the engine owns the cores.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t reason = nullptr;
    // On failure soxr_ stays null, which process and finish check first; error_ holds libsoxr's
    // reason or the fallback.
    soxr_ = soxr_create(inputRate, outputRate, 1, &reason, &io, &quality, &runtime);
    if (!soxr_)
        fail(reason ? reason : "cannot create the resampler");
}

Resampler::~Resampler() { soxr_delete(soxr_); }

bool Resampler::fail(const char* reason)
{
    // The prefix gives every failure the same start, whether the reason is libsoxr's or one of
    // this class's.
    error_ = std::string("the resampler failed: ") + reason;
    return false;
}

bool Resampler::process(std::span<const double> input, const Sink& sink)
{
    if (!soxr_)
        return false;
    // libsoxr takes only as much input as fills the output piece; feed the rest again.
    while (!input.empty()) {
        std::size_t used = 0;
        std::size_t made = 0;
        if (soxr_error_t reason =
                soxr_process(soxr_, input.data(), input.size(), &used, piece_.data(), piece_.size(), &made))
            return fail(reason);
        // Guards the loop: if libsoxr neither consumed nor produced anything, feeding the same
        // input again would never end.
        if (used == 0 && made == 0)
            return fail("it took no input");
        // Skips only what libsoxr consumed; the rest is offered again on the next pass, after the
        // piece has been emptied into the sink.
        input = input.subspan(used);
        if (made > 0 && !sink(std::span<const double>(piece_.data(), made)))
            return false;
    }
    return true;
}

bool Resampler::finish(const Sink& sink)
{
    if (!soxr_)
        return false;
    for (;;) {
        std::size_t made = 0;
        // A null input of length 0 tells libsoxr the input has ended; it is asked again until it
        // has nothing left to give.
        if (soxr_error_t reason = soxr_process(soxr_, nullptr, 0, nullptr, piece_.data(), piece_.size(), &made))
            return fail(reason);
        if (made == 0)
            return true;
        if (!sink(std::span<const double>(piece_.data(), made)))
            return false;
    }
}

} // namespace quillwave::decode
