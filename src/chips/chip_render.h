#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chips/vgm_export.h"
#include "preview/render.h"

namespace quillwave::chips {

// Told the share done (0 to 1) now and then; returning false stops the render.
using RenderProgress = std::function<bool(double done)>;

// What libgme made of a VGM file.
struct VgmPlayback {
    std::vector<std::int16_t> stereo; // interleaved left and right at 44100 Hz
    std::string problem;              // libgme's error or warning; empty when there was none
    bool stopped = false;             // the progress callback asked to stop
};

// Plays `frames` stereo samples of a VGM through libgme: a fresh emulator, silence kept (not
// skipped), a flat equaliser.
VgmPlayback playVgm(std::span<const std::uint8_t> vgm, std::int64_t frames, const RenderProgress& progress = {});

struct ChipRender {
    preview::PreviewAudio audio; // mono, 44100 Hz, as long as the sine preview and lined up with it
    ChipReport report;
    std::string problem;
    bool stopped = false;
};

// The parameter file as the chip plays it: its VGM through libgme, at the file's own levels
// (the loudest voice sounds as loud as in the sine preview); where the voices together would
// pass full scale the preview's limiter turns them down, so nothing clips.
ChipRender renderChip(const ParameterFile& file, const ChipSettings& settings, const RenderProgress& progress = {});

// "voice.dat" gives "voice.ym2612.wav".
std::string chipPreviewPath(const std::string& parameterFilePath, const ChipModel& model);

} // namespace quillwave::chips
