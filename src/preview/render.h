#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/frame_geometry.h"
#include "output/parameter_file_reader.h"
#include "preview/voice_schedule.h"

namespace quillwave::preview {

struct RenderSettings {
    int sampleRate = 44100;
    Waveform waveform = Waveform::Sine;
    bool staggered = false; // the frames of a staggered conversion start early by voice
    std::array<bool, kVoiceCount> muted{};
};

// What the six voices play: mono 16-bit samples at the render's rate, sample i lying at the
// same time as sample i of the recording the file was made from.
struct PreviewAudio {
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    std::int64_t limitedSamples = 0; // samples the limiter turned down to fit 16 bits
    double smallestGain = 1.0;       // how far down it went
};

// Each voice is an oscillator of its own that follows the frames: its mean absolute value in
// a frame is the frame's level / 256, in 16-bit sample units. Changes of level and frequency
// are ramped over 4 ms; the sum of the voices is limited, never wrapped or clipped.
PreviewAudio renderPreview(const ParameterFile& file, const RenderSettings& settings);

// The ramp, in samples at `sampleRate`.
std::int32_t rampSamples(int sampleRate);

// A 16-bit mono WAVE file of the render.
std::vector<std::uint8_t> previewWave(const PreviewAudio& audio);

// "voice.dat" gives "voice.preview.wav".
std::string previewPath(const std::string& parameterFilePath);

} // namespace quillwave::preview
