#pragma once
#include <QImage>
#include <QSize>

#include "draw/colour_scale.h"
#include "draw/spectrogram.h"

namespace quillwave::draw {

// The spectrogram from `first` to `last` seconds as an image of `size` pixels, the whole
// frequency range from bottom to top. Where a pixel covers several cells it shows the
// strongest, so that no short sound vanishes when zoomed out; between cells it interpolates.
QImage spectrogramImage(const Spectrogram& spectrogram, const DecibelRange& range, double first, double last,
                        QSize size);

} // namespace quillwave::draw
