#pragma once
#include "output/parameter_file_reader.h"
#include "preview/render.h"

namespace quillwave::decode {

// A preview made at another rate than its recording's (a chip's, at the 44100 Hz of VGM time)
// brought to `sampleRate` so that it lines up with the recording sample for sample: resampled
// with libsoxr, rounded back to 16 bits (clamped, without dither), and as long as the
// oscillators' preview of `file` at that rate. A preview already at `sampleRate` stays as it is.
preview::PreviewAudio previewAtRate(preview::PreviewAudio audio, const ParameterFile& file, int sampleRate);

} // namespace quillwave::decode
