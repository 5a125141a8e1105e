/*
 * Records, for each voice and frame, the last visit that changed that voice's synthesis, so a
 * search can be skipped when nothing overlapping it has changed. The constructor works out once
 * which neighbouring frames of each other voice overlap. record stamps a change after each search.
 * unchangedSince compares those stamps with the same voice's visit one pass earlier.
 */
#include "analysis/fast/search_ledger.h"

#include <cstdlib>

namespace quillwave {

SearchLedger::SearchLedger(const FrameGeometry& geometry)
    : frameCount_(geometry.frameCount),
      changedAt_(static_cast<std::size_t>(kVoiceCount) * static_cast<std::size_t>(frameCount_), -1)
{
    // Example, unstaggered with m = 735: every offset is 0, so apart is -735, 0 or 735, and only d
    // = 0 overlaps.
    const std::int32_t m = geometry.frameLength;
    for (int v = 0; v < kVoiceCount; ++v)
        for (int u = 0; u < kVoiceCount; ++u)
            for (int d = -1; d <= 1; ++d) {
                // Spans of m samples starting at the two voices' offsets, d frames apart.
                const std::int32_t apart = d * m + staggerOffset(geometry, u) - staggerOffset(geometry, v);
                overlaps_[static_cast<std::size_t>(v)][static_cast<std::size_t>(u)][static_cast<std::size_t>(d + 1)] =
                    std::abs(apart) < m;
            }
}

bool SearchLedger::unchangedSince(int voice, std::int32_t frame, int visit) const
{
    // A pass is kVoiceCount visits, so this is this voice's visit to the frame one pass earlier; a
    // negative value means the first pass, which is always searched.
    const int previous = visit - kVoiceCount;
    if (previous < 0)
        return false;
    for (int u = 0; u < kVoiceCount; ++u) {
        if (u == voice)
            continue;
        for (int d = -1; d <= 1; ++d) {
            const std::int32_t g = frame + d;
            if (g < 0 || g >= frameCount_ ||
                !overlaps_[static_cast<std::size_t>(voice)][static_cast<std::size_t>(u)]
                          [static_cast<std::size_t>(d + 1)])
                continue;
            if (changedAt_[static_cast<std::size_t>(u) * static_cast<std::size_t>(frameCount_) +
                           static_cast<std::size_t>(g)] > previous)
                return false;
        }
    }
    return true;
}

void SearchLedger::record(int voice, std::int32_t frame, int visit, const Component* before, const Component* after)
{
    for (int s = 0; s < kSlotsPerVoice; ++s) {
        if (!sameSynthesis(before[s], after[s])) {
            changedAt_[static_cast<std::size_t>(voice) * static_cast<std::size_t>(frameCount_) +
                       static_cast<std::size_t>(frame)] = visit;
            return;
        }
    }
}

} // namespace quillwave
