#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

struct soxr;

namespace quillwave::decode {

// One channel from one rate to another through libsoxr at its very high quality, in double
// precision and without dither. The output arrives in bounded pieces whatever the ratio, so a
// tiny input rate cannot make one call allocate without bound.
class Resampler {
public:
    // Takes each piece of output; returns false to stop.
    using Sink = std::function<bool(std::span<const double>)>;

    Resampler(double inputRate, double outputRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // libsoxr's reason when it failed; empty while all is well.
    const std::string& error() const { return error_; }
    // Feeds the next input samples. False when libsoxr failed or the sink said stop.
    bool process(std::span<const double> input, const Sink& sink);
    // Drains what the filter still holds at the end of the input.
    bool finish(const Sink& sink);

private:
    bool fail(const char* reason);

    soxr* soxr_ = nullptr;
    std::string error_;
    std::vector<double> piece_;
};

} // namespace quillwave::decode
