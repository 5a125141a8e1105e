/*
 * Maps spectrogram cells to colours. decibelRange fixes an 80 dB window below the loudest cell,
 * scaleColour interpolates along a five-stop palette, and cellColours precomputes that palette for
 * all 256 cell values as a lookup table. voiceColour gives each voice a fixed warm hue.
 */
#include "draw/colour_scale.h"

#include <algorithm>
#include <cmath>

#include "analysis/frame_geometry.h"

namespace quillwave::draw {

DecibelRange decibelRange(const Spectrogram& spectrogram)
{
    const double loudest = Spectrogram::decibels(spectrogram.loudest);
    DecibelRange range;
    // Example: loudest −23 dB gives ceil(−2.3) × 10 = −20, so the range is −100 to −20. A loudest
    // −55 dB would give −50, clamped up to −40, so the top never sits below −40 or above 0.
    range.top = std::clamp(std::ceil(loudest / 10.0) * 10.0, -40.0, 0.0);
    range.bottom = range.top - 80.0;
    return range;
}

QRgb scaleColour(double fraction)
{
    struct Stop {
        double at;
        int r, g, b;
    };
    static constexpr Stop kStops[] = {
        {0.00, 4, 4, 12}, {0.30, 28, 26, 78}, {0.55, 58, 82, 150}, {0.80, 126, 168, 204}, {1.00, 240, 246, 255},
    };
    // The clamp keeps the search below within the table: no fraction passes the last stop at 1.0,
    // and starting at the second stop always leaves a lower one.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const Stop* upper = kStops + 1;
    while (upper->at < fraction)
        ++upper;
    const Stop& lower = upper[-1];
    // Example: fraction 0.425 lies between the stops at 0.30 and 0.55, so t = 0.5 and each channel
    // is halfway between them.
    const double t = (fraction - lower.at) / (upper->at - lower.at);
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return qRgb(mix(lower.r, upper->r), mix(lower.g, upper->g), mix(lower.b, upper->b));
}

std::array<QRgb, 256> cellColours(const DecibelRange& range)
{
    std::array<QRgb, 256> colours{};
    for (int c = 0; c < 256; ++c)
        colours[static_cast<std::size_t>(c)] =
            scaleColour((Spectrogram::decibels(c) - range.bottom) / (range.top - range.bottom));
    return colours;
}

QColor voiceColour(int voice)
{
    static constexpr QRgb kColours[kVoiceCount] = {0xff4040, 0xff9f1a, 0xffe433, 0x3ddc4f, 0x22e0e8, 0xff4fd8};
    // A voice number out of range takes the colour of the nearest valid voice instead of reading
    // past the table.
    return QColor::fromRgb(kColours[std::clamp(voice, 0, kVoiceCount - 1)]);
}

} // namespace quillwave::draw
