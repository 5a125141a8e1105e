#include "preview/limiter.h"

#include <algorithm>

namespace quillwave::preview {
namespace {

constexpr double kAttackSeconds = 0.010;
constexpr double kReleaseSeconds = 0.150;

} // namespace

Limiter::Limiter(std::span<const float> blockPeaks, double ceiling, int sampleRate)
{
    const std::size_t blocks = blockPeaks.size();
    std::vector<double> gain(blocks);
    for (std::size_t b = 0; b < blocks; ++b)
        gain[b] = blockPeaks[b] > ceiling ? ceiling / blockPeaks[b] : 1.0;
    active_ = std::any_of(gain.begin(), gain.end(), [](double g) { return g < 1.0; });
    if (!active_)
        return;

    // Never above what a block needs; the gain moves at most this much from block to block.
    const double attackStep = kBlock / (kAttackSeconds * sampleRate);
    const double releaseStep = kBlock / (kReleaseSeconds * sampleRate);
    for (std::size_t b = blocks - 1; b-- > 0;)
        gain[b] = std::min(gain[b], gain[b + 1] + attackStep);
    for (std::size_t b = 1; b < blocks; ++b)
        gain[b] = std::min(gain[b], gain[b - 1] + releaseStep);

    // A sample's gain lies on the line between its block's two boundaries, each no higher
    // than the block's own gain, so no sample passes the ceiling.
    boundary_.resize(blocks + 1);
    boundary_[0] = gain[0];
    for (std::size_t b = 1; b < blocks; ++b)
        boundary_[b] = std::min(gain[b - 1], gain[b]);
    boundary_[blocks] = gain[blocks - 1];
    smallest_ = *std::min_element(boundary_.begin(), boundary_.end());
}

bool Limiter::activeIn(std::int64_t from, std::int64_t to) const
{
    if (!active_ || from >= to)
        return false;
    const auto first = static_cast<std::size_t>(from / kBlock);
    const auto last = std::min(static_cast<std::size_t>((to - 1) / kBlock) + 1, boundary_.size() - 1);
    return std::any_of(boundary_.begin() + static_cast<std::ptrdiff_t>(first),
                       boundary_.begin() + static_cast<std::ptrdiff_t>(last) + 1, [](double g) { return g < 1.0; });
}

double Limiter::gainAt(std::int64_t sample) const
{
    if (!active_)
        return 1.0;
    const auto b = static_cast<std::size_t>(sample / kBlock);
    const double at = static_cast<double>(sample % kBlock) / kBlock;
    return boundary_[b] + (boundary_[b + 1] - boundary_[b]) * at;
}

} // namespace quillwave::preview
