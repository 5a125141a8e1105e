#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quillwave::preview {

// A look-ahead peak limiter working on blocks of samples: where a block's peak would pass the
// ceiling, the gain glides down before it (attack) and back up after it (release) along
// straight lines, so the sum keeps its shape and nothing clips or clicks.
class Limiter {
public:
    static constexpr int kBlock = 32;

    // `blockPeaks[b]`: the largest magnitude among samples b × kBlock to (b + 1) × kBlock - 1.
    Limiter(std::span<const float> blockPeaks, double ceiling, int sampleRate);

    // Whether any sample needs a gain below 1.
    bool active() const { return active_; }
    // Whether any sample of [from, to) does.
    bool activeIn(std::int64_t from, std::int64_t to) const;
    double gainAt(std::int64_t sample) const;
    double smallestGain() const { return smallest_; }

private:
    std::vector<double> boundary_; // the gain at the start of every block, and after the last
    bool active_ = false;
    double smallest_ = 1.0;
};

} // namespace quillwave::preview
