/*
 * Fills the reused frame buffers from one frame of the residual. It produces three forms: a double
 * copy in frame order, a position-indexed reversed copy for the exact correlation, and packed
 * 16-bit samples for the coarse scan. prepareFrame fills all three, while refreshReversed rewrites
 * only the reversed copy and leans on the window being all ones.
 */
#include "analysis/frame_buffers.h"

#include "analysis/fixed_point.h"

namespace quillwave {

void buildWindow(FrameBuffers& buffers, std::int32_t frameLength)
{
    for (std::int32_t i = 0; i < frameLength; ++i)
        buffers.window[static_cast<std::size_t>(i)] = 1.0;
}

std::int16_t packSample(std::int32_t sample)
{
    // In 64 bits so that samples near the int32 limits round without overflowing.
    const std::int64_t j = sample;
    // Example: 767 gives 1023 >> 9 = 1, and 768 gives 1024 >> 9 = 2. -768 gives -((256 + 768) >>
    // 9) = -2, so halves round away from zero.
    const std::int64_t v = j >= 0 ? (j + 256) >> 9 : -((256 - j) >> 9);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

void prepareFrame(FrameBuffers& buffers, const std::int32_t* residual, std::int32_t start, std::int32_t frameLength)
{
    const std::int32_t m = frameLength;
    for (std::int32_t i = 0; i < m; ++i) {
        const double x = static_cast<double>(residual[start + i]) * buffers.window[static_cast<std::size_t>(i)];
        buffers.windowed[static_cast<std::size_t>(i)] = x;
        buffers.reversed[static_cast<std::size_t>(m - i)] = x;
    }
    // This zero completes an odd frame's last pair, which is read when w = m + 1.
    buffers.windowed[static_cast<std::size_t>(m)] = 0;

    const std::int32_t w = 2 * pairCount(m);
    for (std::int32_t i = 0; i < w; ++i) {
        const std::int32_t j = truncToInt32(buffers.windowed[static_cast<std::size_t>(i)]);
        buffers.packed[static_cast<std::size_t>(w + 1 - i)] = packedWord(packSample(j));
    }
}

void refreshReversed(FrameBuffers& buffers, const std::int32_t* residual, std::int32_t start, std::int32_t frameLength)
{
    for (std::int32_t i = 0; i < frameLength; ++i)
        buffers.reversed[static_cast<std::size_t>(frameLength - i)] = static_cast<double>(residual[start + i]);
}

} // namespace quillwave
