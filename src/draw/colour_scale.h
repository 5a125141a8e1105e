#pragma once
#include <QColor>
#include <array>

#include "draw/spectrogram.h"

namespace quillwave::draw {

// The dB range a spectrogram is coloured over: 80 dB down from its loudest cell, the top
// rounded up to a multiple of 10 dB.
struct DecibelRange {
    double bottom = -80.0;
    double top = 0.0;
};

DecibelRange decibelRange(const Spectrogram& spectrogram);

// Dark and quiet to pale and loud, in cool hues so that the voices' warm tracks stand out.
QRgb scaleColour(double fraction); // 0 at the bottom of the range, 1 at the top

// A colour for each cell value, for the range.
std::array<QRgb, 256> cellColours(const DecibelRange& range);

// One colour per voice, told apart on the spectrogram and on the legend's background.
QColor voiceColour(int voice);

} // namespace quillwave::draw
